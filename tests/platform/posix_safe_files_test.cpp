// What only POSIX systems have in a file's place (FIFOs, sockets, device nodes), their error
// numbers, and the permission bits a replaced file keeps.

#include "platform/platform.hpp"
#include "support/file_errors.hpp"
#include "support/files.hpp"
#include "support/system.hpp"
#include "support/temp_folder.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace platform = kormalt::platform;
using kormalt::testing::fileErrorOf;
using kormalt::testing::readFile;
using kormalt::testing::TempFolder;
using platform::FileFault;

// A Unix socket bound at the path, closed at the end.
class BoundSocket {
public:
    explicit BoundSocket(const fs::path& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.native();
        if (m_fd < 0 || name.size() >= sizeof address.sun_path) {
            return;
        }
        name.copy(address.sun_path, name.size());
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    bool bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

class PosixSafeFiles : public ::testing::Test {
protected:
    fs::path in(std::string_view name) const { return m_temp.path() / name; }
    TempFolder m_temp;
};

// A FIFO, a socket and a device where a file is read or written: named, never waited on, and
// never replaced by a regular file.
TEST_F(PosixSafeFiles, WhatIsNoFileIsNamedAndLeftAsItIs) {
    const fs::path fifo = in("gamedata.db0");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Kept short: sockets take paths of about a hundred bytes at most.
    const fs::path socketPath =
        fs::temp_directory_path() / ("kormalt-" + std::to_string(::getpid()));
    fs::remove(socketPath);
    BoundSocket socket(socketPath);
    ASSERT_TRUE(socket.bound());

    struct Case {
        fs::path path;
        FileFault fault;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {fifo, FileFault::IsAPipe, "Is a named pipe (FIFO), not a file",
         "это именованный канал (FIFO), а не файл"},
        {socketPath, FileFault::IsASocket, "Is a socket, not a file", "это сокет, а не файл"},
        {"/dev/null", FileFault::IsADevice, "Is a device, not a file", "это устройство, а не файл"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.native());
        // The read runs apart, so that a reader that waits for a FIFO's writer fails the test
        // instead of hanging it; opening the writing end then lets it go.
        auto reading = std::async(std::launch::async, [&] {
            return fileErrorOf([&] { platform::readFileBytes(c.path); });
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            FAIL() << "the read waited";
        }
        const auto read = reading.get();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fault(), c.fault);
        EXPECT_EQ(read->what(), "Cannot open file \"" + c.path.native() + "\". " + c.english);
        EXPECT_EQ(read->russianText(),
                  "Не удалось прочитать файл \"" + c.path.native() + "\": " + c.russian + ".");

        const auto written = fileErrorOf([&] { platform::writeFileWhole(c.path, "x"); });
        ASSERT_TRUE(written);
        EXPECT_EQ(written->fault(), c.fault);
        EXPECT_EQ(written->what(), "Cannot create file \"" + c.path.native() + "\". " + c.english);
        EXPECT_TRUE(fileErrorOf([&] { platform::writeNewFile(c.path, "x"); }));

        struct stat st {};
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(platform::removeFileWithHash(c.path, platform::sha256Hex("")),
                  platform::RemoveOutcome::Different);
        EXPECT_EQ(::lstat(c.path.c_str(), &st), 0);
    }
    fs::remove(socketPath);
    // Nothing but the FIFO in the folder: no temporary file stayed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_temp.path()), fs::directory_iterator()), 1);
}

TEST_F(PosixSafeFiles, LinksAreNeitherFollowedNorRemovedByTheCheckedRemoval) {
    const fs::path outside = in("outside.txt");
    platform::writeFileWhole(outside, "the player's own file");
    const fs::path link = in("converter.exe");
    fs::create_symlink(outside, link);
    EXPECT_EQ(platform::removeFileWithHash(link, platform::sha256Hex("the player's own file")),
              platform::RemoveOutcome::Different);
    EXPECT_TRUE(fs::is_symlink(link));
    // A dangling link holds the name as well: a new file is not put there.
    const fs::path dangling = in("converter-1.exe");
    fs::create_symlink(in("nowhere"), dangling);
    const auto taken = fileErrorOf([&] { platform::writeNewFile(dangling, "ours"); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->fault(), FileFault::AlreadyExists);
    EXPECT_FALSE(fs::exists(in("nowhere")));
    EXPECT_EQ(readFile(outside), "the player's own file");
}

TEST_F(PosixSafeFiles, AReplacedFileKeepsItsPermissionBits) {
    const fs::path script = in("run.sh");
    platform::writeFileWhole(script, "old");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read);
    platform::writeFileWhole(script, "new");
    EXPECT_EQ(fs::status(script).permissions(), fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(readFile(script), "new");
}

// A file without any write permission is marked read-only: refused also for the superuser, who
// could write it, as Windows refuses a read-only file to everyone.
TEST_F(PosixSafeFiles, AFileThatRefusesWritingIsNotReplaced) {
    const fs::path file = in("spawn_list.ltx");
    platform::writeFileWhole(file, "kept");
    fs::permissions(file, fs::perms::owner_read);
    const auto error = fileErrorOf([&] { platform::writeFileWhole(file, "new"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->fault(), FileFault::NoPermission);
    EXPECT_EQ(error->what(), "Cannot create file \"" + file.native() + "\". Permission denied");
    EXPECT_EQ(readFile(file), "kept");
}

TEST(PosixFileFaults, ErrorNumbersHaveTheirCauses) {
    struct Case {
        int code;
        FileFault fault;
        const char* russian;
    };
    const Case cases[] = {
        {ENOENT, FileFault::NotFound, "нет такого файла или папки"},
        {EACCES, FileFault::NoPermission, "нет прав доступа"},
        {EPERM, FileFault::NoPermission, "нет прав доступа"},
        {EROFS, FileFault::ReadOnlyFileSystem, "диск доступен только для чтения"},
        {ENOTDIR, FileFault::NotAFolder, "часть пути — файл, а не папка"},
        {EISDIR, FileFault::IsAFolder, "это папка, а не файл"},
        {ENAMETOOLONG, FileFault::NameTooLong, "слишком длинный путь или имя файла"},
        {ENOSPC, FileFault::NoSpace, "нет места на диске"},
        {EDQUOT, FileFault::NoSpace, "нет места на диске"},
        {ETXTBSY, FileFault::InUse, "файл занят другой программой"},
        {EEXIST, FileFault::AlreadyExists, "файл с таким именем уже есть"},
        {EIO, FileFault::Other, "ошибка системы 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(platform::faultOfSystemError(c.code), c.fault);
        const platform::FileError error =
            platform::fileError(platform::FileOperation::Remove, "/x/f", c.code);
        EXPECT_EQ(error.fault(), c.fault);
        EXPECT_EQ(error.systemCode(), c.code);
        EXPECT_EQ(error.russianText(),
                  std::string("Не удалось удалить файл \"/x/f\": ") + c.russian + ".");
        EXPECT_EQ(error.what(),
                  std::string("Cannot delete file \"/x/f\". ") + platform::systemErrorText(c.code));
    }
}

TEST(PosixFileFaults, TheSystemsTextDoesNotFollowTheLocale) {
    const std::string plain = platform::systemErrorText(ENOSPC);
    EXPECT_EQ(plain, "No space left on device");
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
        GTEST_SKIP() << "no Russian locale on this machine (LOCPATH may name one)";
    }
    const std::string translated = std::strerror(ENOSPC);
    const std::string ours = platform::systemErrorText(ENOSPC);
    std::setlocale(LC_ALL, "C");
    if (translated == plain) {
        GTEST_SKIP() << "the C library has no Russian texts here";
    }
    EXPECT_EQ(ours, plain);
}

} // namespace
