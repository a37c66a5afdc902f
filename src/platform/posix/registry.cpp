// Registry reads for players who run the game under Wine or Proton: the machine branch of the
// registry lives in the prefix's system.reg, and the Windows paths stored there are turned into
// native paths through the prefix's drive letters.

#include "platform/registry.hpp"

#include "platform/errors.hpp"
#include "platform/paths.hpp"
#include "text/path_parts.hpp"
#include "text/unicode.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unicode/unistr.h>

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
        out += text::utf16ToUtf8(units);
        units.clear();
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

struct RegFile {
    std::string text;
    bool win32 = false; // a 32-bit prefix has no Wow6432Node branch
};

std::optional<RegFile> loadSystemReg(const fs::path& prefix) {
    std::ifstream in(prefix / "system.reg", std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    RegFile file;
    file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.win32 = file.text.find("\n#arch=win32") != std::string::npos;
    return file;
}

struct RawValue {
    std::string type; // the data's tag: "" for a plain string, "str(2)", "dword", "hex(7)", ...
    std::string data; // everything after the tag
};

// Finds `value` in the section of `key`; nullopt when the key or the value is absent.
std::optional<RawValue> findValue(const std::string& text, const std::vector<std::string>& key,
                                  std::string_view value) {
    const std::string wanted = value.empty() ? std::string() : foldCase(value);
    bool inKey = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Long data is continued on the next lines after a trailing backslash.
        while (!line.empty() && (line.back() == '\\' || line.back() == '\r') && at < text.size()) {
            if (line.back() == '\r') {
                line.pop_back();
                continue;
            }
            line.pop_back();
            end = text.find('\n', at);
            if (end == std::string::npos) {
                end = text.size();
            }
            std::string next = text.substr(at, end - at);
            at = end + 1;
            next.erase(0, next.find_first_not_of(" \t"));
            line += next;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (line[0] == '[') {
            if (inKey) {
                return std::nullopt; // the key's section is over
            }
            std::string name;
            unescape(line, 1, ']', name);
            inKey = keyParts(name) == key;
            continue;
        }
        if (!inKey) {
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
    std::optional<RawValue> raw = findValue(file->text, parts, value);
    if (!raw && file->win32) {
        // A 32-bit prefix keeps 32-bit programs' keys where 64-bit Windows shows them under
        // Wow6432Node.
        const std::string node = foldCase("Wow6432Node");
        std::erase(parts, node);
        raw = findValue(file->text, parts, value);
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
