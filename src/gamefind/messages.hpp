#pragma once

// The texts the game finder gives the person, made in one place.

#include "gamefind/game_finder.hpp"

#include <string>

namespace kormalt::gamefind {

// The note of a job that offers the folder of a game found: "Игра найдена: <folder> (<where>)".
std::string foundNote(const Candidate& game);

} // namespace kormalt::gamefind
