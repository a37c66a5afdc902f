// UTF-8 and the system's UTF-16, and text in a code page to UTF-16: for the files library and
// the rest of the Windows layer alike.

#include "platform/win/wide.hpp"

#include "text/unicode.hpp"

#include <climits>
#include <windows.h>

namespace kormalt::platform {

namespace win {

std::wstring decodeCodePage(unsigned codePage, std::string_view bytes) {
    if (bytes.empty())
        return {};
    // Chunks keep the int-sized lengths of the API safe for files over 2 GiB; a split inside
    // a multi-byte sequence is avoided by cutting UTF-8 at a lead byte.
    std::wstring out;
    while (!bytes.empty()) {
        std::size_t take = std::min<std::size_t>(bytes.size(), 1u << 28);
        if (take < bytes.size() && codePage == CP_UTF8) {
            while (take > 0 && (static_cast<unsigned char>(bytes[take]) & 0xC0) == 0x80)
                --take;
        }
        const int n =
            MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(take), nullptr, 0);
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(n));
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(take), out.data() + at, n);
        bytes.remove_prefix(take);
    }
    return out;
}

std::wstring toWide(std::string_view utf8) {
    return decodeCodePage(CP_UTF8, utf8);
}

std::string fromWide(std::wstring_view wide) {
    return text::utf16ToUtf8(wide);
}

} // namespace win

} // namespace kormalt::platform
