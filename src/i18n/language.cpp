/*
 * Keeps the process language in an atomic that starts as Russian, and maps locale names and user
 * codes onto that language. Locale matching takes the text before the first '_', '-', '.' or '@'
 * and compares it without ASCII case. It first tries the two-letter codes, then full Windows
 * language names. Any other text, including an empty one, gives English.
 */
#include "i18n/language.hpp"

#include <atomic>
#include <cctype>

namespace kormalt::i18n {

namespace {

// Atomic, so one thread can call setLanguage while another calls language() without a lock.
std::atomic<Language> g_language{Language::Russian};

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only the text is lower-cased, so the prefix must already be lower case, as it is at every call
// here.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

Language language() {
    return g_language.load();
}

void setLanguage(Language language) {
    g_language.store(language);
}

Language languageOfLocale(std::string_view locale) {
    // The language part ends where the territory, code set or modifier begins.
    const std::size_t end = locale.find_first_of("_-.@");
    const std::string_view part = locale.substr(0, end);
    // Example: "uk_UA.UTF-8" gives the part "uk", which has size 2 and matches. "rus" starts with
    // "ru" but fails the size check, and it matches no full name either.
    for (std::string_view russian : {"ru", "uk", "be"}) {
        if (part.size() == 2 && startsWithNoCase(part, russian)) {
            return Language::Russian;
        }
    }
    // Windows names the languages in full ("Russian_Russia.1251").
    for (std::string_view name : {"russian", "ukrainian", "belarusian"}) {
        // The size test makes the match whole: "Russian" matches, but "Russ" and "Russians" do
        // not.
        if (part.size() == name.size() && startsWithNoCase(part, name)) {
            return Language::Russian;
        }
    }
    return Language::English;
}

// Exactly two letters in any case: "RU" and "En" match, while "rus" and "en-US" give nullopt.
std::optional<Language> languageFromCode(std::string_view code) {
    if (code.size() == 2 && startsWithNoCase(code, "ru")) {
        return Language::Russian;
    }
    if (code.size() == 2 && startsWithNoCase(code, "en")) {
        return Language::English;
    }
    return std::nullopt;
}

// Any value other than Russian maps to "en".
std::string_view languageCode(Language language) {
    return language == Language::Russian ? "ru" : "en";
}

} // namespace kormalt::i18n
