// The whole-or-nothing writer, the same on every system: the look at the target, the temporary
// file beside it, the writes, the flush and the rename, each step through the system's own
// primitive (detail::WriterSystem) and past the test seam.

#include "platform/detail/file_work.hpp"
#include "platform/detail/unfinished_files.hpp"
#include "platform/detail/writer_system.hpp"
#include "platform/hashing.hpp"
#include "platform/safe_files.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace kormalt::platform {

struct FileWriter::State {
    fs::path target;
    Options options;
    detail::WriterSystem system;
    int slot = -1; // in the list of unfinished files a stop removes
    std::uint64_t written = 0;
    Sha256 hash;
    std::shared_ptr<const WriteFaultHook> faults;
    WriteStep step = WriteStep::create;
    bool finished = false;

    ~State() { drop(); }

    void drop() noexcept {
        system.close();
        // Removed before the slot is given up, so that a stop in between removes it again at
        // worst, and never leaves it.
        system.removeTemporary();
        detail::unfinishedFiles().release(slot);
        slot = -1;
        finished = true;
    }
    [[noreturn]] void fail(int code) {
        drop();
        throw fileError(FileOperation::Write, target, code);
    }
    [[noreturn]] void refuse(FileFault fault) {
        drop();
        throw detail::makeFileError(FileOperation::Write, target, fault, 0);
    }
    WriteFaultAnswer ask(WriteStep at, std::uint64_t done) const {
        return faults ? (*faults)(at, target, done) : WriteFaultAnswer{};
    }
    // A short write is a write's matter; at the other steps it means nothing.
    void failIfFaulted(WriteStep at) {
        step = at;
        const WriteFault fault = ask(at, written).fault;
        if (fault != WriteFault::none && fault != WriteFault::shortWrite) {
            fail(detail::systemCodeOfWriteFault(fault));
        }
    }

    void makeTemporary() {
        // In a folder this program has just made nothing can stand at the target, and a file
        // without a name needs neither a place in the list a stop removes nor the rename: it is
        // put under its name whole at commit. Unpacks write thousands of files so.
        if (options.folderIsNew && system.createUnnamed() == 0) {
            return;
        }
        // A name left by another process (one that was killed outright) is skipped, not reused.
        for (int attempt = 0;; ++attempt) {
            const std::string name = detail::temporaryName();
            const bool watched = detail::unfinishedFilesWatched();
            auto& list = detail::unfinishedFiles();
            if (watched) {
                const fs::path path =
                    target.has_parent_path() ? target.parent_path() / name : fs::path(name);
                slot = list.add(path.native());
                if (slot < 0) {
                    refuse(FileFault::NameTooLong);
                }
                if (!list.beginCreate()) {
                    fail(detail::WriterSystem::stoppingCode());
                }
            }
            const int code = system.create(name);
            if (watched) {
                list.endCreate();
            }
            if (code == 0) {
                return;
            }
            list.release(slot);
            slot = -1;
            if (!detail::WriterSystem::nameTaken(code) || attempt >= 100) {
                fail(code);
            }
        }
    }

    void put(const char* data, std::size_t left, const std::uint64_t* offset) {
        step = WriteStep::write;
        std::uint64_t at = offset != nullptr ? *offset : 0;
        while (left > 0) {
            std::size_t want = std::min<std::size_t>(left, std::size_t{1} << 30);
            if (faults) {
                const WriteFaultAnswer answer = ask(WriteStep::write, offset ? at : written);
                if (answer.fault == WriteFault::shortWrite) {
                    want = std::min(want, answer.most != std::numeric_limits<std::size_t>::max()
                                              ? std::max<std::size_t>(answer.most, 1)
                                              : std::max<std::size_t>(1, want / 2));
                } else if (answer.fault != WriteFault::none) {
                    fail(detail::systemCodeOfWriteFault(answer.fault));
                }
            }
            std::size_t done = 0;
            const int code = offset != nullptr ? system.writeAt(at, data, want, done)
                                               : system.write(data, want, done);
            if (code != 0) {
                fail(code);
            }
            if (options.hashed) {
                hash.update(std::string_view(data, done));
            }
            data += done;
            left -= done;
            at += done;
            if (offset == nullptr) {
                written += done;
            }
        }
    }
};

FileWriter::FileWriter(const fs::path& target, Mode mode, Durability durability)
    : FileWriter(target, Options{mode, durability, true, false}) {}

FileWriter::FileWriter(const fs::path& target, const Options& options)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.target = target;
    s.options = options;
    s.faults = detail::currentWriteFaultHook();
    const fs::path name = target.filename();
    if (name.empty() || name == "." || name == "..") {
        s.refuse(FileFault::IsAFolder);
    }
    if (const int code = s.system.open(target); code != 0) {
        s.fail(code);
    }
    if (!options.folderIsNew) {
        const detail::TargetLook look = s.system.look();
        if (look.code != 0) {
            s.fail(look.code);
        }
        if (look.notAFile) {
            s.refuse(*look.notAFile);
        }
        if (look.exists && options.mode == Mode::CreateNew) {
            s.fail(detail::systemCodeOfFault(FileFault::AlreadyExists));
        }
        if (look.readOnly) {
            // The rename would replace a file that refuses writing; it is refused as writing
            // into it would be, the same on every system.
            auto error = fileError(FileOperation::Write, target,
                                   detail::systemCodeOfFault(FileFault::NoPermission));
            s.drop();
            throw error.markRefused();
        }
    }
    s.failIfFaulted(WriteStep::create);
    s.makeTemporary();
}

FileWriter::~FileWriter() = default;
FileWriter::FileWriter(FileWriter&& other) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&& other) noexcept = default;

void FileWriter::write(std::string_view bytes) {
    if (!m_state || m_state->finished) {
        throw std::logic_error("FileWriter::write after commit or abandon");
    }
    m_state->put(bytes.data(), bytes.size(), nullptr);
}

void FileWriter::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (!m_state || m_state->finished || m_state->options.hashed) {
        throw std::logic_error("FileWriter::writeAt after commit or abandon, or with the hash");
    }
    m_state->put(bytes.data(), bytes.size(), &offset);
}

void FileWriter::setDurability(Durability durability) {
    if (m_state) {
        m_state->options.durability = durability;
    }
}

WrittenFile FileWriter::commit() {
    if (!m_state || m_state->finished) {
        throw std::logic_error("FileWriter::commit after commit or abandon");
    }
    State& s = *m_state;
    const bool flushed = s.options.durability == Durability::Flushed;
    if (flushed) {
        s.failIfFaulted(WriteStep::flush);
        if (const int code = s.system.flush(); code != 0) {
            s.fail(code);
        }
    }
    WrittenFile result{s.target, 0, 0, 0, s.written, {}};
    if (const int code = s.system.identify(result); code != 0) {
        s.fail(code);
    }
    // Some file systems report a full disk only when the file is closed.
    if (const int code = s.system.close(); code != 0) {
        s.fail(code);
    }
    s.failIfFaulted(WriteStep::rename);
    if (const int code = s.system.moveIntoPlace(s.options.mode == Mode::Replace, flushed);
        code != 0) {
        s.fail(code);
    }
    detail::unfinishedFiles().release(s.slot);
    s.slot = -1;
    s.system.settle(result, flushed);
    if (s.options.hashed) {
        result.sha256 = s.hash.finishHex();
    }
    s.drop();
    return result;
}

void FileWriter::abandon() noexcept {
    if (m_state) {
        m_state->drop();
    }
}

const fs::path& FileWriter::target() const {
    return m_state->target;
}

std::uint64_t FileWriter::bytesWritten() const {
    return m_state->written;
}

WriteStep FileWriter::step() const {
    return m_state->step;
}

} // namespace kormalt::platform
