// What only Windows has in a file's place (the device names that open a device in any folder,
// the read-only attribute, files held by another program), and its error codes.

#include "platform/platform.hpp"
#include "support/file_errors.hpp"
#include "support/files.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::fileErrorOf;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;
using platform::FileFault;

TEST(WinSafeFiles, DeviceNamesAreRefusedInAnyFolder) {
    TempFolder temp;
    for (const char* name :
         {"NUL", "nul.ltx", "CON", "con.txt", "AUX", "COM1", "lpt9.log", "CONOUT$"}) {
        SCOPED_TRACE(name);
        const fs::path path = temp.path() / name;
        const auto written = fileErrorOf([&] { platform::writeFileWhole(path, "x"); });
        ASSERT_TRUE(written);
        EXPECT_EQ(written->fault(), FileFault::IsADevice);
        EXPECT_EQ(written->what(), "Cannot create file \"" + platform::pathToUtf8(path) +
                                       "\". Is a device, not a file");
        const auto read = fileErrorOf([&] { platform::readFileBytes(path); });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fault(), FileFault::IsADevice);
        EXPECT_EQ(platform::removeFileWithHash(path, platform::sha256Hex("")),
                  platform::RemoveOutcome::Different);
    }
    EXPECT_TRUE(fs::is_empty(temp.path()));
    // Names that only begin like a device are files.
    for (const char* name : {"NULL.ltx", "COM10", "console.txt", "LPT0"}) {
        SCOPED_TRACE(name);
        platform::writeFileWhole(temp.path() / name, "x");
        EXPECT_EQ(platform::readFileBytes(temp.path() / name), "x");
    }
}

TEST(WinSafeFiles, AReadOnlyFileIsNotReplaced) {
    TempFolder temp;
    const fs::path file = temp.path() / "spawn_list.ltx";
    platform::writeFileWhole(file, "kept");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto error = fileErrorOf([&] { platform::writeFileWhole(file, "new"); });
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), FileFault::NoPermission);
    EXPECT_EQ(error->systemCode(), static_cast<int>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(readFile(file), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}

TEST(WinSafeFiles, AFileHeldByAnotherProgramIsNotReplaced) {
    TempFolder temp;
    const fs::path file = temp.path() / "spawn_list.ltx";
    platform::writeFileWhole(file, "kept");
    // Opened without sharing delete, as an editor holding the file would.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto error = fileErrorOf([&] { platform::writeFileWhole(file, "new"); });
    CloseHandle(held);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->fault() == FileFault::NoPermission || error->fault() == FileFault::InUse)
        << error->what();
    EXPECT_EQ(readFile(file), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    platform::writeFileWhole(file, "new");
    EXPECT_EQ(readFile(file), "new");
}

TEST(WinFileFaults, ErrorCodesHaveTheirCauses) {
    struct Case {
        DWORD code;
        FileFault fault;
        const char* russian;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, FileFault::NotFound, "нет такого файла или папки"},
        {ERROR_PATH_NOT_FOUND, FileFault::NotFound, "нет такого файла или папки"},
        {ERROR_ACCESS_DENIED, FileFault::NoPermission, "нет прав доступа"},
        {ERROR_WRITE_PROTECT, FileFault::ReadOnlyFileSystem, "диск доступен только для чтения"},
        {ERROR_DIRECTORY, FileFault::NotAFolder, "часть пути — файл, а не папка"},
        {ERROR_FILENAME_EXCED_RANGE, FileFault::NameTooLong, "слишком длинный путь или имя файла"},
        {ERROR_DISK_FULL, FileFault::NoSpace, "нет места на диске"},
        {ERROR_HANDLE_DISK_FULL, FileFault::NoSpace, "нет места на диске"},
        {ERROR_SHARING_VIOLATION, FileFault::InUse, "файл занят другой программой"},
        {ERROR_FILE_EXISTS, FileFault::AlreadyExists, "файл с таким именем уже есть"},
        {ERROR_ALREADY_EXISTS, FileFault::AlreadyExists, "файл с таким именем уже есть"},
        {ERROR_CRC, FileFault::Other, "ошибка системы 23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::faultOfSystemError(static_cast<int>(c.code)), c.fault);
        const platform::FileError error = platform::fileError(
            platform::FileOperation::Write, "C:\\x\\f.ltx", static_cast<int>(c.code));
        EXPECT_EQ(error.russianText(),
                  std::string("Не удалось записать файл \"C:\\x\\f.ltx\": ") + c.russian + ".");
        // The program's English message keeps the system's own text, as on every Windows message.
        EXPECT_EQ(error.what(), "Cannot create file \"C:\\x\\f.ltx\". " +
                                    platform::systemErrorText(static_cast<int>(c.code)));
    }
}

} // namespace
