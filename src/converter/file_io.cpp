// The converter's file access over the platform's files library, and the causes of file errors
// in the converter's words.

#include "converter/file_io.hpp"

namespace kormalt::converter {

namespace platform = kormalt::platform;

// Builds the message from the error's fault. For a refused operation, the kind of thing at the
// path is named when kindTextEnglish has a text for it, and the operation picks the ending: a read
// says "…, not a file", anything else "… is in the way".
std::string causeOf(const platform::FileError& error) {
    if (error.refused()) {
        const std::string kind = platform::kindTextEnglish(error.fault());
        if (!kind.empty()) {
            return kind + (error.operation() == platform::FileOperation::Read ? ", not a file"
                                                                              : " is in the way");
        }
        // When there is no kind text, three faults get fixed wording; any other fault falls
        // through to the general text with the system code.
        switch (error.fault()) {
        case platform::FileFault::NoPermission:
            return "a file marked read-only is in the way";
        case platform::FileFault::IsALink:
            return "a link is in the way";
        case platform::FileFault::AlreadyExists:
            return "a file of that name is in the way";
        default:
            break;
        }
    }
    return platform::faultTextEnglish(error.fault(), error.systemCode());
}

bool InputFile::open(const std::filesystem::path& path, std::string& error) {
    // Resetting first leaves a failed open closed, so size() gives 0 and every readAt fails.
    m_file.reset();
    try {
        m_file.emplace(path);
        return true;
    } catch (const platform::FileError& e) {
        error = causeOf(e);
        return false;
    }
}

bool makeFolder(const std::filesystem::path& path, std::string& error, bool* made) {
    // Cleared first, so `made` reads false after a failure.
    if (made != nullptr) {
        *made = false;
    }
    try {
        const bool fresh = platform::makeFolder(path);
        if (made != nullptr) {
            *made = fresh;
        }
        return true;
    } catch (const platform::FileError& e) {
        error = causeOf(e);
        return false;
    }
}

bool makeFolders(const std::filesystem::path& path, std::string& error) {
    try {
        platform::makeFolders(path);
        return true;
    } catch (const platform::FileError& e) {
        error = causeOf(e);
        return false;
    }
}

OutputFile::~OutputFile() {
    // An object dropped before commit() removes its temporary file.
    abandon();
}

bool OutputFile::create(const std::filesystem::path& target, std::string& error, bool folderIsNew) {
    // A second create drops any unfinished writer from an earlier one first.
    abandon();
    platform::FileWriter::Options options;
    // Unpacked files can be written again by a second run; their flush is left to the system.
    options.durability = platform::FileWriter::Durability::Deferred;
    options.hashed = false;
    options.folderIsNew = folderIsNew;
    try {
        m_writer.emplace(target, options);
        return true;
    } catch (const platform::FileError& e) {
        error = causeOf(e);
        return false;
    }
}

bool OutputFile::write(const void* data, std::size_t length, std::string& error) {
    return put(std::nullopt, data, length, error);
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t length,
                         std::string& error) {
    return put(offset, data, length, error);
}

bool OutputFile::put(std::optional<std::uint64_t> offset, const void* data, std::size_t length,
                     std::string& error) {
    if (!m_writer) {
        error = "nothing to write to";
        return false;
    }
    const std::string_view bytes(static_cast<const char*>(data), length);
    try {
        if (offset) {
            m_writer->writeAt(*offset, bytes);
        } else {
            m_writer->write(bytes);
        }
        return true;
    } catch (const platform::FileError& e) {
        error = causeOf(e);
        // After a failed write the writer is dropped, so a later write or commit fails with
        // "nothing to write to" or "nothing to put in place" instead of finishing a file with a
        // gap.
        m_writer.reset();
        return false;
    }
}

bool OutputFile::commit(std::string& error, bool durable) {
    if (!m_writer) {
        error = "nothing to put in place";
        return false;
    }
    // Set just before committing, replacing the deferred flush chosen in create.
    m_writer->setDurability(durable ? platform::FileWriter::Durability::Flushed
                                    : platform::FileWriter::Durability::Deferred);
    try {
        m_writer->commit();
        m_writer.reset();
        return true;
    } catch (const platform::FileError& e) {
        // The step is read before reset() destroys the writer; a failure at the rename gets its
        // own prefix.
        error =
            (m_writer->step() == platform::WriteStep::rename ? "cannot put it in place: " : "") +
            causeOf(e);
        // Dropped on failure too, so a single commit call ends the file either way.
        m_writer.reset();
        return false;
    }
}

void OutputFile::abandon() {
    // Does nothing when there is no writer, so calling it again is harmless.
    m_writer.reset();
}

} // namespace kormalt::converter
