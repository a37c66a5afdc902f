#pragma once

// The folders the build and the unpack run start from: worked out before the job runs, so that
// the front-end offers one to the person (or takes it, on a command line) and the job gets it.

#include "core/edition.hpp"
#include "gamefind/game_finder.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::gamefind {

// The folders a build of the edition offers, in order: its own default in the game folder
// (gamedata, UEgamedata or Unpackgamedata), then the gamedataUnpack folder the edition's unpack
// run writes beside the archives. Nothing is checked.
std::vector<std::filesystem::path> buildDefaultCandidates(Edition edition,
                                                          const std::filesystem::path& gameFolder);

// The first of them that exists, so that unpacking and then building needs no folder chosen.
std::optional<std::filesystem::path> defaultBuildFolder(Edition edition,
                                                        const std::filesystem::path& gameFolder);

// The installer's folders: the install path as the registry has it followed by the edition's
// suffix, for a build ("gamedata\" ...: '\' read as the system's separator) and for an unpack
// run (the archives' folder). Nothing is checked.
std::filesystem::path installerBuildFolder(Edition edition, const std::string& installPath);
std::filesystem::path installerUnpackFolder(Edition edition, const std::string& installPath);

enum class OfferedFrom {
    Nothing,   // no folder to offer: the dialog opens without one, a terminal asks for it
    Installer, // the edition's folder under the install path of the installer's registry key
    FoundGame, // a folder of the game found (installer key, Steam, GOG)
};

struct OfferedFolder {
    std::filesystem::path folder; // empty when from == Nothing
    OfferedFrom from = OfferedFrom::Nothing;
    std::optional<Candidate> game; // the game found, when there is one
};

// The install path under the edition's installer key; nullopt when it is absent or there is no
// reader. Raises what the reader raises (a value that is no string).
std::optional<std::string> readInstallPath(Edition edition, const RegistryReader& read);

// The folder a build offers, from the install path as read (readInstallPath) and the places the
// game is looked for otherwise: the installer's default folder (installerBuildFolder; SoC's
// "gamedata\" is taken from the current folder when there is no install path) where it exists;
// else the first existing default of the game found (defaultBuildFolder); else nothing.
OfferedFolder offeredBuildFolder(Edition edition, const std::optional<std::string>& installPath,
                                 const SearchPlaces& places);

// The folder an unpack run offers: the archives' folder of the game found; else the installer's
// folder for the archives (installerUnpackFolder), whether it exists or not.
OfferedFolder offeredUnpackFolder(Edition edition, const std::optional<std::string>& installPath,
                                  const SearchPlaces& places);

// The unpack run's work list in the order the game mounts its archives: by name, byte by byte.
// Where two archives hold the same file, the one unpacked last is the copy the game uses.
std::vector<std::string> unpackOrder(std::vector<std::string> names);

} // namespace kormalt::gamefind
