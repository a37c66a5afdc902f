#!/usr/bin/env bash
# Starts the real desktop program under a virtual X display and saves pictures of the main window
# (both pages) and of the three information windows as PNG files.
#
#   scripts/screenshots.sh [build folder]               Linux program (default build/default),
#                                                       into docs/screenshots/ (Russian) and
#                                                       docs/screenshots/en/ (English)
#   scripts/screenshots.sh --windows [build folder]     kormalt.exe under Wine with Wine's own
#                                                       window system (default build/mingw), into
#                                                       docs/screenshots/windows/ at 100 % and
#                                                       docs/screenshots/windows/150/ at 150 %,
#                                                       English into .../windows/en/ and
#                                                       .../windows/150/en/
#
# KORMALT_SCREENSHOTS_OUT=DIR writes the pictures under DIR instead of docs/screenshots.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows=0
if [[ "${1:-}" == "--windows" ]]; then
    windows=1
    shift
fi
out="${KORMALT_SCREENSHOTS_OUT:-$root/docs/screenshots}"
shots=(main-unpack main-build help history about)
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }

check_shots() {
    for shot in "${shots[@]}"; do
        [[ -s "$1/$shot.png" ]] || { echo "screenshots: $1/$shot.png was not written" >&2; exit 1; }
    done
    echo "screenshots written to $1"
}

unset QT_QPA_PLATFORM QT_SCALE_FACTOR
if ((!windows)); then
    build="${1:-$root/build/default}"
    program="$build/bin/kormalt"
    [[ -x "$program" ]] || { echo "screenshots: $program not found; build the project first" >&2; exit 1; }
    for language in "ru $out" "en $out/en"; do
        read -r code folder <<<"$language"
        mkdir -p "$folder"
        # A screen of 1366 x 768 at 96 dots per inch, the size the program's layout is made for.
        xvfb-run --auto-servernum --server-args="-screen 0 1366x768x24 -dpi 96" \
            env QT_QPA_PLATFORM=xcb KORMALT_LANG="$code" "$program" --screenshots "$folder"
        check_shots "$folder"
    done
    exit 0
fi

build="${1:-$root/build/mingw}"
program="$build/bin/kormalt.exe"
[[ -f "$program" ]] || { echo "screenshots: $program not found; run scripts/test-windows.sh or cmake --build --preset mingw first" >&2; exit 1; }
# shellcheck source=wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
kormalt_wine_locale "$build"
# A prefix of its own: the display's scale is a setting of the prefix, and the tests' prefix
# must not be started with a window system.
for run in "96 1366x768 $out/windows ru" "144 1920x1080 $out/windows/150 ru" \
           "96 1366x768 $out/windows/en en" "144 1920x1080 $out/windows/150/en en"; do
    read -r dpi screen folder code <<<"$run"
    export KORMALT_LANG="$code"
    unset DISPLAY
    kormalt_wine_prefix "$build/wineprefix-display" "$dpi"
    mkdir -p "$folder"
    rm -f "$folder"/*.png
    # Wine writes to the folder as Z:, the build machine's root.
    xvfb-run --auto-servernum --server-args="-screen 0 ${screen}x24 -dpi $dpi" \
        sh -c 'wine "$1" --screenshots "$2"; status=$?; wineserver -w; exit $status' sh \
        "$program" "Z:${folder//\//\\}"
    check_shots "$folder"
done
