#include "converter/pack.hpp"

#include "converter/chunks.hpp"
#include "converter/crc32.hpp"
#include "converter/file_io.hpp"
#include "converter/file_table.hpp"
#include "converter/lzhuf.hpp"
#include "converter/names.hpp"
#include "converter/table_crypto.hpp"
#include "converter/unpack.hpp"

#include <algorithm>
#include <map>
#include <new>
#include <optional>
#include <unordered_map>

namespace kormalt::converter {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kProgressStep = 256;

struct Item {
    std::string name; // as stored: Windows-1251, lower-case ASCII, backslashes
    std::string display;
    fs::path source;
    bool folder = false;
};

bool compressible(const fs::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) {
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return ext == ".ltx" || ext == ".xml" || ext == ".script";
}

bool readWhole(const fs::path& path, Bytes& out, std::string& problem) {
    InputFile in;
    if (!in.open(path, problem)) {
        return false;
    }
    if (in.size() > kMaxArchiveSize) {
        problem = "larger than an archive can hold";
        return false;
    }
    try {
        out.resize(std::size_t(in.size()));
    } catch (const std::bad_alloc&) {
        Bytes().swap(out);
        problem = "not enough memory to read its " + std::to_string(in.size()) + " bytes";
        return false;
    }
    if (!in.readAt(0, out.data(), out.size())) {
        problem = "cannot read it";
        return false;
    }
    return true;
}

void appendChunkHeader(Bytes& out, std::uint32_t id, std::uint32_t size) {
    appendU32(out, id);
    appendU32(out, size);
}

class ArchiveWriter {
public:
    bool open(const fs::path& path, std::string& problem) { return m_file.create(path, problem); }
    bool write(const void* data, std::size_t length, std::string& problem) {
        if (m_position + length > kMaxArchiveSize) {
            problem = "the archive would be larger than 2 GiB, which the game cannot read";
            return false;
        }
        if (!m_file.write(data, length, problem)) {
            return false;
        }
        m_position += length;
        return true;
    }
    bool write(const Bytes& b, std::string& problem) { return write(b.data(), b.size(), problem); }
    bool patchU32(std::uint64_t at, std::uint32_t value, std::string& problem) {
        Bytes b;
        appendU32(b, value);
        return m_file.writeAt(at, b.data(), b.size(), problem);
    }
    // One archive is worth waiting for the disk: it is whole once it has its name.
    bool commit(std::string& problem) { return m_file.commit(problem, true); }
    std::uint64_t position() const { return m_position; }

private:
    OutputFile m_file;
    std::uint64_t m_position = 0;
};

// The name a listed file or folder has in the archive, or false with the reason it cannot go in.
bool storedNameOf(const fs::path& relative, bool folder, std::string& name, std::string& foldKey,
                  std::string& problem) {
    std::string joined;
    for (const auto& part : relative) {
        std::string bytes;
        if (!utf8ToCp1251(pathToUtf8(part), bytes)) {
            problem = "the name has characters the game's code page lacks";
            return false;
        }
        if (!joined.empty()) {
            joined.push_back('\\');
        }
        joined += bytes;
    }
    SafeName safe;
    if (!makeSafeName(joined, safe, problem)) {
        return false;
    }
    name.clear();
    for (const auto& part : safe.parts) {
        if (!name.empty()) {
            name.push_back('\\');
        }
        name += part;
    }
    if (folder) {
        name.push_back('\\');
    }
    if (name.size() > kMaxPackedNameLength) {
        problem = "the name is longer than the game takes";
        return false;
    }
    foldKey = std::move(safe.foldKey);
    return true;
}

// Lists the folder; every problem is reported, and the listing counts as failed if there was one.
bool listFolder(const fs::path& root, const fs::path& skip, std::vector<Item>& items,
                Reporter& report) {
    bool ok = true;
    std::unordered_map<std::string, std::string> claimed; // fold key -> display name
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const fs::path relative = entry.path().lexically_relative(root);
        const std::string display = pathToUtf8(relative);
        std::error_code sec;
        const fs::file_status st = entry.symlink_status(sec);
        if (fs::is_symlink(st)) {
            report.warning(display + ": a link, left out");
            continue;
        }
        const bool folder = fs::is_directory(st);
        if (!folder && !fs::is_regular_file(st)) {
            report.warning(display + ": neither a file nor a folder, left out");
            continue;
        }
        if (!folder && entry.path() == skip) {
            continue;
        }
        std::string name;
        std::string foldKey;
        std::string problem;
        if (!storedNameOf(relative, folder, name, foldKey, problem)) {
            report.error(display + ": " + problem);
            ok = false;
            continue;
        }
        if (auto [at, fresh] = claimed.emplace(std::move(foldKey), display); !fresh) {
            report.error(display + ": the name differs only in case from " + at->second);
            ok = false;
            continue;
        }
        items.push_back(Item{std::move(name), display, entry.path(), folder});
    }
    if (ec) {
        report.error("cannot list " + pathToUtf8(root) + ": " + ec.message());
        return false;
    }
    // The game's packer lists all folders first, then the files.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        return a.name < b.name;
    });
    return ok;
}

// Writes the archive of a listed folder: header, bodies (each content once), table.
class Packer {
public:
    Packer(const PackOptions& options, const std::vector<Item>& items, Reporter& report)
        : m_options(options), m_items(items), m_report(report),
          m_archiveName(pathToUtf8(options.archive)) {
        for (const auto& i : items) {
            m_fileCount += i.folder ? 0 : 1;
        }
    }

    int run() {
        std::string problem;
        if (!m_out.open(m_options.archive, problem)) {
            m_report.error("cannot create " + m_archiveName + ": " + problem);
            return kExitUnreadable;
        }
        std::string failure;
        if (!writeHead(failure) || !writeBodies(failure) || !writeTable(failure)) {
            m_report.error(failure);
            return kExitUnreadable;
        }
        const std::uint64_t archiveSize = m_out.position();
        if (!m_out.commit(problem)) {
            m_report.error(m_archiveName + ": " + problem);
            return kExitUnreadable;
        }
        m_report.progress(m_fileCount, m_fileCount);
        m_report.info("packed " + std::to_string(m_fileCount) + " files and " +
                      std::to_string(m_items.size() - m_fileCount) + " folders into " +
                      m_archiveName + " (" + std::to_string(archiveSize) + " bytes, " +
                      std::to_string(m_shared) + " files share a body with another)");
        return kExitOk;
    }

private:
    bool writeFailed(const std::string& problem, std::string& failure) const {
        failure = m_archiveName + ": " + problem;
        return false;
    }

    // The header chunk of the later games' style, and the data chunk's header, its size patched
    // in once the bodies are written.
    bool writeHead(std::string& failure) {
        Bytes head;
        if (m_options.flag == FormatFlag::xdb) {
            const std::string text = "[header]\r\nauto_load = true\r\n"
                                     "entry_point = $fs_root$\\gamedata\\\r\n";
            appendChunkHeader(head, kHeaderChunk, std::uint32_t(text.size()));
            head.insert(head.end(), text.begin(), text.end());
        }
        m_dataSizeAt = head.size() + 4;
        appendChunkHeader(head, kDataChunk, 0);
        std::string problem;
        if (!m_out.write(head, problem)) {
            return writeFailed(problem, failure);
        }
        m_dataStart = m_out.position();
        return true;
    }

    bool writeBodies(std::string& failure) {
        m_table.reserve(m_items.size());
        std::size_t done = 0;
        m_report.restartProgress();
        m_report.progress(0, m_fileCount);
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            const Item& item = m_items[index];
            TableEntry record;
            record.name = item.name;
            if (!item.folder) {
                if (!writeFile(index, record, failure)) {
                    return false;
                }
                if (++done % kProgressStep == 0 && done != m_fileCount) {
                    m_report.progress(done, m_fileCount);
                }
            }
            m_table.push_back(std::move(record));
        }
        return true;
    }

    // One file's body, or the place of an earlier body with the same content.
    bool writeFile(std::size_t index, TableEntry& record, std::string& failure) {
        const Item& item = m_items[index];
        std::string problem;
        if (!readWhole(item.source, m_content, problem)) {
            failure = item.display + ": " + problem + "; nothing packed";
            return false;
        }
        record.crc = crc32(m_content.data(), m_content.size());
        record.ptr = std::uint32_t(m_out.position());
        if (m_content.empty()) {
            return true;
        }
        if (const auto earlier = sharedBody(record.crc)) {
            record.ptr = earlier->ptr;
            record.sizeReal = earlier->sizeReal;
            record.sizeCompressed = earlier->sizeCompressed;
            ++m_shared;
            return true;
        }
        record.sizeReal = std::uint32_t(m_content.size());
        record.sizeCompressed = record.sizeReal;
        bool written = false;
        if (compressible(item.source)) {
            const Bytes packed = lzoCompress(m_content, m_options.level);
            if (!packed.empty() && packed.size() + 16 < m_content.size()) {
                record.sizeCompressed = std::uint32_t(packed.size());
                if (!m_out.write(packed, problem)) {
                    return writeFailed(problem, failure);
                }
                written = true;
            }
        }
        if (!written && !m_out.write(m_content, problem)) {
            return writeFailed(problem, failure);
        }
        m_bodies.emplace(std::pair{m_content.size(), record.crc}, Body{index, record});
        return true;
    }

    // An earlier file with the very content just read, found by size and checksum first.
    std::optional<TableEntry> sharedBody(std::uint32_t crc) {
        const auto range = m_bodies.equal_range({m_content.size(), crc});
        for (auto it = range.first; it != range.second; ++it) {
            std::string ignored;
            if (readWhole(m_items[it->second.item].source, m_other, ignored) &&
                m_other == m_content) {
                return it->second.record;
            }
        }
        return std::nullopt;
    }

    bool writeTable(std::string& failure) {
        const std::uint64_t dataSize = m_out.position() - m_dataStart;
        Bytes payload = lzhufEncode(serializeFileTable(m_table));
        if (m_options.flag != FormatFlag::xdb) {
            TableCipher(m_options.flag == FormatFlag::ru2947 ? TableKey::russian
                                                             : TableKey::worldwide)
                .encrypt(payload);
        }
        Bytes tail;
        appendChunkHeader(tail, kTableChunk | kCompressedFlag, std::uint32_t(payload.size()));
        tail.insert(tail.end(), payload.begin(), payload.end());
        std::string problem;
        if (!m_out.write(tail, problem) ||
            !m_out.patchU32(m_dataSizeAt, std::uint32_t(dataSize), problem)) {
            return writeFailed(problem, failure);
        }
        return true;
    }

    struct Body {
        std::size_t item;
        TableEntry record;
    };

    const PackOptions& m_options;
    const std::vector<Item>& m_items;
    Reporter& m_report;
    const std::string m_archiveName;
    ArchiveWriter m_out;
    std::size_t m_fileCount = 0;
    std::size_t m_shared = 0;
    std::uint64_t m_dataSizeAt = 0;
    std::uint64_t m_dataStart = 0;
    std::multimap<std::pair<std::uint64_t, std::uint32_t>, Body> m_bodies; // (size, crc)
    std::vector<TableEntry> m_table;
    Bytes m_content;
    Bytes m_other;
};

} // namespace

int packFolder(const PackOptions& options, Reporter& report) {
    std::error_code ec;
    if (!fs::is_directory(options.folder, ec)) {
        report.error(pathToUtf8(options.folder) + ": not a folder");
        return kExitUnreadable;
    }
    const fs::path skip = fs::weakly_canonical(options.archive, ec);
    const fs::path root = fs::weakly_canonical(options.folder, ec);

    std::vector<Item> items;
    if (!listFolder(root, skip, items, report)) {
        report.error("nothing packed: every file has to fit into the archive");
        return kExitSomeFailed;
    }
    platform::setStopNote("error: packing into " + pathToUtf8(options.archive) +
                          " was cut short; nothing was written under that name\n");
    const int status = Packer(options, items, report).run();
    platform::setStopNote({});
    return status;
}

} // namespace kormalt::converter
