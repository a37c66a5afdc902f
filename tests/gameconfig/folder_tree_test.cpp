// An unpacked folder as a tree of game files: found without regard to case, only regular files
// are files, reads bounded.

#include "gamefiles/folder_tree.hpp"
#include "platform/platform.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kormalt::gamefiles {
namespace {

TEST(FolderTree, FindsAndReadsWithoutRegardToCase) {
    testing::TempFolder folder;
    folder.write("Configs/Weapons/W_AK74.ltx", "[wpn_ak74]\r\n");
    folder.write("configs/system.ltx", "#include \"weapons\\w_ak74.ltx\"\r\n");
    folder.write(platform::pathFromUtf8("configs/Текст.ltx"), "x");
    const FolderTree tree(folder.path());
    // The query mixes backslash and slash separators and differs in case in every part, yet the
    // entry reports the path as spelled on disk, "Configs/Weapons/W_AK74.ltx".
    const auto entry = tree.find("CONFIGS\\weapons/w_ak74.LTX");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->path, "Configs/Weapons/W_AK74.ltx");
    EXPECT_EQ(entry->kind, EntryKind::File);
    // Twelve bytes: ten for "[wpn_ak74]" plus CR and LF.
    EXPECT_EQ(entry->size, 12u);
    EXPECT_TRUE(tree.find("configs/тЕКСТ.ltx"));
    ASSERT_TRUE(tree.find("configs/weapons"));
    EXPECT_EQ(tree.find("configs/weapons")->kind, EntryKind::Other); // a folder is no file
    EXPECT_EQ(tree.read("configs/weapons", 100).fault, ReadFault::NotAFile);
    EXPECT_FALSE(tree.find("configs/nothing.ltx"));
    const ReadOutcome read = tree.read("configs/weapons/w_ak74.ltx", 100);
    EXPECT_EQ(read.fault, ReadFault::None);
    EXPECT_EQ(read.bytes, "[wpn_ak74]\r\n");
    // A limit of 11 is one byte under the file's 12, so the read is refused as TooLarge rather
    // than cut short.
    EXPECT_EQ(tree.read("configs/weapons/w_ak74.ltx", 11).fault, ReadFault::TooLarge);
    EXPECT_EQ(tree.read("configs/none.ltx", 100).fault, ReadFault::Missing);
    std::vector<std::string> under;
    for (const Entry& e : tree.filesUnder("configs/WEAPONS")) {
        under.push_back(e.path);
    }
    EXPECT_EQ(under, std::vector<std::string>{"Configs/Weapons/W_AK74.ltx"});
    // Three files in all: the weapon file, system.ltx and the file with the Cyrillic name; folders
    // are not counted.
    EXPECT_EQ(tree.filesUnder("").size(), 3u);
    EXPECT_NE(tree.describe("configs/weapons/w_ak74.ltx").find("W_AK74.ltx"), std::string::npos);

    folder.write("scripts/other.script", "x");
    // The second argument limits the tree to a top folder named without regard to case; scripts/,
    // written just before, lies outside it, so only the three files under the configuration
    // folders are seen.
    const FolderTree configsOnly(folder.path(), "CONFIGS");
    EXPECT_TRUE(configsOnly.find("configs/weapons/w_ak74.ltx"));
    EXPECT_FALSE(configsOnly.find("scripts/other.script"));
    EXPECT_EQ(configsOnly.filesUnder("").size(), 3u);
    EXPECT_TRUE(FolderTree(folder.path(), "nothing").filesUnder("").empty());
}

} // namespace
} // namespace kormalt::gamefiles
