// Path handling that is the same on every system: trailing separators and case-blind lookup.
// Windows' own file systems ignore case, so there a name is found as written or not at all, and a
// folder listing only confirms a miss.

#include "platform/paths.hpp"

#include "text/path_parts.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::platform {

namespace {

// Folds ASCII and Cyrillic letters (U+0400..U+042F) of UTF-8 text to small letters.
std::string foldName(std::string_view utf8) {
    std::string out(utf8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 32);
        } else if ((b == 0xD0 || b == 0xD1) && i + 1 < out.size()) {
            char32_t cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3F);
            if (cp >= 0x0400 && cp <= 0x040F) {
                cp += 0x50;
            } else if (cp >= 0x0410 && cp <= 0x042F) {
                cp += 0x20;
            }
            out[i] = static_cast<char>(0xC0 | (cp >> 6));
            out[i + 1] = static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
        }
    }
    return out;
}

} // namespace

std::string withoutTrailingSeparator(std::string_view folder) {
    // Only a drive's root ("C:\") or the root ("/", "\") keeps its separator.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') &&
           !(folder.size() == 3 && folder[1] == ':')) {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

const std::unordered_map<std::string, std::string>&
CaseBlindFinder::entries(const fs::path& folder) {
    auto [it, inserted] = m_folders.try_emplace(pathToUtf8(folder));
    if (inserted) {
        std::error_code ec;
        for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end;
             entry.increment(ec)) {
            std::string real = pathToUtf8(entry->path().filename());
            // Two entries that differ only in case: the first one listed wins, as no rule can
            // say which one a case-blind system would have.
            it->second.try_emplace(foldName(real), real);
        }
    }
    return it->second;
}

fs::path CaseBlindFinder::resolve(const fs::path& folder, std::string_view relative) {
    fs::path result = folder;
    bool exact = true;
    for (std::string_view part : text::pathParts(relative)) {
        if (part.empty()) {
            continue;
        }
        fs::path candidate = result / pathFromUtf8(part);
        std::error_code ec;
        if (exact && !fs::exists(fs::symlink_status(candidate, ec))) {
            const auto& listed = entries(result);
            auto match = listed.find(foldName(part));
            if (match != listed.end()) {
                candidate = result / pathFromUtf8(match->second);
            } else {
                exact = false; // nothing below a missing part can exist
            }
        }
        result = std::move(candidate);
    }
    return result;
}

} // namespace kormalt::platform
