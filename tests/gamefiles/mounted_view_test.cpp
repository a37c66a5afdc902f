// The game's mounted view over archives made by our own packer and builder: mount order, entry
// points, loose files over archives, and archives that try to read outside themselves.

#include "converter/archive_builder.hpp"
#include "converter/pack.hpp"
#include "gamefiles/fsgame.hpp"
#include "gamefiles/mounted_view.hpp"
#include "support/game_folder.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kormalt::gamefiles {
namespace {

using namespace std::string_view_literals;

using converter::Bytes;
using converter::TableKey;
using converter::testing::ArchiveBuilder;
using converter::testing::bytesOf;
using kormalt::testing::copArchive;
using kormalt::testing::GameFolderBuilder;
using kormalt::testing::kCopFsGame;
using kormalt::testing::TempFolder;

// A read bound of 1 MiB, far above the contents these tests expect to read back, so a TooLarge
// fault from readText points at the view rather than at the bound.
constexpr std::uint64_t kAny = 1 << 20;

// A first-game layout: archives lie directly in the game folder, with no resources or patches
// lines, and the config folder is config/ rather than configs/.
constexpr std::string_view kSocFsGame = "$app_data_root$ = false| false| $fs_root$| _appdata_\\\r\n"
                                        "$arch_dir$ = false| false| $fs_root$\r\n"
                                        "$game_data$ = false| true| $fs_root$| gamedata\\\r\n"
                                        "$game_config$ = true| false| $game_data$| config\\\r\n";

void writeArchive(const TempFolder& game, const std::string& relative, const ArchiveBuilder& b) {
    const Bytes bytes = b.build();
    game.write(relative,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Uses EXPECT rather than ASSERT, so a faulting read reports its detail and returns its bytes, and
// the caller's comparison fails as well.
std::string readText(const MountedView& view, std::string_view path) {
    const ReadOutcome out = view.read(path, kAny);
    EXPECT_EQ(out.fault, ReadFault::None) << path << ": " << out.detail;
    return out.bytes;
}

std::vector<std::string> shownNames(const MountedView& view) {
    std::vector<std::string> names;
    for (const MountedArchive& a : view.archives()) {
        names.push_back(a.shownName);
    }
    return names;
}

TEST(FsGame, LinesResolveThroughEarlierAliasesAndStayInsideTheGame) {
    // The sv suffix keeps the embedded \0 in the text; a plain const char* would end the input at
    // that byte and drop the last two lines.
    const FsGame fs = parseFsGame("; comment\n"
                                  "$game_data$ = false| true| $fs_root$| GameData\\\n"
                                  "$game_config$ = true| false| $game_data$| configs\\\n"
                                  "$bad$ = false| false| $fs_root$| ..\\outside\\\n"
                                  "$orphan$ = false| false| $nowhere$| x\\\n"
                                  "$short$ = false| false\n"
                                  "$game_data$ = false| true| $fs_root$| other\\\n"
                                  "$nul$ = true| false| $fs_root$| a\0b\\\n"
                                  "$tab$ = true| false| $fs_root$| a\tb\\\n"sv);
    // Only the first $game_data$ line and $game_config$ survive; every other line yields a note
    // instead.
    ASSERT_EQ(fs.lines.size(), 2u);
    EXPECT_EQ(fs.gamedataFolder(), "gamedata/");
    // Aliases are matched without regard to case, and $game_config$ resolves through the
    // $game_data$ line above it.
    EXPECT_EQ(fs.folderOf("$GAME_CONFIG$"), "gamedata/configs/");
    EXPECT_TRUE(fs.lines[1].recurse);
    // outside, orphan, short, repeated, and the two with a control character in the path
    ASSERT_EQ(fs.notes.size(), 6u);
    // Notes follow line order, so index 4 is the note for the line holding the NUL character.
    EXPECT_NE(fs.notes[4].find("управляющий символ (код 0)"), std::string::npos) << fs.notes[4];
}

TEST(MountedView, PatchesBeatResourcesAndLooseFilesBeatBothInTheEnginesOrder) {
    TempFolder game;
    // Made in another order than the engine's, which mounts the patches by their names.
    GameFolderBuilder made;
    made.add("resources/configs.db", "configs/system.ltx", "resources");
    made.add("resources/configs.db", "configs/misc/items.ltx", "items of resources");
    made.add("resources/configs.db", "scripts/ui_main_menu.script", "menu of resources");
    made.add("resources/resources.db0", "textures/a.dds", "dds");
    made.add("localization/localization.db", "configs/text/rus/st.xml", "text");
    made.add("patches/xpatch_02.db", "configs/system.ltx", "patch 2");
    made.add("patches/xpatch_02.db", "scripts/ui_main_menu.script", "menu of the patch");
    made.add("patches/xpatch_01.db", "configs/system.ltx", "patch 1");
    made.add("mp/mp_pool.db", "configs/system.ltx", "multiplayer");
    made.writeGame(game.path());
    // The loose file's name differs in case from the archives' configs/system.ltx and still
    // overrides them.
    game.write("gamedata/configs/System.ltx", "loose");

    MountedView view(planMount(game.path()));
    // The multiplayer pool is not among the mounted archives, and xpatch_01 comes before xpatch_02
    // although it was added after it.
    EXPECT_EQ(shownNames(view),
              (std::vector<std::string>{"resources/configs.db", "resources/resources.db0",
                                        "localization/localization.db", "patches/xpatch_01.db",
                                        "patches/xpatch_02.db"}));
    EXPECT_EQ(readText(view, "configs/system.ltx"), "loose");
    // Backslashes and upper case are both accepted when reading a path.
    EXPECT_EQ(readText(view, "CONFIGS\\SYSTEM.LTX"), "loose");
    EXPECT_EQ(readText(view, "scripts/ui_main_menu.script"), "menu of the patch");
    EXPECT_EQ(readText(view, "configs/misc/items.ltx"), "items of resources");
    EXPECT_EQ(view.looseFiles(), 1u);
    EXPECT_NE(view.describe("scripts/ui_main_menu.script").find("patches/xpatch_02.db"),
              std::string::npos);
    // Three files: system.ltx, misc/items.ltx and text/rus/st.xml from localization.db.
    EXPECT_EQ(view.filesUnder("configs").size(), 3u);
    // Index 4 is xpatch_02.db, which replaces system.ltx and ui_main_menu.script, both placed by
    // earlier archives.
    EXPECT_EQ(view.archives()[4].replaced, 2u);
    EXPECT_NE(view.summary().find("patches/xpatch_02.db"), std::string::npos);

    // A later patch still wins when the patch numbered before it is absent.
    TempFolder game2;
    GameFolderBuilder made2;
    made2.add("resources/configs.db", "configs/system.ltx", "resources");
    made2.add("patches/xpatch_02.db", "configs/system.ltx", "patch 2");
    made2.writeGame(game2.path());
    EXPECT_EQ(readText(MountedView(planMount(game2.path())), "configs/system.ltx"), "patch 2");
}

TEST(MountedView, EntryPointsPlaceTheNamesAndOnesOutsideGamedataAreLeftOut) {
    struct Case {
        std::string entryPoint;
        bool compressedHeader;
        std::string expectedPath; // empty: the archive is left out
    };
    // Entry points that resolve inside gamedata prefix the archive's names with the folder they
    // name: $game_config$ resolves to gamedata/configs/, which gives configs/configs/x.ltx. A bare
    // gamedata works without a trailing backslash. Unknown aliases, folders outside gamedata,
    // climbing paths and drive paths leave the archive out.
    const Case cases[] = {
        {"$fs_root$\\gamedata\\", false, "configs/x.ltx"},
        {"gamedata", false, "configs/x.ltx"},
        {"GAMEDATA\\", true, "configs/x.ltx"},
        {"$game_config$\\", false, "configs/configs/x.ltx"},
        {"$game_data$\\levels\\l01\\", true, "levels/l01/configs/x.ltx"},
        {"$fs_root$\\bin\\", false, ""},
        {"$unknown$\\", false, ""},
        {"$game_data$\\..\\..\\", false, ""},
        {"c:\\gamedata\\", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryPoint);
        TempFolder game;
        game.write("fsgame.ltx", kCopFsGame);
        ArchiveBuilder b = copArchive({{"configs\\x.ltx", "x"}}, c.entryPoint);
        b.compressHeader = c.compressedHeader;
        writeArchive(game, "resources/a.db", b);
        writeArchive(game, "resources/b.db", copArchive({{"configs\\y.ltx", "y"}}));
        MountedView view(planMount(game.path()));
        // A view of the configs alone places the archive's names just as the whole one does.
        MountLimits limits;
        // Given in another case than the stored configs, so the folder limit is expected to ignore
        // case.
        limits.onlyFolders = {"Configs"};
        MountedView configs(planMount(game.path()), limits);
        if (c.expectedPath.empty()) {
            // Only b.db remains mounted, and the left-out archive is reported in a note.
            EXPECT_EQ(view.archives().size(), 1u);
            EXPECT_FALSE(view.notes().empty());
            EXPECT_FALSE(view.find("configs/x.ltx"));
            EXPECT_EQ(configs.archives().size(), 1u);
            // The limited view reports the same notes as the whole one.
            EXPECT_EQ(configs.notes(), view.notes());
        } else {
            EXPECT_EQ(readText(view, c.expectedPath), "x");
            const std::string top = c.expectedPath.substr(0, c.expectedPath.find('/'));
            ASSERT_EQ(configs.archives().size(), 2u);
            // topFolders names the archive's top folder even where the limit excludes it. Example:
            // with the levels\l01 entry point the top is levels, so files is 0 and find fails.
            EXPECT_EQ(configs.archives()[0].topFolders, std::vector<std::string>{top});
            EXPECT_EQ(configs.archives()[0].files, top == "configs" ? 1u : 0u);
            EXPECT_EQ(configs.find(c.expectedPath).has_value(), top == "configs");
        }
    }
}

TEST(MountedView, AViewOfSomeFoldersStillNamesEveryFolderAnArchiveHolds) {
    TempFolder game;
    game.write("fsgame.ltx", kCopFsGame);
    writeArchive(game, "resources/a.db",
                 copArchive({{"textures\\wood.dds", "t"},
                             {"Scripts\\", ""},
                             {"Scripts\\a.script", "s"},
                             {"sounds\\", ""},
                             {"configs\\system.ltx", "c"},
                             {"textures\\stone.dds", "t"}}));
    writeArchive(game, "resources/b.db", copArchive({{"sounds\\step.ogg", "o"}}));
    MountLimits limits;
    limits.onlyFolders = {"configs", "scripts"};
    const MountedView view(planMount(game.path()), limits);
    ASSERT_EQ(view.archives().size(), 2u);
    // Folder records name no folder of their own; the files left out do.
    EXPECT_EQ(view.archives()[0].topFolders,
              (std::vector<std::string>{"textures", "scripts", "configs"}));
    // Only scripts/a.script and configs/system.ltx fall inside the limit.
    EXPECT_EQ(view.archives()[0].files, 2u);
    EXPECT_EQ(view.archives()[1].topFolders, std::vector<std::string>{"sounds"});
    EXPECT_EQ(view.archives()[1].files, 0u);
    EXPECT_EQ(readText(view, "scripts/a.script"), "s");
    EXPECT_EQ(readText(view, "configs/system.ltx"), "c");
    EXPECT_FALSE(view.find("textures/wood.dds"));
    EXPECT_FALSE(view.find("sounds/step.ogg"));
    // The whole view names the same folders, and so does a view of the folders alone, which
    // places no file, not even a loose one.
    game.write("gamedata/configs/loose.ltx", "l");
    const MountedView whole(planMount(game.path()));
    EXPECT_EQ(whole.archives()[0].topFolders, view.archives()[0].topFolders);
    // Both textures, the script and system.ltx. The loose file written above is not counted among
    // the archive's files.
    EXPECT_EQ(whole.archives()[0].files, 4u);
    MountLimits foldersOnly;
    foldersOnly.foldersOnly = true;
    const MountedView folders(planMount(game.path()), foldersOnly);
    ASSERT_EQ(folders.archives().size(), 2u);
    EXPECT_EQ(folders.archives()[0].topFolders, view.archives()[0].topFolders);
    EXPECT_EQ(folders.archives()[1].topFolders, view.archives()[1].topFolders);
    EXPECT_EQ(folders.archives()[0].files, 0u);
    // With foldersOnly set, no file is listed, not even the loose one under gamedata.
    EXPECT_TRUE(folders.filesUnder("").empty());
}

TEST(MountedView, SocArchivesMountInByteOrderOfTheirNamesWithEitherKey) {
    TempFolder game;
    game.write("fsgame.ltx", kSocFsGame);
    const auto soc = [](TableKey key, std::string text) {
        ArchiveBuilder b;
        b.key = key;
        b.addFile("config\\system.ltx", bytesOf(text), true);
        // The second file has a name unique to each archive, to show which archives were mounted
        // at all.
        b.addFile("config\\only_" + text + ".ltx", bytesOf(text));
        return b;
    };
    writeArchive(game, "gamedata.dba", soc(TableKey::russian, "dba"));
    writeArchive(game, "gamedata.db9", soc(TableKey::worldwide, "db9"));
    writeArchive(game, "gamedata.db0", soc(TableKey::worldwide, "db0"));
    writeArchive(game, "other.db1", soc(TableKey::worldwide, "other")); // lands in other/
    writeArchive(game, "Thumbs.db", soc(TableKey::none, "thumbs"));
    MountedView view(planMount(game.path()));
    // Byte order of the names puts '0' before '9' before 'a'. other.db1 and Thumbs.db are not
    // mounted.
    EXPECT_EQ(shownNames(view),
              (std::vector<std::string>{"gamedata.db0", "gamedata.db9", "gamedata.dba"}));
    // The last archive mounted, gamedata.dba, wins for the shared name even though it uses the
    // other key.
    EXPECT_EQ(readText(view, "config/system.ltx"), "dba");
    EXPECT_EQ(readText(view, "config/only_db9.ltx"), "db9");
    EXPECT_FALSE(view.find("config/only_other.ltx"));
}

TEST(MountedView, AModOfChangedFilesOnlyIsCompleteOverThePackedGame) {
    TempFolder game;
    game.write("fsgame.ltx", kCopFsGame);
    TempFolder tree;
    tree.write("configs/system.ltx", "#include \"weapons\\weapons.ltx\"\n");
    tree.write("configs/weapons/weapons.ltx", "[wpn_a]\n");
    tree.write("configs/weapons/w_b.ltx", "[wpn_b]\n");
    tree.write("scripts/ui_main_menu.script", "-- stock\n");
    std::ostringstream out, err;
    converter::Reporter report(out, err);
    converter::PackOptions pack;
    pack.folder = tree.path();
    pack.archive = game / "resources" / "configs.db";
    std::filesystem::create_directories(game / "resources");
    // Packs the stock tree into resources/configs.db with the project's own packer; 0 is its
    // success code.
    ASSERT_EQ(converter::packFolder(pack, report), 0) << err.str();
    // The mod changes one packed file and adds a new one as loose files.
    game.write("gamedata/configs/weapons/w_b.ltx", "[wpn_b]\nmod = 1\n");
    game.write("gamedata/configs/weapons/w_new.ltx", "[wpn_new]\n");

    MountedView view(planMount(game.path()));
    EXPECT_EQ(readText(view, "configs/system.ltx"), "#include \"weapons\\weapons.ltx\"\n");
    EXPECT_EQ(readText(view, "configs/weapons/w_b.ltx"), "[wpn_b]\nmod = 1\n");
    EXPECT_EQ(readText(view, "configs/weapons/w_new.ltx"), "[wpn_new]\n");
    // weapons.ltx from the archive, plus w_b.ltx and w_new.ltx from the loose files.
    EXPECT_EQ(view.filesUnder("configs/weapons").size(), 3u);
    EXPECT_EQ(view.looseFiles(), 2u);
}

TEST(MountedView, ADbLayoutOfAModPlatformIsReadWhereItsFsGameSaysSo) {
    TempFolder game;
    game.write("fsgame.ltx", "$arch_dir$ = false| false| $fs_root$\r\n"
                             "$arch_dir_configs$ = false| false| $fs_root$| db\\configs\\\r\n"
                             "$game_arch_mp$ = false| false| $fs_root$| db\\mp\\\r\n"
                             "$arch_dir_patches$ = true| true| $fs_root$| db\\patches\\\r\n"
                             "$game_data$ = true| true| $fs_root$| gamedata\\\r\n");
    writeArchive(game, "db/configs/configs.db", copArchive({{"configs\\system.ltx", "base"}}));
    // The patches line is recursive, so an archive in a subfolder of db/patches is mounted.
    writeArchive(game, "db/patches/sub/fix.db", copArchive({{"configs\\system.ltx", "fix"}}));
    writeArchive(game, "db/mp/mp.db", copArchive({{"configs\\system.ltx", "mp"}}));
    MountedView view(planMount(game.path()));
    // db/mp/mp.db is expected to be left out, and fix.db after configs.db decides system.ltx.
    EXPECT_EQ(shownNames(view),
              (std::vector<std::string>{"db/configs/configs.db", "db/patches/sub/fix.db"}));
    EXPECT_EQ(readText(view, "configs/system.ltx"), "fix");
}

TEST(MountedView, HostileRecordsAreLeftOutAndReadsStayBounded) {
    TempFolder game;
    game.write("fsgame.ltx", kCopFsGame);
    ArchiveBuilder b = copArchive({{"configs\\good.ltx", std::string(3000, 'g')}});
    b.addFile("..\\..\\escape.ltx", bytesOf("out"));
    b.addFile("c:\\abs.ltx", bytesOf("abs"));
    const std::size_t outside = b.addFile("configs\\outside.ltx", bytesOf("o"));
    // The record's data offset points far past the end of the archive file.
    b.record(outside).ptr = 0x7FFFFFF0u;
    const std::size_t claims = b.addFile("configs\\claims.ltx", bytesOf("abc"));
    // The record claims a real size of about 4 GiB for 3 bytes of data.
    b.record(claims).sizeReal = 0xFFFFFFF0u; // compressed, 3 bytes for 4 GiB
    const std::size_t bloated = b.addFile("configs\\bloated.ltx", Bytes(200, 'x'));
    // The record claims a real size of 1 for 200 bytes of data.
    b.record(bloated).sizeReal = 1;
    writeArchive(game, "resources/hostile.db", b);
    game.write("resources/garbage.db", "not an archive at all");
    game.write("resources/empty.db", "");
#ifndef _WIN32
    // A named pipe among the archives, expected to be left out like the garbage and empty files.
    ASSERT_EQ(::mkfifo((game / "resources" / "fifo.db").c_str(), 0600), 0);
#endif

    MountedView view(planMount(game.path()));
    // Of the files in resources, only hostile.db is mounted.
    ASSERT_EQ(view.archives().size(), 1u);
    // Of its six records, only configs/good.ltx is placed.
    EXPECT_EQ(view.archives()[0].files, 1u);
    EXPECT_EQ(readText(view, "configs/good.ltx"), std::string(3000, 'g'));
    // A bound of 100 below the file's 3000 bytes gives TooLarge rather than a cut-short read.
    EXPECT_EQ(view.read("configs/good.ltx", 100).fault, ReadFault::TooLarge);
    EXPECT_EQ(view.read("configs/claims.ltx", kAny).fault, ReadFault::Missing);
    EXPECT_FALSE(view.find("escape.ltx"));
    // The bound of seven matches the five bad records plus garbage.db and empty.db, which holds
    // with or without the pipe.
    EXPECT_GE(view.notes().size(), 7u);
}

TEST(MountedView, DamagedCopiesOfAnArchiveNeitherCrashNorReadOutside) {
    ArchiveBuilder b = copArchive({{"configs\\a.ltx", std::string(500, 'a') + "tail"},
                                   {"configs\\b.ltx", "plain"},
                                   {"scripts\\c.script", std::string(800, 'c')}});
    const Bytes good = b.build();
    TempFolder game;
    game.write("fsgame.ltx", kCopFsGame);
    // A fixed-seed linear congruential generator, so the 300 damaged copies are the same on every
    // run.
    std::uint32_t state = 12345;
    for (int round = 0; round < 300; ++round) {
        Bytes bad = good;
        // Flips 1 to 8 bits per round, cycling: round 0 flips 1 bit and round 7 flips 8.
        const int flips = 1 + round % 8;
        for (int f = 0; f < flips; ++f) {
            state = state * 1103515245u + 12345u;
            // Bits 8 and up choose the byte and the low three bits choose the bit within it.
            bad[(state >> 8) % bad.size()] ^= std::uint8_t(1u << (state % 8));
        }
        // Every fifth round also cuts the copy to a shorter length, chosen below its size, so it
        // can even become empty.
        if (round % 5 == 0) {
            bad.resize((state >> 4) % bad.size());
        }
        game.write("resources/x.db",
                   std::string_view(reinterpret_cast<const char*>(bad.data()), bad.size()));
        try {
            MountedView view(planMount(game.path()));
            for (const Entry& e : view.filesUnder("")) {
                const ReadOutcome out = view.read(e.path, 4096);
                // Any successful read stays within the 4096-byte bound and matches the size the
                // listing gave.
                if (out.fault == ReadFault::None) {
                    EXPECT_LE(out.bytes.size(), 4096u);
                    EXPECT_EQ(out.bytes.size(), e.size);
                }
            }
        } catch (const MountError&) {
            // No archive left to read: said so, nothing more.
        }
    }
}

TEST(MountedView, AFolderWithoutFsGameIsNoGame) {
    TempFolder game;
    // Without fsgame.ltx the folder is no game, and planning fails.
    EXPECT_THROW(planMount(game.path()), MountError);
    game.write("fsgame.ltx", kCopFsGame);
    // With fsgame.ltx but no archive, the plan succeeds and building the view throws.
    EXPECT_THROW(MountedView(planMount(game.path())), MountError);
    game.write("resources/x.db", "");
    // Asked from its resources subfolder, gameFolderAt is expected to return the folder that holds
    // fsgame.ltx.
    EXPECT_EQ(gameFolderAt(game / "resources"), game.path());
    EXPECT_EQ(gameFolderAt(game.path()), game.path());
}

} // namespace
} // namespace kormalt::gamefiles
