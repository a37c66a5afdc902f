/*
 * Turns a command's arguments into a map of the options given, and reports the first usage mistake
 * in Russian words that the caller translates. parseOptions fills the private map through
 * friendship. has, value and path then read that map. edition reads --edition from it and records
 * its own mistake, so a caller checks `mistake` after calling edition as well as after parsing.
 */
#include "cli/options.hpp"

#include "platform/platform.hpp"

#include <algorithm>

namespace kormalt::cli {

// Each kind has its own sentence, with the subject spliced in unchanged. The return after the
// switch is reached only by a value outside the named kinds.
std::string usageMistakeText(const UsageMistake& mistake) {
    switch (mistake.kind) {
    case UsageMistakeKind::UnknownOption:
        return "Неизвестный параметр: " + mistake.subject;
    case UsageMistakeKind::RepeatedOption:
        return "Параметр " + mistake.subject + " указан больше одного раза";
    case UsageMistakeKind::MissingValue:
        return "Нет значения у параметра " + mistake.subject;
    case UsageMistakeKind::MissingEdition:
        return "Не указана игра: --edition soc|cs|cop";
    case UsageMistakeKind::UnknownEdition:
        return "Неизвестная игра: " + mistake.subject + " (нужно soc, cs или cop)";
    case UsageMistakeKind::ProfileNeedsClassic:
        return "Профиль фильтров (--profile) бывает только у классической сборки: добавьте "
               "--classic";
    case UsageMistakeKind::UnknownMenuKey:
        return "Неизвестная клавиша: " + mistake.subject + " (нужна одна от F1 до F12)";
    }
    return mistake.subject;
}

bool ParsedOptions::has(std::string_view option) const {
    return m_given.find(option) != m_given.end();
}

// A flag that takes no value is stored with nullopt, so this also returns nullopt for a flag that
// was given; use has to tell a given flag from an absent one.
std::optional<std::string> ParsedOptions::value(std::string_view option) const {
    const auto found = m_given.find(option);
    return found == m_given.end() ? std::nullopt : found->second;
}

std::optional<std::filesystem::path> ParsedOptions::path(std::string_view option) const {
    if (const auto text = value(option)) {
        return platform::pathFromUtf8(*text);
    }
    return std::nullopt;
}

// A missing or unknown id overwrites any earlier mistake; a known id leaves `mistake` as it was.
std::optional<Edition> ParsedOptions::edition() {
    const std::optional<std::string> id = value("--edition");
    if (!id) {
        mistake = UsageMistake{UsageMistakeKind::MissingEdition, {}};
        return std::nullopt;
    }
    const std::optional<Edition> edition = editionFromId(*id);
    if (!edition) {
        mistake = UsageMistake{UsageMistakeKind::UnknownEdition, *id};
    }
    return edition;
}

ParsedOptions parseOptions(const std::vector<std::string>& args,
                           std::initializer_list<OptionRule> rules) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help counts only when it is met before the first mistake, because a mistake returns at
        // once: "--foo --help" reports the unknown option.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        const auto rule = std::find_if(rules.begin(), rules.end(),
                                       [&](const OptionRule& s) { return s.name == arg; });
        if (rule == rules.end()) {
            parsed.mistake = UsageMistake{UsageMistakeKind::UnknownOption, arg};
            return parsed;
        }
        if (parsed.has(arg)) {
            parsed.mistake = UsageMistake{UsageMistakeKind::RepeatedOption, arg};
            return parsed;
        }
        if (!rule->takesValue) {
            parsed.m_given.emplace(arg, std::nullopt);
            continue;
        }
        // "--edition --ww" gives MissingValue for --edition, since the next argument starts with
        // "--". "--edition soc" stores soc and steps i past it.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            parsed.mistake = UsageMistake{UsageMistakeKind::MissingValue, arg};
            return parsed;
        }
        parsed.m_given.emplace(arg, args[++i]);
    }
    return parsed;
}

} // namespace kormalt::cli
