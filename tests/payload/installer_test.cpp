/*
 * Checks the payload installer against a carried-file table the test builds itself, so a resource
 * can be left out. For each edition the installer must write exactly the expected files under
 * gamedata, byte for byte. A missing resource stops the install after the files already written,
 * and a base path that cannot hold folders yields an error naming the first file, followed by
 * system text. Carried files are found by their whole name in any case, but only as type DATA.
 */
#include "payload/installer.hpp"
#include "platform/platform.hpp"
#include "support/files.hpp"
#include "support/recording_port.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
namespace payload = kormalt::payload;
using kormalt::Edition;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;

namespace {

// A carried-file table of the test's own, so that a test can leave a file out. Each payload's
// bytes hold CR LF, Windows-1251 letters and a NUL, which must reach disk as they are.
class FixtureTable {
public:
    // Each payload begins with its own resource name, so no two files share bytes. The explicit
    // length of 16 carries the bytes past the embedded NUL, where a C-string constructor would
    // stop.
    FixtureTable() {
        for (const char* name :
             {"CHEATSOC", "CHEATCS", "CHEATCOP", "MAINMENUSOC", "MAINMENUCS", "MAINMENUCOP",
              "MAINCS", "CHEATSOCXML", "CHEATCSXML", "CHEATCOPXML", "TEXTRUS", "TEXTENG"}) {
            m_bytes[name] = std::string(name) + std::string("\r\n-- \xCC\xE5\xED\xFE\0end\r\n", 16);
        }
        // Filled only after m_bytes is complete, because each entry points at a string's data and
        // at its key inside m_bytes. std::map nodes never move, so those pointers hold for the
        // table's life.
        for (auto& [name, bytes] : m_bytes) {
            m_files[name] = {"DATA", name.c_str(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
        }
    }
    // Removes only the lookup entry; bytes() still answers for a dropped name.
    void drop(const std::string& name) { m_files.erase(name); }
    const std::string& bytes(const std::string& name) const { return m_bytes.at(name); }

    payload::CarriedLookup lookup() const {
        // The lambda captures this, so the table must outlive every use of the lookup. Names match
        // after upper-casing, while the type must be exactly "DATA" or "data".
        return [this](std::string_view type, std::string_view name) -> const payload::CarriedFile* {
            std::string upper(name);
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            auto it = m_files.find(upper);
            return ((type == "DATA" || type == "data") && it != m_files.end()) ? &it->second
                                                                               : nullptr;
        };
    }

private:
    std::map<std::string, std::string> m_bytes;
    std::map<std::string, payload::CarriedFile> m_files;
};

TEST(Installer, WritesEachEditionsFourFilesByteForByteWithLayoutsInTheUiFolder) {
    struct Case {
        Edition edition;
        std::map<std::string, std::string> files; // path under gamedata -> resource
    };
    // SoC puts its layout under config/ui and has no text files; CS and CoP use configs/ and add
    // two text files; all three editions share MAINCS.
    const Case cases[] = {
        {Edition::SoC,
         {{"scripts/ui_cheat_soc.script", "CHEATSOC"},
          {"scripts/ui_main_menu.script", "MAINMENUSOC"},
          {"scripts/ui_cheat_main.script", "MAINCS"},
          {"config/ui/ui_cheat_soc.xml", "CHEATSOCXML"}}},
        {Edition::CS,
         {{"scripts/ui_cheat_cs.script", "CHEATCS"},
          {"scripts/ui_main_menu.script", "MAINMENUCS"},
          {"scripts/ui_cheat_main.script", "MAINCS"},
          {"configs/ui/ui_cheat_cs.xml", "CHEATCSXML"},
          {"configs/text/rus/st_cheat_menu.xml", "TEXTRUS"},
          {"configs/text/eng/st_cheat_menu.xml", "TEXTENG"}}},
        {Edition::CoP,
         {{"scripts/ui_cheat_cop.script", "CHEATCOP"},
          {"scripts/ui_main_menu.script", "MAINMENUCOP"},
          {"scripts/ui_cheat_main.script", "MAINCS"},
          {"configs/ui/ui_cheat_cop.xml", "CHEATCOPXML"},
          {"configs/text/rus/st_cheat_menu.xml", "TEXTRUS"},
          {"configs/text/eng/st_cheat_menu.xml", "TEXTENG"}}},
    };
    FixtureTable table;
    for (const auto& c : cases) {
        TempFolder tree;
        payload::installPayload(c.edition, tree.path(), table.lookup());
        // Built in the map's sorted path order. The comparison below also fails if any file is
        // written beyond these.
        std::vector<std::string> expected;
        for (const auto& [path, resource] : c.files) {
            expected.push_back(path);
            EXPECT_EQ(readFile(tree / "gamedata" / path), table.bytes(resource)) << path;
        }
        EXPECT_EQ(tree.files("gamedata"), expected);
    }
}

TEST(Installer, MissingResourceStopsAtThatFileKeepingTheOnesBefore) {
    FixtureTable table;
    // Without MAINCS the CoP install stops at ui_cheat_main.script. The two files written before
    // it stay on disk, and nothing after it is written.
    table.drop("MAINCS");
    TempFolder tree;
    try {
        payload::installPayload(Edition::CoP, tree.path(), table.lookup());
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        // The name appears in lower case, as the installer asks for it, although the table keys
        // are upper case.
        EXPECT_STREQ(error.what(), "Resource maincs not found");
    }
    EXPECT_EQ(tree.files("gamedata"), (std::vector<std::string>{"scripts/ui_cheat_cop.script",
                                                                "scripts/ui_main_menu.script"}));
}

TEST(Installer, UnwritableBaseNamesTheWindowScript) {
    FixtureTable table;
    TempFolder tree;
    // A file where the base folder should be: no folder can be made below it.
    const fs::path base = tree.write("not-a-folder", "x");
    const fs::path script = base / "gamedata" / "scripts" / "ui_cheat_soc.script";
    try {
        payload::installPayload(Edition::SoC, base, table.lookup());
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        const std::string expected =
            "Cannot create file \"" + kormalt::testing::text(script) + "\". ";
        // rfind from position 0 only tests that the message begins with the expected text; the
        // next check demands system text after it.
        EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        EXPECT_GT(std::string(error.what()).size(), expected.size()) << "no system text";
    }
}

TEST(WriteCarriedFile, WritesOverAnExistingFileAndRaisesForUnknownNames) {
    FixtureTable table;
    TempFolder tree;
    const fs::path target =
        tree.write("out.script", "an older and much longer content of the file");
    // A lower-case type and name are found. A shorter payload replacing a longer file and reading
    // back exactly shows the old content is truncated, not overwritten in place.
    EXPECT_TRUE(payload::writeCarriedFile("data", "cheatcs", target, table.lookup()));
    EXPECT_EQ(readFile(target), table.bytes("CHEATCS"));
    EXPECT_THROW(payload::writeCarriedFile("DATA", "nothing", target, table.lookup()),
                 kormalt::platform::Error);
}

// The program's own table: every payload file is carried and found by any spelling of its name,
// and a name it does not carry is reported as absent.
TEST(FindCarried, ProgramTableIgnoresCase) {
    for (const kormalt::EditionInfo& info : kormalt::kEditions) {
        for (const auto& file : info.payloadFiles) {
            const payload::CarriedFile* lower = payload::findCarried("data", file.resource);
            std::string upper(file.resource);
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            // Both spellings must yield the very same entry pointer.
            EXPECT_EQ(lower, payload::findCarried("DATA", upper));
            ASSERT_NE(lower, nullptr) << file.resource;
            EXPECT_STRCASEEQ(lower->name, upper.c_str());
            EXPECT_EQ(payload::findCarried("EXEFILE", file.resource), nullptr);
        }
    }
    // A prefix of CHEATSOC and a prefix of CHEATSOCXML both miss, so only whole names match.
    EXPECT_EQ(payload::findCarried("DATA", "cheatso"), nullptr);
    EXPECT_EQ(payload::findCarried("DATA", "cheatsocx"), nullptr);
    TempFolder tree;
    try {
        payload::writeCarriedFile("DATA", "cheatso", tree / "f");
        ADD_FAILURE() << "no error";
    } catch (const kormalt::platform::Error& error) {
        EXPECT_STREQ(error.what(), "Resource cheatso not found");
    }
    // A name that is not found leaves no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(tree / "f"));
}

} // namespace
