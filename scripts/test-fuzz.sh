#!/usr/bin/env bash
# Fuzzes the archive converter's decoders, the game's mounted view and the build's config reader
# and collector: builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays the committed corpus, then fuzzes each target for a short
# while (KORMALT_FUZZ_SECONDS, default 20) on a scratch copy of the corpus. A crash leaves its
# input in build/fuzz-converter/artifacts/ (build/fuzz-view/artifacts/ for the mounted view,
# build/fuzz-scan/artifacts/ for the collector) and fails the script.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build/fuzz-converter"
corpus="$root/tests/data/converter/fuzz"
seconds="${KORMALT_FUZZ_SECONDS:-20}"
cxx="${KORMALT_FUZZ_CXX:-}"
if [[ -z "$cxx" ]]; then
    for candidate in clang++-14 clang++; do
        if command -v "$candidate" >/dev/null; then
            cxx="$candidate"
            break
        fi
    done
fi
if [[ -z "$cxx" ]]; then
    echo "test-fuzz: no clang++ found (scripts/setup.sh installs it)" >&2
    exit 1
fi

mkdir -p "$out/obj" "$out/artifacts"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/tests/converter")

# compile_in_lanes <object folder> <source>...: compiles the sources for fuzzing, one lane per
# processor, each lane every n-th source; an object is named <its folder>_<its name>.o.
lanes="$(nproc)"
compile_in_lanes() {
    local objects="$1"
    shift
    local files=("$@") lane pids=() failed=0
    compile_lane() {
        local i source
        for ((i = $1; i < ${#files[@]}; i += lanes)); do
            source="${files[i]}"
            "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$source" \
                -o "$objects/$(basename "$(dirname "$source")")_$(basename "$source" .cpp).o" ||
                return 1
        done
    }
    for ((lane = 0; lane < lanes; ++lane)); do
        compile_lane "$lane" &
        pids+=($!)
    done
    for lane in "${pids[@]}"; do
        wait "$lane" || failed=1
    done
    return "$failed"
}

# The decoding library as the program has it, minus the program's entry points, with the files
# library it writes through (the platform's ICU-free part, as src/platform/CMakeLists.txt lists it).
sources=()
for source in "$root"/src/converter/*.cpp "$root"/tests/converter/fuzz/fuzz_targets.cpp \
    "$root"/src/platform/paths.cpp \
    "$root"/src/platform/posix/{files,folder_lock,safe_files,unfinished_files}.cpp \
    "$root"/src/platform/common/*.cpp; do
    case "$(basename "$source")" in
        main_*.cpp) continue ;;
    esac
    sources+=("$source")
done
# Everything is rebuilt when any source or header changed since the last build.
stamp="$out/obj/.stamp"
if [[ ! -f "$stamp" ]] || [[ -n "$(find "$root/src/converter" "$root/src/platform" "$root/tests/converter" \
        -newer "$stamp" -name '*.[ch]pp' | head -n 1)" ]]; then
    rm -f "$out"/obj/*.o
    compile_in_lanes "$out/obj" "${sources[@]}"
    touch "$stamp"
fi

status=0
# fuzz_target NAME BINARY CORPUS DIR REPLAY_MALLOC_MB [libFuzzer options...]: replays the committed
# corpus, then fuzzes a scratch copy of it for $seconds with the options given (its limits). A
# failure's input is kept in DIR/artifacts, its log in DIR/fuzz_NAME.log.
fuzz_target() {
    local name="$1" binary="$2" target_corpus="$3" dir="$4" replay_malloc="$5"
    shift 5
    echo "== fuzz_$name: corpus replay"
    "$binary" -runs=0 -rss_limit_mb=2048 -malloc_limit_mb="$replay_malloc" "$target_corpus" 2>&1 |
        tail -n 2
    local scratch
    scratch="$(mktemp -d)"
    cp "$target_corpus"/* "$scratch/"
    echo "== fuzz_$name: ${seconds}s of fuzzing"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=0 "$@" \
        -artifact_prefix="$dir/artifacts/$name-" "$scratch" 2>"$dir/fuzz_$name.log"; then
        tail -n 40 "$dir/fuzz_$name.log" >&2
        echo "test-fuzz: fuzz_$name failed; input kept in $dir/artifacts/" >&2
        status=1
    else
        grep -E '^#[0-9]+.*DONE' "$dir/fuzz_$name.log" | tail -n 1 || true
    fi
    rm -rf "$scratch"
}

for target in chunks table body; do
    binary="$out/fuzz_$target"
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "$root/tests/converter/fuzz/fuzz_$target.cpp" \
        "$out"/obj/*.o -llzo2 -pthread -o "$binary"
    # A single allocation above the malloc limit counts as a failure as much as a crash: a
    # hostile input may never make the decoders ask for memory out of proportion to it.
    fuzz_target "$target" "$binary" "$corpus/$target" "$out" 512 -rss_limit_mb=2048 \
        -malloc_limit_mb=512
done

# The whole platform layer, with ICU, for the targets that read through it.
platform_out="$root/build/fuzz-platform"
mkdir -p "$platform_out/obj"
platform_sources=("$root"/src/platform/*.cpp "$root"/src/platform/posix/*.cpp)
if [[ -d "$root/src/platform/common" ]]; then
    platform_sources+=("$root"/src/platform/common/*.cpp)
fi
platform_stamp="$platform_out/obj/.stamp"
if [[ ! -f "$platform_stamp" ]] || [[ -n "$(find "$root/src/platform" "$root/src/text" \
        -newer "$platform_stamp" -name '*.[ch]pp' | head -n 1)" ]]; then
    rm -f "$platform_out"/obj/*.o
    compile_in_lanes "$platform_out/obj" "${platform_sources[@]}"
    touch "$platform_stamp"
fi

# The game's mounted view over scratch game folders written from each input
# (tests/gamefiles/fuzz), with the converter's archive reader compiled above.
view_out="$root/build/fuzz-view"
view_corpus="$root/tests/data/gamefiles/fuzz/view"
mkdir -p "$view_out/obj" "$view_out/artifacts"
view_sources=("$root"/src/gamefiles/{folder_tree,fsgame,mounted_view}.cpp
              "$root/tests/gamefiles/fuzz/fuzz_view.cpp")
view_stamp="$view_out/obj/.stamp"
if [[ ! -f "$view_stamp" ]] || [[ -n "$(find "$root/src/gamefiles" "$root/src/converter" \
        "$root/src/platform" "$root/src/text" "$root/tests/gamefiles/fuzz" \
        -newer "$view_stamp" -name '*.[ch]pp' | head -n 1)" ]]; then
    rm -f "$view_out"/obj/*.o
    compile_in_lanes "$view_out/obj" "${view_sources[@]}"
    touch "$view_stamp"
fi
binary="$view_out/fuzz_view"
archive_objects=()
for name in archive_reader body chunks crc32 file_table lzhuf names table_crypto; do
    archive_objects+=("$out/obj/converter_$name.o")
done
"$cxx" "${flags[@]}" -I"$root/tests/gamefiles" -fsanitize=fuzzer \
    "$root/tests/gamefiles/fuzz/fuzz_view_main.cpp" "$view_out"/obj/*.o "${archive_objects[@]}" \
    "$platform_out"/obj/*.o -llzo2 -licui18n -licuuc -pthread -o "$binary"
# Each input is a game folder written to disk, so the inputs stay small; a view may take memory
# in proportion to its archives only, as the converter's decoders may.
# The scratch game folders go to memory where the system has a place for it.
games="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
TMPDIR="$games" fuzz_target view "$binary" "$view_corpus" "$view_out" 512 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -max_len=8192
rm -rf "$games"

# The config reader and collector over small trees held in memory (tests/buildjob/classic/fuzz),
# built with the platform layer it reads through.
scan_out="$root/build/fuzz-scan"
scan_corpus="$root/tests/data/buildjob/classic/fuzz/collector"
mkdir -p "$scan_out/obj" "$scan_out/artifacts"
scan_sources=("$root"/src/buildjob/classic/{collector,scan_cache}.cpp
              "$root/tests/buildjob/classic/fuzz/fuzz_collector.cpp")
scan_stamp="$scan_out/obj/.stamp"
if [[ ! -f "$scan_stamp" ]] || [[ -n "$(find "$root/src/buildjob/classic" "$root/src/platform" \
        "$root/src/edition" "$root/src/userport" "$root/src/text" "$root/tests/buildjob/classic/fuzz" \
        -newer "$scan_stamp" -name '*.[ch]pp' | head -n 1)" ]]; then
    rm -f "$scan_out"/obj/*.o
    compile_in_lanes "$scan_out/obj" "${scan_sources[@]}"
    touch "$scan_stamp"
fi
binary="$scan_out/fuzz_collector"
"$cxx" "${flags[@]}" -fsanitize=fuzzer "$root/tests/buildjob/classic/fuzz/fuzz_collector_main.cpp" \
    "$scan_out"/obj/*.o "$platform_out"/obj/*.o -licui18n -licuuc -pthread -o "$binary"
# The collector's limits hold its memory to a small multiple of the input: no single allocation
# may come near the malloc limit, and the whole process stays far below the RSS limit.
fuzz_target collector "$binary" "$scan_corpus" "$scan_out" 256 -rss_limit_mb=1024 \
    -malloc_limit_mb=256 -max_len=16384
exit "$status"
