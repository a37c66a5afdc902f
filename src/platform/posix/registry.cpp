// Registry reads for players who run the game under Wine or Proton: the machine branch of the
// registry lives in the prefix's system.reg, and the Windows paths stored there are turned into
// native paths through the prefix's drive letters.

#include "platform/registry.hpp"

#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "text/path_parts.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unicode/unistr.h>
#include <vector>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

// The prefix the player's Wine uses: WINEPREFIX, else ~/.wine.
fs::path winePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return fs::path(prefix);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".wine";
    }
    return {};
}

std::string foldCase(std::string_view text) {
    // Most key and value names are ASCII, whose folding is lowering.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return out;
    }
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .foldCase()
        .toUTF8String(out);
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes Wine's escapes in key names and string data: \\ \" \n \r \t \0, \xHHHH for one UTF-16
// unit and \ooo in octal. Text outside escapes is UTF-8. Stops at `end` (unescaped) when given.
// Returns the position after the stop character, or npos when it never came.
std::size_t unescape(std::string_view text, std::size_t at, char end, std::string& out) {
    std::u16string units;
    auto flush = [&] {
        if (!units.empty()) {
            out += text::utf16ToUtf8(units);
            units.clear();
        }
    };
    while (at < text.size()) {
        const char c = text[at];
        if (c == end) {
            flush();
            return at + 1;
        }
        if (c != '\\' || at + 1 >= text.size()) {
            flush();
            out.push_back(c);
            ++at;
            continue;
        }
        const char e = text[at + 1];
        at += 2;
        switch (e) {
        case 'n':
            units.push_back(u'\n');
            break;
        case 'r':
            units.push_back(u'\r');
            break;
        case 't':
            units.push_back(u'\t');
            break;
        case 'a':
            units.push_back(u'\a');
            break;
        case 'b':
            units.push_back(u'\b');
            break;
        case 'e':
            units.push_back(0x1B);
            break;
        case 'f':
            units.push_back(u'\f');
            break;
        case 'v':
            units.push_back(u'\v');
            break;
        case 'x': {
            char16_t value = 0;
            int digits = 0;
            while (digits < 4 && at < text.size() && hexDigit(text[at]) >= 0) {
                value = static_cast<char16_t>(value * 16 + hexDigit(text[at]));
                ++at;
                ++digits;
            }
            units.push_back(digits == 0 ? u'x' : value);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                char16_t value = static_cast<char16_t>(e - '0');
                for (int digits = 1;
                     digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7';
                     ++digits, ++at) {
                    value = static_cast<char16_t>(value * 8 + (text[at] - '0'));
                }
                units.push_back(value);
            } else {
                units.push_back(static_cast<unsigned char>(e));
            }
        }
    }
    flush();
    return std::string_view::npos;
}

// Hex data "hex(N):41,00,42,00" as UTF-16 LE string data; the terminator and what follows go.
std::string stringFromHex(std::string_view data) {
    std::string bytes;
    int high = -1;
    for (char c : data) {
        const int d = hexDigit(c);
        if (d < 0) {
            continue;
        }
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + d));
            high = -1;
        }
    }
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return text::utf16ToUtf8(units);
}

// Key paths compare by their parts, without regard to case; empty parts (doubled or trailing
// backslashes) do not count, as the registry ignores them.
std::vector<std::string> keyParts(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) {
                parts.push_back(foldCase(part));
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) {
        parts.push_back(foldCase(part));
    }
    return parts;
}

// One line of the file with its continuation lines joined (long data goes on after a trailing
// backslash) and its CR taken off; `at` moves past it.
std::string logicalLine(std::string_view text, std::size_t& at) {
    auto rawLine = [&] {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        return raw;
    };
    std::string line(rawLine());
    while (!line.empty() && (line.back() == '\\' || line.back() == '\r') && at < text.size()) {
        if (line.back() == '\r') {
            line.pop_back();
            continue;
        }
        line.pop_back();
        std::string_view next = rawLine();
        const std::size_t blanks = next.find_first_not_of(" \t");
        next.remove_prefix(blanks == std::string_view::npos ? next.size() : blanks);
        line += next;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// Key paths as the index holds them: their parts folded and joined by '\'.
std::string keyText(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += part;
        out.push_back('\\');
    }
    return out;
}

// A Wine prefix's system.reg larger than this is not read: real ones are a few megabytes.
constexpr std::uintmax_t kMaxSystemRegBytes = std::uintmax_t{128} << 20;

// One physical line at `lineStart` without its line end and CRs; `end` is where its '\n' is.
struct RawLine {
    std::string_view text;
    std::size_t end;
};

RawLine rawLineAt(std::string_view all, std::size_t lineStart) {
    std::size_t end = all.find('\n', lineStart);
    if (end == std::string_view::npos) {
        end = all.size();
    }
    std::string_view raw = all.substr(lineStart, end - lineStart);
    while (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
    }
    return {raw, end};
}

bool continues(std::string_view raw) {
    return !raw.empty() && raw.back() == '\\';
}

// Walks the usual key line ("[Software\\Valve\\Steam] 1700000000": ASCII, and no escape but a
// doubled backslash), handing `put` the characters of its key text as keyText(keyParts()) of its
// unescaped name gives it; `put` returns false to stop the walk. True: the line was walked to
// its ']'; false: `put` stopped it; nullopt: the line is not the usual kind and takes the long
// way.
template <typename Put> std::optional<bool> walkPlainKey(std::string_view line, Put&& put) {
    bool inPart = false;
    for (std::size_t p = 1; p < line.size(); ++p) {
        const char c = line[p];
        if (c == ']') {
            return !inPart || put('\\');
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            return std::nullopt;
        }
        if (c == '\\') {
            if (p + 1 >= line.size() || line[p + 1] != '\\') {
                return std::nullopt;
            }
            ++p;
            if (inPart) {
                if (!put('\\')) {
                    return false;
                }
                inPart = false;
            }
            continue;
        }
        if (!put(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c)) {
            return false;
        }
        inPart = true;
    }
    return std::nullopt;
}

// The key text of the key line that begins at `lineStart`, as keyText(keyParts()) of its
// unescaped name gives it, in `key`; `at` moves past the line (and its continuation lines).
void keyOfLine(std::string_view all, std::size_t lineStart, std::size_t& at, std::string& key) {
    const RawLine raw = rawLineAt(all, lineStart);
    if (!continues(raw.text)) {
        key.clear();
        if (walkPlainKey(raw.text, [&key](char c) {
                key.push_back(c);
                return true;
            })) {
            at = raw.end + 1;
            return;
        }
    }
    at = lineStart;
    const std::string line = logicalLine(all, at);
    std::string name;
    unescape(line, 1, ']', name);
    key = keyText(keyParts(name));
}

// Whether the key line at `lineStart` names `key` (a key text), with where its values begin.
// The usual line is compared character by character, so that most lines are told apart after a
// few; an ASCII prefix that differs differs on the long way too.
bool lineNames(std::string_view all, std::size_t lineStart, std::string_view key,
               std::size_t& valuesBegin, std::string& scratch) {
    const RawLine raw = rawLineAt(all, lineStart);
    valuesBegin = raw.end + 1;
    if (!continues(raw.text)) {
        std::size_t k = 0;
        const std::optional<bool> walked =
            walkPlainKey(raw.text, [&](char c) { return k < key.size() && key[k++] == c; });
        if (walked) {
            return *walked && k == key.size();
        }
    }
    keyOfLine(all, lineStart, valuesBegin, scratch);
    return scratch == key;
}

// The file once read, with the places of its key lines: the lookups of one run read it once. A
// lookup compares the key lines with the key it wants, most of them after a few characters,
// rather than working out and indexing thousands of key texts of which a run wants a few.
class RegFile {
public:
    struct Section {
        std::size_t begin; // the first line after the key's own
        std::size_t end;   // the start of the next key's line
    };

    explicit RegFile(std::string content);

    std::string_view text() const { return m_text; }
    bool win32() const { return m_win32; }
    // The first section of a key; nullopt when the file has none.
    std::optional<Section> findSection(std::string_view key) const;

private:
    void indexKeyLines();

    std::string m_text;
    bool m_win32 = false; // a 32-bit prefix has no Wow6432Node branch
    // Where each key line begins; offsets fit 32 bits, a larger file is not read
    // (kMaxSystemRegBytes).
    std::vector<std::uint32_t> m_keyLines;
};

RegFile::RegFile(std::string content) : m_text(std::move(content)) {
    indexKeyLines();
}

void RegFile::indexKeyLines() {
    m_win32 = m_text.find("\n#arch=win32") != std::string_view::npos;
    const std::string_view all = m_text;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t lineStart = at;
        const RawLine raw = rawLineAt(all, lineStart);
        const bool header = !raw.text.empty() && raw.text[0] == '[';
        if (header) {
            m_keyLines.push_back(static_cast<std::uint32_t>(lineStart));
        }
        // A line continued takes its next lines with it.
        if (continues(raw.text)) {
            logicalLine(all, at);
        } else {
            at = raw.end + 1;
        }
    }
}

std::optional<RegFile::Section> RegFile::findSection(std::string_view key) const {
    const std::string_view all = m_text;
    std::string scratch;
    for (std::size_t i = 0; i < m_keyLines.size(); ++i) {
        std::size_t begin = 0;
        if (lineNames(all, m_keyLines[i], key, begin, scratch)) {
            const std::size_t next = i + 1 < m_keyLines.size() ? m_keyLines[i + 1] : all.size();
            return Section{std::min(begin, all.size()), next};
        }
    }
    return std::nullopt;
}

// The prefix's system.reg as read in this run; read again only when the file there changed.
// Anything but a regular file of bounded size (a FIFO that would never end, a device, a folder,
// a huge file) counts as no registry at all: the registry is only ever a hint.
std::shared_ptr<const RegFile> loadSystemReg(const fs::path& prefix) {
    static std::mutex mutex;
    static std::string cachedPath;
    static struct stat cachedStat {};
    static std::shared_ptr<const RegFile> cached;

    const fs::path path = prefix / "system.reg";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > kMaxSystemRegBytes) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (cached && cachedPath == path.native() && cachedStat.st_dev == st.st_dev &&
        cachedStat.st_ino == st.st_ino && cachedStat.st_size == st.st_size &&
        cachedStat.st_mtim.tv_sec == st.st_mtim.tv_sec &&
        cachedStat.st_mtim.tv_nsec == st.st_mtim.tv_nsec) {
        return cached;
    }
    std::string text;
    try {
        text = readFileBytes(path, kMaxSystemRegBytes);
    } catch (const Error&) {
        return nullptr;
    }
    cached = std::make_shared<const RegFile>(std::move(text));
    cachedPath = path.native();
    cachedStat = st;
    return cached;
}

struct RawValue {
    std::string type; // the data's tag: "" for a plain string, "str(2)", "dword", "hex(7)", ...
    std::string data; // everything after the tag
};

// Finds `value` in the section of `key`; nullopt when the key or the value is absent.
std::optional<RawValue> findValue(const RegFile& file, const std::vector<std::string>& key,
                                  std::string_view value) {
    const std::optional<RegFile::Section> section = file.findSection(keyText(key));
    if (!section) {
        return std::nullopt;
    }
    const std::string wanted = value.empty() ? std::string() : foldCase(value);
    const std::string_view text = std::string_view(file.text()).substr(0, section->end);
    for (std::size_t at = section->begin; at < text.size();) {
        const std::string line = logicalLine(text, at);
        if (line.empty()) {
            continue;
        }
        std::string name;
        std::size_t after = 0;
        if (line[0] == '@') {
            after = 1;
        } else if (line[0] == '"') {
            after = unescape(line, 1, '"', name);
            if (after == std::string::npos) {
                continue;
            }
        } else {
            continue; // "#time=" and other metadata
        }
        if (after >= line.size() || line[after] != '=' || foldCase(name) != wanted) {
            continue;
        }
        const std::string data = line.substr(after + 1);
        RawValue raw;
        if (!data.empty() && data[0] == '"') {
            raw.data = data;
        } else {
            const std::size_t colon = data.find(':');
            raw.type = data.substr(0, colon);
            raw.data = colon == std::string::npos ? std::string() : data.substr(colon + 1);
        }
        return raw;
    }
    return std::nullopt;
}

// "C:\Games\SoC\" to the native path behind the prefix's drive c:. Parts that do not exist (yet)
// are kept as written; a path on a drive the prefix does not map stays unresolved.
std::optional<std::string> nativePath(const fs::path& prefix, const std::string& windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
        !((windowsPath[0] >= 'A' && windowsPath[0] <= 'Z') ||
          (windowsPath[0] >= 'a' && windowsPath[0] <= 'z'))) {
        return std::nullopt;
    }
    const std::string drive{static_cast<char>(windowsPath[0] | 0x20), ':'};
    std::error_code ec;
    const fs::path root = fs::canonical(prefix / "dosdevices" / drive, ec);
    if (ec || !fs::is_directory(root, ec)) {
        return std::nullopt;
    }
    // "." and ".." are settled first, as Windows settles them; ".." is kept out of the path
    // there: a stored value cannot climb out of its drive's root.
    std::vector<std::string_view> parts;
    for (std::string_view part : text::pathParts(std::string_view(windowsPath).substr(2))) {
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string relative;
    for (std::string_view part : parts) {
        relative.append(part).push_back('/');
    }
    std::string out = CaseBlindFinder().resolve(root, relative).string();
    const char last = windowsPath.back();
    if ((last == '\\' || last == '/') && (out.empty() || out.back() != '/')) {
        out.push_back('/');
    }
    return out;
}

} // namespace

std::optional<std::string> readMachineRegistryString(std::string_view key, std::string_view value) {
    const fs::path prefix = winePrefix();
    if (prefix.empty()) {
        return std::nullopt;
    }
    const auto file = loadSystemReg(prefix);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::string> parts = keyParts(key);
    std::optional<RawValue> raw = findValue(*file, parts, value);
    if (!raw && file->win32()) {
        // A 32-bit prefix keeps 32-bit programs' keys where 64-bit Windows shows them under
        // Wow6432Node.
        const std::string node = foldCase("Wow6432Node");
        std::erase(parts, node);
        raw = findValue(*file, parts, value);
    }
    if (!raw) {
        return std::nullopt;
    }
    std::string text;
    if (raw->type.empty() || raw->type == "str(2)") {
        unescape(raw->data, 1, '"', text);
    } else if (raw->type == "hex(1)" || raw->type == "hex(2)") {
        text = stringFromHex(raw->data);
    } else {
        throw Error("Invalid data type for '" + std::string(value) + "'");
    }
    // A string value ends at its first NUL, as the registry API hands it out.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        text.resize(nul);
    }
    if (text.empty()) {
        return text;
    }
    // An install path is wanted as a path this system can open; any other text stays as stored.
    if (auto native = nativePath(prefix, text)) {
        return native;
    }
    return text;
}

} // namespace kormalt::platform
