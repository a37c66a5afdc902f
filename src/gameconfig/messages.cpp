#include "gameconfig/messages.hpp"

#include "i18n/language.hpp"

namespace kormalt::gameconfig {

namespace {

// The messages speak the program's language: Russian, or English beside it.
bool english() {
    return i18n::language() == i18n::Language::English;
}

const char* pick(const char* russian, const char* inEnglish) {
    return english() ? inEnglish : russian;
}

// "1 item", "2 items".
std::string countedEnglish(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1 файл", "2 файла", "5 файлов": the Russian plural of a count.
std::string counted(std::size_t n, const char* one, const char* few, const char* many) {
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
    if (problem.file.empty()) {
        return {};
    }
    std::string text = "\"" + describe(problem.file) + "\"";
    if (problem.line > 0) {
        text += pick(", строка ", ", line ") + std::to_string(problem.line);
    }
    return text + ": ";
}

} // namespace

std::string problemText(const Problem& problem,
                        const std::function<std::string(const std::string&)>& describe) {
    const std::string at = where(problem, describe);
    if (english()) {
        switch (problem.kind) {
        case ProblemKind::MissingRoot:
            return "no file \"" + problem.file + "\"";
        case ProblemKind::MissingInclude:
            return at + "the included file \"" + problem.name + "\" is not found";
        case ProblemKind::IncludeCycle:
            return at + "the file \"" + problem.name + "\" includes itself (through other files)";
        case ProblemKind::UnreadableFile:
            if (problem.other == "too-large") {
                return at + "the file \"" + problem.name + "\" is too large and was passed over";
            }
            if (problem.other == "not-a-file") {
                return at + "\"" + problem.name + "\" is not a file";
            }
            return at + "the file \"" + problem.name + "\" cannot be read (" + problem.other + ")";
        case ProblemKind::HeaderWithoutBracket:
            return at + "a section header without \"]\": " + problem.name;
        case ProblemKind::DuplicateSection:
            return at + "the section [" + problem.name + "] is defined a second time";
        case ProblemKind::MissingBase:
            return at + "the section [" + problem.name + "] inherits the missing section [" +
                   problem.other + "]";
        case ProblemKind::BaseCycle:
            return at + "the section [" + problem.name +
                   "] inherits itself (through other sections)";
        case ProblemKind::UnclosedQuote:
            return at + "the value of the key \"" + problem.name +
                   "\" opens quotes and does not close them before the end of the file";
        }
        return at;
    }
    switch (problem.kind) {
    case ProblemKind::MissingRoot:
        return "нет файла \"" + problem.file + "\"";
    case ProblemKind::MissingInclude:
        return at + "подключаемый файл \"" + problem.name + "\" не найден";
    case ProblemKind::IncludeCycle:
        return at + "файл \"" + problem.name + "\" подключает сам себя (через другие файлы)";
    case ProblemKind::UnreadableFile:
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
    return at;
}

std::string problemsNote(const Configuration& config,
                         const std::function<std::string(const std::string&)>& describe,
                         std::size_t shown) {
    std::vector<const Problem*> fatal;
    for (const Problem& problem : config.problems()) {
        if (problem.kind != ProblemKind::MissingRoot) {
            fatal.push_back(&problem);
        }
    }
    if (fatal.empty()) {
        return {};
    }
    std::string text = english() ? "The game's configuration has " +
                                       countedEnglish(fatal.size(), "mistake", "mistakes") +
                                       " with which the game will not start:"
                                 : "В конфигурации игры " +
                                       counted(fatal.size(), "ошибка", "ошибки", "ошибок") +
                                       ", с которыми игра не запустится:";
    for (std::size_t i = 0; i < fatal.size() && i < shown; ++i) {
        text += "\n- " + problemText(*fatal[i], describe);
    }
    if (fatal.size() > shown) {
        text += pick("\n- и ещё ", "\n- and ") + std::to_string(fatal.size() - shown) +
                pick("", " more");
    }
    text += pick("\nСписок спавна записан из того, что удалось прочитать.",
                 "\nThe spawn list was written from what could be read.");
    return text;
}

std::string summaryText(const Configuration& config, const ItemList& items) {
    static constexpr const char* kNames[kBlockCount] = {
        "оружие",    "патроны и гранаты", "аддоны",    "костюмы",
        "артефакты", "предметы",          "квестовые", "уникальные"};
    static constexpr const char* kEnglishNames[kBlockCount] = {
        "weapons",     "ammunition and grenades",
        "add-ons",     "outfits",
        "artefacts",   "items",
        "quest items", "unique items"};
    std::string text =
        english()
            ? "The game's whole configuration: " + countedEnglish(items.total(), "item", "items") +
                  " from " + countedEnglish(config.files().size(), "file", "files") + " ("
            : "Вся конфигурация игры: " +
                  counted(items.total(), "предмет", "предмета", "предметов") + " из " +
                  counted(config.files().size(), "файла", "файлов", "файлов") + " (";
    for (std::size_t b = 0; b < kBlockCount; ++b) {
        text += std::string(b ? ", " : "") + (english() ? kEnglishNames[b] : kNames[b]) + " " +
                std::to_string(items.blocks[b].size());
    }
    text += ").";
    if (config.rules() == Rules::ModPlatform) {
        text += pick("\nПравила чтения платформ модов: подключение по маске",
                     "\nThe mod platforms' reading rules: includes by wildcard");
        if (!config.modFiles().empty()) {
            text +=
                (english()
                     ? " and DLTX (" + countedEnglish(config.modFiles().size(), "file", "files")
                     : " и DLTX (" + counted(config.modFiles().size(), "файл", "файла", "файлов")) +
                " mod_system_*.ltx)";
        }
        text += ".";
    } else {
        text += pick("\nПравила чтения игры.", "\nThe game's reading rules.");
    }
    std::vector<std::string> left;
    if (items.rejected) {
        left.push_back(std::to_string(items.rejected) +
                       pick(" не пройдут проверку меню", " would fail the menu's check"));
    }
    if (items.multiplayer) {
        left.push_back(std::to_string(items.multiplayer) + pick(" из mp/", " from mp/"));
    }
    if (items.removed) {
        left.push_back(std::to_string(items.removed) +
                       pick(" удалены модом (!!)", " removed by a mod (!!)"));
    }
    if (items.unknownClass) {
        left.push_back(std::to_string(items.unknownClass) +
                       pick(" с неизвестным классом", " of an unknown class"));
    }
    if (!left.empty()) {
        text += pick(" Не вошли:", " Left out:");
        for (std::size_t i = 0; i < left.size(); ++i) {
            text += (i ? ", " : " ") + left[i];
        }
        text += ".";
    }
    return text;
}

std::string noRootText(const std::string& folder, const std::string& configFolder) {
    if (english()) {
        return "The folder \"" + folder + "\" holds no file " + configFolder +
               "\\system.ltx, from which the game reads its configuration, so the list was made by "
               "the classic build by profile from six files of the game.";
    }
    return "В папке \"" + folder + "\" нет файла " + configFolder +
           "\\system.ltx, с которого игра читает свою конфигурацию, поэтому список собран "
           "классической сборкой по профилю из шести файлов игры.";
}

} // namespace kormalt::gameconfig
