/*
 * Builds the Russian texts this module shows after reading the game's configuration. problemText
 * renders one Problem behind a place prefix from where, which names the file through the caller's
 * describe function. problemsNote counts the problems other than MissingRoot and lists the first
 * `shown` of them through problemText. summaryText turns an ItemList and the configuration's rules
 * and mod files into the build's summary, and noRootText explains the fallback to the classic
 * build.
 */
#include "gameconfig/messages.hpp"

namespace kormalt::gameconfig {

namespace {

// "1 файл", "2 файла", "5 файлов": the Russian plural of a count.
std::string counted(std::size_t n, const char* one, const char* few, const char* many) {
    // The word is picked by the last digit and the last two digits: 1, 21 and 101 take `one`; 2 to
    // 4 and 22 to 24 take `few`; 0, 5 to 20 and 25 to 30 take `many`. For n = 112 the last digit
    // is 2 but the last two are 12, so the word is `many`.
    const std::size_t last = n % 10, lastTwo = n % 100;
    const char* word = many;
    if (last == 1 && lastTwo != 11) {
        word = one;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
        word = few;
    }
    return std::to_string(n) + " " + word;
}

std::string where(const Problem& problem,
                  const std::function<std::string(const std::string&)>& describe) {
    // With no file the prefix is empty, so the message starts with its own text.
    if (problem.file.empty()) {
        return {};
    }
    std::string text = "\"" + describe(problem.file) + "\"";
    // A line of 0 or less means none is known, so only the quoted file name is given.
    if (problem.line > 0) {
        text += ", строка " + std::to_string(problem.line);
    }
    return text + ": ";
}

} // namespace

std::string problemText(const Problem& problem,
                        const std::function<std::string(const std::string&)>& describe) {
    const std::string at = where(problem, describe);
    switch (problem.kind) {
    // MissingRoot names the file as stored, not through describe, and takes no place prefix.
    case ProblemKind::MissingRoot:
        return "нет файла \"" + problem.file + "\"";
    case ProblemKind::MissingInclude:
        return at + "подключаемый файл \"" + problem.name + "\" не найден";
    case ProblemKind::IncludeCycle:
        return at + "файл \"" + problem.name + "\" подключает сам себя (через другие файлы)";
    case ProblemKind::UnreadableFile:
        // For UnreadableFile, `other` holds either one of two code words (a file that is too
        // large, or something that is no file) or else the cause itself, which is put in brackets.
        if (problem.other == "too-large") {
            return at + "файл \"" + problem.name + "\" слишком велик, он пропущен";
        }
        if (problem.other == "not-a-file") {
            return at + "\"" + problem.name + "\" - не файл";
        }
        return at + "файл \"" + problem.name + "\" не читается (" + problem.other + ")";
    case ProblemKind::HeaderWithoutBracket:
        return at + "заголовок секции без \"]\": " + problem.name;
    case ProblemKind::DuplicateSection:
        return at + "секция [" + problem.name + "] определена второй раз";
    case ProblemKind::MissingBase:
        return at + "секция [" + problem.name + "] наследует несуществующую секцию [" +
               problem.other + "]";
    case ProblemKind::BaseCycle:
        return at + "секция [" + problem.name + "] наследует сама себя (через другие секции)";
    case ProblemKind::UnclosedQuote:
        return at + "значение ключа \"" + problem.name +
               "\" открывает кавычки и не закрывает их до конца файла";
    }
    // A kind the switch does not list gets only the place prefix.
    return at;
}

std::string problemsNote(const Configuration& config,
                         const std::function<std::string(const std::string&)>& describe,
                         std::size_t shown) {
    std::vector<const Problem*> fatal;
    for (const Problem& problem : config.problems()) {
        // MissingRoot is left out of both the count and the list, so a configuration whose only
        // problem is a missing root yields an empty note.
        if (problem.kind != ProblemKind::MissingRoot) {
            fatal.push_back(&problem);
        }
    }
    if (fatal.empty()) {
        return {};
    }
    std::string text = "В конфигурации игры " +
                       counted(fatal.size(), "ошибка", "ошибки", "ошибок") +
                       ", с которыми игра не запустится:";
    for (std::size_t i = 0; i < fatal.size() && i < shown; ++i) {
        text += "\n- " + problemText(*fatal[i], describe);
    }
    // With 13 problems and `shown` at its default of 10, ten are listed and the last line says 3
    // more.
    if (fatal.size() > shown) {
        text += "\n- и ещё " + std::to_string(fatal.size() - shown);
    }
    text += "\nСписок спавна записан из того, что удалось прочитать.";
    return text;
}

std::string summaryText(const Configuration& config, const ItemList& items) {
    // The names are indexed by block number, so they must follow the order of Block and
    // kBlockHeaders.
    static constexpr const char* kNames[kBlockCount] = {
        "оружие",    "патроны и гранаты", "аддоны",    "костюмы",
        "артефакты", "предметы",          "квестовые", "уникальные"};
    std::string text =
        "Вся конфигурация игры: " + counted(items.total(), "предмет", "предмета", "предметов") +
        " из " + counted(config.files().size(), "файла", "файлов", "файлов") + " (";
    for (std::size_t b = 0; b < kBlockCount; ++b) {
        text +=
            std::string(b ? ", " : "") + kNames[b] + " " + std::to_string(items.blocks[b].size());
    }
    text += ").";
    if (config.rules() == Rules::ModPlatform) {
        text += "\nПравила чтения платформ модов: подключение по маске";
        // The DLTX part appears only when the configuration has mod files, and it gives their
        // count.
        if (!config.modFiles().empty()) {
            text += " и DLTX (" + counted(config.modFiles().size(), "файл", "файла", "файлов") +
                    " mod_system_*.ltx)";
        }
        text += ".";
    } else {
        text += "\nПравила чтения игры.";
    }
    // Only the non-zero counts are listed; when all four are zero, no sentence about what was left
    // out is added.
    std::vector<std::string> left;
    if (items.rejected) {
        left.push_back(std::to_string(items.rejected) + " не пройдут проверку меню");
    }
    if (items.multiplayer) {
        left.push_back(std::to_string(items.multiplayer) + " из mp/");
    }
    if (items.removed) {
        left.push_back(std::to_string(items.removed) + " удалены модом (!!)");
    }
    if (items.unknownClass) {
        left.push_back(std::to_string(items.unknownClass) + " с неизвестным классом");
    }
    if (!left.empty()) {
        text += " Не вошли:";
        for (std::size_t i = 0; i < left.size(); ++i) {
            text += (i ? ", " : " ") + left[i];
        }
        text += ".";
    }
    return text;
}

std::string noRootText(const std::string& folder, const std::string& configFolder) {
    return "В папке \"" + folder + "\" нет файла " + configFolder +
           "\\system.ltx, с которого игра читает свою конфигурацию, поэтому список собран "
           "классической сборкой по профилю из шести файлов игры.";
}

} // namespace kormalt::gameconfig
