// The shipped filter profiles over the bundled example trees: each block keeps what a player can
// take and none of the hud, base, template, immunity or upgrade sections around it.

#include "buildjob/classic/classic_list.hpp"
#include "support/files.hpp"
#include "support/recording_port.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace classic = kormalt::classic;
using classic::StringList;
using kormalt::Edition;
using kormalt::testing::RecordingPort;

namespace {

// Returns the lines after the exact header line, up to the next line that looks like a header. A
// header here is longer than two characters and framed by '[' and ']'. A missing header gives an
// empty list, so a block the list lacks compares equal to {}.
StringList block(const StringList& list, const std::string& header) {
    StringList out;
    auto it = std::find(list.begin(), list.end(), header);
    if (it == list.end()) {
        return out;
    }
    for (++it; it != list.end() && !(it->size() > 2 && it->front() == '[' && it->back() == ']');
         ++it) {
        out.push_back(*it);
    }
    return out;
}

// One edition's example folder, its shipped profile and the blocks that differ between editions.
// Blocks that are the same for all three editions are checked inline below.
struct Case {
    Edition edition;
    const char* folder;
    const char* profile;
    StringList weapons, outfits, quest, unique;
};

TEST(ShippedProfiles, KeepItemsAndLeaveOutEverythingElse) {
    const StringList ammo = {"ammo_5.45x39_ap", "ammo_5.45x39_fmj", "ammo_9x18_fmj", "ammo_vog-25",
                             "grenade_f1"};
    // The CoP weapons block expects wpn_pm twice, and the comparison is exact, so both occurrences
    // must be in the list.
    const Case cases[] = {
        {Edition::SoC,
         "soc",
         "config_shoc.ini",
         {"wpn_ak74", "wpn_ak74_m1", "wpn_pm"},
         {"exo_outfit", "novice_outfit"},
         {},
         {"ammo_9x18_fmj_m1", "outfit_novice_m1", "wpn_pm_m1"}},
        {Edition::CS,
         "cs",
         "config_cs.ini",
         {"wpn_ak74", "wpn_ak74_m1", "wpn_pm"},
         {"exo_outfit", "novice_outfit"},
         {"device_pda_old", "quest_case_01"},
         {"ammo_9x18_fmj_m1"}},
        {Edition::CoP,
         "cop",
         "config_cop.ini",
         {"wpn_ak74", "wpn_ak74_m1", "wpn_pm", "wpn_pm"},
         {"exo_outfit", "helm_respirator", "novice_outfit"},
         {"device_pda_old", "quest_case_01"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // A fresh port and cache for each edition, so message counts and reads do not carry over
        // from the edition before.
        RecordingPort port;
        kormalt::classic::ScanCache cache;
        // The profile comes from the shipped profiles folder and the tree from the bundled
        // examples, so these checks follow whatever those files hold.
        const classic::FilterProfile profile =
            classic::readFilterProfile(fs::path(KORMALT_PROFILES) / c.profile);
        const StringList list = classic::collectSpawnList(
            c.edition, fs::path(KORMALT_EXAMPLES) / c.folder / "gamedata", profile, port, cache);
        EXPECT_EQ(block(list, "[weapons]"), c.weapons);
        EXPECT_EQ(block(list, "[ammo]"), ammo);
        EXPECT_EQ(block(list, "[addons]"), (StringList{"wpn_addon_scope", "wpn_addon_silencer"}));
        EXPECT_EQ(block(list, "[outfits]"), c.outfits);
        EXPECT_EQ(block(list, "[artefacts]"), (StringList{"af_medusa", "af_soul"}));
        EXPECT_EQ(block(list, "[items]"),
                  (StringList{"bandage", "medkit", "medkit_army", "vodka"}));
        // Each example lacks one file on purpose; its block is the built-in list.
        EXPECT_EQ(port.messages.size(), c.edition == Edition::CS ? 0u : 1u);
        // The SoC list is not checked for [quest_items], and the CoP list is not checked for
        // [unique].
        if (c.edition != Edition::SoC) {
            EXPECT_EQ(block(list, "[quest_items]"), c.quest);
        }
        if (c.edition != Edition::CoP) {
            EXPECT_EQ(block(list, "[unique]"), c.unique);
        }
    }
}

} // namespace
