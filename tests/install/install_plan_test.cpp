// The install and uninstall plans decided from tables of what is on disk: no disk at all.

#include "install/install_plan.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace kormalt;
using namespace kormalt::install;
using Kind = UninstallStep::Kind;

const std::string A(64, 'a'); // what the newer install wrote
const std::string B(64, 'b'); // what the older install wrote
const std::string G(64, 'c'); // the game's own file
const std::string X(64, 'd'); // what the player put there

Entry file(const std::string& sha) {
    return {Entry::Kind::File, sha};
}
const Entry kAbsent{};
const Entry kLink{Entry::Kind::Other, {}};

RecordLook oneFile(const std::string& written, std::optional<std::string> replaced, Entry target,
                   Entry copy) {
    RecordLook look;
    look.record.files.push_back({"gamedata/scripts/x.script", written, std::move(replaced)});
    look.targets.push_back(std::move(target));
    look.copies.push_back(std::move(copy));
    return look;
}

std::vector<Kind> kinds(const UninstallPlan& plan) {
    std::vector<Kind> out;
    for (const auto& step : plan.steps) {
        out.push_back(step.kind);
    }
    return out;
}

TEST(UninstallPlan, OneRecordDecidedByWhatIsThere) {
    const std::vector<std::string> x{"gamedata/scripts/x.script"};
    const std::vector<std::string> none;
    struct Case {
        const char* name;
        RecordLook look;
        std::vector<Kind> steps;
        std::vector<std::string> restored, removed, changed, withoutCopy;
        bool copyKept;
    };
    const Case cases[] = {
        {"added, untouched",
         oneFile(A, std::nullopt, file(A), kAbsent),
         {Kind::RemoveFile, Kind::RemoveRecord},
         none,
         x,
         none,
         none,
         false},
        {"added, changed",
         oneFile(A, std::nullopt, file(X), kAbsent),
         {Kind::RemoveRecord},
         none,
         none,
         x,
         none,
         false},
        {"added, now a link",
         oneFile(A, std::nullopt, kLink, kAbsent),
         {Kind::RemoveRecord},
         none,
         none,
         x,
         none,
         false},
        {"added, gone",
         oneFile(A, std::nullopt, kAbsent, kAbsent),
         {Kind::RemoveRecord},
         none,
         none,
         none,
         none,
         false},
        {"replaced, untouched",
         oneFile(A, G, file(A), file(G)),
         {Kind::Restore, Kind::RemoveRecord},
         x,
         none,
         none,
         none,
         false},
        {"replaced, copy deleted",
         oneFile(A, G, file(A), kAbsent),
         {Kind::RemoveRecord},
         none,
         none,
         none,
         x,
         false},
        {"replaced, copy changed",
         oneFile(A, G, file(A), file(X)),
         {Kind::RemoveRecord},
         none,
         none,
         none,
         x,
         false},
        {"replaced, copy now a link",
         oneFile(A, G, file(A), kLink),
         {Kind::RemoveRecord},
         none,
         none,
         none,
         x,
         false},
        {"replaced, put back already",
         oneFile(A, G, file(G), file(G)),
         {Kind::RemoveCopy, Kind::RemoveRecord},
         none,
         none,
         none,
         none,
         false},
        {"replaced, put back, copy gone",
         oneFile(A, G, file(G), kAbsent),
         {Kind::RemoveRecord},
         none,
         none,
         none,
         none,
         false},
        {"replaced, changed",
         oneFile(A, G, file(X), file(G)),
         {Kind::RemoveRecord},
         none,
         none,
         x,
         none,
         true},
        {"replaced, now a link",
         oneFile(A, G, kLink, file(G)),
         {Kind::RemoveRecord},
         none,
         none,
         x,
         none,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UninstallPlan plan = planUninstall({c.look});
        EXPECT_EQ(kinds(plan), c.steps);
        EXPECT_EQ(plan.restored, c.restored);
        EXPECT_EQ(plan.removed, c.removed);
        EXPECT_EQ(plan.leftChanged, c.changed);
        EXPECT_EQ(plan.leftWithoutCopy, c.withoutCopy);
        EXPECT_EQ(plan.keptCopies.size(), c.copyKept ? 1u : 0u);
    }
}

TEST(UninstallPlan, NewerRecordsAreUndoneFirstAndTheOldestCopyIsTheGamesOwn) {
    // Two installs over the game's file: the newer replaced what the older wrote.
    RecordLook newer = oneFile(A, B, file(A), file(B));
    RecordLook older = oneFile(B, G, file(A), file(G));
    older.record.folders = {"gamedata/scripts"};
    UninstallPlan plan = planUninstall({newer, older});
    EXPECT_EQ(kinds(plan), (std::vector<Kind>{Kind::Restore, Kind::RemoveRecord, Kind::Restore,
                                              Kind::RemoveFolderIfEmpty, Kind::RemoveRecord}));
    EXPECT_EQ(plan.steps[0].expected, A);
    EXPECT_EQ(plan.steps[2].expected, B); // what the first restore put there
    EXPECT_EQ(plan.steps[2].record, 1u);
    EXPECT_EQ(plan.restored, std::vector<std::string>{"gamedata/scripts/x.script"});

    // The player changed it since: the newer copy is the program's own and goes, the older
    // (the game's own file) is kept and named.
    newer.targets[0] = older.targets[0] = file(X);
    plan = planUninstall({newer, older});
    EXPECT_EQ(kinds(plan), (std::vector<Kind>{Kind::RemoveCopy, Kind::RemoveRecord,
                                              Kind::RemoveFolderIfEmpty, Kind::RemoveRecord}));
    EXPECT_EQ(plan.leftChanged, std::vector<std::string>{"gamedata/scripts/x.script"});
    ASSERT_EQ(plan.keptCopies.size(), 1u);
    EXPECT_EQ(plan.keptCopies[0].second, 1u);

    // The newer copy deleted: the file stays as that install wrote it and is named once.
    newer.targets[0] = older.targets[0] = file(A);
    newer.copies[0] = kAbsent;
    plan = planUninstall({newer, older});
    EXPECT_EQ(plan.leftWithoutCopy, std::vector<std::string>{"gamedata/scripts/x.script"});
    EXPECT_TRUE(plan.leftChanged.empty());
    ASSERT_EQ(plan.keptCopies.size(), 1u); // the game's own file, for the player
    EXPECT_EQ(plan.keptCopies[0].second, 1u);
}

TEST(InstallPlan, CopiesWhatIsThereCountsOnAndRefusesWhatItCannot) {
    const std::vector<BuildFile> files{{"gamedata/scripts/a.script", "a", A},
                                       {"gamedata/configs/ui/b.xml", "b", B},
                                       {"gamedata/configs/ui/c.xml", "c", G}};
    std::vector<TargetLook> targets(3);
    targets[0].present = "game's own";
    targets[1].newFolders = {"gamedata/configs", "gamedata/configs/ui"};
    targets[2].newFolders = {"gamedata/configs", "gamedata/configs/ui"};
    InstallPlanned planned = planInstall(Edition::CoP, "/build", files, targets, 41);
    ASSERT_TRUE(planned.plan);
    const InstallPlan& plan = *planned.plan;
    EXPECT_EQ(plan.record.sequence, 42u);
    EXPECT_EQ(plan.record.folders,
              (std::vector<std::string>{"gamedata/configs", "gamedata/configs/ui"}));
    ASSERT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes[0].replaced, std::optional<std::string>("game's own"));
    EXPECT_EQ(plan.record.files[0].replacedSha256, platform::sha256Hex("game's own"));
    EXPECT_FALSE(plan.writes[1].replaced);
    EXPECT_FALSE(plan.record.files[1].replacedSha256);
    EXPECT_EQ(
        planInstall(Edition::CoP, "/build", files, targets, std::nullopt).plan->record.sequence,
        1u);

    planned = planInstall(Edition::CoP, "/build", files, targets,
                          std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(planned.plan);
    EXPECT_EQ(planned.problem, Problem::SequenceExhausted);

    targets[2].obstacle = Obstacle{"/game/gamedata/configs", Obstacle::Kind::Link};
    planned = planInstall(Edition::CoP, "/build", files, targets, 1);
    EXPECT_FALSE(planned.plan);
    EXPECT_EQ(planned.problem, Problem::TargetBlocked);
    EXPECT_EQ(planned.file, 2u);
}

} // namespace
