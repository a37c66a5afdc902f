#include "i18n/catalogue.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace i18n = kormalt::i18n;
using i18n::Language;

namespace {

bool russianLetters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) == 0xD0 || static_cast<unsigned char>(c) == 0xD1;
    });
}

std::multiset<std::string> partsOf(std::string_view text) {
    std::multiset<std::string> parts;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            parts.insert(std::string(text.substr(i, 2)));
        }
    }
    return parts;
}

// Sets the language for one test and puts Russian back after it.
class InEnglish : public ::testing::Test {
protected:
    void SetUp() override { i18n::setLanguage(Language::English); }
    void TearDown() override { i18n::setLanguage(Language::Russian); }
};

} // namespace

TEST(Language, OfTheSystemsLocaleOrInterfaceLanguage) {
    struct Case {
        const char* locale;
        Language language;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", Language::Russian}, {"ru", Language::Russian},
        {"uk_UA.UTF-8", Language::Russian}, {"be_BY", Language::Russian},
        {"be-BY", Language::Russian},       {"ru-RU", Language::Russian},
        {"RU_ru", Language::Russian},       {"Russian_Russia.1251", Language::Russian},
        {"ru@latin", Language::Russian},    {"en_US.UTF-8", Language::English},
        {"en-GB", Language::English},       {"de_DE", Language::English},
        {"C", Language::English},           {"C.UTF-8", Language::English},
        {"POSIX", Language::English},       {"", Language::English},
        {"rue", Language::English},         {"bem_ZM", Language::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(i18n::languageOfLocale(c.locale), c.language) << c.locale;
    }
    EXPECT_EQ(i18n::languageFromCode("ru"), Language::Russian);
    EXPECT_EQ(i18n::languageFromCode("EN"), Language::English);
    EXPECT_EQ(i18n::languageFromCode("en_US"), std::nullopt);
    EXPECT_EQ(i18n::languageFromCode(""), std::nullopt);
    EXPECT_EQ(i18n::languageFromCode("uk"), std::nullopt);
}

// Every entry has an English form: not empty, no Russian word left in it, the same parts put in
// as the Russian, and no Russian text twice with two meanings.
TEST(Catalogue, EveryEntryHasItsEnglish) {
    std::set<std::string_view> seen;
    ASSERT_FALSE(i18n::catalogue().empty());
    for (const i18n::Entry& entry : i18n::catalogue()) {
        EXPECT_FALSE(entry.english.empty()) << entry.russian;
        EXPECT_FALSE(russianLetters(entry.english)) << entry.russian << " -> " << entry.english;
        EXPECT_EQ(partsOf(entry.russian), partsOf(entry.english)) << entry.russian;
        EXPECT_TRUE(seen.insert(entry.russian).second) << "twice: " << entry.russian;
    }
}

TEST_F(InEnglish, FixedTextsAndPatterns) {
    EXPECT_EQ(i18n::tr("Папка не выбрана."), "No folder chosen.");
    EXPECT_EQ(i18n::trf("Неизвестный параметр: %1", {"--x"}), "Unknown option: --x");
    EXPECT_EQ(i18n::trf("%1 из %2 файлов", {"3", "10"}), "3 of 10 files");
    // a text without an entry stays Russian and is noted
    EXPECT_EQ(i18n::tr("Такого текста нет"), "Такого текста нет");
    const auto missing = i18n::untranslated();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Такого текста нет"), missing.end());
}

TEST_F(InEnglish, FinishedMessagesByTheirPatterns) {
    struct Case {
        std::string russian, english;
    };
    const Case cases[] = {
        {"Не удалось записать файл \"/tmp/а б/x.ltx\": нет места на диске.",
         "Cannot write file \"/tmp/а б/x.ltx\": the disk is full."},
        // a part that is itself a message of the catalogue
        {"ЗП (cop): /games/cop (библиотека Steam: /steam)",
         "CoP (cop): /games/cop (Steam library: /steam)"},
        {"ТЧ (soc): не найдена", "SoC (soc): not found"},
        // line by line; a line with no Russian stays as it is, one without an entry too
        {"Папка не выбрана.\nwpn_ak74\nНет такой строки",
         "No folder chosen.\nwpn_ak74\nНет такой строки"},
        {"no Russian at all: 100%1", "no Russian at all: 100%1"},
        // sentences put together, each part a message of its own: the first entry whose parts
        // all have their English ("%1 Ничего не записано." before the whole refusals)
        {"Папка «/g» не похожа на папку игры ЗП: папки нет. Ничего не записано.",
         "The folder \"/g\" does not look like the CoP game folder: the folder does not exist. "
         "Nothing was written."},
        {"В папке игры запись об установке «/g/m.txt» повреждена (строка 3: запись оборвана). "
         "Ничего не изменено.",
         "In the game folder the install record \"/g/m.txt\" is damaged (line 3: the record "
         "breaks off). Nothing was changed."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(i18n::translateMessage(c.russian), c.english);
        EXPECT_EQ(i18n::translateMessage(c.russian, Language::Russian), c.russian);
    }
}

// A part that no entry fits is left as it is and noted, and the sentences around it still get
// their English.
TEST_F(InEnglish, APartWithoutEnglishIsNotedAndKept) {
    EXPECT_EQ(i18n::translateMessage("Такой фразы нет. Ничего не записано."),
              "Такой фразы нет. Nothing was written.");
    const auto missing = i18n::untranslated();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "Такой фразы нет."), missing.end());
}

TEST(Catalogue, RussianIsTheTextItself) {
    ASSERT_EQ(i18n::language(), Language::Russian);
    EXPECT_EQ(i18n::tr("Папка не выбрана."), "Папка не выбрана.");
    EXPECT_EQ(i18n::trf("Архивы (%1):", {"7"}), "Архивы (7):");
    EXPECT_EQ(i18n::translateMessage("ТЧ (soc): не найдена"), "ТЧ (soc): не найдена");
}
