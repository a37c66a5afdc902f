// The three games' stock configuration trees, read at test time from the folder the build names
// (KORMALT_STOCK_CONFIGS); the test skips where it is missing. Every inventory item of each game
// is to be listed once, in its block, and nothing the menu core would reject. The expectation is
// worked out here by a reader of its own, simpler than the one under test: a plain walk of the
// include lines, a map of sections with their bases, the menu core's check as its script words it.

#include "gameconfig/items.hpp"
#include "gamefiles/folder_tree.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace kormalt::gameconfig {
namespace {

namespace fs = std::filesystem;

// The environment variable, when set, wins over the folder the build names through the
// KORMALT_STOCK_CONFIGS macro, so the trees can be moved without rebuilding.
fs::path stockFolder() {
    if (const char* env = std::getenv("KORMALT_STOCK_CONFIGS")) {
        return env;
    }
    return KORMALT_STOCK_CONFIGS;
}

// Byte by byte; the cast through unsigned char keeps bytes above 127 from reaching tolower as
// negative values, and non-ASCII letters are left as they are.
std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Trims space, tab, CR and LF at both ends: " a b\r" becomes "a b"; an all-blank string becomes
// empty.
std::string strip(std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// An independent reading: sections, own values of the five keys, bases, and the file.
struct Independent {
    struct Sect {
        std::map<std::string, std::string> own;
        std::vector<std::string> bases;
        std::string file;
    };
    fs::path root; // the configuration folder
    std::map<std::string, Sect> sections;
    std::map<std::string, std::string> groupOfFile; // relative file -> "quest" / "unique"

    // Case-blind lookup, part by part.
    fs::path find(fs::path folder, const std::string& relative) {
        // Splits on backslash, then each part on slash, so "mp\items_mp.ltx" and "mp/items_mp.ltx"
        // walk the same two steps; empty pieces from doubled separators are skipped.
        std::string part;
        std::stringstream parts(relative);
        while (std::getline(parts, part, '\\')) {
            std::stringstream sub(part);
            std::string piece;
            while (std::getline(sub, piece, '/')) {
                if (piece.empty()) {
                    continue;
                }
                bool found = false;
                // Each piece is matched against the folder's entries by lower-cased name, taking
                // the first that matches; no match, or nothing to list, gives an empty path, which
                // the caller treats as not found.
                if (fs::is_directory(folder)) {
                    for (const auto& e : fs::directory_iterator(folder)) {
                        if (lower(e.path().filename().string()) == lower(piece)) {
                            folder = e.path();
                            found = true;
                            break;
                        }
                    }
                }
                if (!found) {
                    return {};
                }
            }
        }
        return folder;
    }

    void read(const fs::path& file, std::string group) {
        // The group is decided by the path below the configuration folder; since group is passed
        // by value, files included from the quest or unique file take its group while other files
        // keep their own.
        const std::string rel = lower(fs::relative(file, root).generic_string());
        if (rel == "misc/quest_items.ltx") {
            group = "quest";
        } else if (rel == "misc/unique_items.ltx") {
            group = "unique";
        }
        groupOfFile[rel] = group;
        std::ifstream in(file, std::ios::binary);
        std::string line;
        Sect* current = nullptr;
        while (std::getline(in, line)) {
            // Anything after a NUL byte is dropped from the line.
            if (const auto nul = line.find('\0'); nul != std::string::npos) {
                line.resize(nul);
            }
            line = strip(line);
            // A comment starts at the first ; or //, whichever comes first; a missing one gives
            // npos and so loses the min.
            const auto semi = line.find(';');
            const auto slashes = line.find("//");
            line = strip(line.substr(0, std::min(semi, slashes)));
            // An include is followed at once, depth first, resolved against the including file's
            // folder; a target that is not found is skipped.
            if (line.rfind("#include", 0) == 0) {
                const auto q1 = line.find('"');
                const auto q2 = line.find('"', q1 + 1);
                const fs::path target = find(file.parent_path(), line.substr(q1 + 1, q2 - q1 - 1));
                if (!target.empty()) {
                    read(target, group);
                }
                continue;
            }
            // A header starts or reopens a section by lower-cased name; reopening points file at
            // the later file and appends any further bases, so "[a]:b, c" gives bases b then c.
            if (!line.empty() && line[0] == '[') {
                const std::string name = lower(line.substr(1, line.find(']') - 1));
                current = &sections[name];
                current->file = rel;
                const auto colon = line.find("]:");
                if (colon != std::string::npos) {
                    std::stringstream list(line.substr(colon + 2));
                    std::string base;
                    while (std::getline(list, base, ',')) {
                        if (!strip(base).empty()) {
                            current->bases.push_back(lower(strip(base)));
                        }
                    }
                }
                continue;
            }
            // Key lines before any header are ignored; every space in the value is dropped, so "v
            // . ogf" reads "v.ogf" and "description =" reads empty; keys keep their case.
            const auto eq = line.find('=');
            if (current && eq != std::string::npos) {
                std::string value;
                for (char c : line.substr(eq + 1)) {
                    if (!std::isspace(static_cast<unsigned char>(c))) {
                        value += c;
                    }
                }
                current->own[strip(line.substr(0, eq))] = value;
            }
        }
    }

    // The own value first, else the bases from last to first, recursing, the first non-empty one
    // winning: with "[a]:b,c" and visual set in both bases, c's is taken. An unknown section is
    // added empty by operator[] and yields "".
    std::string value(const std::string& section, const std::string& key) {
        const Sect& s = sections[section];
        if (auto it = s.own.find(key); it != s.own.end()) {
            return it->second;
        }
        for (auto it = s.bases.rbegin(); it != s.bases.rend(); ++it) {
            if (std::string v = value(*it, key); !v.empty()) {
                return v;
            }
        }
        return {};
    }
};

// The item classes and their blocks, as the facts name them.
const std::map<std::string, std::string> kBlockOfClass = [] {
    // Filled once, when the lambda runs during static initialisation.
    std::map<std::string, std::string> m;
    for (const char* c : {"W_AK74",   "W_BINOC",  "W_BM16",   "W_FORT",  "W_GROZA",  "W_HPSA",
                          "W_KNIFE",  "W_LR300",  "W_PM",     "W_RG6",   "W_RPG7",   "W_SHOTGN",
                          "W_SVD",    "W_SVU",    "W_USP45",  "W_VAL",   "W_VINT",   "W_WALTHR",
                          "WP_AK74",  "WP_ASHTG", "WP_BINOC", "WP_BM16", "WP_GROZA", "WP_HPSA",
                          "WP_KNIFE", "WP_LR300", "WP_PM",    "WP_RG6",  "WP_RPG7",  "WP_SHOTG",
                          "WP_SVD",   "WP_SVU",   "WP_USP45", "WP_VAL",  "WP_VINT",  "WP_WALTH"}) {
        m[c] = "[weapons]";
    }
    for (const char* c : {"AMMO", "A_VOG25", "A_OG7B", "A_M209", "AMMO_S", "S_VOG25", "S_OG7B",
                          "S_M209", "G_F1", "G_RGD5", "G_F1_S", "G_RGD5_S"}) {
        m[c] = "[ammo]";
    }
    for (const char* c : {"W_SCOPE", "W_SILENC", "W_GLAUNC", "WP_SCOPE", "WP_SILEN", "WP_GLAUN"}) {
        m[c] = "[addons]";
    }
    for (const char* c : {"E_STLK", "E_HLMET", "EQU_SCIE", "EQU_STLK", "EQU_MLTR", "EQU_EXO"}) {
        m[c] = "[outfits]";
    }
    for (const char* c : {"ARTEFACT", "SCRPTART", "AF_CTA"}) {
        m[c] = "[artefacts]";
    }
    for (const char* c :
         {"II_BOLT",  "II_MEDKI", "II_BANDG", "II_ANTIR", "II_FOOD",  "II_BOTTL", "II_EXPLO",
          "II_DOC",   "II_ATTCH", "II_BTTCH", "NW_ATTCH", "S_EXPLO",  "S_FOOD",   "S_MEDKI",
          "S_PDA",    "D_SIMDET", "D_ADVANC", "D_ELITE",  "DET_SIMP", "DET_ADVA", "DET_ELIT",
          "DET_SCIE", "D_PDA",    "TORCH_S",  "D_FLARE"}) {
        m[c] = "[items]";
    }
    return m;
}();

std::map<std::string, std::set<std::string>> expectedBlocks(const fs::path& configFolder) {
    Independent reader;
    reader.root = configFolder;
    reader.read(configFolder / "system.ltx", "");
    std::map<std::string, std::set<std::string>> blocks;
    for (const auto& [name, section] : reader.sections) {
        // The class may be inherited through bases; sections of unknown classes and those read
        // from files under mp/ are left out.
        const auto block = kBlockOfClass.find(reader.value(name, "class"));
        if (block == kBlockOfClass.end() || section.file.rfind("mp/", 0) == 0) {
            continue;
        }
        // Lower-cased, so TRUE and On pass; an absent value passes as well.
        const std::string canTake = lower(reader.value(name, "can_take"));
        const bool takes = canTake.empty() || canTake == "true" || canTake == "on" ||
                           canTake == "yes" || canTake == "1";
        if (!takes || reader.value(name, "description").empty() ||
            reader.value(name, "inv_name").empty() || reader.value(name, "visual").empty()) {
            continue;
        }
        const std::string group = reader.groupOfFile[section.file];
        // The quest and unique groups override the block the class gives.
        blocks[group == "quest"    ? "[quest_items]"
               : group == "unique" ? "[unique]"
                                   : block->second]
            .insert(name);
    }
    return blocks;
}

class StockTrees : public ::testing::TestWithParam<std::pair<const char*, Edition>> {};

TEST_P(StockTrees, EveryItemOnceNothingTheMenuRejects) {
    const auto [folder, edition] = GetParam();
    // Each edition's folder under the stock root, "soc", "cs" or "cop", holds its own gamedata.
    const fs::path gamedata = stockFolder() / folder / "gamedata";
    if (!fs::is_directory(gamedata)) {
        GTEST_SKIP() << "no stock configuration at " << gamedata;
    }
    const gamefiles::FolderTree tree(gamedata);
    const Configuration config = readConfiguration(tree, itemReadOptions(edition));
    EXPECT_EQ(config.rules(), Rules::Stock);
    // On failure the message names the file of the first problem.
    EXPECT_TRUE(config.problems().empty()) << config.problems()[0].file;
    const ItemList items = collectItems(config);

    // The expectation comes from the independent reader over the same configuration folder the
    // edition reads.
    const auto expected = expectedBlocks(gamedata / configFolder(edition));
    std::set<std::string> seen;
    std::size_t total = 0;
    for (std::size_t b = 0; b < kBlockCount; ++b) {
        const std::string header(kBlockHeaders[b]);
        const auto& names = items.blocks[b];
        const std::set<std::string> got(names.begin(), names.end());
        // A set smaller than the list means a name is listed twice within the block.
        EXPECT_EQ(got.size(), names.size()) << header << " lists a name twice";
        // A header the reader found nothing for is expected to be empty.
        const auto want = expected.count(header) ? expected.at(header) : std::set<std::string>{};
        EXPECT_EQ(got, want) << header;
        for (const auto& n : names) {
            EXPECT_TRUE(seen.insert(n).second) << n << " in two blocks";
        }
        total += names.size();
    }
    // The lower bound fails the test when both readers agree on a nearly empty tree, for instance
    // a folder with the wrong contents.
    EXPECT_GT(total, 150u);
}

// The folder string also names each instance, giving test names ending in /soc, /cs and /cop.
INSTANTIATE_TEST_SUITE_P(Editions, StockTrees,
                         ::testing::Values(std::pair{"soc", Edition::SoC},
                                           std::pair{"cs", Edition::CS},
                                           std::pair{"cop", Edition::CoP}),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
} // namespace kormalt::gameconfig
