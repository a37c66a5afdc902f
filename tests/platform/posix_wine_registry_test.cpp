// The registry read of a player who runs the game under Wine or Proton: the machine branch from
// a prefix's system.reg, with the Windows paths turned into native ones through its drives.
// The prefix is put together per test from the system.reg fixtures under tests/data/platform.

#include "platform/platform.hpp"
#include "support/scoped_env.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::ScopedEnv;
using kormalt::testing::TempFolder;

const fs::path kData = fs::path(KORMALT_TEST_DATA) / "platform";

// Sets an environment variable for one test and puts the old value back.
// A prefix as Wine lays it out: system.reg, dosdevices/c: -> ../drive_c, d: -> elsewhere.
fs::path makePrefix(const fs::path& at, const char* fixture) {
    const fs::path prefix = at / "prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(prefix / "drive_c" / "Program Files (x86)" / "GSC" /
                           "Shadow \"of\" Chernobyl");
    fs::create_directories(prefix / "drive_c" / "Games" / "S.T.A.L.K.E.R. Call of Pripyat");
    fs::create_directories(at / "second disk" / u8"Игры");
    fs::copy_file(kData / fixture / "system.reg", prefix / "system.reg");
    fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
    fs::create_directory_symlink(at / "second disk", prefix / "dosdevices" / "d:");
    return prefix;
}

class WineRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        m_prefix = makePrefix(m_temp.path(), "wine64");
        m_drive = fs::canonical(m_prefix / "drive_c");
        m_env.emplace("WINEPREFIX", m_prefix.string());
    }
    static std::optional<std::string> shoc(const char* value) {
        return platform::readMachineRegistryString(
            "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC", value);
    }
    TempFolder m_temp;
    fs::path m_prefix;
    fs::path m_drive;
    std::optional<ScopedEnv> m_env;
};

TEST_F(WineRegistry, InstallPathsOfTheThreeEditionsBecomeNativePaths) {
    // Folder names differ in case from the stored path; Windows would not mind, neither do we.
    EXPECT_EQ(shoc("InstallPath"),
              (m_drive / "Program Files (x86)" / "GSC" / "Shadow \"of\" Chernobyl").string() + "/");
    EXPECT_EQ(platform::readMachineRegistryString(
                  "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"),
              (m_drive / "Games" / "S.T.A.L.K.E.R. Call of Pripyat").string());
    // Escaped Cyrillic letters, a drive that points elsewhere, a part that does not exist (yet).
    EXPECT_EQ(
        platform::readMachineRegistryString("SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-CS",
                                            "InstallPath"),
        (fs::canonical(m_temp.path() / "second disk") / u8"Игры" / u8"Чистое небо").string() + "/");
}

TEST_F(WineRegistry, OtherStringFormsAndTextThatIsNoPath) {
    EXPECT_EQ(shoc("Path2"), "%ProgramFiles%\\Game");
    EXPECT_EQ(shoc("Path3"), (m_drive / "Program Files (x86)").string());
    EXPECT_EQ(shoc("Version"), "1.0006");
    EXPECT_EQ(shoc("Empty"), "");
    // A drive the prefix has no letter for is left as stored.
    EXPECT_EQ(shoc("Unmapped"), "Q:\\Games\\SoC");
    EXPECT_EQ(shoc("Escape"), "..\\..\\..\\etc");
    // ".." never climbs above the drive's root.
    EXPECT_EQ(shoc("Climb"), (m_drive / "etc").string());
}

TEST_F(WineRegistry, AbsentKeysAndValues) {
    EXPECT_EQ(shoc("NoSuchValue"), std::nullopt);
    EXPECT_EQ(platform::readMachineRegistryString(
                  "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-XX", "InstallPath"),
              std::nullopt);
    // The parent key exists but holds no such value.
    EXPECT_EQ(
        platform::readMachineRegistryString("SOFTWARE\\WOW6432NODE\\GSC GAME WORLD", "InstallPath"),
        std::nullopt);
    // In a 64-bit prefix the 64-bit branch is a key of its own.
    EXPECT_EQ(platform::readMachineRegistryString("SOFTWARE\\GSC GAME WORLD\\STALKER-SHOC",
                                                  "InstallPath"),
              (m_drive / "Native 64-bit").string() + "/");
}

TEST_F(WineRegistry, ValueOfAnotherTypeRaisesInvalidDataType) {
    for (const char* name : {"Number", "Binary", "Multi"}) {
        SCOPED_TRACE(name);
        try {
            shoc(name);
            ADD_FAILURE() << "no error raised";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid data type for '" + std::string(name) + "'");
        }
    }
}

TEST(WineRegistryPrefix, ThirtyTwoBitPrefixHasNoWow6432NodeBranch) {
    TempFolder temp;
    const fs::path prefix = makePrefix(temp.path(), "wine32");
    fs::create_directories(prefix / "drive_c" / "Games" / "SoC");
    ScopedEnv env("WINEPREFIX", prefix.string());
    EXPECT_EQ(platform::readMachineRegistryString(
                  "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-SHOC", "InstallPath"),
              (fs::canonical(prefix / "drive_c") / "Games" / "SoC").string() + "/");
}

TEST(WineRegistryPrefix, HomeWineIsTheDefaultAndNoPrefixMeansNoValue) {
    TempFolder temp;
    const fs::path home = temp.path() / "home";
    fs::create_directories(home);
    {
        ScopedEnv noPrefix("WINEPREFIX", std::nullopt);
        ScopedEnv homeEnv("HOME", home.string());
        EXPECT_EQ(platform::readMachineRegistryString(
                      "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"),
                  std::nullopt);
        makePrefix(home, "wine64");
        fs::rename(home / "prefix", home / ".wine");
        EXPECT_EQ(
            platform::readMachineRegistryString(
                "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"),
            (fs::canonical(home / ".wine" / "drive_c") / "Games" / "S.T.A.L.K.E.R. Call of Pripyat")
                .string());
    }
    {
        // An empty WINEPREFIX counts as unset.
        ScopedEnv empty("WINEPREFIX", std::string());
        ScopedEnv homeEnv("HOME", home.string());
        EXPECT_NE(platform::readMachineRegistryString(
                      "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"),
                  std::nullopt);
    }
    {
        // A prefix without system.reg has no values.
        ScopedEnv bare("WINEPREFIX", temp.path().string());
        EXPECT_EQ(platform::readMachineRegistryString(
                      "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath"),
                  std::nullopt);
    }
}

// What stands at the prefix's system.reg comes from outside: anything but a regular file of
// bounded size is no registry, and no lookup waits on it or reads it without end.
TEST(WineRegistryPrefix, OnlyARegularFileOfBoundedSizeIsRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put; // puts it at the given path
    };
    const std::string key = "[Software\\\\Wow6432Node\\\\GSC Game World\\\\STALKER-COP]\n"
                            "\"InstallPath\"=\"C:\\\\Games\\\\CoP\"\n";
    const Case cases[] = {
        {"named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        // The key is there, in a file larger than any real registry (sparse: no space taken).
        {"huge file",
         [&](const fs::path& at) {
             std::ofstream(at, std::ios::binary) << key;
             fs::resize_file(at, std::uintmax_t{1} << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path prefix = temp.path() / "prefix";
        fs::create_directories(prefix);
        c.put(prefix / "system.reg");
        ScopedEnv env("WINEPREFIX", prefix.string());
        auto read = std::async(std::launch::async, [] {
            return platform::readMachineRegistryString(
                "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath");
        });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let a reader stuck on the pipe go, so that the test can end and say so.
            const int writer = ::open((prefix / "system.reg").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
            ADD_FAILURE() << "the lookup waited on " << c.what;
        }
        EXPECT_EQ(read.get(), std::nullopt);
    }
}

// One run reads the file once for all its lookups, and again only once the file changed.
TEST(WineRegistryPrefix, TheFileIsReadOncePerRunUntilItChanges) {
    TempFolder temp;
    const fs::path prefix = temp.path() / "prefix";
    fs::create_directories(prefix);
    const fs::path file = prefix / "system.reg";
    auto write = [&](const char* folder) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "WINE REGISTRY Version 2\n\n[Software\\\\Wow6432Node\\\\GSC Game World\\\\STALKER-"
               "COP] 1700000000\n\"InstallPath\"=\"C:\\\\"
            << folder << "\"\n\n[Software\\\\Valve\\\\Steam]\n\"InstallPath\"=\"E:\\\\Steam\"\n";
    };
    write("First");
    ScopedEnv env("WINEPREFIX", prefix.string());
    auto cop = [] {
        return platform::readMachineRegistryString(
            "SOFTWARE\\WOW6432NODE\\GSC GAME WORLD\\STALKER-COP", "InstallPath");
    };
    EXPECT_EQ(cop(), "C:\\First"); // no drives in this prefix: the text as stored
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // The same bytes count, the same time stamp: the file is taken as the one read already.
    write("Other");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(cop(), "C:\\First");
    EXPECT_EQ(platform::readMachineRegistryString("SOFTWARE\\Valve\\Steam", "InstallPath"),
              "E:\\Steam");

    // Changed: read anew.
    const struct timespec later[2] = {before.st_atim,
                                      {before.st_mtim.tv_sec + 5, before.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(cop(), "C:\\Other");
}

// Key lines of every spelling name the same keys: escapes, letters outside ASCII, empty parts,
// and a key line continued on the next. Only a key's first section counts, and a key is no
// other one that begins with it.
TEST(WineRegistryPrefix, KeyLinesOfEverySpellingAreFound) {
    TempFolder temp;
    const fs::path prefix = temp.path() / "prefix";
    fs::create_directories(prefix);
    std::ofstream(prefix / "system.reg", std::ios::binary)
        << "WINE REGISTRY Version 2\n\n"
           "[Software\\\\Vendor\\\\Plainer] 1\n\"A\"=\"longer\"\n\"B\"=\"longer\"\n\n"
           "[Software\\\\Vendor\\\\Twice] 1\n\"A\"=\"first\"\n\n"
           "[Software\\\\\\\\Vendor\\\\Plain\\\\] 1\n\"A\"=\"one\"\n\n"
           "[Software\\\\Vendor\\\\\\x0418\\x0433\\x0440\\x0430] 1\n\"A\"=\"two\"\n\n"
           "[Software\\\\Vendor\\\\\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E] 1\n\"A\"=\"three\"\n\n"
           "[Software\\\\Vendor\\\\\\\n  Continued] 1\n\"A\"=\"four\"\n\n"
           "[Software\\\\Vendor\\\\Br\\]acket] 1\n\"A\"=\"five\"\n\n"
           "[SOFTWARE\\\\VENDOR\\\\TWICE] 1\n\"A\"=\"second\"\n\"B\"=\"later\"\n";
    ScopedEnv env("WINEPREFIX", prefix.string());
    auto read = [](const std::string& key) {
        return platform::readMachineRegistryString(key, "a");
    };
    EXPECT_EQ(read("SOFTWARE\\VENDOR\\plain"), "one");
    EXPECT_EQ(read("Software\\Vendor\\" + std::string("игра")), "two");
    EXPECT_EQ(read("Software\\Vendor\\" + std::string("МЕНЮ")), "three");
    EXPECT_EQ(read("Software\\Vendor\\Continued"), "four");
    EXPECT_EQ(read("Software\\Vendor\\Br]acket"), "five");
    EXPECT_EQ(read("Software\\Vendor\\Twice"), "first");
    EXPECT_EQ(platform::readMachineRegistryString("Software\\Vendor\\Twice", "b"), std::nullopt);
}

} // namespace
