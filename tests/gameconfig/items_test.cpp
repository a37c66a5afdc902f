// The spawn list's items out of a configuration: class to block, the menu core's check, the
// quest and unique files, the multiplayer copies, the eight headers.

#include "gameconfig/items.hpp"
#include "gameconfig/memory_tree.hpp"
#include "gameconfig/messages.hpp"
#include "support/english.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kormalt::gameconfig {
namespace {

using testing::ltx;
using testing::MemoryTree;

// A section with everything the check asks for, of the class given.
std::string item(const std::string& name, const std::string& cls, const char* extra = nullptr) {
    // A header, then class and the three keys the check wants non-empty (description, inv_name and
    // visual), each line ended with CR LF as in the game's files.
    std::string text = "[" + name + "]\r\nclass = " + cls +
                       "\r\ndescription = d\r\ninv_name = n\r\nvisual = v.ogf\r\n";
    // extra is one more key line, such as "can_take = false", so that a single key decides the
    // check.
    if (extra) {
        text += std::string(extra) + "\r\n";
    }
    return text;
}

// Reads with the item options of the edition given, CoP by default, then collects; tests that also
// need the Configuration make the two calls themselves.
ItemList itemsOf(const MemoryTree& tree, Edition edition = Edition::CoP) {
    return collectItems(readConfiguration(tree, itemReadOptions(edition)));
}

TEST(Items, EachClassGoesToItsBlock) {
    struct Case {
        const char* cls;
        int block; // -1: left out
    };
    // Section names are "s" plus the index, so s0 has WP_AK74 and s25 has wp_ak74; block indexes
    // items.blocks in header order: weapons, ammo, addons, outfits, artefacts, items.
    const Case cases[] = {
        {"WP_AK74", 0},  {"W_BINOC", 0},  {"WP_KNIFE", 0},  {"AMMO", 1},      {"AMMO_S", 1},
        {"G_F1", 1},     {"G_RGD5_S", 1}, {"W_SCOPE", 2},   {"WP_SILEN", 2},  {"W_GLAUNC", 2},
        {"E_STLK", 3},   {"E_HLMET", 3},  {"EQU_EXO", 3},   {"ARTEFACT", 4},  {"SCRPTART", 4},
        {"II_MEDKI", 5}, {"D_PDA", 5},    {"DET_SIMP", 5},  {"II_DOC", 5},    {"TORCH_S", 5},
        {"G_RPG7", -1},  {"G_FAKE", -1},  {"W_MOUNTD", -1}, {"W_STMGUN", -1}, {"AI_STL", -1},
        {"wp_ak74", -1}, // class ids are case-sensitive
    };
    std::string system;
    // All sections go into one system.ltx, so a single read classifies them together.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        system += item("s" + std::to_string(i), cases[i].cls);
    }
    MemoryTree tree({{"configs/system.ltx", system}});
    const ItemList items = itemsOf(tree);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "s" + std::to_string(i);
        int found = -1;
        // Every block is scanned rather than stopping at the first hit, so a name placed in two
        // blocks fails the check below.
        for (std::size_t b = 0; b < kBlockCount; ++b) {
            if (std::count(items.blocks[b].begin(), items.blocks[b].end(), name)) {
                EXPECT_EQ(found, -1) << name << " listed twice";
                found = static_cast<int>(b);
            }
        }
        EXPECT_EQ(found, cases[i].block) << cases[i].cls;
    }
    // Of the six left out, only these two are counted as unknown; G_RPG7, G_FAKE, W_MOUNTD and
    // W_STMGUN are left out without being counted.
    EXPECT_EQ(items.unknownClass, 2u); // AI_STL, wp_ak74
}

TEST(Items, TheMenuCoresCheck) {
    struct Case {
        const char* what;
        std::string text;
        Rejection expected;
    };
    // can_take accepts on and TRUE whatever their case, but a quoted "true" is rejected like
    // false; a section without can_take passes.
    const Case cases[] = {
        {"complete", item("a", "II_FOOD"), Rejection::None},
        {"can_take on", item("a", "II_FOOD", "can_take = on"), Rejection::None},
        {"can_take TRUE", item("a", "II_FOOD", "can_take = TRUE"), Rejection::None},
        {"can_take false", item("a", "II_FOOD", "can_take = false"), Rejection::CannotTake},
        {"can_take quoted", item("a", "II_FOOD", "can_take = \"true\""), Rejection::CannotTake},
        {"no class", "[a]\r\ndescription = d\r\ninv_name = n\r\nvisual = v\r\n",
         Rejection::NoClass},
        {"empty description",
         "[a]\r\nclass = II_FOOD\r\ndescription =\r\ninv_name = n\r\nvisual = v\r\n",
         Rejection::NoDescription},
        {"no inv_name", "[a]\r\nclass = II_FOOD\r\ndescription = d\r\nvisual = v\r\n",
         Rejection::NoInvName},
        {"no visual", "[a]\r\nclass = II_FOOD\r\ndescription = d\r\ninv_name = n\r\n",
         Rejection::NoVisual},
        {"visual from a base",
         "[b]\r\nvisual = v\r\n[a]:b\r\nclass = II_FOOD\r\ndescription = d\r\ninv_name = n\r\n",
         Rejection::None},
    };
    // Each case gets a tree of its own, so the section named a is read alone.
    for (const Case& c : cases) {
        MemoryTree tree({{"configs/system.ltx", c.text}});
        const Configuration config = readConfiguration(tree, itemReadOptions(Edition::CoP));
        ASSERT_NE(config.find("a"), nullptr) << c.what;
        EXPECT_EQ(checkItem(config, *config.find("a")), c.expected) << c.what;
        const ItemList items = collectItems(config);
        // A section that passes adds exactly one to the total; any rejection keeps it off the
        // list.
        EXPECT_EQ(items.total(), c.expected == Rejection::None ? 1u : 0u) << c.what;
        // Without a class a section is no item of any kind, so it does not count as rejected.
        const bool counted = c.expected != Rejection::None && c.expected != Rejection::NoClass;
        EXPECT_EQ(items.rejected, counted ? 1u : 0u) << c.what;
    }
}

// SoC reads from config/ rather than configs/; the quest file includes a further file, whose item
// of class II_ATTCH still lands among the quest items.
TEST(Items, QuestUniqueMultiplayerAndTheListsLines) {
    MemoryTree tree({
        {"config/system.ltx",
         ltx({"#include \"misc\\quest_items.ltx\"", "#include \"misc\\unique_items.ltx\"",
              "#include \"mp\\items_mp.ltx\""}) +
             item("wpn_b", "WP_PM") + item("wpn_a", "WP_PM") + item("ammo_z", "AMMO") +
             item("grenade_a", "G_F1") + item("ammo_a", "AMMO")},
        {"config/misc/quest_items.ltx", ltx({"#include \"quest_more.ltx\""}) +
                                            item("quest_doc", "II_DOC") +
                                            item("quest_gun", "WP_AK74")},
        {"config/misc/quest_more.ltx", item("quest_included", "II_ATTCH")},
        {"config/misc/unique_items.ltx", item("unique_gun", "WP_AK74")},
        {"config/mp/items_mp.ltx", item("mp_medkit", "II_MEDKI")},
    });
    const ItemList items = itemsOf(tree, Edition::SoC);
    EXPECT_EQ(items.multiplayer, 1u);
    // Within a block names come in name order, not file order (wpn_a before wpn_b); grenade_a
    // follows the ammunition; empty blocks keep their header; the quest and unique headers close
    // the list; the mp copy is not listed.
    EXPECT_EQ(items.lines(),
              (std::vector<std::string>{"[weapons]", "wpn_a", "wpn_b", "[ammo]", "ammo_a", "ammo_z",
                                        "grenade_a", "[addons]", "[outfits]", "[artefacts]",
                                        "[items]", "[quest_items]", "quest_doc", "quest_gun",
                                        "quest_included", "[unique]", "unique_gun"}));
    // grenade_a, of class G_F1, is the one grenade placed among the ammunition.
    EXPECT_EQ(items.grenadesInAmmo, 1u);
}

// A mod file's "!![gone]" line takes gone off the list, and it is counted under removed instead.
TEST(Items, SectionsRemovedByAModAreLeftOut) {
    MemoryTree tree({{"configs/system.ltx", item("gone", "WP_PM") + item("kept", "WP_PM")},
                     {"configs/mod_system_x.ltx", ltx({"!![gone]"})}});
    const ItemList items = itemsOf(tree);
    EXPECT_EQ(items.blocks[0], std::vector<std::string>{"kept"});
    EXPECT_EQ(items.removed, 1u);
}

// The wildcard include pulls in w_b.ltx, the missing include becomes a problem, and
// mod_system_1.ltx overrides a; so three files are read and two items found.
TEST(Messages, SummaryAndProblems) {
    MemoryTree tree(
        {{"configs/system.ltx",
          ltx({"#include \"w_*.ltx\"", "#include \"missing.ltx\""}) + item("a", "WP_PM")},
         {"configs/w_b.ltx", item("b", "AMMO")},
         {"configs/mod_system_1.ltx", ltx({"![a]", "inv_name = m"})}});
    const Configuration config = readConfiguration(tree, itemReadOptions(Edition::CoP));
    const ItemList items = collectItems(config);
    const std::string summary = summaryText(config, items);
    EXPECT_NE(summary.find("2 предмета из 3 файлов"), std::string::npos) << summary;
    EXPECT_NE(summary.find("оружие 1, патроны и гранаты 1"), std::string::npos) << summary;
    EXPECT_NE(summary.find("подключение по маске и DLTX (1 файл"), std::string::npos) << summary;
    const std::string note =
        problemsNote(config, [](const std::string& path) { return "D:\\game\\" + path; });
    EXPECT_NE(note.find("\"D:\\game\\configs/system.ltx\", строка 2: подключаемый файл "
                        "\"missing.ltx\" не найден"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("игра не запустится"), std::string::npos);

    // The same in English, not a Russian letter left.
    const std::string englishSummary = testing::expectEnglish(summary);
    const std::string englishNote = testing::expectEnglish(note);
    EXPECT_NE(englishSummary.find("2 items from 3 files"), std::string::npos) << englishSummary;
    EXPECT_NE(englishSummary.find("weapons 1, ammunition and grenades 1"), std::string::npos);
    EXPECT_NE(englishSummary.find("includes by wildcard and DLTX (1 file"), std::string::npos);
    EXPECT_NE(englishNote.find("\"D:\\game\\configs/system.ltx\", line 2: the included file "
                               "\"missing.ltx\" is not found"),
              std::string::npos)
        << englishNote;
}

// Every problem, every count and every part of the summary in English: the words for one and
// for many of each count, each reason an item was left out, each set of rules.
TEST(Messages, EveryFormInEnglish) {
    const auto describe = [](const std::string& path) { return "D:\\game\\" + path; };
    for (const std::size_t line : {std::size_t{0}, std::size_t{7}}) {
        for (const ProblemKind kind :
             {ProblemKind::MissingRoot, ProblemKind::MissingInclude, ProblemKind::IncludeCycle,
              ProblemKind::UnreadableFile, ProblemKind::HeaderWithoutBracket,
              ProblemKind::DuplicateSection, ProblemKind::MissingBase, ProblemKind::BaseCycle,
              ProblemKind::UnclosedQuote}) {
            for (const char* other : {"too-large", "not-a-file", "no permission", "base_x"}) {
                testing::expectEnglish(
                    problemText({kind, "configs/weapons/w.ltx", line, "wpn_x", other}, describe));
            }
        }
    }
    // 1, 2, 5, 11, 21 and 22: each Russian form of a count.
    const std::size_t counts[] = {1, 2, 5, 11, 21, 22};
    for (const std::size_t count : counts) {
        // system.ltx repeats the header [dup] count times, so the size of the run of duplicate
        // sections follows the count.
        std::string system = ltx({"#include \"w_*.ltx\""});
        for (std::size_t i = 0; i < count; ++i) {
            system += "[dup]\r\n";
        }
        MemoryTree tree({{"configs/system.ltx", system + item("a", "WP_PM")},
                         {"configs/w_b.ltx", item("b", "AMMO")}});
        const Configuration config = readConfiguration(tree, itemReadOptions(Edition::CoP));
        testing::expectEnglish(problemsNote(config, describe, 3));
        for (const bool modPlatform : {false, true}) {
            // The list is filled by hand instead of collected, so every counter can be set to the
            // count under test; names go round the blocks by i % kBlockCount.
            ItemList items;
            for (std::size_t i = 0; i < count; ++i) {
                items.blocks[i % kBlockCount].push_back("x" + std::to_string(i));
            }
            // modPlatform switches rejected and removed between zero and the count; multiplayer is
            // count % 2, 1 for counts 1, 5, 11 and 21; unknownClass is set only for 11, 21 and 22.
            items.rejected = modPlatform ? count : 0;
            items.multiplayer = count % 2;
            items.removed = modPlatform ? 0 : count;
            items.unknownClass = count > 5 ? count : 0;
            testing::expectEnglish(summaryText(config, items));
        }
    }
    // The game's own rules; the mod platforms', with one and with several DLTX files.
    for (const int files : {0, 1, 3}) {
        std::map<std::string, std::string> trees{
            {"configs/system.ltx",
             ltx({files ? "#include \"w_*.ltx\"" : "#include \"w_b.ltx\""}) + item("a", "WP_PM")},
            {"configs/w_b.ltx", item("b", "AMMO")}};
        for (int i = 0; i < files; ++i) {
            trees["configs/mod_system_" + std::to_string(i) + ".ltx"] = ltx({"![a]", "cost = 1"});
        }
        MemoryTree tree(trees);
        const Configuration config = readConfiguration(tree, itemReadOptions(Edition::CoP));
        EXPECT_EQ(config.rules() == Rules::ModPlatform, files != 0);
        testing::expectEnglish(summaryText(config, collectItems(config)));
    }
    testing::expectEnglish(noRootText("D:\\game\\gamedata", "config"));
}

} // namespace
} // namespace kormalt::gameconfig
