// POSIX only: a pipe and a symbolic link in a file's place.

#include "gamefiles/folder_tree.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kormalt::gamefiles {
namespace {

TEST(FolderTree, OtherThingsInAFilesPlaceAreNoFiles) {
    testing::TempFolder folder;
    folder.write("outside.ltx", "[secret]\r\n");
    std::filesystem::create_directories(folder / "tree/configs");
    ASSERT_EQ(::mkfifo((folder / "tree/configs/pipe.ltx").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "outside.ltx", folder / "tree/configs/link.ltx");
    const FolderTree tree(folder / "tree");
    for (const char* name : {"configs/pipe.ltx", "configs/link.ltx"}) {
        const auto entry = tree.find(name);
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->kind, EntryKind::Other) << name;
        EXPECT_EQ(tree.read(name, 100).fault, ReadFault::NotAFile) << name;
    }
    std::filesystem::create_directories(folder / "tree/configs/folder.ltx");
    const auto folderEntry = tree.find("configs/folder.ltx");
    EXPECT_FALSE(folderEntry); // listed before the folder was made: the tree is listed once
    const FolderTree again(folder / "tree");
    ASSERT_TRUE(again.find("configs/folder.ltx"));
    EXPECT_EQ(again.find("configs/folder.ltx")->kind, EntryKind::Other);
    EXPECT_TRUE(again.filesUnder("").empty());
}

} // namespace
} // namespace kormalt::gamefiles
