#pragma once

// Finds the game folder of an edition: the installer's registry key, then the Steam libraries,
// then GOG's registry keys. The first folder that exists and holds the edition's game is it.

#include "core/edition.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::gamefind {

// Reads a string value under HKEY_LOCAL_MACHINE; nullopt when absent. May raise
// platform::Error for a value that is no string, as platform::readMachineRegistryString does.
using RegistryReader =
    std::function<std::optional<std::string>(std::string_view key, std::string_view value)>;

struct SearchPlaces {
    RegistryReader readRegistry;
    // Steam folders to look in after the one the registry names (Linux: ~/.steam/steam and
    // ~/.local/share/Steam).
    std::vector<std::filesystem::path> steamFolders;
};

// This machine's: the platform's registry read, and the Steam folders under $HOME.
SearchPlaces systemSearchPlaces();

enum class FoundBy { Installer, Steam, Gog };

struct Candidate {
    std::filesystem::path folder;
    FoundBy by;
    std::string where; // for the player: the registry key or the Steam library it came from
};

// Every folder that may hold the game, in the order they are tried; none is checked yet.
std::vector<Candidate> candidateFolders(Edition edition, const SearchPlaces& places);

// The first candidate that holds the edition's game.
std::optional<Candidate> findGame(Edition edition, const SearchPlaces& places);

// The places with the edition's installer key answered by `installPath`, as a caller read it
// already (nullopt: absent), so that the key is read once and its errors are the caller's.
SearchPlaces withInstallPath(SearchPlaces places, Edition edition,
                             std::optional<std::string> installPath);

// Where the game was found, for the player: "<folder> (<where>)" (made in messages.cpp).
std::string foundText(const Candidate& candidate);

// For the player, one line per edition: "ТЧ (soc): <folder> (<where>)" or "ТЧ (soc): не найдена"
// (made in messages.cpp).
std::vector<std::string> foundGameLines(const SearchPlaces& places);

// The folder of the edition's archives in a game folder, spelt as it is found there: the game
// folder itself (SoC) or its resources folder (CS, CoP).
std::filesystem::path archiveFolderOf(Edition edition, const std::filesystem::path& gameFolder);

enum class NotGame {
    NoFolder,        // nothing is there
    NoFsgame,        // no fsgame.ltx in it
    NoArchiveFolder, // no folder of the archives (CS, CoP: resources)
    NoArchives,      // no file named as the edition's archives
};

// What `folder` lacks to be a game folder of the edition; nullopt when it is one.
std::optional<NotGame> whatIsMissing(Edition edition, const std::filesystem::path& folder);

// The same for the player, in words (made in messages.cpp); nullopt when it is one.
std::optional<std::string> whyNotGame(Edition edition, const std::filesystem::path& folder);

} // namespace kormalt::gamefind
