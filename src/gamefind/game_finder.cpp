#include "gamefind/game_finder.hpp"

#include "edition/edition.hpp"
#include "gamefind/messages.hpp"
#include "gamefind/vdf.hpp"
#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace kormalt::gamefind {

namespace {

constexpr std::string_view kInstallPathValue = "InstallPath";
constexpr std::string_view kMachine = "HKEY_LOCAL_MACHINE\\";
// Steam's own folder; the 64-bit view first, as a 64-bit program sees the 32-bit client's key.
constexpr std::string_view kSteamKeys[] = {"SOFTWARE\\WOW6432Node\\Valve\\Steam",
                                           "SOFTWARE\\Valve\\Steam"};
constexpr std::string_view kGogKeys[] = {"SOFTWARE\\WOW6432Node\\GOG.com\\Games\\",
                                         "SOFTWARE\\GOG.com\\Games\\"};
constexpr std::size_t kMaxManifestBytes = 1 << 20;

// A child named `name` in any case, as Windows finds it: the games' folders come from Windows,
// and a copy on a case-sensitive file system may be spelt either way.
std::optional<fs::path> childNoCase(const fs::path& folder, std::string_view name) {
    const fs::path found = platform::CaseBlindFinder().resolve(folder, name);
    std::error_code ec;
    if (fs::exists(found, ec)) {
        return found;
    }
    return std::nullopt;
}

// A registry read that cannot end the search: a value of the wrong type counts as absent.
std::optional<std::string> readOrNothing(const RegistryReader& read, std::string_view key,
                                         std::string_view value) {
    if (!read) {
        return std::nullopt;
    }
    try {
        auto text = read(key, value);
        if (text && text->empty()) {
            return std::nullopt;
        }
        return text;
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

fs::path pathFromText(const std::string& text) {
    return platform::pathFromUtf8(text);
}

// A library path Windows' Steam wrote ("D:\SteamLibrary") read on a system with '/' paths: Steam
// then runs in a Wine prefix, whose drive letters lead to the folders. `steam` is the Steam
// folder the file came from, inside that prefix.
std::optional<fs::path> nativeLibraryPath(const std::string& text, const fs::path& steam) {
    const bool windowsForm =
        text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/') &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    if (!windowsForm || fs::path::preferred_separator == '\\') {
        return pathFromText(text);
    }
    for (fs::path at = steam; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        if (text::lowerAscii(platform::pathToUtf8(at.filename())) != "drive_c") {
            continue;
        }
        const std::string drive{static_cast<char>(text[0] | 0x20), ':'};
        fs::path native = at.parent_path() / "dosdevices" / drive;
        std::string part;
        for (std::size_t i = 3; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\\' || text[i] == '/') {
                // Kept from climbing out of the drive: the file is outside input.
                if (!part.empty() && part != "." && part != "..") {
                    native /= platform::pathFromUtf8(part);
                }
                part.clear();
            } else {
                part.push_back(text[i]);
            }
        }
        return native;
    }
    return std::nullopt;
}

std::optional<VdfNode> readVdfFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxManifestBytes || ec) {
        return std::nullopt;
    }
    try {
        return parseVdf(platform::readFileBytes(file));
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// The Steam folder itself and every library its libraryfolders.vdf lists, each once.
// `seen` holds the libraries met so far, as their canonical spelling.
std::vector<fs::path> steamLibraries(const fs::path& steam,
                                     std::unordered_set<fs::path::string_type>& seen) {
    std::vector<fs::path> libraries;
    auto add = [&](const fs::path& library) {
        // A library that is no folder holds no game: one look, before anything else is asked of
        // it (the file may list tens of thousands).
        std::error_code ec;
        if (!fs::is_directory(library, ec)) {
            return;
        }
        fs::path key = fs::weakly_canonical(library, ec);
        if (ec) {
            key = library;
        }
        if (seen.insert(key.lexically_normal().native()).second) {
            libraries.push_back(library);
        }
    };
    add(steam);
    const auto steamapps = childNoCase(steam, "steamapps");
    if (!steamapps) {
        return libraries;
    }
    const auto file = childNoCase(*steamapps, "libraryfolders.vdf");
    if (!file) {
        return libraries;
    }
    if (const auto root = readVdfFile(*file)) {
        for (const auto& text : steamLibraryPaths(*root)) {
            if (auto native = nativeLibraryPath(text, steam)) {
                add(*native);
            }
        }
    }
    return libraries;
}

// The game's folders in one library: the one its manifest names, then the usual one.
std::vector<fs::path> gameFoldersIn(const fs::path& library, const GameLocation& facts) {
    std::vector<fs::path> folders;
    const auto steamapps = childNoCase(library, "steamapps");
    if (!steamapps) {
        return folders;
    }
    const fs::path common = childNoCase(*steamapps, "common").value_or(*steamapps / "common");
    const std::string manifestName = "appmanifest_" + std::string(facts.steamAppId) + ".acf";
    if (const auto manifest = childNoCase(*steamapps, manifestName)) {
        if (const auto root = readVdfFile(*manifest)) {
            if (const auto dir = manifestInstallDir(*root)) {
                folders.push_back(childNoCase(common, *dir).value_or(common / pathFromText(*dir)));
            }
        }
    }
    const fs::path usual = childNoCase(common, facts.steamFolder)
                               .value_or(common / pathFromText(std::string(facts.steamFolder)));
    if (folders.empty() || folders.front() != usual) {
        folders.push_back(usual);
    }
    return folders;
}

// Each folder of the game that `facts` names (its Steam app and folder) that stands in a Steam
// library, as a candidate found by Steam: the libraries of Steam's folder in the registry first,
// then of `places`' Steam folders, each library once. `take` gets them in that order and returns
// false to end the walk there.
void forEachSteamGame(const SearchPlaces& places, const GameLocation& facts,
                      const std::function<bool(Candidate)>& take) {
    std::vector<fs::path> steamFolders;
    for (const auto key : kSteamKeys) {
        if (auto path = readOrNothing(places.readRegistry, key, kInstallPathValue)) {
            steamFolders.push_back(pathFromText(*path));
        }
    }
    steamFolders.insert(steamFolders.end(), places.steamFolders.begin(), places.steamFolders.end());
    std::unordered_set<fs::path::string_type> seen;
    for (const auto& steam : steamFolders) {
        for (const auto& library : steamLibraries(steam, seen)) {
            for (const auto& folder : gameFoldersIn(library, facts)) {
                std::error_code ec;
                if (!fs::is_directory(folder, ec)) {
                    continue;
                }
                if (!take({folder, FoundBy::Steam,
                           whereFoundText(FoundBy::Steam, platform::pathToUtf8(library))})) {
                    return;
                }
            }
        }
    }
}

} // namespace

SearchPlaces systemSearchPlaces() {
    SearchPlaces places;
    places.readRegistry = [](std::string_view key, std::string_view value) {
        return platform::readMachineRegistryString(key, value);
    };
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        const fs::path base = platform::pathFromUtf8(home);
        places.steamFolders = {base / ".steam" / "steam", base / ".local" / "share" / "Steam"};
    }
    return places;
}

std::vector<Candidate> candidateFolders(Edition edition, const SearchPlaces& places) {
    const GameLocation& facts = editionInfo(edition).location;
    std::vector<Candidate> out;

    const std::string_view installer = editionInfo(edition).registryKey;
    if (auto path = readOrNothing(places.readRegistry, installer, kInstallPathValue)) {
        out.push_back(
            {pathFromText(*path), FoundBy::Installer,
             whereFoundText(FoundBy::Installer, std::string(kMachine) + std::string(installer))});
    }

    forEachSteamGame(places, facts, [&](Candidate found) {
        out.push_back(std::move(found));
        return true;
    });

    for (const auto key : kGogKeys) {
        const std::string full = std::string(key) + std::string(facts.gogProductId);
        if (auto path = readOrNothing(places.readRegistry, full, "path")) {
            out.push_back({pathFromText(*path), FoundBy::Gog,
                           whereFoundText(FoundBy::Gog, std::string(kMachine) + full)});
        }
    }
    return out;
}

std::optional<Candidate> findEnhancedEdition(Edition edition, const SearchPlaces& places) {
    const EnhancedEdition& ee = editionInfo(edition).enhanced;
    GameLocation facts{};
    facts.steamAppId = ee.steamAppId;
    facts.steamFolder = ee.steamFolder;
    std::optional<Candidate> first;
    forEachSteamGame(places, facts, [&](Candidate found) {
        first = std::move(found);
        return false;
    });
    return first;
}

std::optional<Edition> enhancedEditionAt(const fs::path& folder, const SearchPlaces* places) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    fs::path at = ec ? folder : absolute;
    if (at.has_filename() == false) {
        at = at.parent_path(); // a trailing separator
    }
    for (int up = 0; up < 3 && !at.empty(); ++up, at = at.parent_path()) {
        const std::string name = text::lowerAscii(platform::pathToUtf8(at.filename()));
        for (const EditionInfo& info : kEditions) {
            if (name == text::lowerAscii(std::string(info.enhanced.steamFolder))) {
                return info.edition;
            }
        }
        if (at == at.parent_path()) {
            break;
        }
    }
    if (places != nullptr) {
        for (const EditionInfo& info : kEditions) {
            if (const auto found = findEnhancedEdition(info.edition, *places)) {
                const fs::path game = fs::weakly_canonical(found->folder, ec);
                for (fs::path p = fs::weakly_canonical(folder, ec); !p.empty();
                     p = p.parent_path()) {
                    if (p == game) {
                        return info.edition;
                    }
                    if (p == p.parent_path()) {
                        break;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

std::string enhancedArchivesText(Edition edition, const fs::path& folder) {
    const std::string label(editionInfo(edition).enhanced.label);
    return "Папка \"" + platform::pathToUtf8(folder) + "\" — это " + label +
           " (издание 2025 года, отдельная игра). Архивы этого издания прочитать пока нельзя: их "
           "формат другой. Выберите папку оригинальной игры " +
           std::string(editionInfo(edition).label) +
           " или распакованную папку конфигов (gamedata) этого издания.";
}

std::optional<Candidate> findGame(Edition edition, const SearchPlaces& places) {
    for (auto& candidate : candidateFolders(edition, places)) {
        // An Enhanced Edition is another game, whatever its folder holds.
        if (!whyNotGame(edition, candidate.folder) && !enhancedEditionAt(candidate.folder)) {
            return std::move(candidate);
        }
    }
    return std::nullopt;
}

SearchPlaces withInstallPath(SearchPlaces places, Edition edition,
                             std::optional<std::string> installPath) {
    const std::string installer(editionInfo(edition).registryKey);
    places.readRegistry =
        [installer, installPath = std::move(installPath), read = std::move(places.readRegistry)](
            std::string_view key, std::string_view value) -> std::optional<std::string> {
        if (key == installer && value == kInstallPathValue) {
            return installPath;
        }
        return read ? read(key, value) : std::nullopt;
    };
    return places;
}

fs::path archiveFolderOf(Edition edition, const fs::path& gameFolder) {
    const std::string_view name = editionInfo(edition).location.archiveFolder;
    if (name.empty()) {
        return gameFolder;
    }
    return childNoCase(gameFolder, name).value_or(gameFolder / platform::pathFromUtf8(name));
}

std::optional<NotGame> whatIsMissing(Edition edition, const fs::path& folder) {
    const GameLocation& facts = editionInfo(edition).location;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return NotGame::NoFolder;
    }
    const auto fsgame = childNoCase(folder, "fsgame.ltx");
    if (!fsgame || !fs::is_regular_file(*fsgame, ec)) {
        return NotGame::NoFsgame;
    }
    std::optional<fs::path> archives = folder;
    if (!facts.archiveFolder.empty()) {
        archives = childNoCase(folder, facts.archiveFolder);
        if (!archives || !fs::is_directory(*archives, ec)) {
            return NotGame::NoArchiveFolder;
        }
    }
    const std::string part(facts.archiveNamePart);
    for (fs::directory_iterator it(*archives, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) &&
            text::lowerAscii(platform::pathToUtf8(it->path().filename())).find(part) !=
                std::string::npos) {
            return std::nullopt;
        }
    }
    return NotGame::NoArchives;
}

} // namespace kormalt::gamefind
