#!/usr/bin/env bash
# Starts the real desktop program under a virtual X display and saves pictures of the main window
# (both pages) and of the three information windows as PNG files in docs/screenshots/.
#
#   scripts/screenshots.sh [build folder]      (default: build/default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/default}"
program="$build/bin/kormalt"
out="$root/docs/screenshots"
if [[ ! -x "$program" ]]; then
    echo "screenshots: $program not found; build the project first" >&2
    exit 1
fi
command -v xvfb-run >/dev/null || { echo "screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }
mkdir -p "$out"
# A screen of 1366 x 768 at 96 dots per inch, the size the program's layout is made for.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
xvfb-run --auto-servernum --server-args="-screen 0 1366x768x24 -dpi 96" \
    env QT_QPA_PLATFORM=xcb "$program" --screenshots "$out"
for shot in main-unpack main-build help history about; do
    [[ -s "$out/$shot.png" ]] || { echo "screenshots: $shot.png was not written" >&2; exit 1; }
done
echo "screenshots written to $out"
