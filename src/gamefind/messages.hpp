#pragma once

// The texts the game finder gives the person, made in one place.

#include "gamefind/game_finder.hpp"

#include <string>

namespace kormalt::gamefind {

// The note of a job that offers the folder of a game found: "Игра найдена: <folder> (<where>)".
std::string foundNote(const Candidate& game);

// A candidate's `where`: the kind of place and `source`, the registry key or the Steam library.
std::string whereFoundText(FoundBy by, const std::string& source);

// What a folder lacks to be the edition's game folder, in words without a full stop.
std::string notGameText(Edition edition, NotGame missing);

} // namespace kormalt::gamefind
