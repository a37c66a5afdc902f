#include "gameconfig/configuration.hpp"

#include "gamefiles/folder_tree.hpp"
#include "text/ascii.hpp"
#include "text/path_parts.hpp"
#include "text/trim.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace kormalt::gameconfig {

namespace {

using gamefiles::FileSource;

// What a header line starts.
enum class BlockKind : std::uint8_t {
    Plain,        // [name]
    Override,     // ![name]
    SafeOverride, // @[name]
    Delete,       // !![name]
    Void,         // a header without ']': its keys go nowhere
};

// What a key line does to a kept key.
enum class OpKind : std::uint8_t { Set, Delete, Append, Remove };

struct Block {
    BlockKind kind;
    std::uint32_t file;
    std::uint32_t line;
    std::string name;
    std::uint32_t basesBegin, basesEnd; // into Reader::m_bases, as written ("!p" removes p)
    std::uint64_t headerSeq = 0;        // when the header was read
    std::uint64_t endSeq = 0;           // when the stock engine would have stored it
    std::int64_t stockOwner = -1;       // a non-plain header is a key line to the stock engine
};

struct Op {
    std::uint32_t block;
    std::uint8_t key;
    OpKind kind;
    std::uint32_t offset, length; // into Reader::m_text
};

inline bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// isspace of the C locale, which the engine's value parser uses.
inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view s) {
    return text::trimmed(s, [](char c) { return isBlank(c); });
}

// The game's file names are Windows-1251; the trees are addressed in UTF-8.
std::string cp1251ToUtf8(std::string_view bytes) {
    static constexpr char16_t kHigh[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
        0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
            continue;
        }
        const char32_t cp = b >= 0xC0 ? char32_t(0x0410 + (b - 0xC0)) : char32_t(kHigh[b - 0x80]);
        if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The folder part of a tree path, with its '/' ("" for the root).
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Joins an include name to a folder of the tree, '\' and '/' alike, resolving "." and "..". An
// include that climbs above the tree's root gives nullopt: nothing outside the chosen folder is
// read.
std::optional<std::string> joinTreePath(std::string_view folder, std::string_view name) {
    std::vector<std::string_view> parts;
    if (!text::addResolvedParts(parts, folder) || !text::addResolvedParts(parts, name)) {
        return std::nullopt;
    }
    return text::joinedParts(parts);
}

// The engine's file index spells folders with '\' and in small letters; patterns are matched and
// files ordered in that spelling.
std::string engineSpelling(std::string_view path) {
    std::string out = gamefiles::foldPath(path);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

} // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
    auto fold = [](char c) {
        if (c >= 'A' && c <= 'Z') {
            return static_cast<char>(c - 'A' + 'a');
        }
        return c == '/' ? '\\' : c;
    };
    // Iterative glob with one remembered star: linear in practice, no recursion.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::string configFolder(Edition edition) {
    return edition == Edition::SoC ? "config" : "configs";
}

bool hasRootFile(const FileSource& tree, Edition edition) {
    const auto entry = tree.find(configFolder(edition) + "/system.ltx");
    return entry && entry->kind == gamefiles::EntryKind::File;
}

const Configuration::Section* Configuration::find(std::string_view name) const {
    auto it = m_index.find(std::string(name));
    return it == m_index.end() ? nullptr : &m_sections[it->second];
}

std::optional<std::string_view> Configuration::value(const Section& section,
                                                     std::size_t key) const {
    const auto index = static_cast<std::size_t>(&section - m_sections.data());
    const Slot& slot = m_slots[index * m_keyCount + key];
    if (slot.length == kAbsent) {
        return std::nullopt;
    }
    return std::string_view(m_values).substr(slot.offset, slot.length);
}

std::optional<std::string_view> Configuration::value(std::string_view section,
                                                     std::size_t key) const {
    const Section* found = find(section);
    return found ? value(*found, key) : std::nullopt;
}

class Reader {
public:
    Reader(const FileSource& tree, const ReadOptions& options, Configuration& out)
        : m_tree(tree), m_options(options), m_out(out), m_cs(options.edition != Edition::SoC),
          m_keys(options.keys.size()) {
        m_out.m_keyCount = options.keys.size();
    }

    void run() {
        const std::string folder = configFolder(m_options.edition);
        m_out.m_rootPath = folder;
        const auto root = m_tree.find(folder + "/system.ltx");
        if (!root || root->kind != gamefiles::EntryKind::File) {
            m_out.m_problems.push_back(
                {ProblemKind::MissingRoot, folder + "/system.ltx", 0, {}, {}});
            return;
        }
        m_out.m_rootFound = true;
        m_rootFolder = folderOf(root->path);
        findModFiles();
        readFile(root->path, m_rootFolder, FileGroup::None, true);
        const bool platform = !m_out.m_modFiles.empty() || m_sawPattern;
        m_out.m_rules = platform ? Rules::ModPlatform : Rules::Stock;
        groupOps();
        if (platform) {
            resolvePlatform();
        } else {
            resolveStock();
        }
    }

private:
    // --- Reading --------------------------------------------------------------------------------

    // The mod files of system.ltx: mod_system_*.ltx below its folder, except those that a
    // system_<x>.ltx beside it claims (mod_system_<x>_*.ltx), in the order of their names.
    void findModFiles() {
        std::vector<std::pair<std::string, std::string>> mods; // engine spelling, stored path
        std::vector<std::string> claimers;
        for (const gamefiles::Entry& entry : m_tree.filesUnder(m_rootFolder)) {
            const std::string relative = engineSpelling(entry.path.substr(m_rootFolder.size()));
            if (relative.find('\\') != std::string::npos) {
                continue; // only the root's own folder
            }
            if (matchesPattern(relative, "mod_system_*.ltx")) {
                mods.emplace_back(relative, entry.path);
            }
            if (matchesPattern(relative, "system_*.ltx")) {
                claimers.push_back(relative.substr(0, relative.size() - 4));
            }
        }
        std::sort(mods.begin(), mods.end());
        for (const auto& [relative, path] : mods) {
            bool claimed = false;
            for (const std::string& other : claimers) {
                const std::string prefix = "mod_" + other + "_";
                // The engine asks for at least one character between the prefix and ".ltx".
                if (relative.size() >= prefix.size() + 5 &&
                    relative.compare(0, prefix.size(), prefix) == 0) {
                    claimed = true;
                    break;
                }
            }
            if (!claimed) {
                m_out.m_modFiles.push_back(path);
            }
        }
    }

    void problem(ProblemKind kind, std::uint32_t file, std::size_t line, std::string name,
                 std::string other = {}) {
        m_out.m_problems.push_back({kind,
                                    file == kNoFile ? std::string() : m_out.m_files[file].path,
                                    line, std::move(name), std::move(other)});
    }

    static constexpr std::uint32_t kNoFile = 0xFFFFFFFFu;

    FileGroup groupOf(const std::string& path, FileGroup inherited) const {
        const std::string folded = gamefiles::foldPath(path);
        const std::string base = gamefiles::foldPath(m_rootFolder);
        if (folded == base + "misc/quest_items.ltx") {
            return FileGroup::QuestItems;
        }
        if (folded == base + "misc/unique_items.ltx") {
            return FileGroup::UniqueItems;
        }
        return inherited;
    }

    // Reads one file of the closure. `includeFolder` is where its own include names are looked
    // up: its folder, or for files that a pattern found the pattern's folder, as the engine has
    // it.
    void readFile(const std::string& path, const std::string& includeFolder, FileGroup group,
                  bool isRoot) {
        const std::string key = gamefiles::foldPath(path);
        if (m_out.m_files.size() >= m_options.maxFiles || m_stack.size() >= m_options.maxDepth) {
            problem(ProblemKind::IncludeCycle, m_currentFile, m_currentLine, path);
            return;
        }
        if (std::find(m_stack.begin(), m_stack.end(), key) != m_stack.end()) {
            problem(ProblemKind::IncludeCycle, m_currentFile, m_currentLine, path);
            return;
        }
        gamefiles::ReadOutcome read = m_tree.read(path, m_options.maxFileBytes);
        if (read.fault == gamefiles::ReadFault::Missing) {
            problem(ProblemKind::MissingInclude, m_currentFile, m_currentLine, path);
            return;
        }
        ConfigFile record;
        record.path = path;
        const std::string folded = gamefiles::foldPath(path);
        const std::string mp = gamefiles::foldPath(m_rootFolder) + "mp/";
        record.multiplayer = folded.compare(0, mp.size(), mp) == 0;
        record.group = groupOf(path, group);
        record.size = read.bytes.size();
        const auto index = static_cast<std::uint32_t>(m_out.m_files.size());
        m_out.m_files.push_back(std::move(record));
        if (read.fault != gamefiles::ReadFault::None) {
            problem(ProblemKind::UnreadableFile, index, 0, path,
                    read.fault == gamefiles::ReadFault::TooLarge ? "too-large" : read.detail);
            return;
        }
        m_out.m_bytesRead += read.bytes.size();

        const std::uint32_t outerFile = m_currentFile;
        const std::size_t outerLine = m_currentLine;
        m_stack.push_back(key);
        parse(read.bytes, index, includeFolder, m_out.m_files[index].group);
        std::string().swap(read.bytes);
        if (isRoot) {
            // The mod files load after the root's last line, as if included at its end; their
            // includes are looked up in the root's folder.
            for (const std::string& mod : m_out.m_modFiles) {
                m_currentFile = index;
                m_currentLine = 0;
                readFile(mod, m_rootFolder, m_out.m_files[index].group, false);
            }
        }
        m_stack.pop_back();
        m_currentFile = outerFile;
        m_currentLine = outerLine;
    }

    // One file's lines, as the engine's line reader splits them: at CR, LF or both; a NUL byte
    // ends the line's text.
    struct Lines {
        std::string_view text;
        std::size_t pos = 0;
        std::size_t number = 0;

        bool next(std::string_view& line) {
            if (pos >= text.size()) {
                return false;
            }
            const char* begin = text.data() + pos;
            const char* end = text.data() + text.size();
            const char* p = begin;
            while (p < end && *p != '\n' && *p != '\r') {
                ++p;
            }
            line = std::string_view(begin, static_cast<std::size_t>(p - begin));
            if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
                line = line.substr(
                    0, static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
            }
            if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n') {
                p += 2;
            } else if (p < end) {
                ++p;
            }
            pos = static_cast<std::size_t>(p - text.data());
            ++number;
            return true;
        }
    };

    // Where a comment starts: the first ';', or the first '/' when a second '/' follows it and it
    // comes earlier. CS and CoP keep it when it lies inside the first pair of quotes.
    std::size_t commentStart(std::string_view line) const {
        std::size_t comment = line.find(';');
        const std::size_t slash = line.find('/');
        if (slash != std::string_view::npos && slash + 1 < line.size() && line[slash + 1] == '/' &&
            (comment == std::string_view::npos || slash < comment)) {
            comment = slash;
        }
        if (comment == std::string_view::npos) {
            return comment;
        }
        if (m_cs) {
            const std::size_t q1 = line.find('"');
            if (q1 != std::string_view::npos && q1 < comment) {
                const std::size_t q2 = line.find('"', q1 + 1);
                if (q2 != std::string_view::npos && q2 > comment) {
                    return std::string_view::npos;
                }
            }
        }
        return comment;
    }

    static bool oddQuotes(std::string_view text) {
        return (std::count(text.begin(), text.end(), '"') & 1) != 0;
    }

    // The index of a kept key, or -1.
    int keyIndex(std::string_view name) const {
        for (std::size_t i = 0; i < m_keys; ++i) {
            if (m_options.keys[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The engine's value: whitespace outside quotes removed, the quotes kept.
    std::uint32_t storeValue(std::string_view raw, std::uint32_t& length) {
        const auto offset = static_cast<std::uint32_t>(m_text.size());
        bool inside = false;
        for (char c : raw) {
            if (isSpace(c) && !inside) {
                continue;
            }
            if (c == '"') {
                inside = !inside;
            }
            m_text += c;
        }
        length = static_cast<std::uint32_t>(m_text.size() - offset);
        return offset;
    }

    void startBlock(BlockKind kind, std::string name, std::string_view header, std::uint32_t file,
                    std::size_t line, std::int64_t& current, std::int64_t& owner) {
        Block block{kind, file, static_cast<std::uint32_t>(line), std::move(name), 0, 0};
        block.basesBegin = static_cast<std::uint32_t>(m_bases.size());
        if (kind != BlockKind::Delete && kind != BlockKind::Void) {
            const std::size_t at = header.find("]:");
            if (at != std::string_view::npos) {
                std::string_view list = header.substr(at + 2);
                std::size_t start = 0;
                while (true) {
                    const std::size_t comma = list.find(',', start);
                    const std::string_view item = trim(
                        list.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                           : comma - start));
                    // "[name]:" with nothing after it has no base, as the game reads it.
                    if (!item.empty()) {
                        m_bases.push_back(text::lowerAscii(std::string(item)));
                    }
                    if (comma == std::string_view::npos) {
                        break;
                    }
                    start = comma + 1;
                }
            }
        }
        block.basesEnd = static_cast<std::uint32_t>(m_bases.size());
        // The stock engine stores the section before it starts the next one.
        if (kind == BlockKind::Plain || kind == BlockKind::Void) {
            if (owner >= 0) {
                m_blocks[static_cast<std::size_t>(owner)].endSeq = ++m_seq;
            }
            owner = kind == BlockKind::Plain ? static_cast<std::int64_t>(m_blocks.size()) : -1;
        } else {
            block.stockOwner = owner;
        }
        block.headerSeq = ++m_seq;
        current = static_cast<std::int64_t>(m_blocks.size());
        m_blocks.push_back(std::move(block));
    }

    void parse(std::string_view text, std::uint32_t file, const std::string& includeFolder,
               FileGroup group) {
        Lines lines{text};
        std::string_view raw;
        std::int64_t current = -1; // the block key lines go to (DLTX's view)
        std::int64_t owner = -1;   // the plain section key lines go to (the stock engine's view)
        while (lines.next(raw)) {
            m_currentFile = file;
            m_currentLine = lines.number;
            std::string_view line = trim(raw);
            const std::size_t comment = commentStart(line);
            if (comment != std::string_view::npos) {
                line = trim(line.substr(0, comment));
            }
            if (line.empty()) {
                continue;
            }
            const char first = line.front();
            if (first == '#' && line.find("#include") != std::string_view::npos) {
                include(line, file, lines.number, includeFolder, group);
                continue;
            }
            BlockKind kind = BlockKind::Plain;
            std::size_t nameStart = 1;
            bool header = false;
            if (first == '[') {
                header = true;
            } else if (line.size() > 2 && line.compare(0, 3, "!![") == 0) {
                header = true;
                kind = BlockKind::Delete;
                nameStart = 3;
            } else if (line.size() > 1 &&
                       (line.compare(0, 2, "![") == 0 || line.compare(0, 2, "@[") == 0)) {
                header = true;
                kind = first == '!' ? BlockKind::Override : BlockKind::SafeOverride;
                nameStart = 2;
            }
            if (header) {
                const std::size_t close = line.find(']');
                if (close == std::string_view::npos || close < nameStart) {
                    problem(ProblemKind::HeaderWithoutBracket, file, lines.number,
                            std::string(line));
                    startBlock(BlockKind::Void, {}, {}, file, lines.number, current, owner);
                    continue;
                }
                startBlock(kind,
                           text::lowerAscii(std::string(line.substr(nameStart, close - nameStart))),
                           line, file, lines.number, current, owner);
                continue;
            }
            if (current < 0) {
                continue; // lines before the first section
            }
            // key = value
            std::string_view name = line;
            std::string_view value;
            const std::size_t eq = line.find('=');
            bool hasValue = eq != std::string_view::npos;
            std::string joined; // a quoted value across lines
            if (hasValue) {
                name = line.substr(0, eq);
                value = line.substr(eq + 1);
                if (m_cs && oddQuotes(value)) {
                    joined.assign(value);
                    std::string_view more;
                    bool closed = false;
                    while (lines.next(more)) {
                        joined += "\r\n";
                        joined += more;
                        if (!oddQuotes(more)) {
                            continue; // the quote count of the whole stays odd
                        }
                        closed = true;
                        break;
                    }
                    if (!closed) {
                        problem(ProblemKind::UnclosedQuote, file, m_currentLine,
                                std::string(trim(name)));
                    }
                    value = joined;
                }
            }
            name = trim(name);
            OpKind op = OpKind::Set;
            std::string_view plainName = name;
            if (!name.empty() && name.front() == '!') {
                op = OpKind::Delete;
                plainName = trim(name.substr(1));
            } else if (!name.empty() && (name.front() == '>' || name.front() == '<')) {
                op = name.front() == '>' ? OpKind::Append : OpKind::Remove;
                plainName = name.substr(1);
            }
            const int key = keyIndex(plainName);
            if (key < 0 || (!hasValue && op != OpKind::Delete && op != OpKind::Set)) {
                continue;
            }
            Op record{static_cast<std::uint32_t>(current), static_cast<std::uint8_t>(key), op, 0,
                      0};
            if (op != OpKind::Delete) {
                record.offset = storeValue(value, record.length);
            }
            m_ops.push_back(record);
        }
        if (owner >= 0) {
            m_blocks[static_cast<std::size_t>(owner)].endSeq = ++m_seq;
        }
    }

    void include(std::string_view line, std::uint32_t file, std::size_t lineNumber,
                 const std::string& includeFolder, FileGroup group) {
        // The name is the text between the first two quotes; without any, an empty name, which
        // names no file.
        std::string_view name;
        const std::size_t q1 = line.find('"');
        if (q1 != std::string_view::npos) {
            const std::size_t q2 = line.find('"', q1 + 1);
            name = trim(line.substr(q1 + 1, q2 == std::string_view::npos ? q2 : q2 - q1 - 1));
        }
        const std::string utf8 = cp1251ToUtf8(name);
        if (utf8.find("*.ltx") != std::string::npos) {
            m_sawPattern = true;
            includePattern(utf8, includeFolder, group);
            m_currentFile = file;
            m_currentLine = lineNumber;
            return;
        }
        const std::optional<std::string> target = joinTreePath(includeFolder, utf8);
        std::optional<gamefiles::Entry> entry;
        if (target && !utf8.empty()) {
            entry = m_tree.find(*target);
        }
        if (!entry) {
            problem(ProblemKind::MissingInclude, file, lineNumber, utf8);
            return;
        }
        if (entry->kind != gamefiles::EntryKind::File) {
            problem(ProblemKind::UnreadableFile, file, lineNumber, utf8, "not-a-file");
            return;
        }
        readFile(entry->path, folderOf(entry->path), group, false);
    }

    // An include whose name holds "*.ltx": the files below the pattern's folder, in any
    // subfolder, whose names match the whole pattern, in the order of their small-letter paths
    // relative to that folder.
    void includePattern(const std::string& pattern, const std::string& includeFolder,
                        FileGroup group) {
        const std::optional<std::string> joined = joinTreePath(includeFolder, pattern);
        if (!joined) {
            return;
        }
        std::string folder = folderOf(*joined);
        // The pattern's folder as the tree spells it: look it up part by part without regard to
        // case through any file below it.
        std::vector<std::pair<std::string, std::string>> found;
        const std::string foldedFolder = gamefiles::foldPath(folder);
        for (const gamefiles::Entry& entry : m_tree.filesUnder(folder)) {
            if (gamefiles::foldPath(entry.path).compare(0, foldedFolder.size(), foldedFolder) !=
                0) {
                continue;
            }
            const std::string relative = engineSpelling(entry.path.substr(folder.size()));
            // The engine lists the files of every subfolder and tests each one's own name
            // against the whole pattern: "w_*.ltx" takes sub\w_a.ltx, and a pattern with a
            // folder part takes nothing.
            const std::size_t slash = relative.rfind('\\');
            const std::string_view fileName = slash == std::string::npos
                                                  ? std::string_view(relative)
                                                  : std::string_view(relative).substr(slash + 1);
            if (matchesPattern(fileName, pattern)) {
                found.emplace_back(relative, entry.path);
            }
        }
        std::sort(found.begin(), found.end());
        for (const auto& [relative, path] : found) {
            // The engine gives the files it found the pattern's folder for their own includes.
            const std::string stored = folderOf(path).substr(0, folder.size());
            readFile(path, folder.empty() ? std::string() : stored, group, false);
        }
    }

    // --- Resolution ----------------------------------------------------------------------------

    // The ops of each block, in the order they were read.
    void groupOps() {
        m_opStart.assign(m_blocks.size() + 1, 0);
        for (const Op& op : m_ops) {
            ++m_opStart[op.block + 1];
        }
        for (std::size_t i = 1; i < m_opStart.size(); ++i) {
            m_opStart[i] += m_opStart[i - 1];
        }
        std::vector<Op> sorted(m_ops.size());
        std::vector<std::uint32_t> fill(m_opStart.begin(), m_opStart.end() - 1);
        for (const Op& op : m_ops) {
            sorted[fill[op.block]++] = op;
        }
        m_ops = std::move(sorted);
    }

    std::string_view text(const Op& op) const {
        return std::string_view(m_text).substr(op.offset, op.length);
    }

    using Slot = Configuration::Slot;

    std::uint32_t addSection(std::string name, std::uint32_t file, std::uint32_t line) {
        const auto index = static_cast<std::uint32_t>(m_out.m_sections.size());
        m_out.m_index.emplace(name, index);
        m_out.m_sections.push_back({std::move(name), file, line, false});
        m_out.m_slots.resize(m_out.m_slots.size() + m_keys);
        return index;
    }

    Slot& slot(std::uint32_t section, std::size_t key) {
        return m_out.m_slots[section * m_keys + key];
    }

    Slot keep(std::string_view value) {
        Slot s;
        s.offset = static_cast<std::uint32_t>(m_out.m_values.size());
        s.length = static_cast<std::uint32_t>(value.size());
        m_out.m_values.append(value);
        return s;
    }

    std::string_view valueOf(const Slot& s) const {
        return std::string_view(m_out.m_values).substr(s.offset, s.length);
    }

    // The stock engine: a section is stored when the next header of its file (or the file's
    // end) is read; its bases must be stored by then, their keys are copied in list order and its
    // own keys win over them.
    void resolveStock() {
        std::vector<std::uint32_t> order;
        for (std::uint32_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].kind == BlockKind::Plain) {
                order.push_back(i);
            }
        }
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return m_blocks[a].endSeq < m_blocks[b].endSeq;
        });
        // The non-plain headers the stock engine reads as key lines of the section before them.
        std::vector<std::vector<std::uint32_t>> trailing(m_blocks.size());
        for (std::uint32_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].stockOwner >= 0) {
                trailing[static_cast<std::size_t>(m_blocks[i].stockOwner)].push_back(i);
            }
        }
        std::vector<std::uint64_t> storedAt; // per section
        for (std::uint32_t b : order) {
            const Block& block = m_blocks[b];
            if (m_out.m_index.count(block.name) != 0) {
                problem(ProblemKind::DuplicateSection, block.file, block.line, block.name);
                continue;
            }
            std::vector<Slot> values(m_keys);
            for (std::uint32_t k = block.basesBegin; k < block.basesEnd; ++k) {
                auto found = m_out.m_index.find(m_bases[k]);
                if (found == m_out.m_index.end() || storedAt[found->second] > block.headerSeq) {
                    problem(ProblemKind::MissingBase, block.file, block.line, block.name,
                            m_bases[k]);
                    continue;
                }
                for (std::size_t key = 0; key < m_keys; ++key) {
                    const Slot& inherited = slot(found->second, key);
                    if (inherited.length != Configuration::kAbsent) {
                        values[key] = inherited;
                    }
                }
            }
            auto own = [&](std::uint32_t from) {
                for (std::uint32_t o = m_opStart[from]; o < m_opStart[from + 1]; ++o) {
                    if (m_ops[o].kind == OpKind::Set) {
                        values[m_ops[o].key] = keep(text(m_ops[o]));
                    }
                }
            };
            own(b);
            for (std::uint32_t t : trailing[b]) {
                own(t);
            }
            const std::uint32_t section = addSection(block.name, block.file, block.line);
            storedAt.push_back(block.endSeq);
            for (std::size_t key = 0; key < m_keys; ++key) {
                slot(section, key) = values[key];
            }
        }
    }

    // What DLTX collects of one section name before the resolution.
    struct Pending {
        std::int64_t plain = -1; // the defining block
        bool created = false;    // by "@[name]" without a definition
        std::uint32_t createdFile = 0, createdLine = 0;
        std::vector<std::string> bases;        // the definition's, with "!p" removals merged
        std::vector<std::string> overBases;    // the overrides' "p" and "!p", in order
        std::vector<std::int64_t> overrideOps; // per key: op index, or -1
        std::vector<std::int64_t> ownOps;      // per key
        std::vector<std::uint32_t> listOps;    // ">key" and "<key", in the engine's order
        bool overridden = false;
        bool deleted = false;
        int state = 0; // 0 not resolved, 1 resolving, 2 done
        std::int64_t section = -1;
    };

    // The engine's merge of base lists: "p" adds p at the end, "!p" removes every p.
    static void mergeBases(std::vector<std::string>& into, const std::string& item,
                           bool keepRemovals) {
        const bool removal = !item.empty() && item.front() == '!';
        const std::string target = removal ? item.substr(1) : "!" + item;
        into.erase(std::remove(into.begin(), into.end(), target), into.end());
        if (!removal || keepRemovals) {
            into.push_back(item);
        }
    }

    void resolvePlatform() {
        std::unordered_map<std::string, Pending> pending;
        std::vector<std::string> order; // names in order of definition
        std::vector<std::uint32_t> overrideListOps, plainListOps;
        std::vector<std::pair<std::string, std::uint32_t>> listOpsOf; // name, op
        std::vector<std::pair<std::string, std::uint32_t>> overrideListOpsOf;
        auto entry = [&](const std::string& name) -> Pending& {
            auto [it, inserted] = pending.try_emplace(name);
            if (inserted) {
                it->second.overrideOps.assign(m_keys, -1);
                it->second.ownOps.assign(m_keys, -1);
            }
            return it->second;
        };
        for (std::uint32_t b = 0; b < m_blocks.size(); ++b) {
            const Block& block = m_blocks[b];
            switch (block.kind) {
            case BlockKind::Void:
                break;
            case BlockKind::Delete:
                entry(block.name).deleted = true;
                break;
            case BlockKind::Plain: {
                Pending& p = entry(block.name);
                // An "@[name]" creates its section when the file it is in has been read; a
                // definition later in that same file takes its place, one in a later file is a
                // second definition.
                if (p.plain >= 0 || (p.created && p.createdFile != block.file)) {
                    problem(ProblemKind::DuplicateSection, block.file, block.line, block.name);
                    break;
                }
                if (!p.created) {
                    order.push_back(block.name);
                }
                p.created = false;
                p.plain = b;
                for (std::uint32_t k = block.basesBegin; k < block.basesEnd; ++k) {
                    mergeBases(p.bases, m_bases[k], false);
                }
                for (std::uint32_t o = m_opStart[b]; o < m_opStart[b + 1]; ++o) {
                    if (m_ops[o].kind == OpKind::Set || m_ops[o].kind == OpKind::Delete) {
                        p.ownOps[m_ops[o].key] = o;
                    } else {
                        listOpsOf.emplace_back(block.name, o);
                    }
                }
                break;
            }
            case BlockKind::Override:
            case BlockKind::SafeOverride: {
                Pending& p = entry(block.name);
                p.overridden = true;
                if (block.kind == BlockKind::SafeOverride && p.plain < 0 && !p.created) {
                    p.created = true;
                    p.createdFile = block.file;
                    p.createdLine = block.line;
                    order.push_back(block.name);
                }
                for (std::uint32_t k = block.basesBegin; k < block.basesEnd; ++k) {
                    p.overBases.push_back(m_bases[k]);
                }
                for (std::uint32_t o = m_opStart[b]; o < m_opStart[b + 1]; ++o) {
                    if (m_ops[o].kind == OpKind::Set || m_ops[o].kind == OpKind::Delete) {
                        p.overrideOps[m_ops[o].key] = o;
                    } else {
                        overrideListOpsOf.emplace_back(block.name, o);
                    }
                }
                break;
            }
            }
        }
        // The engine applies the overrides' list edits before the definitions' ones.
        for (const auto& [name, op] : overrideListOpsOf) {
            entry(name).listOps.push_back(op);
        }
        for (const auto& [name, op] : listOpsOf) {
            entry(name).listOps.push_back(op);
        }
        // A section that was never defined: an "@[name]" created it empty; "![name]" alone is
        // dropped, as the engine drops it.
        for (auto& [name, p] : pending) {
            if (p.plain < 0 && !p.created && p.overridden) {
                ++m_out.m_droppedOverrides;
            }
        }
        // Sections get their indices in the order they were defined.
        for (const std::string& name : order) {
            Pending& p = pending[name];
            const Block* block =
                p.plain >= 0 ? &m_blocks[static_cast<std::size_t>(p.plain)] : nullptr;
            p.section = addSection(name, block ? block->file : p.createdFile,
                                   block ? block->line : p.createdLine);
        }
        std::vector<std::string> stack;
        for (const std::string& name : order) {
            resolve(name, pending, stack);
        }
        for (const std::string& name : order) {
            const Pending& p = pending[name];
            if (p.deleted) {
                m_out.m_sections[static_cast<std::size_t>(p.section)].removed = true;
            }
        }
    }

    void resolve(const std::string& name, std::unordered_map<std::string, Pending>& pending,
                 std::vector<std::string>& stack) {
        Pending& p = pending[name];
        if (p.state == 2 || p.section < 0) {
            return;
        }
        const auto section = static_cast<std::uint32_t>(p.section);
        const Configuration::Section& where = m_out.m_sections[section];
        if (p.state == 1) {
            problem(ProblemKind::BaseCycle, where.file, where.line, name);
            return;
        }
        p.state = 1;
        stack.push_back(name);
        std::vector<std::string> bases = p.bases;
        for (const std::string& item : p.overBases) {
            mergeBases(bases, item, false);
        }
        // Own layer: the overrides' value, else the definition's; "!key" leaves it to the bases.
        std::vector<Slot> values(m_keys);
        std::vector<bool> open(m_keys, true);
        for (std::size_t key = 0; key < m_keys; ++key) {
            const std::int64_t op = p.overrideOps[key] >= 0 ? p.overrideOps[key] : p.ownOps[key];
            if (op >= 0 && m_ops[static_cast<std::size_t>(op)].kind == OpKind::Set) {
                values[key] = keep(text(m_ops[static_cast<std::size_t>(op)]));
                open[key] = false;
            }
        }
        // Bases, the last listed first: the first one that has a key gives it.
        for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
            const std::string& base = *it;
            auto found = pending.find(base);
            if (found == pending.end() || found->second.section < 0) {
                problem(ProblemKind::MissingBase, where.file, where.line, name, base);
                continue;
            }
            if (found->second.state == 1) {
                problem(ProblemKind::BaseCycle, where.file, where.line, name, base);
                continue;
            }
            resolve(base, pending, stack);
            const auto from = static_cast<std::uint32_t>(found->second.section);
            for (std::size_t key = 0; key < m_keys; ++key) {
                if (open[key] && slot(from, key).length != Configuration::kAbsent) {
                    values[key] = slot(from, key);
                    open[key] = false;
                }
            }
        }
        // List edits on keys that have a value by now.
        for (std::uint32_t o : p.listOps) {
            const Op& op = m_ops[o];
            if (values[op.key].length == Configuration::kAbsent || values[op.key].length == 0) {
                continue;
            }
            std::vector<std::string> items = splitList(valueOf(values[op.key]));
            for (const std::string& item : splitList(text(op))) {
                if (op.kind == OpKind::Append) {
                    items.push_back(item);
                } else {
                    items.erase(std::remove(items.begin(), items.end(), item), items.end());
                }
            }
            std::string joined;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i) {
                    joined += ',';
                }
                joined += items[i];
            }
            values[op.key] = keep(joined);
        }
        for (std::size_t key = 0; key < m_keys; ++key) {
            slot(section, key) = values[key];
        }
        stack.pop_back();
        p.state = 2;
    }

    static std::vector<std::string> splitList(std::string_view list) {
        std::vector<std::string> items;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = list.find(',', start);
            items.emplace_back(trim(list.substr(
                start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
            if (comma == std::string_view::npos) {
                return items;
            }
            start = comma + 1;
        }
    }

    const FileSource& m_tree;
    const ReadOptions& m_options;
    Configuration& m_out;
    const bool m_cs;
    const std::size_t m_keys;
    std::string m_rootFolder;
    bool m_sawPattern = false;
    std::vector<std::string> m_stack; // folded paths of the files being read
    std::uint32_t m_currentFile = kNoFile;
    std::size_t m_currentLine = 0;
    std::uint64_t m_seq = 0;
    std::vector<Block> m_blocks;
    std::vector<std::string> m_bases;
    std::vector<Op> m_ops;
    std::vector<std::uint32_t> m_opStart;
    std::string m_text;
};

Configuration readConfiguration(const FileSource& tree, const ReadOptions& options) {
    Configuration configuration;
    Reader(tree, options, configuration).run();
    return configuration;
}

} // namespace kormalt::gameconfig
