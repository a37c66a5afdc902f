// Case-blind lookup, the same on every system. Windows' own file systems ignore case, so there a
// name is found as written or not at all, and a folder listing only confirms a miss. The key that
// compares names is the system's (text.cpp), which is why this lives outside kormalt::files.

#include "platform/file_names.hpp"

#include "platform/paths.hpp"
#include "text/path_parts.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::platform {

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
            it->second.try_emplace(fileNameKey(real), real);
        }
    }
    return it->second;
}

fs::path CaseBlindFinder::resolve(const fs::path& folder, std::string_view relative) {
    fs::path result = folder;
    walk(folder, relative, [&](const std::string& part) { result /= pathFromUtf8(part); });
    return result;
}

std::string CaseBlindFinder::spelling(const fs::path& folder, std::string_view relative) {
    std::string result;
    walk(folder, relative,
         [&](const std::string& part) { result += (result.empty() ? "" : "/") + part; });
    return result;
}

void CaseBlindFinder::walk(const fs::path& folder, std::string_view relative,
                           const std::function<void(const std::string&)>& take) {
    fs::path at = folder;
    bool exact = true;
    for (std::string_view written : text::pathParts(relative)) {
        if (written.empty()) {
            continue;
        }
        std::string part(written);
        std::error_code ec;
        if (exact && !fs::exists(fs::symlink_status(at / pathFromUtf8(part), ec))) {
            const auto& listed = entries(at);
            auto match = listed.find(fileNameKey(part));
            if (match != listed.end()) {
                part = match->second;
            } else {
                exact = false; // nothing below a missing part can exist
            }
        }
        at /= pathFromUtf8(part);
        take(part);
    }
}

} // namespace kormalt::platform
