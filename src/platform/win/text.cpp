// Text: byte-order marks, the system's ANSI code page, and the system's collation.

#include "platform/text.hpp"

#include "platform/collation.hpp"
#include "platform/file_names.hpp"
#include "platform/win/wide.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <climits>
#include <windows.h>

namespace kormalt::platform {

std::string decodeText(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return win::fromWide(win::decodeCodePage(CP_UTF8, bytes.substr(3)));
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return text::utf16ToUtf8(text::utf16Units(bytes.substr(2), false));
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return text::utf16ToUtf8(text::utf16Units(bytes.substr(2), true));
    return win::fromWide(win::decodeCodePage(CP_ACP, bytes));
}

std::string encodeAnsi(std::string_view utf8) {
    std::wstring wide = win::toWide(utf8);
    if (wide.empty())
        return {};
    // No best-fit mapping: a character the code page lacks becomes '?' instead of a look-alike,
    // so that the output is the same as on the other systems.
    const UINT cp = GetACP();
    // A character beyond the 16-bit range is one character: one '?', not one per surrogate.
    // Only UTF-8 and GB18030 can hold such characters at all.
    if (cp != CP_UTF8 && cp != 54936) {
        std::wstring single;
        single.reserve(wide.size());
        for (std::size_t i = 0; i < wide.size(); ++i) {
            const wchar_t c = wide[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                wide[i + 1] <= 0xDFFF) {
                single.push_back(L'?');
                ++i;
            } else {
                single.push_back(c);
            }
        }
        wide = std::move(single);
    }
    const DWORD flags = (cp == CP_UTF8) ? 0 : WC_NO_BEST_FIT_CHARS;
    const char fallback = '?';
    const int n = WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, cp == CP_UTF8 ? nullptr : &fallback, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(cp, flags, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        cp == CP_UTF8 ? nullptr : &fallback, nullptr);
    return out;
}

int collateNoCase(std::string_view a, std::string_view b) {
    const std::wstring wa = win::toWide(a);
    const std::wstring wb = win::toWide(b);
    const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wa.data(),
                                  static_cast<int>(wa.size()), wb.data(),
                                  static_cast<int>(wb.size()), nullptr, nullptr, 0);
    if (r == 0) // only on invalid arguments; fall back to an ordinal comparison
        return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                                    static_cast<int>(wb.size()), TRUE) -
               CSTR_EQUAL;
    return r - CSTR_EQUAL;
}

void sortNoCase(std::vector<std::string>& names) {
    // One sort key per name from the same locale and flags as collateNoCase; comparing the keys
    // bytewise gives the comparison's order without calling it n log n times.
    struct Keyed {
        std::string key;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::wstring w = win::toWide(names[i]);
        std::string key;
        if (!w.empty()) {
            const int n =
                LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.data(),
                              static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr, 0);
            key.resize(static_cast<std::size_t>(n));
            LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, w.data(),
                          static_cast<int>(w.size()), reinterpret_cast<LPWSTR>(key.data()), n,
                          nullptr, nullptr, 0);
        }
        keyed.push_back({std::move(key), i});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (auto& k : keyed)
        sorted.push_back(std::move(names[k.index]));
    names = std::move(sorted);
}

std::string fileNameKey(std::string_view utf8) {
    const std::wstring wide = win::toWide(utf8);
    if (wide.empty() || wide.size() > INT_MAX) {
        return std::string(utf8);
    }
    // The invariant capitals, one UTF-16 unit for another, as the file systems compare names.
    std::wstring upper(wide.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                static_cast<int>(wide.size()), upper.data(),
                                static_cast<int>(upper.size()), nullptr, nullptr, 0);
    if (n <= 0) {
        return std::string(utf8);
    }
    upper.resize(static_cast<std::size_t>(n));
    return win::fromWide(upper);
}

} // namespace kormalt::platform
