#pragma once

// Every text this module shows the person, in one place, in Russian; their English is in the
// catalogue (src/i18n), where the front-ends translate them when they show them.

#include "gameconfig/configuration.hpp"
#include "gameconfig/items.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kormalt::gameconfig {

// One problem that would stop the game, with its file and line. `describe` turns a tree path into
// the text that names the file (the system's path of a folder's file, an archive entry ...).
std::string problemText(const Problem& problem,
                        const std::function<std::string(const std::string&)>& describe);

// The build's note on a configuration that would stop the game: how many problems, the first
// ones named, and that the list holds what could be read. Empty when there is none.
std::string problemsNote(const Configuration& config,
                         const std::function<std::string(const std::string&)>& describe,
                         std::size_t shown = 10);

// The one or two lines after a build: the items per block, from how many files, which rules.
std::string summaryText(const Configuration& config, const ItemList& items);

// Why a folder gets the classic build: it has no system.ltx where the edition keeps it.
std::string noRootText(const std::string& folder, const std::string& configFolder);

} // namespace kormalt::gameconfig
