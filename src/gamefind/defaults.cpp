#include "gamefind/defaults.hpp"

#include "core/edition.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::gamefind {

namespace {

constexpr std::string_view kUnpackFolderName = "gamedataUnpack";

// The build's default is the install path followed by the edition's suffix ("gamedata\",
// "\UEgamedata\"); of that only the folder name matters once the game folder is a path.
std::string defaultFolderName(Edition edition) {
    std::string name(editionInfo(edition).buildFolderSuffix);
    std::erase(name, '\\');
    return name;
}

// Text that the system writes with '\\' between folders, in the native form.
fs::path nativePath(std::string text) {
    if (fs::path::preferred_separator == '/') {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    return platform::pathFromUtf8(text);
}

} // namespace

fs::path installerBuildFolder(Edition edition, const std::string& installPath) {
    return nativePath(installPath + std::string(editionInfo(edition).buildFolderSuffix));
}

fs::path installerUnpackFolder(Edition edition, const std::string& installPath) {
    return platform::pathFromUtf8(installPath +
                                  std::string(editionInfo(edition).unpackFolderSuffix));
}

std::optional<std::string> readInstallPath(Edition edition, const RegistryReader& read) {
    if (!read) {
        return std::nullopt;
    }
    return read(editionInfo(edition).registryKey, kInstallPathValue);
}

OfferedFolder offeredBuildFolder(Edition edition, const std::optional<std::string>& installPath,
                                 const SearchPlaces& places) {
    OfferedFolder offered;
    // The installer's default folder as it always was; where it is missing, the folders of a game
    // found elsewhere, so that unpacking and then building needs no folder chosen.
    fs::path folder = installerBuildFolder(edition, installPath.value_or(std::string()));
    if (platform::folderExists(folder)) {
        offered.folder = std::move(folder);
        offered.from = OfferedFrom::Installer;
        return offered;
    }
    offered.game = findGame(edition, withInstallPath(places, edition, installPath));
    if (offered.game) {
        if (auto found = defaultBuildFolder(edition, offered.game->folder)) {
            offered.folder = std::move(*found);
            offered.from = OfferedFrom::FoundGame;
        }
    }
    return offered;
}

OfferedFolder offeredUnpackFolder(Edition edition, const std::optional<std::string>& installPath,
                                  const SearchPlaces& places) {
    OfferedFolder offered;
    offered.game = findGame(edition, withInstallPath(places, edition, installPath));
    if (offered.game) {
        offered.folder = archiveFolderOf(edition, offered.game->folder);
        offered.from = OfferedFrom::FoundGame;
    } else {
        // The installer's folder as the registry has it, whether it is there or not.
        offered.folder = installerUnpackFolder(edition, installPath.value_or(std::string()));
        offered.from = offered.folder.empty() ? OfferedFrom::Nothing : OfferedFrom::Installer;
    }
    return offered;
}

std::vector<fs::path> buildDefaultCandidates(Edition edition, const fs::path& gameFolder) {
    const GameLocation& facts = editionInfo(edition).location;
    fs::path archives = gameFolder;
    if (!facts.archiveFolder.empty()) {
        archives /= platform::pathFromUtf8(facts.archiveFolder);
    }
    return {gameFolder / platform::pathFromUtf8(defaultFolderName(edition)),
            archives / platform::pathFromUtf8(kUnpackFolderName)};
}

std::optional<fs::path> defaultBuildFolder(Edition edition, const fs::path& gameFolder) {
    if (gameFolder.empty()) {
        return std::nullopt;
    }
    for (const auto& folder : buildDefaultCandidates(edition, gameFolder)) {
        if (platform::folderExists(folder)) {
            return folder;
        }
    }
    return std::nullopt;
}

std::vector<std::string> unpackOrder(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    return names;
}

} // namespace kormalt::gamefind
