// The spawn list out of the game's whole configuration (gameconfig), in the spawn list's lines.

#include "gameconfig/configuration.hpp"
#include "gameconfig/items.hpp"
#include "gameconfig/messages.hpp"
#include "gamefiles/folder_tree.hpp"
#include "platform/platform.hpp"
#include "spawnlist/spawn_build.hpp"

namespace kormalt::spawnlist {

std::optional<WholeConfigurationList>
collectWholeConfiguration(Edition edition, const std::filesystem::path& chosenFolder,
                          std::string& whyNot) {
    const gamefiles::FolderTree tree(chosenFolder, gameconfig::configFolder(edition));
    if (!gameconfig::hasRootFile(tree, edition)) {
        whyNot = gameconfig::noRootText(platform::pathToUtf8(chosenFolder),
                                        gameconfig::configFolder(edition));
        return std::nullopt;
    }
    const gameconfig::Configuration config =
        gameconfig::readConfiguration(tree, gameconfig::itemReadOptions(edition));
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
    return list;
}

} // namespace kormalt::spawnlist
