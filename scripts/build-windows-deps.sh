#!/usr/bin/env bash
# Builds the Windows libraries the cross build needs from Debian's own source packages:
# liblzo2 (the converter's compression), a static, minimal qtbase (the desktop program) and a
# static liblua5.1 (the main-menu hook compiles the scripts it changes with it).
#
# Each library is installed into a folder of its own under the cache, named by the source
# package's version and a hash of this script's build options; a folder that holds the
# ".complete" stamp is reused as it is, so only the first run on a machine builds anything.
# Reports the cache folder of each library; --print-prefix prints the Qt, LZO and Lua folders as
# one CMake list, which the MinGW toolchain file reads.
#
#   scripts/build-windows-deps.sh              # make what is missing (Qt takes 40 to 60 minutes)
#   scripts/build-windows-deps.sh build lua5.1 # make only the libraries named (lzo2 qtbase lua5.1)
#   scripts/build-windows-deps.sh --check      # exit 0 when everything is cached, 1 otherwise
#   scripts/build-windows-deps.sh --print-prefix # "<Qt folder>;<liblzo2 folder>;<liblua5.1 folder>"
#
# Environment: KORMALT_DEPS_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/kormalt),
# KORMALT_JOBS (default: the number of processors).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${KORMALT_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kormalt}"
jobs="${KORMALT_JOBS:-$(nproc)}"
triplet=x86_64-w64-mingw32
mode="${1:-build}"

log() { echo "windows-deps: $*" >&2; }

# --- Source packages ----------------------------------------------------------------------------

ensure_deb_src() {
    if apt-cache showsrc lzo2 2>/dev/null | grep -q '^Version:'; then
        return
    fi
    local list=/etc/apt/sources.list.d/kormalt-deb-src.sources
    if [[ ! -f "$list" ]]; then
        log "adding Debian's source package list ($list)"
        local sudo_cmd=()
        [[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
        # The same archives as the binary package list, for source packages.
        "${sudo_cmd[@]}" tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    local sudo_cmd=()
    [[ "$(id -u)" -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q >&2
}

source_version() {
    apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

# fetch_source <package> <version> <folder>: the unpacked source tree with Debian's patches.
fetch_source() {
    local pkg="$1" version="$2" work="$3"
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -q "$pkg=$version" >&2)
    find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

options_hash() { printf '%s\n' "$@" | sha256sum | cut -c1-12; }

# --- liblzo2 ------------------------------------------------------------------------------------

lzo_options=(--host="$triplet" --disable-shared --enable-static CFLAGS=-O2)

lzo_prefix() {
    echo "$cache/lzo2-$(source_version lzo2)-$triplet-$(options_hash "${lzo_options[@]}")"
}

build_lzo() {
    local prefix version src
    prefix="$(lzo_prefix)"
    [[ -f "$prefix/.complete" ]] && { echo "$prefix"; return; }
    version="$(source_version lzo2)"
    log "building liblzo2 $version for Windows into $prefix"
    src="$(fetch_source lzo2 "$version" "$cache/src/lzo2")"
    rm -rf "$prefix"
    (cd "$src" && ./configure -q --prefix="$prefix" "${lzo_options[@]}" >&2 &&
        make -s -j"$jobs" >&2 && make -s install >&2)
    touch "$prefix/.complete"
    rm -rf "$cache/src/lzo2"
    echo "$prefix"
}

# --- qtbase -------------------------------------------------------------------------------------

# A static Qt with Core, Gui, Widgets and Test, the windows and offscreen platform plugins and
# the JPEG image plugin; everything it can bring along bundled, nothing it would look for on the
# build machine. The host tools (moc, rcc, uic) are Debian's qt6-base-dev-tools of the same
# version.
qt_options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    # -O1 instead of Qt's -O2 (-O3 for Core and Gui): each file compiles in about a sixth less
    # time, and a window of a few widgets does not feel the difference.
    -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON
    "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
    -DFEATURE_static_runtime=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no
    # Debian's repack has no wintab sources.
    -DFEATURE_tabletevent=OFF
    # Direct2D must stay: the windows plugin's DirectWrite font database is built with it.
    -DFEATURE_direct2d1_1=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_brotli=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
    -DFEATURE_png=ON -DFEATURE_jpeg=ON -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
    -DFEATURE_gif=OFF -DFEATURE_ico=ON
)

qt_prefix() {
    echo "$cache/qtbase-$(source_version qt6-base)-$triplet-$(options_hash "${qt_options[@]}")"
}

write_qt_toolchain() {
    cat >"$1" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triplet-gcc-posix)
set(CMAKE_CXX_COMPILER $triplet-g++-posix)
set(CMAKE_RC_COMPILER $triplet-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triplet)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

build_qt() {
    local prefix version src work started
    prefix="$(qt_prefix)"
    [[ -f "$prefix/.complete" ]] && { echo "$prefix"; return; }
    version="$(source_version qt6-base)"
    local host_version
    host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)"
    if [[ "$host_version" != "$version" ]]; then
        log "note: host tools are qt6-base-dev-tools $host_version, the source is $version"
    fi
    started=$(date +%s)
    log "building qtbase $version for Windows into $prefix (half an hour on eight cores)"
    src="$(fetch_source qt6-base "$version" "$cache/src/qtbase")"
    work="$cache/src/qtbase-build"
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    write_qt_toolchain "$work/toolchain.cmake"
    cmake -S "$src" -B "$work" "${qt_options[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
        { tail -n 60 "$work/configure.log" >&2; exit 1; }
    cmake --build "$work" --parallel "$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 60 "$work/build.log" >&2; exit 1; }
    cmake --install "$work" >"$work/install.log" 2>&1 ||
        { tail -n 30 "$work/install.log" >&2; exit 1; }
    touch "$prefix/.complete"
    rm -rf "$cache/src/qtbase" "$work"
    log "qtbase built in $(($(date +%s) - started)) s"
    echo "$prefix"
}

# --- liblua5.1 -----------------------------------------------------------------------------------

# Debian's Lua 5.1 with its patches, the library's C files only (no interpreter, no compiler
# program), as a static library; its Makefile builds with libtool for the build machine.
lua_cflags=(-O2)

lua_prefix() {
    echo "$cache/lua5.1-$(source_version lua5.1)-$triplet-$(options_hash "${lua_cflags[@]}")"
}

build_lua() {
    local prefix version src work file name
    prefix="$(lua_prefix)"
    [[ -f "$prefix/.complete" ]] && { echo "$prefix"; return; }
    version="$(source_version lua5.1)"
    log "building liblua5.1 $version for Windows into $prefix"
    src="$(fetch_source lua5.1 "$version" "$cache/src/lua5.1")"
    work="$cache/src/lua5.1-build"
    rm -rf "$prefix" "$work"
    mkdir -p "$work" "$prefix/lib" "$prefix/include/lua5.1"
    local objects=()
    for file in "$src"/src/*.c; do
        name="$(basename "$file" .c)"
        case "$name" in lua | luac | print) continue ;; esac
        "$triplet-gcc-posix" "${lua_cflags[@]}" -c "$file" -o "$work/$name.o"
        objects+=("$work/$name.o")
    done
    "$triplet-ar" rcs "$prefix/lib/liblua5.1.a" "${objects[@]}"
    cp "$src"/src/{lua.h,luaconf.h,lualib.h,lauxlib.h} "$src/etc/lua.hpp" "$prefix/include/lua5.1/"
    touch "$prefix/.complete"
    rm -rf "$cache/src/lua5.1" "$work"
    echo "$prefix"
}

# --- main ---------------------------------------------------------------------------------------

mkdir -p "$cache"
# Only a build changes the machine's package lists; the questions are answered from what is there
# (the CMake toolchain file asks --print-prefix at every configure).
if [[ "$mode" == build ]]; then
    ensure_deb_src
elif ! apt-cache showsrc lzo2 2>/dev/null | grep -q '^Version:'; then
    log "Debian's source package list is not set up yet: run $0 first"
    exit 1
fi
case "$mode" in
    --check)
        [[ -f "$(lzo_prefix)/.complete" && -f "$(qt_prefix)/.complete" &&
            -f "$(lua_prefix)/.complete" ]]
        ;;
    --print-prefix)
        echo "$(qt_prefix);$(lzo_prefix);$(lua_prefix)"
        ;;
    build)
        for tool in $triplet-g++-posix $triplet-gcc-posix $triplet-ar $triplet-windres dpkg-source; do
            command -v "$tool" >/dev/null || { log "$tool is missing; scripts/setup.sh installs it"; exit 1; }
        done
        shift || true
        wanted=("$@")
        ((${#wanted[@]})) || wanted=(lzo2 qtbase lua5.1)
        started=$(date +%s)
        for lib in "${wanted[@]}"; do
            case "$lib" in
                lzo2) log "liblzo2:   $(build_lzo)" ;;
                qtbase) log "qtbase:    $(build_qt)" ;;
                lua5.1) log "liblua5.1: $(build_lua)" ;;
                *) log "unknown library $lib (lzo2, qtbase, lua5.1)"; exit 2 ;;
            esac
        done
        log "ready in $(($(date +%s) - started)) s"
        ;;
    *)
        log "usage: $0 [build [lzo2] [qtbase] [lua5.1] | --check | --print-prefix]"
        exit 2
        ;;
esac
