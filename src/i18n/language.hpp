#pragma once

// The language the program speaks. Russian is the program's own; English stands beside it for
// players who do not read Russian. The Russian text is the key of every English one (see
// catalogue.hpp), so a text the catalogue lacks stays Russian rather than disappearing.

#include <optional>
#include <string>
#include <string_view>

namespace kormalt::i18n {

enum class Language { Russian, English };

// The language of this process: Russian until setLanguage says otherwise.
Language language();
void setLanguage(Language language);

// The language of a locale or interface-language name as the system gives it ("ru_RU.UTF-8",
// "uk", "be-BY", "en_US", "C"): Russian for Russian, Ukrainian and Belarusian, English for any
// other, also for an empty name.
Language languageOfLocale(std::string_view locale);

// The language a user names on the command line or in KORMALT_LANG: "ru" or "en" (any case);
// nullopt for any other text.
std::optional<Language> languageFromCode(std::string_view code);

// "ru" or "en".
std::string_view languageCode(Language language);

} // namespace kormalt::i18n
