#include "converter/unpack.hpp"

#include "converter/body.hpp"
#include "converter/crc32.hpp"
#include "converter/file_io.hpp"
#include "converter/names.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>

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
// Longer names are cut in messages: a hostile one may be tens of kilobytes long.
constexpr std::size_t kShownNameLength = 160;

// Its path and the name in messages are put together by the thread that writes it: for a few
// thousand small files, doing that for all of them before the threads start took as long as
// writing a tenth of them.
struct Job {
    const TableEntry* entry = nullptr;
    std::string name; // its checked parts joined by backslashes, below the unpack folder
    bool folderMade = true;
    bool folderIsNew = false; // made by this run, so nothing stood at the path before
    std::uint32_t folder = 0; // its folder in the plan's FolderTree
};

// The jobs of one folder: jobs[begin] to jobs[end - 1], taken in turn through `next`.
struct FolderJobs {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::atomic<std::size_t> next{0};
};

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string shownName(std::string_view utf8) {
    if (utf8.size() <= kShownNameLength) {
        return std::string(utf8);
    }
    std::size_t cut = kShownNameLength;
    while (cut > 0 && (std::uint8_t(utf8[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a character
    }
    return std::string(utf8.substr(0, cut)) + "...";
}

std::size_t nativeLengthOf(std::string_view cp1251) {
    return pathFromUtf8(cp1251ToUtf8(cp1251)).native().size();
}

// Refuses a name whose path below the unpack folder the system could not take, with room for
// the temporary name a file is first written under. Checked before anything else is done with
// the name, so that a name of any length costs no more than reading it.
bool fitsPathLimit(std::string_view name, bool folder, std::size_t topLength, std::string& reason) {
    const std::size_t length = topLength + 1 + nativeLengthOf(name);
    std::size_t room = 0;
    if (!folder) {
        const std::size_t slash = name.find_last_of("\\/");
        const std::size_t last =
            nativeLengthOf(slash == std::string_view::npos ? name : name.substr(slash + 1));
        room = last < kMaxTemporaryNameLength ? kMaxTemporaryNameLength - last : 0;
    }
    const std::size_t limit = maxSystemPathLength();
    if (length + room <= limit) {
        return true;
    }
    reason = "its path would be " + std::to_string(length) +
             " characters long, more than this system takes (" + std::to_string(limit) +
             ", with room for a temporary name beside it)";
    return false;
}

// The folders the archive's names need, as a tree, so that planning takes time and memory in
// proportion to the table however deep its names go: a folder costs its name and a few words.
class FolderTree {
public:
    static constexpr std::uint32_t kTop = 0; // the unpack folder itself

    FolderTree() : m_nodes(1), m_slots(1024, kEmpty) {}

    // The folder `part` below `parent`, added when it is not there yet; the first spelling of
    // a name stands for every spelling a case-insensitive file system takes for the same.
    std::uint32_t add(std::uint32_t parent, std::string_view part) {
        const std::string folded = foldPart(part);
        const std::size_t slot = find(parent, folded);
        if (m_slots[slot] != kEmpty) {
            return m_slots[slot];
        }
        if (m_parts.size() + part.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::bad_alloc(); // beyond any table the reader takes
        }
        const auto index = std::uint32_t(m_nodes.size());
        m_nodes.push_back(Node{parent, std::uint32_t(m_parts.size()), std::uint16_t(part.size())});
        m_parts += part;
        m_folded += folded;
        m_slots[slot] = index;
        if (m_nodes.size() * 2 > m_slots.size()) {
            grow();
        }
        return index;
    }

    bool contains(std::uint32_t parent, std::string_view part) const {
        return m_slots[find(parent, foldPart(part))] != kEmpty;
    }

    // Makes the folders on disk, parents before their children. A folder that cannot be made
    // is reported, and nothing below it is tried. Gives, for each folder, whether it stands and
    // whether this run made it.
    static constexpr char kMissing = 0;
    static constexpr char kStood = 1;
    static constexpr char kMadeNow = 2;
    std::vector<char> make(const fs::path& top, Reporter& report) const;

private:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    struct Node {
        std::uint32_t parent = 0;
        std::uint32_t at = 0; // of its name in m_parts and m_folded
        std::uint16_t length = 0;
    };

    // The children of every folder in one array, in the order the names came: those of folder
    // i are nodes[first[i]] to nodes[first[i + 1] - 1].
    struct Children {
        std::vector<std::uint32_t> first;
        std::vector<std::uint32_t> nodes;
    };
    Children children() const;

    std::string_view partOf(std::uint32_t node) const {
        return std::string_view(m_parts).substr(m_nodes[node].at, m_nodes[node].length);
    }
    std::string_view foldedOf(std::uint32_t node) const {
        return std::string_view(m_folded).substr(m_nodes[node].at, m_nodes[node].length);
    }

    static std::size_t hashOf(std::uint32_t parent, std::string_view folded) {
        return std::hash<std::string_view>{}(folded) ^ (std::size_t(parent) * 0x9E3779B97F4A7C15u);
    }

    // The slot that holds the folder, or the empty one where it would go.
    std::size_t find(std::uint32_t parent, std::string_view folded) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hashOf(parent, folded) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t node = m_slots[slot];
            if (node == kEmpty || (m_nodes[node].parent == parent && foldedOf(node) == folded)) {
                return slot;
            }
        }
    }

    void grow() {
        m_slots.assign(m_slots.size() * 2, kEmpty);
        const std::size_t mask = m_slots.size() - 1;
        for (std::uint32_t node = 1; node < m_nodes.size(); ++node) {
            std::size_t slot = hashOf(m_nodes[node].parent, foldedOf(node)) & mask;
            while (m_slots[slot] != kEmpty) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = node;
        }
    }

    std::vector<Node> m_nodes;
    std::string m_parts;                // every folder's name as first spelt, back to back
    std::string m_folded;               // the same names folded
    std::vector<std::uint32_t> m_slots; // open addressing by parent and folded name
};

FolderTree::Children FolderTree::children() const {
    const std::size_t n = m_nodes.size();
    Children c;
    c.first.assign(n + 1, 0);
    for (std::size_t i = 1; i < n; ++i) {
        ++c.first[m_nodes[i].parent + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        c.first[i + 1] += c.first[i];
    }
    c.nodes.resize(n - 1);
    std::vector<std::uint32_t> fill(c.first.begin(), c.first.end() - 1);
    for (std::size_t i = 1; i < n; ++i) {
        c.nodes[fill[m_nodes[i].parent]++] = std::uint32_t(i);
    }
    return c;
}

std::vector<char> FolderTree::make(const fs::path& top, Reporter& report) const {
    std::vector<char> made(m_nodes.size(), kMissing);
    made[kTop] = kStood;
    const Children children = this->children();
    const auto& first = children.first;
    // Depth first with one path that grows and shrinks: a deep name costs its length once.
    struct Step {
        std::uint32_t node;
        std::uint32_t next; // index into children.nodes
        std::size_t pathLength;
        std::size_t nameLength;
    };
    fs::path::string_type path = top.native();
    std::string name; // as the archive spells it, for messages
    std::vector<Step> stack{{kTop, first[kTop], path.size(), 0}};
    while (!stack.empty()) {
        Step& step = stack.back();
        if (step.next == first[step.node + 1]) {
            stack.pop_back();
            continue;
        }
        const std::uint32_t child = children.nodes[step.next++];
        path.resize(step.pathLength);
        name.resize(step.nameLength);
        if (!path.empty() && path.back() != fs::path::value_type('/') &&
            path.back() != fs::path::preferred_separator) {
            path.push_back(fs::path::preferred_separator);
        }
        path += pathFromUtf8(cp1251ToUtf8(partOf(child))).native();
        if (!name.empty()) {
            name.push_back('\\');
        }
        name += partOf(child);
        std::string problem;
        bool fresh = false;
        if (makeFolder(fs::path(path), problem, &fresh)) {
            made[child] = fresh ? kMadeNow : kStood;
            stack.push_back({child, first[child], path.size(), name.size()});
        } else {
            report.error(inQuotes(shownName(cp1251ToUtf8(name))) + ": cannot make the folder " +
                         pathToUtf8(fs::path(path)) + ": " + problem);
        }
    }
    return made;
}

struct PlannedFile {
    const TableEntry* entry = nullptr;
    std::string name;         // its checked parts joined by backslashes
    std::size_t lastPart = 0; // where the file's own part of `name` begins
    std::string foldKey;
    std::uint32_t folder = FolderTree::kTop;
};

struct Plan {
    std::vector<PlannedFile> files;
    FolderTree folders;
    std::size_t total = 0;    // files in the table
    std::size_t rejected = 0; // files that will not be written
};

// Checks every name and finds the folders the names need.
Plan planEntries(const ArchiveContents& contents, const std::string& prefix, const fs::path& top,
                 Reporter& report) {
    Plan plan;
    const std::size_t topLength = systemPathLength(top);
    SafeName safe;
    for (const auto& e : contents.entries) {
        const bool folder = e.isFolder();
        if (!folder) {
            ++plan.total;
        }
        const std::string full = prefix + e.name;
        std::string reason;
        if (!fitsPathLimit(full, folder, topLength, reason) || !makeSafeName(full, safe, reason)) {
            report.error(inQuotes(shownName(cp1251ToUtf8(e.name))) + ": " + reason +
                         ", not written");
            plan.rejected += folder ? 0 : 1;
            continue;
        }
        PlannedFile p{&e, {}, 0, std::move(safe.foldKey), FolderTree::kTop};
        const std::size_t depth = folder ? safe.parts.size() : safe.parts.size() - 1;
        for (std::size_t d = 0; d < depth; ++d) {
            p.folder = plan.folders.add(p.folder, safe.parts[d]);
            p.name += safe.parts[d] + "\\";
        }
        if (!folder) {
            p.lastPart = p.name.size();
            p.name += safe.parts.back();
            plan.files.push_back(std::move(p));
        }
    }
    return plan;
}

fs::path pathOf(const fs::path& top, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return (top / pathFromUtf8(cp1251ToUtf8(name))).make_preferred();
}

// Refuses names a case-insensitive file system would take for one another or for a folder, and
// bodies outside the archive; gives the rest in the order of their bodies in the archive.
std::vector<Job> makeJobs(Plan& plan, const std::vector<char>& foldersMade,
                          std::uint64_t archiveSize, Reporter& report) {
    std::vector<Job> jobs;
    jobs.reserve(plan.files.size());
    std::unordered_map<std::string, const TableEntry*> claimed; // fold key -> first of the name
    for (auto& p : plan.files) {
        std::string reason;
        if (plan.folders.contains(p.folder, std::string_view(p.name).substr(p.lastPart))) {
            reason = "the name is also a folder of the archive, not written";
        } else if (auto it = claimed.find(p.foldKey); it != claimed.end()) {
            reason = (it->second->name == p.entry->name
                          ? std::string("the name appears twice in the archive")
                          : "the name differs only in case from " +
                                inQuotes(cp1251ToUtf8(it->second->name))) +
                     ", not written (the first one is)";
        } else if (!checkBodyBounds(*p.entry, archiveSize, reason)) {
            reason += ", not written";
        }
        if (!reason.empty()) {
            report.error(inQuotes(cp1251ToUtf8(p.entry->name)) + ": " + reason);
            ++plan.rejected;
            continue;
        }
        claimed.emplace(std::move(p.foldKey), p.entry);
        jobs.push_back(Job{p.entry, std::move(p.name),
                           foldersMade[p.folder] != FolderTree::kMissing,
                           foldersMade[p.folder] == FolderTree::kMadeNow, p.folder});
    }
    // In archive order the reads run front to back through the file.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.entry->ptr < b.entry->ptr; });
    return jobs;
}

// Puts the jobs folder by folder, the folder with the most files first, each in archive order,
// and gives the folders' ranges. The system makes one file at a time in a folder, so threads
// that write into one folder together mostly wait for each other; each thread takes a folder of
// its own, and the largest, which the run cannot end before, is begun first.
std::vector<FolderJobs> groupByFolder(std::vector<Job>& jobs) {
    std::uint32_t last = 0;
    for (const Job& job : jobs) {
        last = std::max(last, job.folder);
    }
    // The folders in the order their first file comes in the archive, then by size.
    std::vector<std::size_t> files(std::size_t(last) + 1, 0);
    std::vector<std::uint32_t> order;
    for (const Job& job : jobs) {
        if (files[job.folder]++ == 0) {
            order.push_back(job.folder);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&files](std::uint32_t a, std::uint32_t b) { return files[a] > files[b]; });
    std::vector<std::size_t> rank(files.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
    }
    std::stable_sort(jobs.begin(), jobs.end(), [&rank](const Job& a, const Job& b) {
        return rank[a.folder] < rank[b.folder];
    });
    std::vector<FolderJobs> groups(order.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        groups[i].begin = at;
        groups[i].next.store(at);
        at += files[order[i]];
        groups[i].end = at;
    }
    return groups;
}

class Extractor {
public:
    Extractor(const ByteSource& archive, const fs::path& top, Reporter& report,
              const std::vector<Job>& jobs, std::vector<FolderJobs>& folders, std::size_t total,
              std::size_t doneBefore, const std::atomic<bool>* stop)
        : m_archive(archive), m_top(top), m_report(report), m_jobs(jobs), m_folders(folders),
          m_total(total), m_done(doneBefore), m_stop(stop) {}

    void run(unsigned threads) {
        std::vector<std::thread> pool;
        for (unsigned i = 1; i < threads; ++i) {
            try {
                pool.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break; // fewer threads do the same work
            }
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
    std::size_t failed() const { return m_failed.load(); }
    // Files that a stop left unhandled.
    std::size_t left() const { return m_left.load(); }

private:
    // Grows without clearing: a body is written over in full before it is used, and a size
    // claim alone never touches memory. A size the machine cannot give fails the one body.
    class Buffer {
    public:
        std::uint8_t* take(std::size_t size) {
            size = std::max<std::size_t>(size, 1);
            if (size > m_capacity) {
                release();
                m_bytes.reset(new (std::nothrow) std::uint8_t[size]);
                if (!m_bytes) {
                    return nullptr;
                }
                m_capacity = size;
            }
            return m_bytes.get();
        }
        void shrink(std::size_t keep) {
            if (m_capacity > keep) {
                release();
            }
        }
        void release() {
            m_bytes.reset();
            m_capacity = 0;
        }

    private:
        std::unique_ptr<std::uint8_t[]> m_bytes;
        std::size_t m_capacity = 0;
    };

    struct Buffers {
        Buffer in;
        Buffer out;
    };

    // A folder no thread has begun while there is one, else a share of the folder with the most
    // files left.
    void work() {
        Buffers buffers;
        for (;;) {
            const std::size_t fresh = m_nextFolder.fetch_add(1);
            if (fresh < m_folders.size()) {
                drain(m_folders[fresh], buffers);
                continue;
            }
            FolderJobs* most = nullptr;
            std::size_t mostLeft = 0;
            for (FolderJobs& folder : m_folders) {
                const std::size_t next = folder.next.load(std::memory_order_relaxed);
                const std::size_t left = next < folder.end ? folder.end - next : 0;
                if (left > mostLeft) {
                    most = &folder;
                    mostLeft = left;
                }
            }
            if (most == nullptr) {
                return;
            }
            drain(*most, buffers);
        }
    }

    void drain(FolderJobs& folder, Buffers& buffers) {
        for (std::size_t index = folder.next.fetch_add(1); index < folder.end;
             index = folder.next.fetch_add(1)) {
            if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed)) {
                m_left.fetch_add(1);
                continue;
            }
            handle(m_jobs[index], buffers);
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

    void handle(const Job& job, Buffers& buffers) {
        std::string problem;
        try {
            if (!job.folderMade) {
                problem = "not written, its folder could not be made";
            } else if (extract(job, buffers, problem)) {
                m_written.fetch_add(1);
                return;
            }
        } catch (const std::bad_alloc&) {
            buffers.in.release();
            buffers.out.release();
            problem = "not enough memory to unpack it, not written";
        } catch (const std::exception& e) {
            // A thread that lets an exception out ends the program; one file fails instead.
            problem = std::string("not written: ") + e.what();
        }
        m_failed.fetch_add(1);
        try {
            m_report.error(inQuotes(cp1251ToUtf8(job.entry->name)) + ": " + problem);
        } catch (const std::bad_alloc&) {
            // counted in m_failed; the summary and the exit status still tell it
        }
    }

    // Writes one file whole under its name, or leaves the name as it was.
    bool extract(const Job& job, Buffers& buffers, std::string& problem) {
        const TableEntry& e = *job.entry;
        const fs::path path = pathOf(m_top, job.name);
        OutputFile out;
        if (!out.create(path, problem, job.folderIsNew)) {
            return cannotWrite(path, problem);
        }
        std::uint32_t crc = 0;
        if (e.sizeReal == 0) {
            // nothing to read
        } else if (e.isStored() && e.sizeReal > kCopyPiece) {
            if (!copyStored(job, path, out, buffers, crc, problem)) {
                return false;
            }
        } else if (!writeBody(job, path, out, buffers, crc, problem)) {
            return false;
        }
        if (!out.commit(problem)) {
            return cannotWrite(path, problem);
        }
        // The game never checks this sum, and an archive it loads may carry wrong ones; the file
        // is kept, the user is told.
        if (crc != e.crc && m_checksumMismatches.fetch_add(1) < kChecksumWarnings) {
            m_report.warning(inQuotes(cp1251ToUtf8(job.entry->name)) +
                             ": its checksum does not match the table; written as stored");
        }
        return true;
    }

    static bool cannotWrite(const fs::path& path, std::string& problem) {
        problem = "cannot write " + pathToUtf8(path) + ": " + problem;
        return false;
    }

    // A large stored body, piece by piece.
    bool copyStored(const Job& job, const fs::path& path, OutputFile& out, Buffers& buffers,
                    std::uint32_t& crc, std::string& problem) {
        const TableEntry& e = *job.entry;
        std::uint8_t* piece = buffers.in.take(kCopyPiece);
        if (piece == nullptr) {
            problem = noMemoryFor(kCopyPiece);
            return false;
        }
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
                return cannotWrite(path, problem);
            }
            at += n;
            left -= n;
        }
        return true;
    }

    // A body held whole: stored, or decoded from LZO1X.
    bool writeBody(const Job& job, const fs::path& path, OutputFile& out, Buffers& buffers,
                   std::uint32_t& crc, std::string& problem) {
        const TableEntry& e = *job.entry;
        std::uint8_t* stored = buffers.in.take(e.sizeCompressed);
        if (stored == nullptr) {
            problem = noMemoryFor(e.sizeCompressed);
            return false;
        }
        if (!m_archive.readAt(e.ptr, stored, e.sizeCompressed)) {
            problem = "cannot read its body from the archive";
            return false;
        }
        const std::uint8_t* body = stored;
        if (!e.isStored()) {
            std::uint8_t* decoded = buffers.out.take(e.sizeReal);
            if (decoded == nullptr) {
                buffers.in.release();
                problem = noMemoryFor(e.sizeReal);
                return false;
            }
            if (!decodeLzoBody({stored, e.sizeCompressed}, {decoded, e.sizeReal}, problem)) {
                return false;
            }
            body = decoded;
        }
        crc = crc32(body, e.sizeReal);
        if (!out.write(body, e.sizeReal, problem)) {
            return cannotWrite(path, problem);
        }
        return true;
    }

    static std::string noMemoryFor(std::size_t bytes) {
        return "it needs " + std::to_string(bytes) +
               " bytes of memory, more than this machine can give, not written";
    }

    const ByteSource& m_archive;
    const fs::path& m_top; // the unpack folder
    Reporter& m_report;
    const std::vector<Job>& m_jobs;
    std::vector<FolderJobs>& m_folders;
    std::size_t m_total;
    std::atomic<std::size_t> m_nextFolder{0};
    std::atomic<std::size_t> m_done;
    std::atomic<std::size_t> m_written{0};
    std::atomic<std::size_t> m_failed{0};
    std::atomic<std::size_t> m_checksumMismatches{0};
    const std::atomic<bool>* m_stop;
    std::atomic<std::size_t> m_left{0};
};

bool openArchive(const UnpackOptions& options, InputFile& file, ArchiveContents& contents,
                 Reporter& report) {
    const std::string archiveName = pathToUtf8(options.archive);
    std::string problem;
    if (!file.open(options.archive, problem)) {
        report.error("cannot open the archive " + archiveName + ": " + problem);
        return false;
    }
    if (!readArchive(file, options.flag, contents, problem)) {
        report.error(archiveName + ": " + problem);
        return false;
    }
    return true;
}

// Where the names of the archive go below the unpack folder, and what the user is told of it.
std::string entryPrefixOf(const ArchiveContents& contents, const std::string& archiveName,
                          Reporter& report) {
    if (!contents.hasHeader) {
        report.info(archiveName + (contents.key == TableKey::none
                                       ? std::string(": file table read without a key")
                                       : ": file table read with the " +
                                             std::string(tableKeyName(contents.key))));
        return {};
    }
    if (contents.entryPoint.empty()) {
        report.warning(archiveName + ": the archive header names no entry point; its files "
                                     "are written below the unpack folder as they are named");
        return {};
    }
    std::string warning;
    std::string prefix = gamedataPrefixOf(contents.entryPoint, warning);
    if (!warning.empty()) {
        report.warning(archiveName + ": " + warning);
    }
    return prefix;
}

// A path below gamedata as -only compares it: lower-case ASCII, backslashes.
std::string onlyKey(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return key;
}

// Leaves only the entries below one of the -only folders.
void keepOnly(ArchiveContents& contents, const std::string& prefix,
              const std::vector<std::string>& only) {
    if (only.empty()) {
        return;
    }
    std::vector<std::string> folders;
    for (const std::string& folder : only) {
        std::string key = onlyKey(folder);
        while (!key.empty() && key.front() == '\\') {
            key.erase(key.begin());
        }
        if (!key.empty() && key.back() != '\\') {
            key += '\\';
        }
        folders.push_back(std::move(key));
    }
    std::erase_if(contents.entries, [&](const TableEntry& e) {
        const std::string key = onlyKey(prefix + e.name);
        for (const std::string& folder : folders) {
            if (key.compare(0, folder.size(), folder) == 0) {
                return false;
            }
        }
        return true;
    });
}

// Files a thread takes on before another one pays for its start, and bytes of bodies likewise.
constexpr std::size_t kFilesPerThread = 64;
constexpr std::uint64_t kBytesPerThread = std::uint64_t(4) << 20;

// As many threads as asked, else one per core, but only as many as the work keeps busy: starting
// a thread costs as much as writing dozens of small files.
unsigned threadCountFor(unsigned asked, const std::vector<Job>& jobs) {
    unsigned threads = asked != 0 ? asked : std::thread::hardware_concurrency();
    threads = std::clamp<unsigned>(threads, 1, 16);
    if (asked == 0) {
        std::uint64_t bytes = 0;
        for (const Job& job : jobs) {
            bytes += job.entry->sizeReal;
        }
        const std::uint64_t busy =
            std::max<std::uint64_t>(jobs.size() / kFilesPerThread, bytes / kBytesPerThread);
        threads = unsigned(std::clamp<std::uint64_t>(busy, 1, threads));
    }
    if (jobs.size() < threads) {
        threads = unsigned(std::max<std::size_t>(jobs.size(), 1));
    }
    return threads;
}

} // namespace

int unpackArchive(const UnpackOptions& options, Reporter& report) {
    const std::string archiveName = pathToUtf8(options.archive);
    const std::size_t errorsBefore = report.errors();
    InputFile file;
    ArchiveContents contents;
    if (!openArchive(options, file, contents, report)) {
        return kExitUnreadable;
    }
    const std::string prefix = entryPrefixOf(contents, archiveName, report);
    keepOnly(contents, prefix, options.only);
    std::string problem;
    if (!makeFolders(options.folder, problem)) {
        report.error("cannot create the unpack folder " + pathToUtf8(options.folder) + ": " +
                     problem);
        return kExitUnreadable;
    }
    Plan plan = planEntries(contents, prefix, options.folder, report);
    platform::setStopNote("error: unpacking " + archiveName +
                          " was cut short; the files written so far are whole, the rest of the "
                          "archive is not unpacked\n");
    const std::vector<char> foldersMade = plan.folders.make(options.folder, report);
    std::vector<Job> jobs = makeJobs(plan, foldersMade, file.size(), report);
    std::vector<FolderJobs> folders = groupByFolder(jobs);

    report.restartProgress();
    report.progress(plan.rejected, plan.total);
    Extractor extractor(file, options.folder, report, jobs, folders, plan.total, plan.rejected,
                        options.stop);
    extractor.run(threadCountFor(options.threads, jobs));
    platform::setStopNote({});
    const std::string written = std::to_string(extractor.written()) + " of " +
                                std::to_string(plan.total) + " files written to " +
                                pathToUtf8(options.folder);
    if (extractor.left() != 0) {
        report.info(written + " before the stop");
        return kExitStopped;
    }
    report.progress(plan.total, plan.total);
    report.info(written);
    return report.errors() == errorsBefore && extractor.failed() == 0 ? kExitOk : kExitSomeFailed;
}

} // namespace kormalt::converter
