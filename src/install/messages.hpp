#pragma once

// Every text an install or an uninstall shows the person, made from the typed outcome of a run
// (game_install.hpp) and from what the front-end asks before one: the one place for them.

#include "edition/edition.hpp"
#include "gamefind/game_finder.hpp"
#include "install/game_install.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace kormalt::install {

// What a run ended with, for the player: what was done, or what is missing, or what was left
// and why.
std::string messageOf(const Report& report);

// The folder dialog's instruction: "Выбор папки с игрой ЗП для установки меню спавна".
std::string installFolderTitle(Edition edition);
std::string uninstallFolderTitle(std::optional<Edition> edition);

// The note on the game found, shown before the folder is asked for.
std::string foundNote(const gamefind::Candidate& found);

// What the terminal says when no game was found and no folder given.
std::string noGameFoundText();

// The questions asked before a run changes the game folder; `report` is the run's answer
// AwaitsConfirmation, which names the folder and where the game was found.
std::string installQuestion(const Report& report);
std::string uninstallQuestion(const Report& report);

} // namespace kormalt::install
