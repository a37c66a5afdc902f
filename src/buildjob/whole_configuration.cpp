// The spawn list out of the game's whole configuration (gameconfig), in the spawn list's lines.

#include "buildjob/spawn_build.hpp"
#include "gameconfig/configuration.hpp"
#include "gameconfig/items.hpp"
#include "gameconfig/messages.hpp"
#include "gamefiles/folder_tree.hpp"
#include "platform/platform.hpp"

namespace kormalt::buildjob {

std::optional<WholeConfigurationList>
collectWholeConfiguration(Edition edition, const std::filesystem::path& chosenFolder,
                          std::string& whyNot) {
    const gamefiles::FolderTree tree(chosenFolder, gameconfig::configFolder(edition));
    if (!gameconfig::hasRootFile(tree, edition) &&
        editionInfo(edition).configFolder != kEnhancedConfigFolder) {
        // An Enhanced Edition's configuration keeps CoP's layout whatever the game.
        const gamefiles::FolderTree enhanced(chosenFolder, kEnhancedConfigFolder);
        if (gameconfig::hasRootFile(enhanced, Edition::CoP)) {
            return collectWholeConfiguration(edition, enhanced, platform::pathToUtf8(chosenFolder),
                                             whyNot);
        }
    }
    return collectWholeConfiguration(edition, tree, platform::pathToUtf8(chosenFolder), whyNot);
}

std::optional<WholeConfigurationList> collectWholeConfiguration(Edition edition,
                                                                const gamefiles::FileSource& tree,
                                                                const std::string& shownFolder,
                                                                std::string& whyNot) {
    std::string layoutNote;
    gameconfig::ReadOptions options = gameconfig::itemReadOptions(edition);
    if (!gameconfig::hasRootFile(tree, edition)) {
        if (editionInfo(edition).configFolder == kEnhancedConfigFolder ||
            !gameconfig::hasRootFile(tree, Edition::CoP)) {
            whyNot = gameconfig::noRootText(shownFolder, gameconfig::configFolder(edition));
            return std::nullopt;
        }
        // The layout of CoP (configs/system.ltx) where the edition's own has config/: an Enhanced
        // Edition's configuration, read by CoP's rules as the edition's engine reads it.
        options = gameconfig::itemReadOptions(Edition::CoP);
        layoutNote = "Конфигурация лежит в configs, как у ЗП и у Enhanced Edition (издания 2025 "
                     "года): прочитана по правилам ЗП.";
    }
    const gameconfig::Configuration config = gameconfig::readConfiguration(tree, options);
    const gameconfig::ItemList items = gameconfig::collectItems(config);
    WholeConfigurationList list;
    list.lines = items.lines();
    // The window puts each note above the ones before it: the summary ends on top.
    const std::string problems = gameconfig::problemsNote(
        config, [&tree](const std::string& path) { return tree.describe(path); });
    if (!problems.empty()) {
        list.notes.push_back(problems);
    }
    list.notes.push_back(gameconfig::summaryText(config, items));
    if (!layoutNote.empty()) {
        list.notes.push_back(layoutNote);
    }
    return list;
}

} // namespace kormalt::buildjob
