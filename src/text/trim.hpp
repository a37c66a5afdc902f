#pragma once

// A piece of text without the blanks at either end, where each reader says what counts as blank:
// the engine's LTX reader, the Windows profile API and the game's fsgame.ltx reader each have
// their own rule.

#include <string_view>

namespace kormalt::text {

template <typename IsBlank> std::string_view trimmed(std::string_view s, IsBlank isBlank) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace kormalt::text
