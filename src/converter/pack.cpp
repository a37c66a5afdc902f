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
#include <fstream>
#include <map>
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
    out.resize(std::size_t(in.size()));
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
    bool close(std::string& problem) { return m_file.close(problem); }
    std::uint64_t position() const { return m_position; }

private:
    OutputFile m_file;
    std::uint64_t m_position = 0;
};

// Lists the folder; every problem is reported, and the listing counts as failed if there was one.
bool listFolder(const fs::path& root, const fs::path& skipA, const fs::path& skipB,
                std::vector<Item>& items, Reporter& report) {
    bool ok = true;
    std::unordered_map<std::string, std::string> claimed; // fold key -> display name
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) {
        report.error("cannot list " + pathToUtf8(root) + ": " + ec.message());
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            report.error("cannot list " + pathToUtf8(root) + ": " + ec.message());
            return false;
        }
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
        if (!folder && (entry.path() == skipA || entry.path() == skipB)) {
            continue;
        }
        std::string joined;
        bool encodable = true;
        for (const auto& part : relative) {
            std::string bytes;
            if (!utf8ToCp1251(pathToUtf8(part), bytes)) {
                encodable = false;
                break;
            }
            if (!joined.empty()) {
                joined.push_back('\\');
            }
            joined += bytes;
        }
        if (!encodable) {
            report.error(display + ": the name has characters the game's code page lacks");
            ok = false;
            continue;
        }
        SafeName safe;
        std::string reason;
        if (!makeSafeName(joined, safe, reason)) {
            report.error(display + ": " + reason);
            ok = false;
            continue;
        }
        std::string name;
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
            report.error(display + ": the name is longer than the game takes");
            ok = false;
            continue;
        }
        if (auto [at, fresh] = claimed.emplace(safe.foldKey, display); !fresh) {
            report.error(display + ": the name differs only in case from " + at->second);
            ok = false;
            continue;
        }
        items.push_back(Item{std::move(name), display, entry.path(), folder});
    }
    return ok;
}

} // namespace

int packFolder(const PackOptions& options, Reporter& report) {
    std::error_code ec;
    if (!fs::is_directory(options.folder, ec)) {
        report.error(pathToUtf8(options.folder) + ": not a folder");
        return kExitUnreadable;
    }
    const fs::path part = fs::path(options.archive).concat(".part");
    const fs::path skipA = fs::weakly_canonical(options.archive, ec);
    const fs::path skipB = fs::weakly_canonical(part, ec);
    const fs::path root = fs::weakly_canonical(options.folder, ec);

    std::vector<Item> items;
    if (!listFolder(root, skipA, skipB, items, report)) {
        report.error("nothing packed: every file has to fit into the archive");
        return kExitSomeFailed;
    }
    // The game's packer lists all folders first, then the files.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        return a.name < b.name;
    });
    std::size_t fileCount = 0;
    for (const auto& i : items) {
        fileCount += i.folder ? 0 : 1;
    }

    std::string problem;
    ArchiveWriter out;
    if (!out.open(part, problem)) {
        report.error("cannot create " + pathToUtf8(part) + ": " + problem);
        return kExitUnreadable;
    }
    const auto fail = [&](const std::string& line) {
        report.error(line);
        std::string ignored;
        out.close(ignored);
        std::error_code e;
        fs::remove(part, e);
        return kExitUnreadable;
    };

    Bytes head;
    if (options.flag == FormatFlag::xdb) {
        const std::string text = "[header]\r\nauto_load = true\r\n"
                                 "entry_point = $fs_root$\\gamedata\\\r\n";
        appendChunkHeader(head, kHeaderChunk, std::uint32_t(text.size()));
        head.insert(head.end(), text.begin(), text.end());
    }
    const std::uint64_t dataSizeAt = head.size() + 4;
    appendChunkHeader(head, kDataChunk, 0);
    if (!out.write(head, problem)) {
        return fail(pathToUtf8(options.archive) + ": " + problem);
    }
    const std::uint64_t dataStart = out.position();

    struct Body {
        std::size_t item;
        TableEntry record;
    };
    std::multimap<std::pair<std::uint64_t, std::uint32_t>, Body> bodies; // (size, crc)
    std::vector<TableEntry> table;
    table.reserve(items.size());
    Bytes content;
    Bytes other;
    std::size_t done = 0;
    std::size_t shared = 0;
    report.restartProgress();
    report.progress(0, fileCount);
    for (std::size_t index = 0; index < items.size(); ++index) {
        const Item& item = items[index];
        TableEntry record;
        record.name = item.name;
        if (item.folder) {
            table.push_back(std::move(record));
            continue;
        }
        if (!readWhole(item.source, content, problem)) {
            return fail(item.display + ": " + problem + "; nothing packed");
        }
        record.crc = crc32(content.data(), content.size());
        record.ptr = std::uint32_t(out.position());
        bool reused = false;
        if (!content.empty()) {
            const auto range = bodies.equal_range({content.size(), record.crc});
            for (auto it = range.first; it != range.second && !reused; ++it) {
                std::string ignored;
                if (readWhole(items[it->second.item].source, other, ignored) && other == content) {
                    record.ptr = it->second.record.ptr;
                    record.sizeReal = it->second.record.sizeReal;
                    record.sizeCompressed = it->second.record.sizeCompressed;
                    reused = true;
                    ++shared;
                }
            }
        }
        if (!reused && !content.empty()) {
            record.sizeReal = std::uint32_t(content.size());
            record.sizeCompressed = record.sizeReal;
            bool written = false;
            if (compressible(item.source)) {
                const Bytes packed = lzoCompress(content, options.level);
                if (!packed.empty() && packed.size() + 16 < content.size()) {
                    record.sizeCompressed = std::uint32_t(packed.size());
                    if (!out.write(packed, problem)) {
                        return fail(pathToUtf8(options.archive) + ": " + problem);
                    }
                    written = true;
                }
            }
            if (!written && !out.write(content, problem)) {
                return fail(pathToUtf8(options.archive) + ": " + problem);
            }
            bodies.emplace(std::pair{content.size(), record.crc}, Body{index, record});
        }
        table.push_back(std::move(record));
        if (++done % kProgressStep == 0 && done != fileCount) {
            report.progress(done, fileCount);
        }
    }
    const std::uint64_t dataSize = out.position() - dataStart;

    Bytes tablePayload = lzhufEncode(serializeFileTable(table));
    if (options.flag != FormatFlag::xdb) {
        TableCipher(options.flag == FormatFlag::ru2947 ? TableKey::russian : TableKey::worldwide)
            .encrypt(tablePayload);
    }
    Bytes tail;
    appendChunkHeader(tail, kTableChunk | kCompressedFlag, std::uint32_t(tablePayload.size()));
    tail.insert(tail.end(), tablePayload.begin(), tablePayload.end());
    if (!out.write(tail, problem) || !out.patchU32(dataSizeAt, std::uint32_t(dataSize), problem)) {
        return fail(pathToUtf8(options.archive) + ": " + problem);
    }
    const std::uint64_t archiveSize = out.position();
    if (!out.close(problem)) {
        return fail(pathToUtf8(options.archive) + ": " + problem);
    }
    fs::rename(part, options.archive, ec);
    if (ec) {
        std::error_code e;
        fs::remove(part, e);
        report.error("cannot put the archive in place as " + pathToUtf8(options.archive) + ": " +
                     ec.message());
        return kExitUnreadable;
    }
    report.progress(fileCount, fileCount);
    report.info("packed " + std::to_string(fileCount) + " files and " +
                std::to_string(items.size() - fileCount) + " folders into " +
                pathToUtf8(options.archive) + " (" + std::to_string(archiveSize) + " bytes, " +
                std::to_string(shared) + " files share a body with another)");
    return kExitOk;
}

} // namespace kormalt::converter
