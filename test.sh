#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the C++ formatting, builds everything with warnings as
# errors and runs the whole test suite. KORMALT_SKIP_WINDOWS=1 leaves out the Windows part (its
# libraries, the cross build and the tests under Wine) for a quick local run. Ends with the wall
# and processor time of each stage.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=scripts/stage-times.sh
source scripts/stage-times.sh
export KORMALT_STAGE_TIMES
KORMALT_STAGE_TIMES="$(mktemp)"
trap 'kormalt_print_stages; rm -f "$KORMALT_STAGE_TIMES"' EXIT

kormalt_stage "packages" scripts/setup.sh
kormalt_stage "format check" scripts/check-format.sh
skip_windows="${KORMALT_SKIP_WINDOWS:-0}"
if [[ "$skip_windows" != 1 ]]; then
    # Qt, liblzo2 and liblua5.1 for Windows, from Debian's sources: the first run on a machine
    # builds them into their cache outside the tree, later runs find them there.
    kormalt_stage "Windows libraries" scripts/build-windows-deps.sh
fi
native_build() {
    cmake --preset ci
    cmake --build --preset ci --parallel "$(nproc)"
}
kormalt_stage "native build" native_build
export QT_QPA_PLATFORM=offscreen
kormalt_stage "native tests" ctest --preset ci --parallel "$(nproc)"
# The Windows run compares its output with the programs built here.
export KORMALT_NATIVE_CLI="$PWD/build/ci/bin/kormalt-cli"
for extra in scripts/test-*.sh; do
    [[ -x "$extra" ]] || continue
    if [[ "$skip_windows" == 1 && "$extra" == scripts/test-windows.sh ]]; then
        echo "== $extra skipped (KORMALT_SKIP_WINDOWS=1)"
        continue
    fi
    echo "== $extra"
    # The Windows script notes its own stages.
    if [[ "$extra" == scripts/test-windows.sh ]]; then
        "$extra"
    else
        kormalt_stage "$(basename "$extra" .sh)" "$extra"
    fi
done
