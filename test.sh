#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --preset default --parallel "$(nproc)"
for extra in scripts/test-*.sh; do
    [[ -x "$extra" ]] || continue
    echo "== $extra"
    "$extra"
done
