// The output folder: what a build can prove it wrote, the record that proves the rest, and the
// swap that puts a complete new folder in place of the old one.

#include "payload/output_folder.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"
#include "support/temp_folder.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
namespace payload = kormalt::payload;
namespace platform = kormalt::platform;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;

namespace {

// Every resource with bytes of its own, so that a file proves itself only where it belongs.
class Carried {
public:
    // Each resource's bytes include its name, so a file's bytes can equal only its own resource.
    Carried() {
        for (const char* name :
             {"CHEATSOC", "CHEATCS", "CHEATCOP", "MAINMENUSOC", "MAINMENUCS", "MAINMENUCOP",
              "MAINCS", "CHEATSOCXML", "CHEATCSXML", "CHEATCOPXML", "TEXTRUS", "TEXTENG"}) {
            m_bytes[name] = std::string("-- carried ") + name + "\r\n";
        }
        // Built after m_bytes is complete, because each entry points at a string and a key held
        // there.
        for (auto& [name, bytes] : m_bytes) {
            m_files[name] = {"DATA", name.c_str(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
        }
    }
    const std::string& bytes(const std::string& name) const { return m_bytes.at(name); }
    payload::CarriedLookup lookup() const {
        // Unlike the installer test's table, this lookup ignores the type and matches names after
        // upper-casing.
        return [this](std::string_view, std::string_view name) -> const payload::CarriedFile* {
            std::string upper(name);
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            auto it = m_files.find(upper);
            return it == m_files.end() ? nullptr : &it->second;
        };
    }

private:
    std::map<std::string, std::string> m_bytes;
    std::map<std::string, payload::CarriedFile> m_files;
};

// Whether the file system of the temporary folder takes "a" and "A" for one name.
bool caseBlind(const TempFolder& tree) {
    // Writes a lower-case probe and looks for it in upper case. The probe is removed again so it
    // never shows up in later listings of the tree.
    tree.write("case-probe", "");
    const bool blind = fs::exists(tree / "CASE-PROBE");
    fs::remove(tree / "case-probe");
    return blind;
}

// Every file and folder below a folder with the files' bytes; folders end in '/'.
std::map<std::string, std::string> contentOf(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        // Folders get a trailing slash and empty content, so an empty folder still appears and
        // cannot be taken for an empty file.
        out[relative + (entry.is_directory() ? "/" : "")] =
            entry.is_directory() ? "" : readFile(entry.path());
    }
    return out;
}

TEST(BuildRecord, KeepsPathsWithTheirHashesAndADamagedOneProvesNothing) {
    TempFolder tree;
    payload::BuildRecord record;
    const std::string hash = platform::sha256Hex("list");
    record.add("scripts/spawn_list.ltx", hash);
    record.add("scripts/ui_main_menu.script", platform::sha256Hex("hooked"));
    record.save(tree.path());
    const payload::BuildRecord back = payload::BuildRecord::load(tree.path());
    EXPECT_EQ(back.entries(), record.entries());
    EXPECT_TRUE(back.lists("scripts/spawn_list.ltx", hash));
    // Record paths compare exactly: the same path in another case is not listed.
    EXPECT_FALSE(back.lists("scripts/Spawn_List.LTX", hash));

    const fs::path file = tree / std::string(payload::kBuildRecordName);
    // Three damaged records: a wrong first line, an empty file, and a hash whose first two
    // characters are not hex. Each loads as an empty record rather than throwing.
    for (const std::string& damaged :
         {std::string("not a record\n") + hash + " scripts/spawn_list.ltx\n", std::string(""),
          std::string("kormalt build record 1\nzz") + hash.substr(2) + " scripts/x\n"}) {
        platform::writeFileBytes(file, damaged);
        EXPECT_TRUE(payload::BuildRecord::load(tree.path()).entries().empty()) << damaged;
    }
    fs::remove(file);
    // A folder standing where the record file belongs also loads as an empty record.
    fs::create_directory(file);
    EXPECT_TRUE(payload::BuildRecord::load(tree.path()).entries().empty());
}

class OutputFolder : public ::testing::Test {
protected:
    TempFolder tree;
    Carried carried;
    payload::BuildRecord record;

    fs::path output() const { return tree / "gamedata"; }
    void put(const std::string& relative, const std::string& bytes) {
        tree.write("gamedata/" + relative, bytes);
    }
    // OwnedFiles is built anew on each call, so entries added to record beforehand count. The
    // result is the entry foreignEntry reports, relative to the output folder, or nullopt.
    std::optional<std::string> foreign() {
        const payload::OwnedFiles owned(carried.lookup(), record);
        auto entry = payload::foreignEntry(output(), owned);
        return entry ? std::optional<std::string>(entry->generic_string()) : std::nullopt;
    }
};

TEST_F(OutputFolder, OnlyNamesAndBytesOfOursAreOurs) {
    const std::string list = "[weapons]\r\nwpn_x\r\n";
    record.add("scripts/spawn_list.ltx", platform::sha256Hex(list));
    record.add("scripts/ui_main_menu.script", platform::sha256Hex("hooked menu"));
    struct Case {
        const char* path;
        std::string bytes;
        const char* foreign; // what the check names; nullptr: the file is ours
    };
    // A file is ours when its bytes equal a carried resource the program places at that path, for
    // any edition, or when the record lists that path with the hash of those bytes.
    const Case cases[] = {
        {"scripts/ui_cheat_cop.script", carried.bytes("CHEATCOP"), nullptr},
        // Another edition's files under their own names.
        {"configs/ui/ui_cheat_cs.xml", carried.bytes("CHEATCSXML"), nullptr},
        {"scripts/ui_main_menu.script", carried.bytes("MAINMENUSOC"), nullptr},
        // The layout where earlier versions put it.
        {"config/ui_cheat_soc.xml", carried.bytes("CHEATSOCXML"), nullptr},
        {"scripts/spawn_list.ltx", list, nullptr},
        // What the record lists, though the program does not carry it.
        {"scripts/ui_main_menu.script", "hooked menu", nullptr},
        // A mod's own main menu under our name, and a list edited since.
        {"scripts/ui_main_menu.script", "-- the mod's own main menu\r\n",
         "scripts/ui_main_menu.script"},
        {"scripts/spawn_list.ltx", list + "wpn_added_by_hand\r\n", "scripts/spawn_list.ltx"},
        // Carried bytes under another file's name.
        {"scripts/ui_cheat_cop.script", carried.bytes("CHEATCS"), "scripts/ui_cheat_cop.script"},
        {"scripts/_g.script", carried.bytes("MAINCS"), "scripts/_g.script"},
        {"textures/ui/ui_icons.dds", "texture", "textures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from an empty output folder, so the single file put is the only thing
        // checked.
        fs::remove_all(output());
        put(c.path, c.bytes);
        // A folder holding nothing of ours is named by its top folder, not by the file inside it,
        // as the textures case shows.
        EXPECT_EQ(foreign(), c.foreign ? std::optional<std::string>(c.foreign) : std::nullopt);
    }
    fs::remove_all(output());
    EXPECT_EQ(foreign(), std::nullopt) << "no output folder";
}

TEST_F(OutputFolder, ANameOfOursInAnotherCaseIsOursOnlyWhereTheFileSystemTakesItForOurs) {
    const std::string list = "[weapons]\r\n";
    record.add("scripts/spawn_list.ltx", platform::sha256Hex(list));
    put("Scripts/Spawn_List.LTX", list);
    // On a case-blind file system the differently cased path is the listed one. Elsewhere the
    // upper-case folder is foreign as a whole, and once the folder is renamed, the file name's
    // case still makes the file foreign.
    if (caseBlind(tree)) {
        EXPECT_EQ(foreign(), std::nullopt);
    } else {
        EXPECT_EQ(foreign(), std::optional<std::string>("Scripts"));
        fs::rename(output() / "Scripts", output() / "scripts");
        EXPECT_EQ(foreign(), std::optional<std::string>("scripts/Spawn_List.LTX"));
    }
}

TEST_F(OutputFolder, LinksAndOddEntriesAreNeverOurs) {
    tree.write("elsewhere/ui_cheat_cop.script", carried.bytes("CHEATCOP"));
    fs::create_directories(output() / "scripts");
    std::error_code ec;
    fs::create_symlink(tree / "elsewhere/ui_cheat_cop.script",
                       output() / "scripts/ui_cheat_cop.script", ec);
    // Making links can fail without the rights to do so, so the test is skipped rather than
    // failed.
    if (ec) {
        GTEST_SKIP() << "no links here: " << ec.message();
    }
    // The link's target holds carried bytes, yet the link itself is foreign; a link to a folder is
    // foreign likewise.
    EXPECT_EQ(foreign(), std::optional<std::string>("scripts/ui_cheat_cop.script"));
    fs::remove(output() / "scripts/ui_cheat_cop.script");
    fs::create_directory_symlink(tree / "elsewhere", output() / "scripts/more");
    EXPECT_EQ(foreign(), std::optional<std::string>("scripts/more"));
}

TEST_F(OutputFolder, RemovalTakesOnlyWhatIsProvenOurs) {
    put("scripts/ui_cheat_cop.script", carried.bytes("CHEATCOP"));
    put("configs/ui/ui_cheat_cop.xml", carried.bytes("CHEATCOPXML"));
    put("scripts/ui_main_menu.script", "the mod's own");
    put("configs/ui/empty/.keep", "");
    const payload::OwnedFiles owned(carried.lookup(), record);
    // Returns false because a foreign file and a folder holding only a non-carried .keep remain.
    // The carried files are removed, while every folder that still holds something stays.
    EXPECT_FALSE(payload::removeOutputFolder(output(), owned));
    EXPECT_EQ(contentOf(output()), (std::map<std::string, std::string>{
                                       {"configs/", ""},
                                       {"configs/ui/", ""},
                                       {"configs/ui/empty/", ""},
                                       {"configs/ui/empty/.keep", ""},
                                       {"scripts/", ""},
                                       {"scripts/ui_main_menu.script", "the mod's own"}}));
    fs::remove(output() / "scripts/ui_main_menu.script");
    fs::remove_all(output() / "configs/ui/empty");
    // With nothing foreign left, the whole output folder goes, emptied folders included, and true
    // is returned.
    EXPECT_TRUE(payload::removeOutputFolder(output(), owned));
    EXPECT_FALSE(fs::exists(output()));
}

TEST_F(OutputFolder, TheNewFolderTakesTheOldOnesPlaceWithTheRecordToProveIt) {
    put("scripts/ui_cheat_cs.script", carried.bytes("CHEATCS"));
    const payload::OwnedFiles owned(carried.lookup(), record);
    {
        // The staging lives under the given parent beside gamedata. nullopt from commit means the
        // old folder was entirely ours and nothing had to be kept.
        payload::StagedOutput staged(tree.path());
        staged.makeFolder("scripts");
        staged.write("scripts/spawn_list.ltx", "list");
        staged.write("scripts/ui_cheat_cop.script", carried.bytes("CHEATCOP"));
        EXPECT_EQ(staged.commit(owned, record), std::nullopt);
    }
    EXPECT_EQ(contentOf(output()),
              (std::map<std::string, std::string>{
                  {"scripts/", ""},
                  {"scripts/spawn_list.ltx", "list"},
                  {"scripts/ui_cheat_cop.script", carried.bytes("CHEATCOP")}}));
    // The saved record lists both written files, the carried one included, so a later check can
    // prove them by hash.
    const payload::BuildRecord saved = payload::BuildRecord::load(tree.path());
    EXPECT_EQ(saved.entries().size(), 2u);
    EXPECT_TRUE(saved.lists("scripts/spawn_list.ltx", platform::sha256Hex("list")));
    // Beside the output folder only the record is left.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(tree.path())) {
        beside.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator gives no order. The staging folder and the replaced folder
    // must both be gone.
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside,
              (std::vector<std::string>{std::string(payload::kBuildRecordName), "gamedata"}));
}

TEST_F(OutputFolder, AFailedSwapOrAnAbandonedOneLeavesTheOldFolderAsItWas) {
    put("scripts/ui_cheat_cs.script", carried.bytes("CHEATCS"));
    const auto before = contentOf(output());
    const payload::OwnedFiles owned(carried.lookup(), record);
    // Two faults break the swap at the steps they name. None stands for an error before commit, so
    // only the destructor runs.
    for (payload::SwapFault fault : {payload::SwapFault::MoveOldAway, payload::SwapFault::MoveNewIn,
                                     payload::SwapFault::None}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // The fault is process-wide state, so it is reset once the staged output's destructor has
        // run under it, before the checks and any later test.
        payload::setSwapFaultForTests(fault);
        {
            payload::StagedOutput staged(tree.path());
            staged.write("scripts/spawn_list.ltx", "new list");
            if (fault != payload::SwapFault::None) {
                try {
                    staged.commit(owned, record);
                    ADD_FAILURE() << "no error";
                } catch (const platform::FileError& error) {
                    // Only the Russian text is checked for this phrase.
                    EXPECT_NE(error.russianText().find("осталась как была"), std::string::npos)
                        << error.russianText();
                }
            }
            // Without a commit (the None case: an error before it) the staged folder goes.
        }
        payload::setSwapFaultForTests(payload::SwapFault::None);
        // In every round the old folder is unchanged, and beside it at most the record remains,
        // never a staging or moved-away folder.
        EXPECT_EQ(contentOf(output()), before);
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(tree.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "gamedata" || name == payload::kBuildRecordName) << name;
            ++entries;
        }
        EXPECT_LE(entries, 2u);
    }
}

TEST_F(OutputFolder, AnOldFolderThatGainedAStrangersFileIsKeptAside) {
    put("scripts/ui_cheat_cs.script", carried.bytes("CHEATCS"));
    const payload::OwnedFiles owned(carried.lookup(), record);
    payload::StagedOutput staged(tree.path());
    staged.write("scripts/spawn_list.ltx", "list");
    // After the check, before the swap.
    put("scripts/late.script", "a player's file");
    // commit returns the folder where the old one was kept. It holds only the stranger's file,
    // since our carried file is gone from it, while the new folder is in place.
    const auto kept = staged.commit(owned, record);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(contentOf(*kept), (std::map<std::string, std::string>{
                                    {"scripts/", ""}, {"scripts/late.script", "a player's file"}}));
    EXPECT_EQ(readFile(output() / "scripts/spawn_list.ltx"), "list");
}

} // namespace
