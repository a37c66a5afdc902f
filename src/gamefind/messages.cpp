#include "gamefind/messages.hpp"

#include "core/edition.hpp"
#include "platform/platform.hpp"

namespace kormalt::gamefind {

std::string foundNote(const Candidate& game) {
    return "Игра найдена: " + foundText(game);
}

std::string foundText(const Candidate& candidate) {
    return platform::pathToUtf8(candidate.folder) + " (" + candidate.where + ")";
}

std::vector<std::string> foundGameLines(const SearchPlaces& places) {
    std::vector<std::string> lines;
    for (const EditionInfo& info : kEditions) {
        const auto game = findGame(info.edition, places);
        lines.push_back(std::string(info.label) + " (" + std::string(info.id) +
                        "): " + (game ? foundText(*game) : std::string("не найдена")));
    }
    return lines;
}

std::string whereFoundText(FoundBy by, const std::string& source) {
    switch (by) {
    case FoundBy::Installer:
        return "реестр установщика игры: " + source;
    case FoundBy::Steam:
        return "библиотека Steam: " + source;
    case FoundBy::Gog:
        break;
    }
    return "реестр GOG: " + source;
}

std::string notGameText(Edition edition, NotGame missing) {
    const GameLocation& facts = editionInfo(edition).location;
    const std::string part(facts.archiveNamePart);
    switch (missing) {
    case NotGame::NoFolder:
        return "папки нет";
    case NotGame::NoFsgame:
        return "в ней нет файла fsgame.ltx";
    case NotGame::NoArchiveFolder:
        return "в ней нет папки " + std::string(facts.archiveFolder) + " с архивами игры";
    case NotGame::NoArchives:
        break;
    }
    return facts.archiveFolder.empty() ? "в ней нет архивов игры (" + part + "*)"
                                       : "в папке " + std::string(facts.archiveFolder) +
                                             " нет архивов игры (*" + part + "*)";
}

std::optional<std::string> whyNotGame(Edition edition, const std::filesystem::path& folder) {
    if (const auto missing = whatIsMissing(edition, folder)) {
        return notGameText(edition, *missing);
    }
    return std::nullopt;
}

} // namespace kormalt::gamefind
