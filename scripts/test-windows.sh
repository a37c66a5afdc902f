#!/usr/bin/env bash
# Builds the Windows programs and their tests with MinGW-w64 (the mingw preset: warnings as
# errors, Qt, liblzo2 and liblua5.1 from scripts/build-windows-deps.sh) and runs the tests under
# Wine: headless, in a Wine prefix of their own under build/, with a Russian ANSI code page
# (1251), so that the Cyrillic paths and texts the players have are part of every run. Then the
# portable zip is made, unpacked into a Cyrillic folder of the prefix and run, and the desktop
# program is started once more under a virtual X display with Wine's own window system.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/mingw"
jobs="${KORMALT_JOBS:-$(nproc)}"

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineserver localedef \
    xvfb-run zip unzip; do
    if ! command -v "$tool" >/dev/null; then
        echo "test-windows: $tool is missing; scripts/setup.sh installs it" >&2
        exit 1
    fi
done
# shellcheck source=wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
# shellcheck source=stage-times.sh
source "$root/scripts/stage-times.sh"

# Qt, liblzo2 and liblua5.1 for Windows: built the first time only, then taken from their cache.
"$root/scripts/build-windows-deps.sh" >/dev/null

cross_build() {
    (cd "$root" && cmake --preset mingw >/dev/null && cmake --build --preset mingw --parallel "$jobs")
}
started=$(date +%s)
kormalt_stage "Windows build" cross_build
echo "test-windows: cross build in $(($(date +%s) - started)) s"

# The processor time of this prefix's server, which runs beside the stages, before it ends.
note_server() {
    local pid
    pid="$(kormalt_wineserver_pid)"
    [[ -n "$pid" ]] && kormalt_note_cpu "wineserver ($1)" "$pid"
    return 0
}

kormalt_wine_locale "$build"
unset DISPLAY WAYLAND_DISPLAY
started=$(date +%s)
# The window-system prefix below starts as a copy of this one as it is made, before anything ran
# in it: making a prefix costs far more than copying one.
kormalt_stage "Wine prefix" kormalt_wine_prefix "$build/wineprefix" 96 "$build/wineprefix-made"
# One server for all tests, started once the set-up's own server has gone: every test process
# would otherwise start its own.
wineserver -w
wineserver -p
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || true
echo "test-windows: Wine prefix ready in $(($(date +%s) - started)) s ($(wine --version 2>/dev/null))"

# The preset leaves out the native-only tests (the Lua runs of the carried scripts), which
# already ran in the native tree.
wine_tests() { (cd "$root" && ctest --preset mingw --parallel "$jobs"); }
started=$(date +%s)
kormalt_stage "tests under Wine" wine_tests
echo "test-windows: tests under Wine in $(($(date +%s) - started)) s"

kormalt_stage_begin "zip and its programs"
# The portable zip, unpacked into a folder of the prefix's drive C: with Cyrillic letters and a
# blank in its name, as a player may choose.
package_line="$("$root/scripts/package-windows.sh" "$build")"
echo "$package_line"
zipfile="$(ls "$build"/kormalt-*-win64.zip)"
zipname="$(basename "$zipfile" .zip)"
portable_name="Кормальт тест"
portable_root="$WINEPREFIX/drive_c/$portable_name"
rm -rf "$portable_root"
mkdir -p "$portable_root"
unzip -q "$zipfile" -d "$portable_root"
portable="$portable_root/$zipname"
portable_win="C:\\$portable_name\\$zipname"

# From the portable folder kormalt-cli builds the examples' spawn menus with the profiles beside
# it; where the native programs are built, both systems' output folders must be the same byte for
# byte (code page, line ends, sort order, payload).
native_cli="${KORMALT_NATIVE_CLI:-$root/build/default/bin/kormalt-cli}"
compare="$build/compare"
rm -rf "$compare"
mkdir -p "$compare"
for edition in soc cs cop; do
    gamedata="$root/examples/$edition/gamedata"
    [[ -d "$gamedata" ]] || continue
    out_name="вывод $edition"
    if ! wine "$portable_win\\kormalt-cli.exe" build --edition "$edition" \
        --gamedata "Z:${gamedata//\//\\}" --output "$portable_win\\$out_name" \
        >/dev/null 2>"$compare/$edition-windows.err"; then
        echo "test-windows: the Windows kormalt-cli failed on examples/$edition:" >&2
        cat "$compare/$edition-windows.err" >&2
        exit 1
    fi
    if [[ ! -f "$portable/$out_name/gamedata/scripts/spawn_list.ltx" ]]; then
        echo "test-windows: no spawn list from the Windows kormalt-cli for examples/$edition" >&2
        exit 1
    fi
    if [[ -x "$native_cli" ]]; then
        "$native_cli" build --edition "$edition" --gamedata "$gamedata" \
            --output "$compare/$edition" >/dev/null 2>"$compare/$edition-native.err"
        if ! diff -r "$compare/$edition/gamedata" "$portable/$out_name/gamedata" >&2; then
            echo "test-windows: Windows and native output differ for examples/$edition" >&2
            exit 1
        fi
        echo "test-windows: examples/$edition: Windows and native output folders are identical"
    else
        echo "test-windows: examples/$edition built by the Windows program (no native build to compare)"
    fi
done

# kormalt.exe from the zip: "shown" once its main window is on the screen, and the pictures of
# each of its windows, which need the skin, the cover picture and the fonts from inside it.
# expect_program_runs <what> <command that runs a Windows program...>
expect_program_runs() {
    local what="$1" shots="$portable_root/снимки $1"
    shift
    rm -rf "$shots"
    local shown
    # Into a file, not a pipe: the Wine processes this start brings up (its desktop) would hold a
    # pipe open after the program has ended. The output is a Windows text stream, in CR LF lines.
    if ! timeout 120 "$@" "$portable_win\\kormalt.exe" --quit-when-shown >"$compare/$what.out" \
        2>"$compare/$what.err" || ! shown="$(tr -d '\r' <"$compare/$what.out")" ||
        [[ "$shown" != "shown" ]]; then
        echo "test-windows: kormalt.exe ($what) did not show its window: '$shown'" >&2
        cat "$compare/$what.err" >&2
        exit 1
    fi
    if ! timeout 120 "$@" "$portable_win\\kormalt.exe" --screenshots "C:\\$portable_name\\снимки $what" \
        2>"$compare/$what.err"; then
        echo "test-windows: kormalt.exe ($what) could not picture its windows" >&2
        cat "$compare/$what.err" >&2
        exit 1
    fi
    for shot in main-unpack main-build help history about; do
        if [[ ! -s "$shots/$shot.png" ]]; then
            echo "test-windows: kormalt.exe ($what) wrote no $shot.png" >&2
            exit 1
        fi
    done
    echo "test-windows: kormalt.exe from the zip ($what): main window shown, every window pictured"
}
expect_program_runs offscreen env WINEQT_QPA_PLATFORM=offscreen wine

kormalt_stage_end
note_server "headless prefix"

# Once more with Wine's own window system on a virtual X display, in a prefix of its own (a
# prefix whose desktop started without a display keeps it), with the zip unpacked there as well.
kormalt_stage_begin "Wine's window system"
wineserver -k
wineserver -w
kormalt_wine_prefix "$build/wineprefix-display" 96 "$build/wineprefix-made"
rm -rf "$build/wineprefix-made"
# Here too one server for every program started below, not one for each.
wineserver -p
portable_root="$WINEPREFIX/drive_c/$portable_name"
rm -rf "$portable_root"
mkdir -p "$portable_root"
unzip -q "$zipfile" -d "$portable_root"
kormalt_start_xvfb 1366x768 96
trap 'wineserver -k >/dev/null 2>&1 || true; kormalt_stop_xvfb' EXIT
expect_program_runs "X display" wine

# The desktop program's tests again on Windows' own platform, with the fonts Wine gives (its
# Tahoma) and the system's menu and dialog fonts. The build page's group stays headless: there
# the real folder dialog is the system's folder picker, which no test can drive.
started=$(date +%s)
run_qt_test() {
    local log="$compare/X display $(basename "$1" .exe) ${2:-}.log"
    if ! WINEQT_FORCE_STDERR_LOGGING=1 timeout 300 wine "$@" >"$log" 2>&1; then
        echo "test-windows: $* failed on Wine's window system:" >&2
        iconv -f CP1251 -t UTF-8 -c "$log" | grep -v '^PASS' >&2
        exit 1
    fi
}
for group in windows skin info links; do
    run_qt_test "$build/bin/app_tests.exe" "$group"
done
run_qt_test "$build/bin/app_unpack_tests.exe"
echo "test-windows: desktop program's tests on Wine's window system in $(($(date +%s) - started)) s"
kormalt_stage_end
note_server "window-system prefix"
