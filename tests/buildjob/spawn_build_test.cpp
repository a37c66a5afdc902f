/*
 * Checks the classic spawn-list collector, the list encoder and whole builds against small game
 * trees written into temporary folders. GameTree writes a configs tree of weapons.ltx with two
 * includes and the misc files. collectSpawnList turns that tree into headed blocks, reports each
 * missing file to a RecordingPort and reads files through a ScanCache. FullBuild adds a
 * carried-file table of its own, served to runBuild through options.carried, and compares the
 * output folder before and after each run. The port and cache live in the fixture, so messages,
 * notes and shown lists pile up over every run of one test.
 */
#include "buildjob/classic/catalogues.hpp"
#include "buildjob/messages.hpp"
#include "buildjob/spawn_build.hpp"
#include "payload/output_folder.hpp"
#include "platform/platform.hpp"
#include "support/english.hpp"
#include "support/files.hpp"
#include "support/recording_port.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
namespace buildjob = kormalt::buildjob;
namespace classic = kormalt::classic;
namespace payload = kormalt::payload;
using classic::StringList;
using kormalt::Edition;
using kormalt::testing::readFile;
using kormalt::testing::RecordingPort;
using kormalt::testing::TempFolder;

namespace {

// The ending of every missing-file message. Each expected message is "Не найден файл ", then the
// full path, then this tail.
const std::string kTail = ". Восcтановлены значения по умолчанию для этого файла";

// Lines of the block under `header`, up to the next header.
StringList block(const StringList& list, const std::string& header) {
    auto it = std::find(list.begin(), list.end(), header);
    StringList out;
    if (it == list.end()) {
        return out;
    }
    // The leading ++it skips the found header itself. A line of two or more characters framed by
    // '[' and ']' ends the block, so even "[]" counts as a header.
    for (++it; it != list.end() && !(it->size() > 1 && it->front() == '[' && it->back() == ']');
         ++it) {
        out.push_back(*it);
    }
    return out;
}

// Copies a catalogue's rows into a StringList, keeping their order and duplicates, so they compare
// directly with collected blocks.
StringList rows(classic::Catalogue which) {
    auto span = classic::catalogue(which);
    return StringList(span.begin(), span.end());
}

// Joins the lists in the order given. For example, concat({weapons, weapons}) repeats the eight
// names to make sixteen.
StringList concat(std::initializer_list<StringList> parts) {
    StringList out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The profile uses CRLF line ends, a comment line and mixed-case section names. [Item] still fills
// item, so section names match without regard to case.
TEST(FilterProfile, ReadsListsByTheProfileRules) {
    TempFolder tree;
    const fs::path file =
        tree.write("config_cop.ini", "; masks for the test\r\n"
                                     "[Item]\r\n1=wpn_\r\n 2 = \"_m1\" \r\n"
                                     "[ITEMNO]\r\n2=never_read\r\n"
                                     "[ammo]\r\n1=a\r\n2=b\r\n3=ghnasdy\r\n4=c\r\n"
                                     "[wpn]\r\n1=\r\n2=q\r\n"
                                     "[grenade]\r\n1=  'f1' \r\n2=\"rgd\r\n"
                                     ";[art]\r\n;1=commented\r\n"
                                     "[addon]\r\n1=x\r\n3=after_gap\r\n");
    const classic::FilterProfile p = classic::readFilterProfile(file);
    // The line " 2 = \"_m1\" " gives "_m1": the spaces around key and value are trimmed and one
    // pair of double quotes is stripped.
    EXPECT_EQ(p.item, (StringList{"wpn_", "_m1"}));
    // [ITEMNO] starts at key 2 and has no key 1, so nothing of it is read. Keys are taken from 1
    // upward, and the first missing number ends the list.
    EXPECT_TRUE(p.itemno.empty());
    // Only keys 1 and 2 of [ammo] are expected, although the section holds keys 1 to 4.
    EXPECT_EQ(p.ammo, (StringList{"a", "b"}));
    // An empty value still takes its place in the list.
    EXPECT_EQ(p.wpn, (StringList{"", "q"}));
    // After trimming, single quotes are stripped like double ones. An unmatched opening quote
    // stays part of the value.
    EXPECT_EQ(p.grenade, (StringList{"f1", "\"rgd"}));
    // The section and key behind ';' are comments, so art stays empty.
    EXPECT_TRUE(p.art.empty());
    // Key 3 comes after the missing key 2 and is never reached.
    EXPECT_EQ(p.addon, StringList{"x"});

    // readFilterProfile treats a missing file as a profile whose lists are all empty, not as an
    // error.
    const classic::FilterProfile none = classic::readFilterProfile(tree / "missing.ini");
    EXPECT_TRUE(none.item.empty() && none.wpn.empty() && none.outfitno.empty());

    // A profile the person named must be there.
    EXPECT_EQ(classic::readRequiredFilterProfile(file).ammo, (StringList{"a", "b"}));
    fs::create_directories(tree / "folder.ini");
    // The required variant throws ProfileError both for a missing path and for a folder with a
    // profile's name. Its message carries the path as kormalt::testing::text renders it.
    for (const char* name : {"missing.ini", "folder.ini"}) {
        try {
            classic::readRequiredFilterProfile(tree / name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const classic::ProfileError& error) {
            EXPECT_NE(std::string(error.what()).find(kormalt::testing::text(tree / name)),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(Catalogues, HoldTheirRowsExactly) {
    // Each catalogue has a fixed row count; the Unique catalogue is by far the largest, at 233
    // rows.
    const std::pair<classic::Catalogue, std::size_t> sizes[] = {
        {classic::Catalogue::Weapons, 34}, {classic::Catalogue::Ammo, 32},
        {classic::Catalogue::Grenades, 3}, {classic::Catalogue::Addons, 12},
        {classic::Catalogue::Outfits, 27}, {classic::Catalogue::Artefacts, 37},
        {classic::Catalogue::Items, 60},   {classic::Catalogue::Unique, 233},
    };
    for (auto [which, size] : sizes) {
        EXPECT_EQ(classic::catalogue(which).size(), size);
    }
    const StringList ammo = rows(classic::Catalogue::Ammo);
    // Rows are kept exactly as stored. The same ammo row sits at positions 13 and 26, and the same
    // unique weapon at 39 and 137.
    EXPECT_EQ(ammo[13], "ammo_pkm_100");
    EXPECT_EQ(ammo[26], "ammo_pkm_100");
    const StringList unique = rows(classic::Catalogue::Unique);
    EXPECT_EQ(unique[39], "wpn_ak74u_m1");
    EXPECT_EQ(unique[137], "wpn_ak74u_m1");
    // The row at 229 keeps its trailing space.
    EXPECT_EQ(unique[229], "pri_a19_lab_x7_info ");
    EXPECT_EQ(unique.front(), "af_blood_tutorial");
    EXPECT_EQ(unique.back(), "lx8_service_instruction");
    EXPECT_EQ(rows(classic::Catalogue::Items).back(), "hand_radio");
    EXPECT_EQ(rows(classic::Catalogue::Weapons).back(), "wpn_wincheaster1300");
}

// The list a build produces when no game file is found: each block in order with its catalogue.
// The grenades follow the ammo under [ammo], and [quest_items] is filled from the Items catalogue
// a second time.
StringList fallbackList() {
    using classic::Catalogue;
    return concat({{"[weapons]"},
                   rows(Catalogue::Weapons),
                   {"[ammo]"},
                   rows(Catalogue::Ammo),
                   rows(Catalogue::Grenades),
                   {"[addons]"},
                   rows(Catalogue::Addons),
                   {"[outfits]"},
                   rows(Catalogue::Outfits),
                   {"[artefacts]"},
                   rows(Catalogue::Artefacts),
                   {"[items]"},
                   rows(Catalogue::Items),
                   {"[quest_items]"},
                   rows(Catalogue::Items),
                   {"[unique]"},
                   rows(Catalogue::Unique)});
}

// Neither chosen folder has configs directly below it. One uses the config layout and the other
// nests gamedata one level down, so every step of the CoP collection falls back to its catalogue.
TEST(CollectSpawnList, FolderWithoutTheEditionsConfigsFallsBackNineTimes) {
    TempFolder tree;
    // An SoC tree chosen for a CoP build, and a game folder that holds gamedata instead of being
    // it.
    tree.write("soc/config/weapons/weapons.ltx", "[wpn_x]");
    tree.write("game/gamedata/configs/weapons/weapons.ltx", "[wpn_x]");
    for (const char* chosen : {"soc", "game"}) {
        RecordingPort port;
        kormalt::classic::ScanCache cache;
        StringList list = classic::collectSpawnList(Edition::CoP, tree / chosen, {}, port, cache);
        EXPECT_EQ(list, fallbackList());
        const std::string folder = kormalt::testing::text(tree / chosen);
        const std::string& S = kormalt::testing::kSep;
        // Nine messages in step order. weapons.ltx is reported four times, once for each step that
        // reads it, and then the five misc files follow. Every path is built under the chosen
        // folder with the CoP configs folder, not where the files really lie.
        const StringList expected = {
            "Не найден файл " + folder + S + "configs" + S + "weapons" + S + "weapons.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "weapons" + S + "weapons.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "weapons" + S + "weapons.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "weapons" + S + "weapons.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "misc" + S + "outfit.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "misc" + S + "artefacts.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "misc" + S + "items.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "misc" + S + "quest_items.ltx" + kTail,
            "Не найден файл " + folder + S + "configs" + S + "misc" + S + "unique_items.ltx" +
                kTail,
        };
        EXPECT_EQ(port.messages, expected);
    }
}

// A small game-like tree: weapons.ltx with includes, the misc files, unique items.
class GameTree : public ::testing::Test {
protected:
    TempFolder tree;
    RecordingPort port;
    // Shared by every collect call of one test, so the messages and the cache's read count cover
    // all of those calls.
    kormalt::classic::ScanCache cache;

    void SetUp() override {
        // weapons.ltx includes "W_F1.ltx" while the file on disk is w_f1.ltx, so includes resolve
        // without regard to case. The ":identity_immunities" after a section name is not part of
        // the collected name.
        tree.write(
            "gd/configs/weapons/weapons.ltx",
            "#include \"w_ak74.ltx\"\r\n#include \"W_F1.ltx\"\r\n[wpn_knife]\r\n[ammo_9x18]\r\n");
        tree.write("gd/configs/weapons/w_ak74.ltx",
                   "[wpn_ak74]:identity_immunities\r\n[wpn_ak74_hud]\r\n[ammo_5.45x39]\r\n[wpn_"
                   "addon_scope]\r\n");
        tree.write("gd/configs/weapons/w_f1.ltx", "[grenade_f1]\r\n[grenade_f1_fake]\r\n");
        tree.write("gd/configs/misc/outfit.ltx", "[exo_outfit]\r\n[outfit_base]\r\n");
        tree.write("gd/configs/misc/artefacts.ltx", "[af_medusa]\r\n");
        tree.write("gd/configs/misc/items.ltx", "[medkit]\r\n[bandage]\r\n");
        tree.write("gd/configs/misc/quest_items.ltx", "[quest_case]\r\n[medkit_quest]\r\n");
        tree.write("gd/configs/misc/unique_items.ltx", "[ammo_unique]\r\n[medkit_unique]\r\n");
    }
    StringList collect(Edition edition, const classic::FilterProfile& profile) {
        return classic::collectSpawnList(edition, tree / "gd", profile, port, cache);
    }
};

// filesRead counts 8 reads: weapons.ltx, its two includes and the five misc files. Four steps
// reach weapons.ltx, yet it is still read only once.
TEST_F(GameTree, WithoutProfileEveryBlockListsEverythingOfItsFile) {
    const StringList weapons = {"ammo_5.45x39",    "ammo_9x18", "grenade_f1",   "grenade_f1_fake",
                                "wpn_addon_scope", "wpn_ak74",  "wpn_ak74_hud", "wpn_knife"};
    const StringList list = collect(Edition::CoP, {});
    EXPECT_TRUE(port.messages.empty());
    // Names come out sorted byte by byte, so "ammo_5.45x39" leads and "wpn_knife" ends. The hud
    // and addon sections stay because no mask removes them.
    EXPECT_EQ(block(list, "[weapons]"), weapons);
    // The ammunition step and the grenade step both read all of weapons.ltx, and each appends its
    // own sorted run, so the eight names appear twice.
    EXPECT_EQ(block(list, "[ammo]"), concat({weapons, weapons}));
    EXPECT_EQ(block(list, "[addons]"), weapons);
    EXPECT_EQ(block(list, "[outfits]"), (StringList{"exo_outfit", "outfit_base"}));
    EXPECT_EQ(block(list, "[items]"), (StringList{"bandage", "medkit"}));
    EXPECT_EQ(block(list, "[quest_items]"), (StringList{"medkit_quest", "quest_case"}));
    // Each file is read from disk once, however many steps and includes reach it.
    EXPECT_EQ(cache.filesRead(), 8u);
}

TEST_F(GameTree, MasksPerStepAndTheUniqueBlocksListsPerEdition) {
    classic::FilterProfile p;
    // The weapons step keeps names containing "wpn_" and drops those containing "_hud" or "addon".
    // That removes wpn_addon_scope and wpn_ak74_hud and leaves wpn_ak74 and wpn_knife. "addon"
    // matches in the middle of a name, so masks match anywhere in it.
    p.wpn = {"wpn_"};
    p.wpnno = {"_hud", "addon"};
    // The mask "_" keeps every name of weapons.ltx; ammono then removes both grenade names.
    p.ammo = {"_"};
    p.ammono = {"grenade"};
    // The grenade step keeps names containing "f1" and drops those containing "fake", so only
    // grenade_f1 remains.
    p.grenade = {"f1"};
    p.grenadeno = {"fake"};
    p.addon = {"addon"};
    // The item masks also serve the quest block, which keeps only medkit_quest.
    p.item = {"medkit"};
    for (Edition edition : {Edition::CoP, Edition::CS, Edition::SoC}) {
        // The SoC pass runs last and copies weapons.ltx, then moves the includes and the misc
        // folder into the config layout that SoC reads.
        if (edition == Edition::SoC) {
            tree.write("gd/config/weapons/weapons.ltx",
                       readFile(tree / "gd/configs/weapons/weapons.ltx"));
            fs::rename(tree / "gd/configs/weapons/w_ak74.ltx",
                       tree / "gd/config/weapons/w_ak74.ltx");
            fs::rename(tree / "gd/configs/weapons/w_f1.ltx", tree / "gd/config/weapons/w_f1.ltx");
            fs::rename(tree / "gd/configs/misc", tree / "gd/config/misc");
        }
        const StringList list = collect(edition, p);
        EXPECT_EQ(block(list, "[weapons]"), (StringList{"wpn_ak74", "wpn_knife"}));
        // Grenades follow the ammunition as a run of their own, not merged into one order.
        EXPECT_EQ(block(list, "[ammo]"),
                  (StringList{"ammo_5.45x39", "ammo_9x18", "wpn_addon_scope", "wpn_ak74",
                              "wpn_ak74_hud", "wpn_knife", "grenade_f1"}));
        EXPECT_EQ(block(list, "[addons]"), StringList{"wpn_addon_scope"});
        EXPECT_EQ(block(list, "[quest_items]"), StringList{"medkit_quest"});
        // SoC filters the unique file with the item masks and keeps medkit_unique. CS and CoP use
        // the ammunition masks, whose "_" keeps both entries.
        EXPECT_EQ(block(list, "[unique]"), edition == Edition::SoC
                                               ? StringList{"medkit_unique"}
                                               : (StringList{"ammo_unique", "medkit_unique"}));
        EXPECT_TRUE(port.messages.empty());
    }
}

TEST_F(GameTree, CataloguesAreNeitherFilteredNorSorted) {
    // Without weapons.ltx, the four steps that read it take their catalogues whole. They ignore
    // the wpnno and ammo masks and keep the catalogue order.
    fs::remove(tree / "gd/configs/weapons/weapons.ltx");
    classic::FilterProfile p;
    p.wpnno = {"wpn_knife"};
    p.ammo = {"nothing_matches"};
    const StringList list = collect(Edition::CoP, p);
    EXPECT_EQ(block(list, "[weapons]"), rows(classic::Catalogue::Weapons));
    EXPECT_EQ(block(list, "[ammo]"),
              concat({rows(classic::Catalogue::Ammo), rows(classic::Catalogue::Grenades)}));
    // 12 is the Addons catalogue's full row count.
    EXPECT_EQ(block(list, "[addons]").size(), 12u);
    // Four messages, all reporting the one missing file.
    EXPECT_EQ(port.messages.size(), 4u);
    // The unique block of CS and CoP takes the ammunition masks, which keep nothing here.
    EXPECT_TRUE(block(list, "[unique]").empty());
}

TEST_F(GameTree, GameFilesAreFoundWithoutRegardToCase) {
    // The configs folder and items.ltx are renamed to other spellings, and the CS collection still
    // finds them without a message.
    fs::rename(tree / "gd/configs", tree / "gd/Configs");
    fs::rename(tree / "gd/Configs/misc/items.ltx", tree / "gd/Configs/misc/Items.LTX");
    const StringList list = collect(Edition::CS, {});
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(block(list, "[items]"), (StringList{"bandage", "medkit"}));
}

TEST(EncodeSpawnList, Windows1251WithCrLfAfterEveryLineAndNoMark) {
    // Each line, the empty one and the last included, ends in CRLF, and the trailing space of the
    // row survives. UTF-8 input becomes single bytes, and the three-byte character at the end,
    // which the code page cannot hold, becomes one '?'.
    EXPECT_EQ(buildjob::encodeSpawnList({"[weapons]", "wpn_\xD0\xB0\xD0\xAF",
                                         "pri_a19_lab_x7_info ", "", "\xE2\x98\x83"}),
              "[weapons]\r\nwpn_\xE0\xDF\r\npri_a19_lab_x7_info \r\n\r\n?\r\n");
    // An empty list gives an empty string, with no line break and no byte-order mark.
    EXPECT_EQ(buildjob::encodeSpawnList({}), "");
}

// Full builds, with a carried-file table of the test's own.
// Something that is no file at a game file's path, or at an include's: no file, as the game
// sees it. The step takes its catalogue and message, the include adds nothing, and a note names
// what stands there; nothing is opened, so a pipe is never waited on.
TEST_F(GameTree, AFolderPipeOrDeviceInAFilesPlaceIsNoFile) {
    struct Case {
        const char* what;
        const char* said;
        // put creates the non-file at the given path; said is the reason the note must give.
        std::function<void(const fs::path&)> put;
    };
    const std::vector<Case> cases = {
        {"folder", "это папка, а не файл", [](const fs::path& at) { fs::create_directory(at); }},
#ifndef _WIN32
        {"pipe", "это именованный канал (FIFO), а не файл",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"device", "это устройство, а не файл",
         [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
#endif
    };
    const fs::path weapons = tree / "gd/configs/weapons";
    // Holds the bytes of weapons.ltx so the file can be written back after each case.
    const std::string kept = readFile(weapons / "weapons.ltx");
    for (const Case& c : cases) {
        // Each kind of non-file is put once in place of the top file and once in place of an
        // include.
        for (const char* place : {"weapons.ltx", "w_ak74.ltx"}) {
            SCOPED_TRACE(std::string(c.what) + " at " + place);
            fs::remove(weapons / place);
            c.put(weapons / place);
            RecordingPort port;
            // A new cache for each case, built with the gamedata folder, so no read from an
            // earlier case is reused.
            kormalt::classic::ScanCache cache(tree / "gd");
            const StringList list =
                classic::collectSpawnList(Edition::CoP, tree / "gd", {}, port, cache);
            // Exactly one note, although four steps reach weapons.ltx, so what stands there is
            // reported once per collection.
            ASSERT_EQ(port.notes.size(), 1u);
            EXPECT_EQ(port.notes[0], "Файл \"" + kormalt::testing::text(weapons / place) +
                                         "\" считается отсутствующим: " + c.said + ".");
            // In the top file's place, the four weapon steps fall back as they would for a missing
            // file, with the usual message. In the include's place, the block holds only the
            // sections of weapons.ltx and w_f1.ltx, and no message follows.
            if (std::string(place) == "weapons.ltx") {
                EXPECT_EQ(block(list, "[weapons]"), rows(classic::Catalogue::Weapons));
                EXPECT_EQ(block(list, "[ammo]"), concat({rows(classic::Catalogue::Ammo),
                                                         rows(classic::Catalogue::Grenades)}));
                ASSERT_EQ(port.messages.size(), 4u);
                EXPECT_EQ(port.messages[0], "Не найден файл " +
                                                kormalt::testing::text(weapons / "weapons.ltx") +
                                                kTail);
            } else {
                EXPECT_EQ(block(list, "[weapons]"),
                          (StringList{"ammo_9x18", "grenade_f1", "grenade_f1_fake", "wpn_knife"}));
                EXPECT_TRUE(port.messages.empty());
            }
            // Outfits come from their own file, which neither case touches.
            EXPECT_EQ(block(list, "[outfits]"), (StringList{"exo_outfit", "outfit_base"}));
            // A regular file goes back in the place, so the next case starts with it filled. The
            // include returns with two sections, and no later check in this test reads them.
            fs::remove(weapons / place);
            tree.write(std::string("gd/configs/weapons/") + place,
                       std::string(place) == "weapons.ltx"
                           ? kept
                           : "[wpn_ak74]:identity_immunities\r\n[wpn_ak74_hud]\r\n");
        }
    }
}

class FullBuild : public GameTree {
protected:
    // Entries point into the strings of m_bytes. std::map nodes do not move, so those pointers
    // stay valid as long as m_bytes is not changed after SetUp.
    std::map<std::string, payload::CarriedFile> m_table;
    std::map<std::string, std::string> m_bytes; // each resource's own, so each proves one file
    buildjob::BuildOptions options;
    // Uses tree, which the GameTree base constructs before this member; tests may reset it before
    // calling run.
    fs::path gamedata = tree / "gd";

    void SetUp() override {
        GameTree::SetUp();
        // One body per resource a build may ask for. Each body names its own resource, so any
        // written file shows which resource it came from.
        for (const char* name :
             {"CHEATSOC", "CHEATCS", "CHEATCOP", "MAINMENUSOC", "MAINMENUCS", "MAINMENUCOP",
              "MAINCS", "CHEATSOCXML", "CHEATCSXML", "CHEATCOPXML", "TEXTRUS", "TEXTENG"}) {
            m_bytes[name] = std::string("-- carried ") + name + "\r\n";
        }
        for (const auto& [name, bytes] : m_bytes) {
            m_table[name] = {"DATA", name.c_str(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
        }
        options.source = buildjob::ListSource::Classic;
        options.outputBase = tree / "out";
        // No file is written at this path.
        options.profile = tree / "no-profile.ini";
        // The lookup ignores its first argument and upper-cases the name, so a request in any case
        // finds the entry. An erased entry yields nullptr, which a full build turns into the error
        // tested below.
        options.carried = [this](std::string_view,
                                 std::string_view name) -> const payload::CarriedFile* {
            std::string upper(name);
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            auto it = m_table.find(upper);
            return it == m_table.end() ? nullptr : &it->second;
        };
    }
    // Every run shares the fixture's port, so its shown lists, messages and notes cover all runs
    // of a test.
    buildjob::BuildResult run(Edition edition) {
        return buildjob::runBuild({edition, gamedata, options}, port);
    }
    // Lists the written game files relative to out/gamedata.
    std::vector<std::string> output() const { return tree.files("out/gamedata"); }
    // Every file below out/ with its bytes: the output folder, the record, anything left beside.
    std::map<std::string, std::string> everything() const {
        std::map<std::string, std::string> out;
        for (const std::string& file : tree.files("out")) {
            out[file] = readFile(tree / "out" / file);
        }
        return out;
    }
};

TEST_F(FullBuild, ReplacesAnEarlierBuildAndSavesTheListExactly) {
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    // A CoP build writes seven files: both language texts, the CoP UI XML and four scripts, one of
    // them the spawn list.
    EXPECT_EQ(output(), (std::vector<std::string>{
                            "configs/text/eng/st_cheat_menu.xml",
                            "configs/text/rus/st_cheat_menu.xml", "configs/ui/ui_cheat_cop.xml",
                            "scripts/spawn_list.ltx", "scripts/ui_cheat_cop.script",
                            "scripts/ui_cheat_main.script", "scripts/ui_main_menu.script"}));
    // An SoC build afterwards leaves no trace of the CoP one. The SoC tree is missing, so every
    // block falls back to its catalogue.
    const buildjob::BuildResult soc = run(Edition::SoC);
    EXPECT_TRUE(fs::exists(soc.spawnListFile));
    // The SoC output keeps its XML under config/ui and has no text files, and nothing under
    // configs is left.
    EXPECT_EQ(output(), (std::vector<std::string>{
                            "config/ui/ui_cheat_soc.xml", "scripts/spawn_list.ltx",
                            "scripts/ui_cheat_main.script", "scripts/ui_cheat_soc.script",
                            "scripts/ui_main_menu.script"}));
    EXPECT_EQ(soc.spawnListFile, tree / "out/gamedata/scripts/spawn_list.ltx");
    // gd holds configs while SoC reads config, so this is the full fallback list.
    EXPECT_EQ(soc.spawnList, fallbackList());
    EXPECT_EQ(readFile(soc.spawnListFile), buildjob::encodeSpawnList(fallbackList()));
    // The last list shown to the port is the one that was saved.
    EXPECT_EQ(port.shownLists.back(), fallbackList());
}

TEST_F(FullBuild, WrittenFileByteForByte) {
    tree.write("gd/configs/misc/items.ltx",
               "[\xEC\xE5\xE4\xE8\xF6\xE8\xED\xE0]\r\n[bandage]"); // "медицина"
    fs::remove(tree / "gd/configs/misc/unique_items.ltx");
    // "wpn_ak74" keeps wpn_ak74 and wpn_ak74_hud, and "ammo_" keeps the two ammo names. "grenade"
    // minus "fake" leaves grenade_f1, "addon" keeps the scope, and blocks without masks keep
    // everything.
    tree.write("p.ini", "[wpn]\r\n1=wpn_ak74\r\n[ammo]\r\n1=ammo_\r\n[grenade]\r\n1=grenade\r\n"
                        "[grenadeno]\r\n1=fake\r\n[addon]\r\n1=addon\r\n");
    options.profile = tree / "p.ini";
    const buildjob::BuildResult result = run(Edition::CoP);
    // The single-byte section name of items.ltx sorts after "bandage" and comes out as the same
    // bytes. With unique_items.ltx removed, [unique] is the whole Unique catalogue, and that
    // removal is the one message.
    std::string expected = "[weapons]\r\nwpn_ak74\r\nwpn_ak74_hud\r\n"
                           "[ammo]\r\nammo_5.45x39\r\nammo_9x18\r\ngrenade_f1\r\n"
                           "[addons]\r\nwpn_addon_scope\r\n"
                           "[outfits]\r\nexo_outfit\r\noutfit_base\r\n"
                           "[artefacts]\r\naf_medusa\r\n"
                           "[items]\r\nbandage\r\n\xEC\xE5\xE4\xE8\xF6\xE8\xED\xE0\r\n"
                           "[quest_items]\r\nmedkit_quest\r\nquest_case\r\n"
                           "[unique]\r\n";
    for (auto row : classic::catalogue(classic::Catalogue::Unique)) {
        expected += std::string(row) + "\r\n";
    }
    EXPECT_EQ(readFile(result.spawnListFile), expected);
    EXPECT_EQ(port.messages.size(), 1u);
}

TEST_F(FullBuild, AFolderGivenWithATrailingSeparatorIsThatFolder) {
    // The folder is given with a trailing separator, and outfit.ltx is removed so there is a
    // message to check.
    gamedata = tree / "gd/";
    fs::remove(tree / "gd/configs/misc/outfit.ltx");
    const buildjob::BuildResult result = run(Edition::CoP);
    EXPECT_TRUE(fs::exists(result.spawnListFile));
    // The missing files are named under the folder itself, with no doubled separator.
    ASSERT_FALSE(port.messages.empty());
    // rfind with a start of 0 returns 0 only when the message begins with the folder, a single
    // separator and configs.
    EXPECT_EQ(port.messages[0].rfind("Не найден файл " + kormalt::testing::text(tree / "gd") +
                                         kormalt::testing::kSep + "configs",
                                     0),
              0u)
        << port.messages[0];
}

TEST_F(FullBuild, ForeignFilesInTheOutputFolderStopTheBuildBeforeAnythingChanges) {
    // Each pair is a foreign file and what the error must name. A file in a folder the build never
    // writes, such as textures, is named by that folder; a file in scripts or configs is named by
    // its own path.
    const std::pair<const char*, const char*> foreign[] = {
        {"textures/ui/ui_icons.dds", "textures"},
        {"scripts/_g.script", "scripts/_g.script"},
        {"configs/system.ltx", "configs/system.ltx"},
    };
    for (auto [file, named] : foreign) {
        // A fresh output for each case, so each starts from one clean build of its own.
        TempFolder out;
        options.outputBase = out.path();
        ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
        out.write(std::string("gamedata/") + file, "player's own");
        const auto before = out.files();
        const std::string list = readFile(out / "gamedata/scripts/spawn_list.ltx");
        try {
            run(Edition::CoP);
            FAIL() << "no error for " << file;
        } catch (const kormalt::platform::Error& error) {
            const std::string text = error.what();
            // The error names both the gamedata folder and the foreign item. The checks after it
            // prove that no file was added, removed or changed.
            EXPECT_NE(text.find(kormalt::testing::text(out / "gamedata")), std::string::npos)
                << text;
            EXPECT_NE(text.find(kormalt::testing::text(named)), std::string::npos) << text;
        }
        EXPECT_EQ(readFile(out / "gamedata" / file), "player's own");
        EXPECT_EQ(readFile(out / "gamedata/scripts/spawn_list.ltx"), list);
        EXPECT_EQ(out.files(), before);
    }
    // A link inside is never followed nor taken for ours.
    TempFolder out;
    options.outputBase = out.path();
    out.write("elsewhere/scripts/spawn_list.ltx", "x");
    fs::create_directories(out / "gamedata");
    std::error_code ec;
    // A directory link stands in place of scripts and leads to a folder outside gamedata. If the
    // platform refuses the link, the rest is skipped; the cases above have already run by then.
    fs::create_directory_symlink(out / "elsewhere/scripts", out / "gamedata/scripts", ec);
    if (ec) {
        GTEST_SKIP() << "no folder links here: " << ec.message();
    }
    EXPECT_THROW(run(Edition::CoP), kormalt::platform::Error);
    // The file behind the link keeps its one byte.
    EXPECT_EQ(readFile(out / "elsewhere/scripts/spawn_list.ltx"), "x");
}

// What a build cannot prove it wrote is foreign, though it lies under a name builds use.
TEST_F(FullBuild, AModsFileUnderOneOfOurNamesIsForeign) {
    tree.write("probe", "");
    // Writing "probe" and then finding "PROBE" shows that this file system ignores case.
    const bool caseBlind = fs::exists(tree / "PROBE");
    struct Case {
        const char* file;
        std::string bytes; // empty: the bytes of the list the build wrote
    };
    std::vector<Case> cases = {
        // A mod's own main menu.
        {"scripts/ui_main_menu.script", "-- a mod's main menu\r\n"},
        // A spawn list of an earlier version or edited by hand: no record proves it.
        {"scripts/spawn_list.ltx", "[weapons]\r\nwpn_by_hand\r\n"},
    };
    // Only where case matters is a differently spelled copy of the recorded list a separate file.
    // On a case-blind system it would be the list itself.
    if (!caseBlind) {
        // The recorded list under another spelling is another file here.
        cases.push_back({"scripts/Spawn_List.LTX", ""});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder out;
        options.outputBase = out.path();
        ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
        // An empty bytes field copies the list the build just wrote, so the copy matches the
        // record's hash but not its path.
        out.write(std::string("gamedata/") + c.file,
                  c.bytes.empty() ? readFile(out / "gamedata/scripts/spawn_list.ltx") : c.bytes);
        std::map<std::string, std::string> before;
        for (const std::string& file : out.files()) {
            before[file] = readFile(out / file);
        }
        try {
            run(Edition::CoP);
            ADD_FAILURE() << "no error";
        } catch (const kormalt::platform::Error& error) {
            EXPECT_NE(std::string(error.what()).find(kormalt::testing::text(c.file)),
                      std::string::npos)
                << error.what();
        }
        // Every file keeps its bytes, and the count check after the loop shows none was added or
        // removed.
        for (const std::string& file : out.files()) {
            EXPECT_EQ(readFile(out / file), before[file]) << file;
        }
        EXPECT_EQ(out.files().size(), before.size());
    }
}

TEST_F(FullBuild, OutputOfEveryEditionAndOfOlderLayoutsIsOursToReplace) {
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    // Files that other editions or older layouts use, each holding the carried bytes of the
    // resource beside it. The build takes them as its own and removes or replaces them.
    const std::pair<const char*, const char*> others[] = {
        {"config/ui_cheat_soc.xml", "CHEATSOCXML"},     {"configs/ui_cheat_cop.xml", "CHEATCOPXML"},
        {"configs/ui/ui_cheat_cs.xml", "CHEATCSXML"},   {"scripts/ui_cheat_cs.script", "CHEATCS"},
        {"scripts/ui_main_menu.script", "MAINMENUSOC"},
    };
    for (auto [file, resource] : others) {
        tree.write(std::string("out/gamedata/") + file, m_bytes.at(resource));
    }
    // An empty config/ui folder goes along with those files, so config itself is gone afterwards.
    fs::create_directories(tree / "out/gamedata/config/ui");
    EXPECT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    EXPECT_EQ(output().size(), 7u);
    EXPECT_FALSE(fs::exists(tree / "out/gamedata/config"));
    // The SoC menu script left there is replaced by the CoP one.
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/ui_main_menu.script"),
              m_bytes.at("MAINMENUCOP"));
}

TEST_F(FullBuild, MissingCarriedFileStopsTheBuildWithTheOldOutputAsItWas) {
    ASSERT_TRUE(fs::exists(run(Edition::CS).spawnListFile));
    // This change would alter the list, so an unchanged output proves nothing of the second run
    // was written.
    tree.write("gd/configs/misc/items.ltx", "[medkit_new]\r\n");
    const auto before = everything();
    m_table.erase("MAINMENUCS");
    try {
        run(Edition::CS);
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        // The name appears in lower case in the message, while the table keys are upper case; the
        // upper-casing lookup bridges the two.
        EXPECT_STREQ(error.what(), "Resource mainmenucs not found");
    }
    EXPECT_EQ(everything(), before);
    ASSERT_FALSE(port.shownLists.empty());
    // A non-empty list has been shown to the port, whichever run showed it.
    EXPECT_FALSE(port.shownLists.back().empty());
}

// The disk fills up, a write is cut short, the flush or the rename fails: whichever file of the
// build it hits, the old output stays whole and nothing half-written is left anywhere.
TEST_F(FullBuild, AFailingDiskLeavesTheOldOutputWhole) {
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    tree.write("gd/configs/misc/items.ltx", "[medkit_new]\r\n[bandage_new]\r\n");
    const auto before = everything();
    // Five disk faults, one per run, each set before and cleared after its run.
    std::vector<kormalt::platform::WriteFaults> faults(5);
    faults[0].failAfterBytes = 100; // the spawn list is the one file this long
    faults[1].failAfterBytes = 0;   // the first payload file
    // The flush fails.
    faults[2].failFlush = true;
    // The final rename fails.
    faults[3].failRename = true;
    // Writes land in pieces, and the write fails after 300 bytes.
    faults[4].shortWrites = true;
    faults[4].failAfterBytes = 300;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(i);
        kormalt::platform::setWriteFaultsForTests(faults[i]);
        EXPECT_THROW(run(Edition::CoP), kormalt::platform::FileError);
        kormalt::platform::clearWriteFaultsForTests();
        EXPECT_EQ(everything(), before);
    }
    // And the swap of the folders itself.
    for (payload::SwapFault fault :
         {payload::SwapFault::MoveOldAway, payload::SwapFault::MoveNewIn}) {
        payload::setSwapFaultForTests(fault);
        EXPECT_THROW(run(Edition::CoP), kormalt::platform::FileError);
        payload::setSwapFaultForTests(payload::SwapFault::None);
        // After a failed swap the record may list more files, so it is left out of the comparison;
        // every other file must match.
        auto after = everything();
        // The record may list the new files beside the old ones, never fewer.
        after.erase(std::string(payload::kBuildRecordName));
        auto expected = before;
        expected.erase(std::string(payload::kBuildRecordName));
        EXPECT_EQ(after, expected);
    }
    // A clean run afterwards succeeds and picks up medkit_new. So no fault stays set, and no
    // failed run left anything in the way.
    EXPECT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    EXPECT_NE(readFile(tree / "out/gamedata/scripts/spawn_list.ltx").find("medkit_new"),
              std::string::npos);
}

TEST_F(FullBuild, AnotherRunUsingTheOutputFolderStopsTheBuildBeforeItWrites) {
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    const auto before = everything();
    // Holds the lock on the output base, as another run would.
    const kormalt::platform::FolderLock other =
        kormalt::platform::FolderLock::tryLock(tree / "out");
    ASSERT_TRUE(other.held());
    // Both a full build and a list-only build stop at the lock.
    for (bool listOnly : {false, true}) {
        options.listOnly = listOnly;
        try {
            run(Edition::CoP);
            ADD_FAILURE() << "no error";
        } catch (const kormalt::platform::Error& error) {
            EXPECT_NE(std::string(error.what()).find("другой запуск"), std::string::npos);
        }
    }
    auto after = everything();
    // The lock file itself may appear, so it is left out of the comparison; everything else must
    // match.
    after.erase(std::string(kormalt::platform::kFolderLockFileName));
    EXPECT_EQ(after, before);
}

TEST_F(FullBuild, ListOnlyReplacesTheSpawnListAndNothingElse) {
    tree.write("out/gamedata/scripts/_g.script", "mod");
    tree.write("out/gamedata/scripts/spawn_list.ltx", "old");
    // With the carried table emptied, a list-only build still succeeds, so it asks for no
    // resource.
    const auto table = m_table;
    m_table.clear();
    options.listOnly = true;
    const buildjob::BuildResult result = run(Edition::CoP);
    EXPECT_TRUE(fs::exists(result.spawnListFile));
    // The mod's _g.script stays and the old list is replaced, where a full build would stop at the
    // foreign file.
    EXPECT_EQ(output(), (std::vector<std::string>{"scripts/_g.script", "scripts/spawn_list.ltx"}));
    EXPECT_EQ(readFile(result.spawnListFile), buildjob::encodeSpawnList(result.spawnList));

    // Into an output folder that does not exist yet; the record beside it proves the list.
    options.outputBase = tree / "fresh";
    EXPECT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    // Only the record and the list are created.
    EXPECT_EQ(tree.files("fresh"), (std::vector<std::string>{std::string(payload::kBuildRecordName),
                                                             "gamedata/scripts/spawn_list.ltx"}));
    // The record lists the list's path together with the SHA-256 of its bytes.
    EXPECT_TRUE(
        payload::BuildRecord::load(tree / "fresh")
            .lists("scripts/spawn_list.ltx", kormalt::platform::fileSha256Hex(
                                                 tree / "fresh/gamedata/scripts/spawn_list.ltx")));
    // A full build afterwards replaces it.
    m_table = table;
    // With the table restored, a full build over the list-only output succeeds.
    options.listOnly = false;
    EXPECT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
}

TEST_F(FullBuild, ListOnlyNeverWritesThroughALinkNorCutsAModsListShort) {
    options.listOnly = true;
    tree.write("outside.ltx", "someone else's file");
    tree.write("out/gamedata/scripts/spawn_list.ltx", "the mod's own list");
    const auto before = everything();
    kormalt::platform::WriteFaults full;
    // Every write stops after 10 bytes.
    full.failAfterBytes = 10;
    kormalt::platform::setWriteFaultsForTests(full);
    EXPECT_THROW(run(Edition::CoP), kormalt::platform::FileError);
    kormalt::platform::clearWriteFaultsForTests();
    auto after = everything();
    // Apart from the record, everything is as before, so the mod's list is not cut down to ten
    // bytes.
    after.erase(std::string(payload::kBuildRecordName));
    EXPECT_EQ(after, before);

    const fs::path list = tree / "out/gamedata/scripts/spawn_list.ltx";
    for (const char* link : {"symbolic", "hard"}) {
        SCOPED_TRACE(link);
        fs::remove(list);
        std::error_code ec;
        if (std::string(link) == "symbolic") {
            fs::create_symlink(tree / "outside.ltx", list, ec);
        } else {
            fs::create_hard_link(tree / "outside.ltx", list, ec);
        }
        // A link kind the platform refuses is skipped.
        if (ec) {
            continue; // no such links here
        }
        // The build puts a new file at the link's path instead of writing through it. For the
        // symbolic link, outside.ltx keeps its text and the path is no longer a link; for the hard
        // link, writing through would have changed the shared bytes too.
        const buildjob::BuildResult result = run(Edition::CoP);
        EXPECT_EQ(readFile(tree / "outside.ltx"), "someone else's file");
        EXPECT_FALSE(fs::is_symlink(list));
        EXPECT_EQ(readFile(list), buildjob::encodeSpawnList(result.spawnList));
    }
}

TEST_F(FullBuild, UnreadableGameFileStopsBeforeTheOutputIsTouched) {
    if (!kormalt::testing::permissionsBind()) {
        GTEST_SKIP() << "file permissions do not keep this process from reading";
    }
    tree.write("out/gamedata/scripts/spawn_list.ltx", "old");
    // outfit.ltx becomes unreadable; the build must throw before touching the output, so the old
    // list stays.
    fs::permissions(tree / "gd/configs/misc/outfit.ltx", fs::perms::none);
    EXPECT_THROW(run(Edition::CoP), kormalt::platform::Error);
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx"), "old");
}

// The main-menu script a full build writes: the game's own from the chosen folder, with the
// spawn-menu key added where it can be, or the carried one.
namespace menu {

using kormalt::menuhook::HookOutcome;
using kormalt::menuhook::MenuKey;

// Reads a main-menu script from the menuhook test data by its name without the extension.
std::string fixture(const std::string& name) {
    return readFile(fs::path(KORMALT_TEST_DATA) / "menuhook" / (name + ".script"));
}

// A carried main-menu script of the test's own that tests the key as the program's scripts do.
const std::string kCarriedMenu = "class \"main_menu\" (CUIScriptWnd)\r\n"
                                 "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                                 "\tif dik == DIK_keys.DIK_F1 then -- DIK_keys.DIK_F1 \"x\"\r\n"
                                 "\t\tui_cheat_main.start_menu(self)\r\n"
                                 "\tend\r\n\treturn true\r\nend\r\n";

} // namespace menu

TEST_F(FullBuild, TheGamesOwnMainMenuScriptIsWrittenWithTheHookOrSaysWhyNot) {
    using menu::HookOutcome;
    using menu::MenuKey;
    // What the output script must equal: the own script with the hook added, the own script
    // unchanged, or the carried MAINMENUCOP bytes.
    enum class Written { Hooked, AsItWas, Carried };
    struct Case {
        const char* fixture; // nullptr: the chosen folder has no main-menu script
        const char* at;
        MenuKey key;
        bool carriedMenu;
        std::optional<HookOutcome> hook;
        Written written;
        const char* inNote; // nullptr: no note
    };
    const Case cases[] = {
        {"base_first", "scripts/ui_main_menu.script", MenuKey::F1, false, HookOutcome::Patched,
         Written::Hooked, "Записан свой ui_main_menu.script игры"},
        // Found as the game finds it, whatever the case of its names.
        {"lf", "Scripts/UI_Main_Menu.SCRIPT", MenuKey::F1, false, HookOutcome::Patched,
         Written::Hooked, "клавишей F1; остальное в скрипте не изменено."},
        {"f1_used", "scripts/ui_main_menu.script", MenuKey::F1, false, HookOutcome::KeyInUse,
         Written::AsItWas, "--menu-key F2"},
        {"f1_used", "scripts/ui_main_menu.script", MenuKey::F2, false, HookOutcome::Patched,
         Written::Hooked, "клавишей F2"},
        {"already_hooked", "scripts/ui_main_menu.script", MenuKey::F1, false,
         HookOutcome::AlreadyHooked, Written::AsItWas, "уже открывает меню спавна"},
        {"no_class", "scripts/ui_main_menu.script", MenuKey::F1, false, HookOutcome::CannotPlace,
         Written::Carried,
         "в нём нет класса main_menu. Вместо него записан ui_main_menu.script, встроенный в "
         "программу. Меню спавна открывается в главном меню игры клавишей F1."},
        {"base_first", "scripts/ui_main_menu.script", MenuKey::F1, true, std::nullopt,
         Written::Carried,
         "(--carried-menu): свой ui_main_menu.script игры из выбранной папки не "
         "использован."},
        {nullptr, nullptr, MenuKey::F1, false, std::nullopt, Written::Carried, nullptr},
    };
    // Every case builds into the output of the case before: a script the build hooked there is
    // its own file, not a player's one to keep.
    for (const Case& c : cases) {
        // The trace names the fixture and the path it was written to.
        SCOPED_TRACE(std::string(c.fixture ? c.fixture : "none") + " " + (c.at ? c.at : ""));
        // Both spellings of the scripts folder are removed, so only this case's script exists in
        // the chosen folder.
        fs::remove_all(tree / "gd/scripts");
        fs::remove_all(tree / "gd/Scripts");
        std::string own;
        if (c.fixture) {
            own = menu::fixture(c.fixture);
            tree.write(std::string("gd/") + c.at, own);
        }
        options.menuKey = c.key;
        options.carriedMenu = c.carriedMenu;
        // The port is shared, so the notes of earlier cases are cleared before each run.
        port.notes.clear();
        const buildjob::BuildResult result = run(Edition::CoP);
        ASSERT_TRUE(fs::exists(result.spawnListFile));
        EXPECT_EQ(result.mainMenu.hook, c.hook);
        // playersScript is set exactly when the chosen folder has a script.
        EXPECT_EQ(result.mainMenu.playersScript.has_value(), c.fixture != nullptr);

        const std::string written = readFile(tree / "out/gamedata/scripts/ui_main_menu.script");
        switch (c.written) {
        case Written::Hooked:
            // The expected hooked text comes from hookMainMenu itself, with the same edition and
            // key.
            EXPECT_EQ(written, kormalt::menuhook::hookMainMenu(own, Edition::CoP, c.key).script);
            EXPECT_NE(written, own);
            break;
        case Written::AsItWas:
            EXPECT_EQ(written, own);
            break;
        case Written::Carried:
            EXPECT_EQ(written, m_bytes.at("MAINMENUCOP"));
            break;
        }
        // Seven files each time; this case's menu script replaces the one from the case before.
        EXPECT_EQ(output().size(), 7u);
        if (c.inNote) {
            ASSERT_EQ(port.notes.size(), 1u);
            EXPECT_NE(port.notes[0].find(c.inNote), std::string::npos) << port.notes[0];
            // The note sent to the port is also returned in the result, and expectEnglish is given
            // it as well.
            EXPECT_EQ(port.notes[0], result.mainMenu.note);
            kormalt::testing::expectEnglish(port.notes[0]);
        } else {
            EXPECT_TRUE(port.notes.empty());
        }
        // The player's script in the chosen folder is only read.
        if (c.fixture) {
            // The chosen folder's script keeps its bytes.
            EXPECT_EQ(readFile(tree / (std::string("gd/") + c.at)), own);
        }
    }
}

// The build's own texts in English, each key and folder they name carried over.
TEST(BuildTexts, InEnglishToo) {
    const fs::path folder = kormalt::platform::pathFromUtf8("/mods/out");
    // Each value from 1 to 12 is cast to a MenuKey. Each sentence naming a key must still contain
    // that key's name in the text expectEnglish returns.
    for (int k = 1; k <= 12; ++k) {
        const auto key = static_cast<menu::MenuKey>(k);
        const std::string keyName = kormalt::menuhook::keyName(key);
        for (const std::string& text :
             {buildjob::menuKeySentence(key), buildjob::carriedMenuAsAskedNote(key),
              buildjob::carriedMenuWithoutOwnNote(key), buildjob::carriedMenuKeyFixedText(key)}) {
            EXPECT_NE(kormalt::testing::expectEnglish(text).find(keyName), std::string::npos)
                << text;
        }
    }
    // Texts that take no key are only passed through expectEnglish; two of them take the folder
    // and a file inside it.
    for (const std::string& text :
         {buildjob::chooseGamedataTitle(), buildjob::noFolderChosenText(),
          buildjob::outputBusyText(folder), buildjob::foreignOutputText(folder, folder / "x.txt"),
          buildjob::outputMovedText(folder)}) {
        kormalt::testing::expectEnglish(text);
    }
}

TEST_F(FullBuild, TheCarriedMainMenuScriptTakesTheChosenKeyAndNothingElseChanges) {
    // The carried menu gets a key test, so its key can be replaced.
    m_table["MAINMENUCOP"] = {"DATA", "MAINMENUCOP",
                              reinterpret_cast<const unsigned char*>(menu::kCarriedMenu.data()),
                              menu::kCarriedMenu.size()};
    const fs::path written = tree / "out/gamedata/scripts/ui_main_menu.script";
    options.menuKey = menu::MenuKey::F1;
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    // With F1, the carried script is written unchanged and no note follows.
    EXPECT_EQ(readFile(written), menu::kCarriedMenu);
    EXPECT_TRUE(port.notes.empty());

    options.menuKey = menu::MenuKey::F11;
    ASSERT_TRUE(fs::exists(run(Edition::CoP).spawnListFile));
    std::string expected = menu::kCarriedMenu;
    // Only the first "DIK_F1" changes, the one in the key test; the copy in the trailing comment
    // stays. The count of 6 is the length of "DIK_F1".
    expected.replace(expected.find("DIK_F1"), 6, "DIK_F11");
    EXPECT_EQ(readFile(written), expected);
    EXPECT_EQ(port.notes, StringList{"Записан ui_main_menu.script, встроенный в программу: в "
                                     "выбранной папке нет своего ui_main_menu.script игры. Меню "
                                     "спавна открывается в главном меню игры клавишей F11."});
    // The other carried files are the table's, byte for byte.
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/ui_cheat_main.script"), m_bytes.at("MAINCS"));

    // A carried script without that one key test cannot take another key: the build stops
    // before the output folder is touched.
    m_table["MAINMENUCOP"] = m_table["MAINCS"];
    // The old list marks whether the output folder was touched.
    tree.write("out/gamedata/scripts/spawn_list.ltx", "old");
    try {
        run(Edition::CoP);
        FAIL() << "no error";
    } catch (const kormalt::platform::Error& error) {
        // The error names the asked key. The list and the menu script stay as the F11 build left
        // them.
        EXPECT_NE(std::string(error.what()).find("клавишу F11"), std::string::npos) << error.what();
    }
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx"), "old");
    EXPECT_EQ(readFile(written), expected);
}

TEST_F(FullBuild, AnUnreadableMainMenuScriptOfTheGameStopsBeforeTheOutputIsTouched) {
    if (!kormalt::testing::permissionsBind()) {
        GTEST_SKIP() << "file permissions do not keep this process from reading";
    }
    tree.write("out/gamedata/scripts/spawn_list.ltx", "old");
    // The game's own menu script is made unreadable.
    const fs::path own = tree.write("gd/scripts/ui_main_menu.script", menu::fixture("base_first"));
    fs::permissions(own, fs::perms::none);
    EXPECT_THROW(run(Edition::CoP), kormalt::platform::Error);
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx"), "old");
    // The output holds only the old list, so nothing of the build was written.
    EXPECT_EQ(output(), StringList{"scripts/spawn_list.ltx"});
}

// The default build: the game's whole configuration.
class WholeConfigurationBuild : public FullBuild {
protected:
    void SetUp() override {
        FullBuild::SetUp();
        // Whole-configuration source, list only, so no carried resource is needed.
        options.source = buildjob::ListSource::WholeConfiguration;
        options.listOnly = true;
    }
    // Builds one section with a class line and four further fields; the class decides the block
    // the item lands in.
    static std::string item(const std::string& name, const std::string& cls) {
        return "[" + name + "]\r\nclass = " + cls +
               "\r\ndescription = d\r\ninv_name = n\r\nvisual = v\r\n";
    }
};

TEST_F(WholeConfigurationBuild, ReadsWhatSystemLtxReachesAndSaysSo) {
    // system.ltx includes a file by a backslash path relative to configs, and that file includes
    // one that is missing.
    tree.write("gd/configs/system.ltx", "#include \"mods\\my_items.ltx\"\r\n" +
                                            item("wpn_mod_rifle", "WP_AK74") +
                                            item("medkit_mod", "II_MEDKI"));
    tree.write("gd/configs/mods/my_items.ltx",
               item("af_mod", "ARTEFACT") + "#include \"missing.ltx\"\r\n");
    const buildjob::BuildResult result = run(Edition::CoP);
    EXPECT_TRUE(fs::exists(result.spawnListFile));
    EXPECT_EQ(result.source, buildjob::ListSource::WholeConfiguration);
    // Each item lands in the block of its class: WP_AK74 in weapons, ARTEFACT in artefacts and
    // II_MEDKI in items. Empty blocks keep their headers.
    const StringList expected{"[weapons]",  "wpn_mod_rifle", "[ammo]",  "[addons]",
                              "[outfits]",  "[artefacts]",   "af_mod",  "[items]",
                              "medkit_mod", "[quest_items]", "[unique]"};
    EXPECT_EQ(result.spawnList, expected);
    EXPECT_EQ(readFile(tree / "out/gamedata/scripts/spawn_list.ltx"),
              buildjob::encodeSpawnList(expected));
    // No profile read, no catalogue message; the summary and the problem as notes.
    EXPECT_TRUE(port.messages.empty());
    // The first note names the missing include and says the game will not start. The second sums
    // up 3 items from 2 files, system.ltx and my_items.ltx.
    ASSERT_EQ(port.notes.size(), 2u);
    EXPECT_NE(port.notes[0].find("missing.ltx"), std::string::npos) << port.notes[0];
    EXPECT_NE(port.notes[0].find("игра не запустится"), std::string::npos);
    EXPECT_NE(port.notes[1].find("3 предмета из 2 файлов"), std::string::npos) << port.notes[1];
}

TEST_F(WholeConfigurationBuild, WithoutSystemLtxTheClassicBuildAndWhy) {
    const buildjob::BuildResult result = run(Edition::CoP);
    // Without system.ltx, the result reports a Classic build.
    EXPECT_EQ(result.source, buildjob::ListSource::Classic);
    options.source = buildjob::ListSource::Classic;
    RecordingPort classicPort;
    const buildjob::BuildResult classic =
        buildjob::runBuild({Edition::CoP, gamedata, options}, classicPort);
    // The list equals the one from an explicit Classic build, which uses its own port so the notes
    // compared below come only from the first run.
    EXPECT_EQ(result.spawnList, classic.spawnList);
    // One note, naming system.ltx and the classic build.
    ASSERT_EQ(port.notes.size(), 1u);
    EXPECT_NE(port.notes[0].find("system.ltx"), std::string::npos);
    EXPECT_NE(port.notes[0].find("классической сборкой"), std::string::npos);
}

} // namespace
