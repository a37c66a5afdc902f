// The configuration reader on small trees of our own: the engine's line rules per edition, the
// include closure, bases, the mod platforms' pattern includes and DLTX, and what would stop the
// game.

#include "gameconfig/configuration.hpp"
#include "gameconfig/memory_tree.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kormalt::gameconfig {
namespace {

using testing::ltx;
using testing::MemoryTree;

// The keys the tests look at: k (index 0), list (1), other (2).
Configuration readTree(const MemoryTree& tree, Edition edition = Edition::CoP) {
    ReadOptions options;
    options.edition = edition;
    options.keys = {"k", "list", "other"};
    return readConfiguration(tree, options);
}

// The value of a key as text; "-" when the section has no such key, "?" when there is no section,
// a "x" in front of a removed section's value.
std::string value(const Configuration& config, std::string_view section, std::size_t key = 0) {
    const Configuration::Section* found = config.find(section);
    if (!found) {
        return "?";
    }
    const auto v = config.value(*found, key);
    return std::string(found->removed ? "x" : "") + (v ? std::string(*v) : "-");
}

std::vector<ProblemKind> kinds(const Configuration& config) {
    std::vector<ProblemKind> out;
    for (const Problem& p : config.problems()) {
        out.push_back(p.kind);
    }
    return out;
}

std::vector<std::string> sectionNames(const Configuration& config) {
    std::vector<std::string> out;
    for (const auto& s : config.sections()) {
        out.push_back(s.name);
    }
    return out;
}

// --- The stock engine's line rules -----------------------------------------------------------

struct LineCase {
    const char* what;
    const char* line; // a line of section [s]
    Edition edition;
    const char* expected; // the value of k
};

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, ValueOfK) {
    const LineCase& c = GetParam();
    MemoryTree tree({{"configs/system.ltx", ltx({"[s]", c.line})},
                     {"config/system.ltx", ltx({"[s]", c.line})}});
    const Configuration config = readTree(tree, c.edition);
    EXPECT_EQ(value(config, "s"), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        LineCase{"blanks outside quotes go", "k = a b\tc", Edition::CoP, "abc"},
        LineCase{"blanks inside quotes stay, quotes too", "k = \"a b\"", Edition::CoP, "\"a b\""},
        LineCase{"a comment after the value", "k = a ; note", Edition::CoP, "a"},
        LineCase{"// starts a comment", "k = a // note", Edition::CoP, "a"},
        LineCase{"a single / is text, and hides a later //", "k = a/b//c", Edition::CoP, "a/b//c"},
        LineCase{"CS and CoP keep ; inside the first quotes", "k = \"a;b\"", Edition::CS,
                 "\"a;b\""},
        LineCase{"SoC cuts there", "k = \"a;b\"", Edition::SoC, "\"a"},
        LineCase{"a key without =", "k", Edition::CoP, ""},
        LineCase{"the key is case-sensitive", "K = 1", Edition::CoP, "-"},
        LineCase{"the whole line commented", "; k = 1", Edition::CoP, "-"}));

TEST(LineRules, QuotedValuesRunAcrossLinesInCsAndCoPOnly) {
    const std::string text = ltx({"[s]", "k = \"one", "[not_a_section]", "two\"", "other = 1"});
    for (Edition edition : {Edition::CS, Edition::CoP}) {
        MemoryTree tree({{"configs/system.ltx", text}});
        const Configuration config = readTree(tree, edition);
        EXPECT_EQ(value(config, "s"), "\"one\r\n[not_a_section]\r\ntwo\"");
        EXPECT_EQ(value(config, "s", 2), "1");
        EXPECT_EQ(config.find("not_a_section"), nullptr);
    }
    MemoryTree soc({{"config/system.ltx", text}});
    const Configuration config = readTree(soc, Edition::SoC);
    EXPECT_EQ(value(config, "s"), "\"one");
    EXPECT_NE(config.find("not_a_section"), nullptr);
}

TEST(LineRules, AQuoteLeftOpenToTheEndStopsTheGame) {
    MemoryTree tree({{"configs/system.ltx", ltx({"[s]", "k = \"open", "other = 1"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(kinds(config), std::vector<ProblemKind>{ProblemKind::UnclosedQuote});
    EXPECT_EQ(config.problems()[0].line, 2u); // the key's line
}

TEST(SectionRules, NamesHeadersBasesAndDuplicateKeys) {
    MemoryTree tree(
        {{"configs/system.ltx",
          ltx({"k = before any section", "[Base_One]", "k = 1", "list = a", "[base2]", "k = 2",
               "[child]:base_one, BASE2", "[own]:base2", "k = 3", "k = 4", "[spaced] : base2",
               "  [indented]  ; comment", "k = 5", "[first]:base2", "k ="})}});
    const Configuration config = readTree(tree);
    EXPECT_TRUE(config.problems().empty());
    EXPECT_EQ(value(config, "base_one"), "1");
    EXPECT_EQ(value(config, "child"), "2");    // the last listed base wins
    EXPECT_EQ(value(config, "child", 1), "a"); // keys of every base come along
    EXPECT_EQ(value(config, "own"), "4");      // own keys win; the last duplicate key wins
    EXPECT_EQ(value(config, "spaced"), "-");   // "] :" is no base list
    EXPECT_EQ(value(config, "indented"), "5");
    EXPECT_EQ(value(config, "first"), ""); // an empty own value beats the base's
}

TEST(SectionRules, StockBasesMustBeDefinedBefore) {
    MemoryTree tree({{"configs/system.ltx",
                      ltx({"[user]:later", "k = own", "[later]", "other = 1", "[self]:self"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(config.rules(), Rules::Stock);
    EXPECT_EQ(kinds(config),
              (std::vector<ProblemKind>{ProblemKind::MissingBase, ProblemKind::MissingBase}));
    EXPECT_EQ(config.problems()[0].name, "user");
    EXPECT_EQ(config.problems()[0].other, "later");
    EXPECT_EQ(config.problems()[0].line, 1u);
    EXPECT_EQ(value(config, "user"), "own"); // what could be read is kept
}

TEST(Includes, RelativeToTheIncludingFileAndCaseBlind) {
    MemoryTree tree({
        {"configs/system.ltx",
         ltx({"#include \"Weapons\\WEAPONS.ltx\" ; trailing text", ";#include \"missing.ltx\"",
              "; #include \"missing.ltx\"", "[root]", "k = r"})},
        {"configs/weapons/weapons.ltx",
         ltx({"#include \"w_a.ltx\"", "#include \"sub/w_b.ltx\"", "[in_weapons]", "k = w"})},
        {"configs/weapons/w_a.ltx", ltx({"[wpn_a]", "k = a"})},
        {"configs/weapons/sub/w_b.ltx", ltx({"[wpn_b]", "k = b"})},
        {"configs/w_a.ltx", ltx({"[wrong_folder]"})},
    });
    const Configuration config = readTree(tree);
    EXPECT_TRUE(config.problems().empty());
    EXPECT_EQ(sectionNames(config),
              (std::vector<std::string>{"wpn_a", "wpn_b", "in_weapons", "root"}));
    EXPECT_EQ(config.files().size(), 4u);
}

TEST(Includes, KeysAfterAnIncludeStayWithTheOuterSection) {
    MemoryTree tree({{"configs/system.ltx", ltx({"[outer]", "#include \"inner.ltx\"", "k = o"})},
                     {"configs/inner.ltx", ltx({"[inner]", "k = i"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(value(config, "outer"), "o");
    EXPECT_EQ(value(config, "inner"), "i");
}

// --- What stops the game ---------------------------------------------------------------------

TEST(Fatal, EachProblemIsNamedByFileAndLineAndReadingGoesOn) {
    MemoryTree tree({
        {"configs/system.ltx",
         ltx({"#include \"nothere.ltx\"", "#include \"loop_a.ltx\"", "#include \"items.ltx\"",
              "#include noquotes.ltx", "[kept]", "k = 1"})},
        {"configs/loop_a.ltx", ltx({"#include \"loop_b.ltx\"", "[in_a]"})},
        {"configs/loop_b.ltx", ltx({"#include \"LOOP_A.ltx\"", "[in_b]"})},
        {"configs/items.ltx", ltx({"[dup]", "k = first", "[broken", "k = lost", "[dup]",
                                   "k = second", "[after]", "k = 2"})},
    });
    const Configuration config = readTree(tree);
    ASSERT_EQ(config.problems().size(), 5u);
    const std::vector<std::tuple<ProblemKind, std::string, std::size_t>> expected{
        {ProblemKind::MissingInclude, "configs/system.ltx", 1},
        {ProblemKind::IncludeCycle, "configs/loop_b.ltx", 1},
        {ProblemKind::HeaderWithoutBracket, "configs/items.ltx", 3},
        {ProblemKind::MissingInclude, "configs/system.ltx", 4},
        {ProblemKind::DuplicateSection, "configs/items.ltx", 5},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(config.problems()[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(config.problems()[i].file, std::get<1>(expected[i])) << i;
        EXPECT_EQ(config.problems()[i].line, std::get<2>(expected[i])) << i;
    }
    EXPECT_EQ(value(config, "dup"), "first");
    EXPECT_EQ(value(config, "after"), "2");
    EXPECT_EQ(value(config, "kept"), "1");
    EXPECT_NE(config.find("in_a"), nullptr);
    EXPECT_NE(config.find("in_b"), nullptr);
}

TEST(Fatal, IncludesCannotLeaveTheTree) {
    MemoryTree tree({{"configs/system.ltx", ltx({"#include \"..\\..\\..\\outside.ltx\"", "[s]"})},
                     {"outside.ltx", ltx({"[outside]"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(kinds(config), std::vector<ProblemKind>{ProblemKind::MissingInclude});
    EXPECT_EQ(config.find("outside"), nullptr);
}

TEST(Fatal, NoSystemLtx) {
    MemoryTree tree({{"configs/other.ltx", ltx({"[s]"})}});
    const Configuration config = readTree(tree);
    EXPECT_FALSE(config.rootFound());
    EXPECT_EQ(kinds(config), std::vector<ProblemKind>{ProblemKind::MissingRoot});
    EXPECT_TRUE(config.sections().empty());
}

// --- Pattern includes --------------------------------------------------------------------------

TEST(Patterns, GlobRules) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    for (const Case& c :
         {Case{"w_ak.ltx", "w_*.ltx", true}, Case{"W_AK.LTX", "w_*.ltx", true},
          Case{"x_w_ak.ltx", "w_*.ltx", false}, Case{"w_.ltx", "w_*.ltx", true},
          Case{"w_a.ltx", "w_?.ltx", true}, Case{"w_ab.ltx", "w_?.ltx", false},
          Case{"w_a.ltx.bak", "w_*.ltx", false}, Case{"w_ak.ltx", "sub\\w_*.ltx", false}}) {
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(Patterns, OrderRecursionFolderPartAndTheirIncludes) {
    MemoryTree tree({
        {"configs/system.ltx", ltx({"#include \"items\\items.ltx\"", "[root]"})},
        {"configs/items/items.ltx",
         ltx({"#include \"w_*.ltx\"", "#include \"sub\\o_*.ltx\"", "[items_own]"})},
        {"configs/items/w_b.ltx", ltx({"[from_w_b]"})},
        {"configs/items/W_A.ltx", ltx({"[from_w_a]"})},
        {"configs/items/sub/w_c.ltx", ltx({"#include \"helper.ltx\"", "[from_sub_w_c]"})},
        {"configs/items/sub_w_d.ltx", ltx({"[not_matched]"})},
        {"configs/items/sub/o_e.ltx", ltx({"[not_matched_either]"})},
        // A file that a pattern found in a subfolder looks its includes up in the pattern's
        // folder, as the engine does.
        {"configs/items/helper.ltx", ltx({"[helper_of_pattern_folder]"})},
        {"configs/items/sub/helper.ltx", ltx({"[helper_of_own_folder]"})},
    });
    const Configuration config = readTree(tree);
    EXPECT_EQ(config.rules(), Rules::ModPlatform);
    EXPECT_TRUE(config.problems().empty());
    // Ascending by the engine's small-letter paths, '\' between folders ('\' sorts before 'w').
    EXPECT_EQ(sectionNames(config),
              (std::vector<std::string>{"helper_of_pattern_folder", "from_sub_w_c", "from_w_a",
                                        "from_w_b", "items_own", "root"}));
}

// --- DLTX ----------------------------------------------------------------------------------------

TEST(Dltx, EachOperatorAndTheTwoPassResolution) {
    MemoryTree tree({
        {"configs/system.ltx",
         ltx({"[user]:base_after", "[base_after]", "k = from_base", "list = a, b, c", "[plain]",
              "k = own", "other = keep", "[child_of_removed]:to_remove", "[to_remove]", "k = gone",
              "[base_p]", "k = from_p", "[base_q]", "k = from_q", "other = q",
              "[two_bases]:base_p, base_q", "[del_key]:base_p", "k = own_value"})},
        {"configs/mod_system_a.ltx",
         ltx({"![plain]", "k = first_mod", "![never_defined]", "k = dropped", "@[created]",
              "k = made", "![two_bases]:!base_q", "![del_key]", "!k", "!![to_remove]",
              "![base_after]", ">list = d, e", "<list = b"})},
        {"configs/mod_system_b.ltx", ltx({"![plain]", "k = second_mod", "![user]:base_p"})},
    });
    const Configuration config = readTree(tree);
    EXPECT_EQ(config.rules(), Rules::ModPlatform);
    EXPECT_TRUE(config.problems().empty());
    EXPECT_EQ(config.modFiles(),
              (std::vector<std::string>{"configs/mod_system_a.ltx", "configs/mod_system_b.ltx"}));
    EXPECT_EQ(value(config, "user"), "from_p");      // a base defined after its user; then
                                                     // a mod appended another, the last wins
    EXPECT_EQ(value(config, "user", 1), "a,c,d,e");  // via base_after's edited list
    EXPECT_EQ(value(config, "plain"), "second_mod"); // the later mod file wins per key
    EXPECT_EQ(value(config, "plain", 2), "keep");    // keys no mod names stay
    EXPECT_EQ(value(config, "never_defined"), "?");  // an override of nothing is dropped
    EXPECT_EQ(config.droppedOverrides(), 1u);
    EXPECT_EQ(value(config, "created"), "made");     // @[ creates
    EXPECT_EQ(value(config, "two_bases"), "from_p"); // base_q removed from the list
    EXPECT_EQ(value(config, "two_bases", 2), "-");
    EXPECT_EQ(value(config, "del_key"), "from_p");        // !k: the base's value shows through
    EXPECT_EQ(value(config, "to_remove"), "xgone");       // removed after resolution ...
    EXPECT_EQ(value(config, "child_of_removed"), "gone"); // ... its child keeps what it copied
    EXPECT_EQ(value(config, "base_after", 1), "a,c,d,e");
}

TEST(Dltx, ModFilesClaimedByAnotherRootAndADuplicatePlainSection) {
    MemoryTree tree({
        {"configs/system.ltx", ltx({"[s]", "k = root"})},
        {"configs/system_extra.ltx", ltx({"[unrelated]"})},
        {"configs/mod_system_extra_x.ltx", ltx({"![s]", "k = claimed_by_system_extra"})},
        {"configs/mod_system_zz.ltx", ltx({"[s]", "k = second_definition"})},
    });
    const Configuration config = readTree(tree);
    EXPECT_EQ(config.modFiles(), std::vector<std::string>{"configs/mod_system_zz.ltx"});
    EXPECT_EQ(value(config, "s"), "root");
    ASSERT_EQ(kinds(config), std::vector<ProblemKind>{ProblemKind::DuplicateSection});
    EXPECT_EQ(config.problems()[0].file, "configs/mod_system_zz.ltx");
    EXPECT_EQ(config.find("unrelated"), nullptr); // system_extra.ltx is its own root
}

TEST(Dltx, MissingBaseAndCycleAreFatal) {
    MemoryTree tree({{"configs/system.ltx",
                      ltx({"#include \"w_*.ltx\"", "[a]:b", "[b]:a", "[c]:nowhere", "k = 1"})}});
    const Configuration config = readTree(tree);
    const auto found = kinds(config);
    EXPECT_NE(std::find(found.begin(), found.end(), ProblemKind::BaseCycle), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), ProblemKind::MissingBase), found.end());
    EXPECT_EQ(value(config, "c"), "1");
}

TEST(Dltx, StockTreesReadDltxLinesAsPlainKeyLines) {
    // Without a pattern include or a mod file the stock engine reads "![x]" as a key line of the
    // section before it, so the key after it belongs to [s].
    MemoryTree tree({{"configs/system.ltx", ltx({"[s]", "k = 1", "![x]", "k = 2", "!k"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(config.rules(), Rules::Stock);
    EXPECT_EQ(value(config, "s"), "2");
    EXPECT_EQ(config.find("x"), nullptr);
}

TEST(Reading, EachFileIsReadOnce) {
    MemoryTree tree({{"configs/system.ltx", ltx({"#include \"a.ltx\"", "#include \"b*.ltx\""})},
                     {"configs/a.ltx", ltx({"[a]"})},
                     {"configs/b1.ltx", ltx({"[b1]"})},
                     {"configs/b2.ltx", ltx({"[b2]"})}});
    const Configuration config = readTree(tree);
    EXPECT_EQ(tree.reads, 4u);
    std::uint64_t bytes = 0;
    for (const char* path :
         {"configs/system.ltx", "configs/a.ltx", "configs/b1.ltx", "configs/b2.ltx"}) {
        bytes += tree.read(path, 1000).bytes.size();
    }
    EXPECT_EQ(config.bytesRead(), bytes);
}

} // namespace
} // namespace kormalt::gameconfig
