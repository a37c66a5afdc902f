#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine with what building the programs needs, builds the three
# programs, and runs a spawn-list build on the bundled example.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh run
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
out="build/default/example-output"
rm -rf "$out"
mkdir -p "$out"
build/default/bin/kormalt-cli build --edition cop --gamedata examples/cop/gamedata --classic \
    --profile build/default/bin/config_cop.ini --output "$out"
