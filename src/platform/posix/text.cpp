// Text decoding and the 8-bit code page on systems without an ANSI code page. The game's own
// files are Windows-1251, so that is the code page used here.

#include "platform/text.hpp"

#include "platform/file_names.hpp"
#include "text/cp1251.hpp"
#include "text/unicode.hpp"

#include <unicode/uchar.h>

namespace kormalt::platform {

namespace {

using text::appendUtf8;
using text::nextUtf8;

// 0x98 has no character in the code page; it keeps its C1 value so that it survives a round trip.
constexpr char32_t kUnassigned = 0x98;

char32_t charOf(unsigned char byte) {
    const char32_t c = text::cp1251Char(byte);
    return c == 0 ? kUnassigned : c;
}

std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII are copied as they are.
        std::size_t start = i;
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
        }
        out.append(bytes.substr(start, i - start));
        if (i < bytes.size()) {
            appendUtf8(out, nextUtf8(bytes, i));
        }
    }
    return out;
}

} // namespace

std::string decodeText(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return decodeUtf8(bytes.substr(3));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        return text::utf16ToUtf8(text::utf16Units(bytes.substr(2), false));
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        return text::utf16ToUtf8(text::utf16Units(bytes.substr(2), true));
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Game files are mostly ASCII: copy such runs whole.
        std::size_t start = i;
        while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
        }
        out.append(bytes.data() + start, i - start);
        for (; i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            appendUtf8(out, charOf(static_cast<unsigned char>(bytes[i])));
        }
    }
    return out;
}

std::string encodeAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(utf8[i]);
            ++i;
            continue;
        }
        const char32_t cp = nextUtf8(utf8, i);
        const unsigned char encoded = cp == kUnassigned ? 0x98 : text::cp1251Byte(cp);
        out.push_back(encoded == 0 ? '?' : static_cast<char>(encoded));
    }
    return out;
}

std::string fileNameKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const char32_t c = nextUtf8(utf8, i);
        if (c == text::kReplacement && i == start + 1) {
            out.push_back(utf8[start]); // no UTF-8: a byte of a Linux name, kept
        } else if (c < 0x10000) {
            // Windows' table of capitals covers one UTF-16 unit at a time.
            appendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace kormalt::platform
