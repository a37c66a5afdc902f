#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs a spawn-list build on the bundled example.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
out="build/default/example-output"
rm -rf "$out"
mkdir -p "$out"
# The full build installs the in-game menu the program carries; while some of its files are not
# written yet, the spawn list is built on its own.
mode=()
for carried in ui_cheat_soc.script ui_cheat_cs.script ui_cheat_cop.script ui_main_menu_soc.script \
    ui_main_menu_cs.script ui_main_menu_cop.script ui_cheat_main.script ui_cheat_soc.xml \
    ui_cheat_cs.xml ui_cheat_cop.xml; do
    if [[ ! -f "src/payload/files/$carried" ]]; then
        echo "src/payload/files/$carried is not there yet: building the spawn list alone (--list-only)." >&2
        mode=(--list-only)
        break
    fi
done
build/default/bin/kormalt-cli build --edition cop --gamedata examples/cop/gamedata \
    --profile build/default/bin/config_cop.ini --output "$out" "${mode[@]}"
