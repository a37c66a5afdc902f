#include "converter/unpack.hpp"

#include "converter/body.hpp"
#include "converter/crc32.hpp"
#include "converter/file_io.hpp"
#include "converter/names.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace kormalt::converter {
namespace {

namespace fs = std::filesystem;

// Progress goes out every this many files; an archive of the game holds up to some 30,000.
constexpr std::size_t kProgressStep = 256;
// Stored bodies larger than this are copied piece by piece rather than held whole.
constexpr std::size_t kCopyPiece = std::size_t(8) << 20;
// After this many checksum warnings the rest are only counted.
constexpr std::size_t kChecksumWarnings = 50;
// Work buffers above this size are given back after the body that needed them.
constexpr std::size_t kKeepBuffer = std::size_t(64) << 20;

struct Job {
    const TableEntry* entry = nullptr;
    std::string display; // the name as the archive gives it, for messages
    fs::path path;
    std::size_t folder = 0; // index into the folder list
};

struct Folder {
    fs::path path;
    bool ok = true;
};

fs::path pathOf(const fs::path& root, const std::vector<std::string>& parts) {
    fs::path p = root;
    for (const auto& part : parts) {
        p /= pathFromUtf8(cp1251ToUtf8(part));
    }
    return p;
}

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

class Extractor {
public:
    Extractor(const ByteSource& archive, Reporter& report, std::vector<Job>& jobs,
              const std::vector<Folder>& folders, std::size_t total, std::size_t doneBefore)
        : m_archive(archive), m_report(report), m_jobs(jobs), m_folders(folders), m_total(total),
          m_done(doneBefore) {}

    void run(unsigned threads) {
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < threads; ++i) {
            pool.emplace_back([this] { work(); });
        }
        work();
        for (auto& t : pool) {
            t.join();
        }
        const std::size_t extra = m_checksumMismatches.load();
        if (extra > kChecksumWarnings) {
            m_report.warning("and " + std::to_string(extra - kChecksumWarnings) +
                             " more files whose checksums do not match the table");
        }
    }

    std::size_t written() const { return m_written.load(); }

private:
    // Grows without clearing: a body is written over in full before it is used, and a size
    // claim alone never touches memory.
    class Buffer {
    public:
        std::uint8_t* take(std::size_t size) {
            if (size > m_capacity) {
                m_bytes.reset();
                m_bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
                m_capacity = size;
            }
            return m_bytes.get();
        }
        void shrink(std::size_t keep) {
            if (m_capacity > keep) {
                m_bytes.reset();
                m_capacity = 0;
            }
        }

    private:
        std::unique_ptr<std::uint8_t[]> m_bytes;
        std::size_t m_capacity = 0;
    };

    struct Buffers {
        Buffer in;
        Buffer out;
    };

    void work() {
        Buffers buffers;
        for (;;) {
            const std::size_t index = m_next.fetch_add(1);
            if (index >= m_jobs.size()) {
                return;
            }
            Job& job = m_jobs[index];
            std::string problem;
            if (!m_folders[job.folder].ok) {
                m_report.error(inQuotes(job.display) +
                               ": not written, its folder could not be made");
            } else if (extract(job, buffers, problem)) {
                m_written.fetch_add(1);
            } else {
                std::error_code ignored;
                fs::remove(job.path, ignored);
                m_report.error(inQuotes(job.display) + ": " + problem);
            }
            // Free what one large body took, so that the threads do not keep large bodies
            // longer than needed.
            buffers.in.shrink(kKeepBuffer);
            buffers.out.shrink(kKeepBuffer);
            const std::size_t done = m_done.fetch_add(1) + 1;
            if (done % kProgressStep == 0 && done != m_total) {
                m_report.progress(done, m_total);
            }
        }
    }

    bool extract(const Job& job, Buffers& buffers, std::string& problem) {
        const TableEntry& e = *job.entry;
        OutputFile out;
        if (!out.create(job.path, problem)) {
            problem = "cannot create " + pathToUtf8(job.path) + ": " + problem;
            return false;
        }
        std::uint32_t crc = 0;
        if (e.sizeReal == 0) {
            // nothing to read
        } else if (e.isStored() && e.sizeReal > kCopyPiece) {
            std::uint8_t* piece = buffers.in.take(kCopyPiece);
            std::uint64_t at = e.ptr;
            std::size_t left = e.sizeReal;
            while (left > 0) {
                const std::size_t n = std::min(left, kCopyPiece);
                if (!m_archive.readAt(at, piece, n)) {
                    problem = "cannot read its body from the archive";
                    return false;
                }
                crc = crc32Update(crc, piece, n);
                if (!out.write(piece, n, problem)) {
                    problem = "cannot write " + pathToUtf8(job.path) + ": " + problem;
                    return false;
                }
                at += n;
                left -= n;
            }
        } else {
            std::uint8_t* stored = buffers.in.take(e.sizeCompressed);
            if (!m_archive.readAt(e.ptr, stored, e.sizeCompressed)) {
                problem = "cannot read its body from the archive";
                return false;
            }
            const std::uint8_t* body = stored;
            if (!e.isStored()) {
                std::uint8_t* decoded = buffers.out.take(e.sizeReal);
                if (!decodeLzoBody({stored, e.sizeCompressed}, {decoded, e.sizeReal}, problem)) {
                    return false;
                }
                body = decoded;
            }
            crc = crc32(body, e.sizeReal);
            if (!out.write(body, e.sizeReal, problem)) {
                problem = "cannot write " + pathToUtf8(job.path) + ": " + problem;
                return false;
            }
        }
        if (!out.close(problem)) {
            problem = "cannot write " + pathToUtf8(job.path) + ": " + problem;
            return false;
        }
        // The game never checks this sum, and an archive it loads may carry wrong ones; the file
        // is kept, the user is told.
        if (crc != e.crc) {
            if (m_checksumMismatches.fetch_add(1) < kChecksumWarnings) {
                m_report.warning(inQuotes(job.display) +
                                 ": its checksum does not match the table; written as stored");
            }
        }
        return true;
    }

    const ByteSource& m_archive;
    Reporter& m_report;
    std::vector<Job>& m_jobs;
    const std::vector<Folder>& m_folders;
    std::size_t m_total;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done;
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_checksumMismatches{0};
};

// Makes one folder below the unpack folder; a link or a file in its place is refused, so that
// nothing is written outside.
bool makeFolder(const fs::path& path, std::string& problem) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!ec && fs::exists(st)) {
        if (fs::is_symlink(st)) {
            problem = "a link is in the way";
            return false;
        }
        if (!fs::is_directory(st)) {
            problem = "a file of that name is in the way";
            return false;
        }
        return true;
    }
    if (!fs::create_directory(path, ec) && ec) {
        problem = ec.message();
        return false;
    }
    return true;
}

} // namespace

int unpackArchive(const UnpackOptions& options, Reporter& report) {
    const std::string archiveName = pathToUtf8(options.archive);
    const std::size_t errorsBefore = report.errors();
    InputFile file;
    std::string problem;
    if (!file.open(options.archive, problem)) {
        report.error("cannot open the archive " + archiveName + ": " + problem);
        return kExitUnreadable;
    }
    ArchiveContents contents;
    if (!readArchive(file, options.flag, contents, problem)) {
        report.error(archiveName + ": " + problem);
        return kExitUnreadable;
    }

    std::string prefix;
    if (contents.hasHeader) {
        if (contents.entryPoint.empty()) {
            report.warning(archiveName + ": the archive header names no entry point; its files "
                                         "are written below the unpack folder as they are named");
        } else {
            std::string warning;
            prefix = gamedataPrefixOf(contents.entryPoint, warning);
            if (!warning.empty()) {
                report.warning(archiveName + ": " + warning);
            }
        }
    } else {
        report.info(archiveName + (contents.key == TableKey::none
                                       ? std::string(": file table read without a key")
                                       : ": file table read with the " +
                                             std::string(tableKeyName(contents.key))));
    }

    // Plan: check every name, find the folders, and refuse names a case-insensitive file system
    // would take for one another.
    struct Planned {
        const TableEntry* entry;
        std::string display;
        SafeName name;
    };
    std::vector<Planned> files;
    std::map<std::string, std::vector<std::string>> folderParts; // fold key -> parts
    std::size_t total = 0;
    std::size_t rejected = 0;
    for (const auto& e : contents.entries) {
        const bool folder = e.isFolder();
        if (!folder) {
            ++total;
        }
        Planned p{&e, cp1251ToUtf8(e.name), {}};
        std::string reason;
        if (!makeSafeName(prefix + e.name, p.name, reason)) {
            report.error(inQuotes(p.display) + ": " + reason + ", not written");
            rejected += folder ? 0 : 1;
            continue;
        }
        const std::size_t depth = folder ? p.name.parts.size() : p.name.parts.size() - 1;
        for (std::size_t d = 1; d <= depth; ++d) {
            auto key = foldKeyOf(p.name.parts, d);
            if (!folderParts.count(key)) {
                folderParts.emplace(std::move(key), std::vector<std::string>(
                                                        p.name.parts.begin(),
                                                        p.name.parts.begin() + std::ptrdiff_t(d)));
            }
        }
        if (!folder) {
            files.push_back(std::move(p));
        }
    }

    std::error_code ec;
    fs::create_directories(options.folder, ec);
    if (ec || !fs::is_directory(options.folder)) {
        report.error("cannot create the unpack folder " + pathToUtf8(options.folder) + ": " +
                     (ec ? ec.message() : std::string("a file of that name is in the way")));
        return kExitUnreadable;
    }

    // Parents sort before their children, so one pass in key order makes every folder.
    std::vector<Folder> folders(1, Folder{options.folder, true});
    std::unordered_map<std::string, std::size_t> folderIndex;
    folderIndex.emplace(std::string(), 0);
    for (const auto& [key, parts] : folderParts) {
        const auto slash = key.rfind('\\');
        const std::size_t parent =
            folderIndex.at(slash == std::string::npos ? std::string() : key.substr(0, slash));
        Folder f{pathOf(options.folder, parts), folders[parent].ok};
        if (f.ok && !makeFolder(f.path, problem)) {
            report.error(inQuotes(cp1251ToUtf8(foldKeyOf(parts, parts.size()))) +
                         ": cannot make the folder " + pathToUtf8(f.path) + ": " + problem);
            f.ok = false;
        }
        folderIndex.emplace(key, folders.size());
        folders.push_back(std::move(f));
    }

    std::vector<Job> jobs;
    jobs.reserve(files.size());
    std::unordered_map<std::string, std::string> claimed; // fold key -> first name
    for (auto& p : files) {
        std::string reason;
        if (folderParts.count(p.name.foldKey)) {
            reason = "the name is also a folder of the archive, not written";
        } else if (auto it = claimed.find(p.name.foldKey); it != claimed.end()) {
            reason = (it->second == p.display
                          ? std::string("the name appears twice in the archive")
                          : "the name differs only in case from " + inQuotes(it->second)) +
                     ", not written (the first one is)";
        } else if (!checkBodyBounds(*p.entry, file.size(), reason)) {
            reason += ", not written";
        }
        if (!reason.empty()) {
            report.error(inQuotes(p.display) + ": " + reason);
            ++rejected;
            continue;
        }
        claimed.emplace(p.name.foldKey, p.display);
        const auto slash = p.name.foldKey.rfind('\\');
        Job job;
        job.entry = p.entry;
        job.display = std::move(p.display);
        job.folder = folderIndex.at(slash == std::string::npos ? std::string()
                                                               : p.name.foldKey.substr(0, slash));
        job.path = pathOf(options.folder, p.name.parts);
        jobs.push_back(std::move(job));
    }
    // In archive order the reads run front to back through the file.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.entry->ptr < b.entry->ptr; });

    report.restartProgress();
    report.progress(rejected, total);
    unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
    threads = std::clamp<unsigned>(threads, 1, 16);
    if (jobs.size() < threads) {
        threads = unsigned(std::max<std::size_t>(jobs.size(), 1));
    }
    Extractor extractor(file, report, jobs, folders, total, rejected);
    extractor.run(threads);
    report.progress(total, total);
    report.info(std::to_string(extractor.written()) + " of " + std::to_string(total) +
                " files written to " + pathToUtf8(options.folder));
    return report.errors() == errorsBefore ? kExitOk : kExitSomeFailed;
}

} // namespace kormalt::converter
