// The messages of the safe file work, the test faults and the writer's one-call forms: the parts
// that are the same on every system.

#include "platform/detail/file_work.hpp"
#include "platform/paths.hpp"
#include "platform/safe_files.hpp"
#include "platform/write_faults.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <random>

namespace kormalt::platform {

namespace {

std::string sizeText(std::uint64_t bytes, const char* megabytes, const char* plainBytes) {
    constexpr std::uint64_t mb = std::uint64_t{1} << 20;
    if (bytes >= mb && bytes % mb == 0) {
        return std::to_string(bytes / mb) + megabytes;
    }
    return std::to_string(bytes) + plainBytes;
}

// The English words for a cause that no system call reported, worded as the C library words the
// system's own causes, so that both kinds read alike in one message.
std::string refusalText(FileFault fault, std::uint64_t limit) {
    switch (fault) {
    case FileFault::NotFound:
        return "No such file or directory";
    case FileFault::NoPermission:
        return "Permission denied";
    case FileFault::ReadOnlyFileSystem:
        return "Read-only file system";
    case FileFault::NotAFolder:
        return "Not a directory";
    case FileFault::IsAFolder:
        return "Is a directory";
    case FileFault::IsAPipe:
        return "Is a named pipe (FIFO), not a file";
    case FileFault::IsADevice:
        return "Is a device, not a file";
    case FileFault::IsASocket:
        return "Is a socket, not a file";
    case FileFault::IsALink:
        return "Is a symbolic link, not a folder";
    case FileFault::NameTooLong:
        return "File name too long";
    case FileFault::NoSpace:
        return "No space left on device";
    case FileFault::InUse:
        return "The file is in use by another program";
    case FileFault::AlreadyExists:
        return "File exists";
    case FileFault::TooLarge:
        return "File is larger than " + sizeText(limit, " MB", " bytes") +
               ", the most this program reads";
    case FileFault::Other:
        break;
    }
    return "Unknown error";
}

std::string englishMessage(FileOperation operation, const std::string& path,
                           const std::string& cause) {
    const char* what = "Cannot open file";
    switch (operation) {
    case FileOperation::Read:
        break;
    case FileOperation::Write:
        what = "Cannot create file";
        break;
    case FileOperation::Remove:
        what = "Cannot delete file";
        break;
    case FileOperation::Lock:
        what = "Cannot lock folder";
        break;
    }
    return std::string(what) + " \"" + path + "\". " + cause;
}

std::string russianMessage(FileOperation operation, const std::string& path,
                           const std::string& cause) {
    const char* what = "Не удалось прочитать файл";
    switch (operation) {
    case FileOperation::Read:
        break;
    case FileOperation::Write:
        what = "Не удалось записать файл";
        break;
    case FileOperation::Remove:
        what = "Не удалось удалить файл";
        break;
    case FileOperation::Lock:
        what = "Не удалось занять папку";
        break;
    }
    return std::string(what) + " \"" + path + "\": " + cause + ".";
}

std::atomic<bool> g_hookSet{false};
std::mutex g_hookMutex;
std::shared_ptr<const WriteFaultHook> g_hook;

} // namespace

FileError::FileError(FileOperation operation, std::filesystem::path path, FileFault fault,
                     int systemCode, std::string message, std::string russianMessage)
    : Error(message), m_operation(operation), m_path(std::move(path)), m_fault(fault),
      m_systemCode(systemCode), m_russian(std::move(russianMessage)) {}

std::string faultTextRussian(FileFault fault, int systemCode, std::uint64_t limit) {
    switch (fault) {
    case FileFault::NotFound:
        return "нет такого файла или папки";
    case FileFault::NoPermission:
        return "нет прав доступа";
    case FileFault::ReadOnlyFileSystem:
        return "диск доступен только для чтения";
    case FileFault::NotAFolder:
        return "часть пути — файл, а не папка";
    case FileFault::IsAFolder:
        return "это папка, а не файл";
    case FileFault::IsAPipe:
        return "это именованный канал (FIFO), а не файл";
    case FileFault::IsADevice:
        return "это устройство, а не файл";
    case FileFault::IsASocket:
        return "это сокет, а не файл";
    case FileFault::IsALink:
        return "это ссылка, а не папка";
    case FileFault::NameTooLong:
        return "слишком длинный путь или имя файла";
    case FileFault::NoSpace:
        return "нет места на диске";
    case FileFault::InUse:
        return "файл занят другой программой";
    case FileFault::AlreadyExists:
        return "файл с таким именем уже есть";
    case FileFault::TooLarge:
        return limit == 0 ? "файл слишком большой"
                          : "файл больше " + sizeText(limit, " МБ", " байт");
    case FileFault::Other:
        break;
    }
    return "ошибка системы " + std::to_string(systemCode);
}

std::string kindTextEnglish(FileFault fault) {
    switch (fault) {
    case FileFault::IsAFolder:
        return "a folder";
    case FileFault::IsAPipe:
        return detail::pipeKindText();
    case FileFault::IsADevice:
        return "a device";
    case FileFault::IsASocket:
        return "a socket";
    default:
        return {};
    }
}

FileError fileError(FileOperation operation, const std::filesystem::path& path, int systemCode) {
    return detail::makeFileError(operation, path, faultOfSystemError(systemCode), systemCode);
}

namespace detail {

FileError makeFileError(FileOperation operation, const std::filesystem::path& path, FileFault fault,
                        int systemCode, std::uint64_t limit) {
    const std::string shown = pathToUtf8(pathForMessages(path));
    const std::string cause =
        systemCode != 0 ? systemErrorText(systemCode) : refusalText(fault, limit);
    return FileError(operation, path, fault, systemCode, englishMessage(operation, shown, cause),
                     russianMessage(operation, shown, faultTextRussian(fault, systemCode, limit)));
}

std::shared_ptr<const WriteFaultHook> currentWriteFaultHook() {
    if (!g_hookSet.load(std::memory_order_acquire)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hook;
}

int systemCodeOfWriteFault(WriteFault fault) {
    switch (fault) {
    case WriteFault::noSpace:
        return systemCodeOfFault(FileFault::NoSpace);
    case WriteFault::noPermission:
        return systemCodeOfFault(FileFault::NoPermission);
    case WriteFault::readOnlyFileSystem:
        return systemCodeOfFault(FileFault::ReadOnlyFileSystem);
    case WriteFault::ioError:
    case WriteFault::shortWrite:
    case WriteFault::none:
        break;
    }
    return systemCodeOfFault(FileFault::Other);
}

std::string temporaryName() {
    static std::mutex mutex;
    static std::mt19937_64 numbers{[] {
        std::random_device seed;
        return (std::uint64_t{seed()} << 32) ^ seed();
    }()};
    std::uint64_t value;
    {
        std::lock_guard<std::mutex> lock(mutex);
        value = numbers();
    }
    static const char digits[] = "0123456789abcdef";
    std::string name = ".kormalt-";
    for (int shift = 60; shift >= 0; shift -= 4) {
        name.push_back(digits[(value >> shift) & 0xF]);
    }
    return name + ".tmp";
}

} // namespace detail

bool isWriterTemporaryName(std::string_view fileName) {
    constexpr std::string_view prefix = ".kormalt-";
    constexpr std::string_view suffix = ".tmp";
    if (fileName.size() != prefix.size() + 16 + suffix.size() ||
        fileName.substr(0, prefix.size()) != prefix ||
        fileName.substr(fileName.size() - suffix.size()) != suffix) {
        return false;
    }
    const std::string_view digits = fileName.substr(prefix.size(), 16);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void setWriteFaultHook(WriteFaultHook hook) {
    auto shared = hook ? std::make_shared<const WriteFaultHook>(std::move(hook)) : nullptr;
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(shared);
    g_hookSet.store(g_hook != nullptr, std::memory_order_release);
}

WriteFaultAnswer writeFaultAt(WriteStep step, const std::filesystem::path& path,
                              std::uint64_t done) {
    const auto hook = detail::currentWriteFaultHook();
    return hook ? (*hook)(step, path, done) : WriteFaultAnswer{};
}

void setWriteFaultsForTests(const WriteFaults& faults) {
    auto asWriteFault = [](FileFault fault) {
        switch (fault) {
        case FileFault::NoSpace:
            return WriteFault::noSpace;
        case FileFault::NoPermission:
            return WriteFault::noPermission;
        case FileFault::ReadOnlyFileSystem:
            return WriteFault::readOnlyFileSystem;
        default:
            return WriteFault::ioError;
        }
    };
    const WriteFault failAs = asWriteFault(faults.failAs);
    setWriteFaultHook([faults, failAs](WriteStep step, const std::filesystem::path&,
                                       std::uint64_t done) -> WriteFaultAnswer {
        switch (step) {
        case WriteStep::flush:
            return faults.failFlush ? WriteFault::ioError : WriteFault::none;
        case WriteStep::rename:
            return faults.failRename ? WriteFault::noPermission : WriteFault::none;
        case WriteStep::write:
            break;
        default:
            return WriteFault::none;
        }
        std::size_t most = std::numeric_limits<std::size_t>::max();
        if (faults.shortWrites) {
            // Uneven pieces, so that every offset within a buffer gets its turn at a piece's
            // edge.
            most = static_cast<std::size_t>(1 + done % 7);
        }
        if (faults.failAfterBytes) {
            if (done >= *faults.failAfterBytes) {
                return failAs;
            }
            most = static_cast<std::size_t>(
                std::min<std::uint64_t>(most, *faults.failAfterBytes - done));
        }
        return most == std::numeric_limits<std::size_t>::max()
                   ? WriteFaultAnswer{}
                   : WriteFaultAnswer{WriteFault::shortWrite, most};
    });
}

void clearWriteFaultsForTests() {
    setWriteFaultHook({});
}

WrittenFile writeFileWhole(const std::filesystem::path& path, std::string_view bytes,
                           FileWriter::Durability durability) {
    FileWriter writer(path, FileWriter::Mode::Replace, durability);
    writer.write(bytes);
    return writer.commit();
}

WrittenFile writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    FileWriter writer(path, FileWriter::Mode::CreateNew);
    writer.write(bytes);
    return writer.commit();
}

} // namespace kormalt::platform
