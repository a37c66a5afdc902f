// Every text an unpack run ends with, in English: each way a run ends, the failures with each
// kind of reason (the converter's own first error line among them, which it writes in English
// in either language), and the texts of the folder before a run.

#include "gamefind/game_finder.hpp"
#include "support/english.hpp"
#include "unpack/messages.hpp"

#include <gtest/gtest.h>

namespace kormalt::unpack {
namespace {

using kormalt::testing::expectEnglish;

TEST(UnpackMessagesInEnglish, EveryEndAndEveryReason) {
    const std::filesystem::path folder = "/games/Call of Pripyat/resources";
    UnpackOutcome done;
    done.folder = folder;
    done.workList = {"configs.db", "resources.db0", "resources.db1", "resources.db2"};
    for (const RunEnd end :
         {RunEnd::Finished, RunEnd::Cancelled, RunEnd::FolderBusy, RunEnd::NoConverter}) {
        UnpackOutcome outcome = done;
        outcome.end = end;
        outcome.converter = folder / "converter.exe";
        expectEnglish(outcomeText(outcome));
        outcome.cutShort = "resources.db1";
        outcome.failed = {"resources.db0", "resources.db1", "resources.db2"};
        outcome.failureReasons = {
            "error: /games/resources.db0: chunk 1 at offset 0 claims 8 bytes, but only 2 follow",
            cutShortReason(-1073741510), exitStatusReason(2)};
        expectEnglish(outcomeText(outcome));
    }
    // A run on an Enhanced Edition's folder says which edition it is.
    for (const EditionInfo& info : kEditions) {
        expectEnglish(gamefind::enhancedArchivesText(info.edition, folder));
        expectEnglish(noArchivesText(info.edition));
    }
    expectEnglish(converterNamesTakenText(folder, "converter.exe", "converter-99.exe"));
    expectEnglish(std::string(kNoFolderText));
    EXPECT_EQ(expectEnglish(finishedText(done)), "Done!!!");
}

} // namespace
} // namespace kormalt::unpack
