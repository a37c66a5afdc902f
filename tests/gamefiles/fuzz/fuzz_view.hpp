#pragma once

// The game's mounted view under the fuzzer, shared with the corpus replay of the ordinary test
// run. An input is a row of parts, each a four-byte little-endian length and that many bytes
// (a length past the end takes what is left): the first is fsgame.ltx, the others go to the
// places of kPlaces in a scratch game folder, one after the other. The view is made of that
// folder whole and once more with only configs and scripts, and its invariants are checked; a
// broken one aborts.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kormalt::gamefiles::fuzz {

// Where the parts after fsgame.ltx are written, relative to the game folder. Beside the game
// folder lie outside.db and secret.ltx, which no view of the game may take.
inline constexpr std::string_view kPlaces[] = {
    "resources/configs.db", "patches/xpatch_02.db", "gamedata.db0",
    "levels/levels.db0",    "mods/mod.xdb",         "gamedata/configs/system.ltx",
};

void fuzzMountedView(const std::uint8_t* data, std::size_t size);

} // namespace kormalt::gamefiles::fuzz
