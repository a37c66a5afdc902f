#!/bin/sh
# End-to-end test of the spawn window: kormalt-cli builds the payload and spawn list of each edition for a
# small test game, then the Lua runner plays them in the emulated game host.
#   window_e2e.sh <kormalt-cli> <lua> <tests/gamehost folder>
set -eu
cli=$1
lua=$2
here=$3
fixture="$here/fixtures/window/e2e"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

for ed in soc cs cop; do
    case $ed in soc) cfg=config ;; *) cfg=configs ;; esac
    mkdir -p "$work/game_$ed/gamedata"
    cp -R "$fixture/config" "$work/game_$ed/gamedata/$cfg"
    "$cli" build --edition "$ed" --gamedata "$work/game_$ed/gamedata" --classic --profile "$fixture/profile.ini" \
        --output "$work/$ed" >/dev/null
    # The default build, from the game's whole configuration.
    mkdir -p "$work/whole_game_$ed/gamedata"
    cp -R "$here/fixtures/window/whole/config" "$work/whole_game_$ed/gamedata/$cfg"
    "$cli" build --edition "$ed" --gamedata "$work/whole_game_$ed/gamedata" --output "$work/whole_$ed" \
        >/dev/null 2>&1
done

KORMALT_E2E_DIR=$work "$lua" "$here/run.lua" "$here/e2e/window_e2e.lua"
