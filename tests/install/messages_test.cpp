// Every text an install or an uninstall ends with, in English: each problem of the typed outcome
// with the details it carries, the causes of the file errors in them, the reasons of a damaged
// install record as the reader gives them, the lists a removal leaves, the questions and the
// titles. A Russian letter left over, or a part the catalogue has no English for, fails.

#include "gamefind/messages.hpp"
#include "i18n/catalogue.hpp"
#include "install/game_install.hpp"
#include "install/install_record.hpp"
#include "install/messages.hpp"
#include "platform/detail/file_work.hpp"
#include "platform/platform.hpp"
#include "support/english.hpp"

#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
namespace i18n = kormalt::i18n;
namespace platform = kormalt::platform;
using namespace kormalt::install;
using kormalt::Edition;
using kormalt::testing::expectEnglish;
using platform::FileFault;
using platform::FileOperation;

namespace {

fs::path path(const char* utf8) {
    return platform::pathFromUtf8(utf8);
}

const fs::path kGame = path("/games/Call of Pripyat");
const fs::path kFile = path("/games/Call of Pripyat/gamedata/scripts/ui_main_menu.script");
const fs::path kRecord =
    path("/games/Call of Pripyat/kormalt-backup/2024-05-01 10-00-00/manifest.txt");

constexpr FileFault kFaults[] = {
    FileFault::Other,        FileFault::NotFound,
    FileFault::NoPermission, FileFault::ReadOnlyFileSystem,
    FileFault::NotAFolder,   FileFault::IsAFolder,
    FileFault::IsAPipe,      FileFault::IsADevice,
    FileFault::IsASocket,    FileFault::IsALink,
    FileFault::NameTooLong,  FileFault::NoSpace,
    FileFault::InUse,        FileFault::AlreadyExists,
    FileFault::TooLarge,
};
constexpr FileOperation kOperations[] = {FileOperation::Read, FileOperation::Write,
                                         FileOperation::Remove, FileOperation::Lock};
constexpr Obstacle::Kind kObstacles[] = {Obstacle::Kind::Link, Obstacle::Kind::NotAFolder,
                                         Obstacle::Kind::NotAFile};

platform::FileError fileError(FileOperation operation, FileFault fault) {
    return platform::detail::makeFileError(operation, kFile, fault, 0, 64u << 20);
}

// A report of `job` that ended with `outcome` for `problem`, every detail a problem may name
// filled in.
Report report(Job job, Outcome outcome, Problem problem = Problem::None) {
    Report r;
    r.job = job;
    r.outcome = outcome;
    r.problem = problem;
    r.edition = Edition::CoP;
    r.gameFolder = kGame;
    r.backupFolder = kRecord.parent_path();
    r.source = path("/builds/out/gamedata");
    r.builtFor = Edition::SoC;
    r.path = kFile;
    r.recordFile = kRecord;
    r.obstacle = Obstacle{kFile, Obstacle::Kind::Link};
    r.error = fileError(FileOperation::Write, FileFault::NoSpace);
    r.written = {"gamedata/scripts/spawn_list.ltx", "gamedata/scripts/ui_cheat_main.script"};
    return r;
}

// The damaged records the reader meets, one for each reason it gives.
std::vector<std::string> damagedRecordReasons() {
    InstallRecord record;
    record.edition = Edition::CoP;
    record.sequence = 3;
    record.files.push_back({"gamedata/scripts/spawn_list.ltx", std::string(64, 'a'), std::nullopt});
    const std::string good = formatRecord(record);
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string texts[] = {
        "",
        good.substr(0, good.size() - 1),
        "something else\n",
        header + "edition\txx\n",
        header + "edition\tcop\nsequence\tmany\n",
        header + "folder\t../outside\n",
        header + "file\t" + std::string(64, 'a') + "\t-\t../x.ltx\n",
        header + "file\tabc\t-\tgamedata/x.ltx\n",
        header + "what is this\n",
        header + "edition\tcop\n",
    };
    std::vector<std::string> reasons;
    for (const std::string& text : texts) {
        const RecordRead read = parseRecord(text);
        EXPECT_FALSE(read.record) << text;
        reasons.push_back(read.error);
    }
    // Each reason of its own: no two texts above end the same way.
    EXPECT_EQ(std::set<std::string>(reasons.begin(), reasons.end()).size(), reasons.size());
    return reasons;
}

// The reports one problem ends a run with, in the forms its details take.
std::vector<Report> reportsOf(Problem problem) {
    std::vector<Report> out;
    const auto each = [&](Job job, Outcome outcome) {
        out.push_back(report(job, outcome, problem));
        return &out.back();
    };
    const auto withEveryFault = [&](Job job, Outcome outcome, FileOperation operation) {
        for (const FileFault fault : kFaults) {
            each(job, outcome)->error = fileError(operation, fault);
        }
    };
    const auto withEveryObstacle = [&](Job job, Outcome outcome) {
        for (const Obstacle::Kind kind : kObstacles) {
            each(job, outcome)->obstacle = Obstacle{kFile, kind};
        }
    };
    switch (problem) {
    case Problem::None:
        each(Job::Install, Outcome::Done)->backedUp = {"gamedata/scripts/ui_main_menu.script"};
        each(Job::Install, Outcome::Done)->intoEnhancedEdition = true;
        each(Job::Install, Outcome::Done);
        each(Job::Uninstall, Outcome::NothingToUndo);
        for (const Job job : {Job::Install, Job::Uninstall}) {
            each(job, Outcome::AwaitsConfirmation);
            for (const auto by :
                 {kormalt::gamefind::FoundBy::Installer, kormalt::gamefind::FoundBy::Steam,
                  kormalt::gamefind::FoundBy::Gog}) {
                each(job, Outcome::AwaitsConfirmation)->gameFoundWhere =
                    kormalt::gamefind::whereFoundText(by, "HKLM\\SOFTWARE\\GSC");
            }
        }
        break;
    case Problem::NoFolderChosen:
    case Problem::AnsweredNo:
        each(Job::Install, Outcome::Cancelled);
        each(Job::Uninstall, Outcome::Cancelled);
        break;
    case Problem::BuildOfOtherEdition:
    case Problem::NoSpawnList:
    case Problem::BuildInGame:
    case Problem::BackupRootNotFolder:
    case Problem::BackupFolderNotMade:
    case Problem::SequenceExhausted:
    case Problem::EnhancedEdition:
        each(Job::Install, Outcome::Refused);
        break;
    case Problem::BuildEntryNotAFile:
    case Problem::TargetBlocked:
        withEveryObstacle(Job::Install, Outcome::Refused);
        break;
    case Problem::RecordLeadsAstray:
        withEveryObstacle(Job::Uninstall, Outcome::Refused);
        break;
    case Problem::BuildFileUnreadable:
    case Problem::GameFileUnreadable:
    case Problem::BackupRootNotMade:
        withEveryFault(Job::Install, Outcome::Refused, FileOperation::Read);
        break;
    case Problem::NotAGame:
        for (const kormalt::EditionInfo& info : kormalt::kEditions) {
            for (const auto missing :
                 {kormalt::gamefind::NotGame::NoFolder, kormalt::gamefind::NotGame::NoFsgame,
                  kormalt::gamefind::NotGame::NoArchiveFolder,
                  kormalt::gamefind::NotGame::NoArchives}) {
                if (missing == kormalt::gamefind::NotGame::NoArchiveFolder &&
                    info.location.archiveFolder.empty()) {
                    continue; // SoC's archives lie in the game folder itself
                }
                Report* r = each(Job::Install, Outcome::Refused);
                r->edition = info.edition;
                r->detail = kormalt::gamefind::notGameText(info.edition, missing);
            }
        }
        break;
    case Problem::Busy:
    case Problem::BackupsUnlisted:
        each(Job::Install, Outcome::Refused);
        each(Job::Uninstall, Outcome::Refused);
        break;
    case Problem::LockFailed:
        withEveryFault(Job::Install, Outcome::Refused, FileOperation::Lock);
        withEveryFault(Job::Uninstall, Outcome::Refused, FileOperation::Lock);
        break;
    case Problem::RecordUnreadable:
        withEveryFault(Job::Uninstall, Outcome::Refused, FileOperation::Read);
        withEveryFault(Job::Install, Outcome::Refused, FileOperation::Read);
        for (const Job job : {Job::Install, Job::Uninstall}) {
            Report* link = each(job, Outcome::Refused);
            link->error.reset();
            link->detail = "это ссылка"; // the record is a link (game_install.cpp)
        }
        break;
    case Problem::RecordDamaged:
        for (const std::string& reason : damagedRecordReasons()) {
            each(Job::Install, Outcome::Refused)->detail = reason;
            each(Job::Uninstall, Outcome::Refused)->detail = reason;
        }
        break;
    case Problem::WriteFailed:
        withEveryFault(Job::Install, Outcome::Failed, FileOperation::Write);
        each(Job::Install, Outcome::Failed)->notUndone = {kFile, kRecord};
        break;
    case Problem::CopyNotTheSaved:
    case Problem::FileNotRemoved:
    case Problem::RecordNotRemoved:
        // Each cause the system may give, the advice for the ones a player can do something
        // about among them; and none at all.
        withEveryFault(Job::Uninstall, Outcome::Failed, FileOperation::Remove);
        each(Job::Uninstall, Outcome::Failed)->error.reset();
        break;
    case Problem::UninstallStopped:
        withEveryFault(Job::Uninstall, Outcome::Failed, FileOperation::Remove);
        break;
    }
    return out;
}

// What a removal that is done says: the files it left, with and without the game's file kept
// before them, one and several.
std::vector<Report> doneRemovals() {
    std::vector<Report> out;
    const std::vector<std::string> one{"gamedata/scripts/a.script"};
    const std::vector<std::string> three{"gamedata/scripts/a.script", "gamedata/scripts/b.script",
                                         "gamedata/scripts/c.script"};
    for (const auto* changed : {&one, &three}) {
        for (const auto* withoutCopy : {&one, &three}) {
            for (const bool keptFirst : {false, true}) {
                for (const bool keptLast : {false, true}) {
                    Report r = report(Job::Uninstall, Outcome::Done);
                    r.restored = {"gamedata/scripts/ui_main_menu.script"};
                    r.removed = three;
                    r.leftChanged = *changed;
                    if (keptFirst) {
                        r.keptCopies.emplace_back(changed->front(), kRecord.parent_path() / "a");
                    }
                    if (keptLast) {
                        r.keptCopies.emplace_back(changed->back(), kRecord.parent_path() / "c");
                    }
                    out.push_back(r);
                    r.leftWithoutCopy = *withoutCopy;
                    out.push_back(r);
                    r.leftChanged.clear();
                    out.push_back(r);
                }
            }
        }
    }
    return out;
}

std::string english(const std::string& russian) {
    return i18n::translateMessage(russian, i18n::Language::English);
}

} // namespace

TEST(InstallMessagesInEnglish, EveryProblemInEveryFormItTakes) {
    std::size_t messages = 0;
    for (int p = 0; p <= static_cast<int>(Problem::EnhancedEdition); ++p) {
        const std::vector<Report> reports = reportsOf(static_cast<Problem>(p));
        EXPECT_FALSE(reports.empty()) << "problem " << p;
        for (const Report& r : reports) {
            const std::string text = messageOf(r);
            ASSERT_FALSE(text.empty()) << "problem " << p;
            expectEnglish(text);
            ++messages;
        }
    }
    for (const Report& r : doneRemovals()) {
        expectEnglish(messageOf(r));
    }
    EXPECT_GT(messages, 100u);
}

TEST(InstallMessagesInEnglish, TitlesNotesAndTheQuestions) {
    for (const kormalt::EditionInfo& info : kormalt::kEditions) {
        expectEnglish(installFolderTitle(info.edition));
        expectEnglish(uninstallFolderTitle(info.edition));
        expectEnglish(foundNote(
            {kGame, kormalt::gamefind::FoundBy::Steam,
             kormalt::gamefind::whereFoundText(kormalt::gamefind::FoundBy::Steam, "/steam")}));
    }
    expectEnglish(uninstallFolderTitle(std::nullopt));
    expectEnglish(noGameFoundText());
}

// How the English reads where a message is put together from several: each sentence in its
// place, the parts carried over.
TEST(InstallMessagesInEnglish, PutTogetherSentenceBySentence) {
    Report left = report(Job::Uninstall, Outcome::Done);
    left.restored = {"gamedata/a"};
    left.removed = {"gamedata/b", "gamedata/c"};
    left.leftChanged = {"gamedata/x", "gamedata/y"};
    left.keptCopies = {{"gamedata/x", path("/k/x")}};
    left.leftWithoutCopy = {"gamedata/z"};
    const std::string g = platform::pathToUtf8(fs::path(kGame).make_preferred());
    const auto at = [&](const char* relative) {
        return platform::pathToUtf8(fs::path(kGame / relative).make_preferred());
    };
    EXPECT_EQ(english(messageOf(left)),
              "The spawn menu was removed from the game folder \"" + g +
                  "\": game files put back: 1, files deleted: 2. Left as they are, the files "
                  "changed since the install: " +
                  at("gamedata/x") + " (the game's former file is kept: " +
                  platform::pathToUtf8(path("/k/x").make_preferred()) + "); " + at("gamedata/y") +
                  ". Left as they are, the files whose copies of the game's former files are gone "
                  "from the folder kormalt-backup: " +
                  at("gamedata/z") +
                  ". They can be taken from the game's or the mod's own distribution.");

    Report stopped = report(Job::Uninstall, Outcome::Failed, Problem::FileNotRemoved);
    stopped.error = fileError(FileOperation::Remove, FileFault::InUse);
    EXPECT_EQ(english(messageOf(stopped)),
              "The removal from the game folder \"" + g + "\" stopped: the file \"" +
                  platform::pathToUtf8(fs::path(kFile).make_preferred()) +
                  "\" cannot be deleted (another program is using the file). Close the game and "
                  "the programs that hold this file. The install record stays: run the removal "
                  "again.");

    Report damaged = report(Job::Install, Outcome::Refused, Problem::RecordDamaged);
    damaged.detail = parseRecord("x\n").error;
    EXPECT_EQ(english(messageOf(damaged)),
              "In the game folder the install record \"" +
                  platform::pathToUtf8(fs::path(kRecord).make_preferred()) +
                  "\" is damaged (line 1: it is no install record). Nothing was written.");
}
