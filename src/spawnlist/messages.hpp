#pragma once

// Every text the build shows the person, made in one place from what happened.

#include "menuhook/menu_key.hpp"

#include <filesystem>
#include <string>

namespace kormalt::spawnlist {

// The folder dialog's title, and what is said when no folder was chosen or none can be offered.
std::string chooseGamedataTitle();
std::string noFolderChosenText();

// A category's game file is missing: `shownPath` as the folder was chosen, and the file under it.
std::string missingFileText(const std::string& shownPath);

// A named filter profile that is missing or no file, or that cannot be read (`cause` in Russian).
std::string profileMissingText(const std::filesystem::path& file, bool present);
std::string profileUnreadableText(const std::string& cause);

// The output folder's base is used by another run; nothing was changed.
std::string outputBusyText(const std::filesystem::path& base);
// The output folder holds `foreign`, which no build wrote; nothing was changed.
std::string foreignOutputText(const std::filesystem::path& output,
                              const std::filesystem::path& foreign);
// The old output folder was moved aside to `kept`, since files had appeared in it.
std::string outputMovedText(const std::filesystem::path& kept);

// The notes on the main-menu script a full build writes.
std::string menuKeySentence(menuhook::MenuKey key);
std::string carriedMenuAsAskedNote(menuhook::MenuKey key);
std::string carriedMenuWithoutOwnNote(menuhook::MenuKey key);
// The carried main-menu script has no single key check to move to `key`.
std::string carriedMenuKeyFixedText(menuhook::MenuKey key);

} // namespace kormalt::spawnlist
