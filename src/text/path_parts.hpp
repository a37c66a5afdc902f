#pragma once

// Names with folder parts, as the game and Windows write them: '\' or '/' between the parts.

#include <string>
#include <string_view>
#include <vector>

namespace kormalt::text {

// The parts between the separators, in order, empty ones included ("a\\b/" gives "a", "", "b",
// ""); the parts point into `name`.
inline std::vector<std::string_view> pathParts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            parts.push_back(name.substr(start));
            return parts;
        }
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
}

// Adds the parts of `name` to the folder `parts` as a relative name is resolved: empty and "."
// parts are left out, and each ".." takes one part off. False when a ".." finds no part left to
// take, that is, when the name climbs above where `parts` started.
inline bool addResolvedParts(std::vector<std::string_view>& parts, std::string_view name) {
    for (const std::string_view part : pathParts(name)) {
        if (part == "..") {
            if (parts.empty()) {
                return false;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    return true;
}

// The parts with '/' between them.
inline std::string joinedParts(const std::vector<std::string_view>& parts) {
    std::string joined;
    for (const std::string_view part : parts) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += part;
    }
    return joined;
}

} // namespace kormalt::text
