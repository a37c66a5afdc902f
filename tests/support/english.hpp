#pragma once

// Whether a text the core made in Russian has its English: every part of it, as the front-ends
// show it in an English session. For tests that link kormalt::i18n.

#include "i18n/catalogue.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace kormalt::testing {

// Cyrillic letters in UTF-8 begin with 0xD0 or 0xD1.
inline bool russianLetters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1;
    });
}

// `russian` in English, failing the test for a Russian letter left in it (the test's paths hold
// none) and for each part of it that the catalogue has no English for.
inline std::string expectEnglish(const std::string& russian) {
    const std::size_t known = i18n::untranslated().size();
    const std::string english = i18n::translateMessage(russian, i18n::Language::English);
    EXPECT_FALSE(russianLetters(english)) << russian << "\n -> " << english;
    const std::vector<std::string> missing = i18n::untranslated();
    for (std::size_t i = known; i < missing.size(); ++i) {
        ADD_FAILURE() << "no English for \"" << missing[i] << "\" in " << russian;
    }
    return english;
}

} // namespace kormalt::testing
