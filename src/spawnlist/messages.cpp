#include "spawnlist/messages.hpp"

#include "platform/platform.hpp"

namespace kormalt::spawnlist {

namespace {

std::string shown(const std::filesystem::path& path) {
    return platform::pathToUtf8(path);
}

} // namespace

std::string chooseGamedataTitle() {
    return "Выбор Gamedata";
}

std::string noFolderChosenText() {
    return "Папка не выбрана.";
}

std::string missingFileText(const std::string& shownPath) {
    return "Не найден файл " + shownPath + ". Восcтановлены значения по умолчанию для этого файла";
}

std::string profileMissingText(const std::filesystem::path& file, bool present) {
    return "Профиль фильтров \"" + shown(file) + "\"" + (present ? " — не файл." : " не найден.");
}

std::string profileUnreadableText(const std::string& cause) {
    return "Профиль фильтров не читается. " + cause;
}

std::string outputBusyText(const std::filesystem::path& base) {
    return "Папкой \"" + shown(base) +
           "\" сейчас пользуется другой запуск Kormalt. Дождитесь, пока он закончит, и начните "
           "снова. Ничего не изменено.";
}

std::string foreignOutputText(const std::filesystem::path& output,
                              const std::filesystem::path& foreign) {
    return "Папка вывода \"" + shown(output) + "\" содержит то, что сборка не создавала: \"" +
           shown(foreign) +
           "\". Чтобы не удалить чужие файлы, сборка остановлена, ничего не удалено и не "
           "записано. Уберите из этой папки чужие файлы или выберите для вывода другую папку.";
}

std::string outputMovedText(const std::filesystem::path& kept) {
    return "Прежняя папка вывода перенесена в \"" + shown(kept) +
           "\": в ней появились файлы, которые сборка не создавала.";
}

std::string menuKeySentence(menuhook::MenuKey key) {
    return "Меню спавна открывается в главном меню игры клавишей " + menuhook::keyName(key) + ".";
}

std::string carriedMenuAsAskedNote(menuhook::MenuKey key) {
    return "Записан ui_main_menu.script, встроенный в программу, как задано (--carried-menu): "
           "свой ui_main_menu.script игры из выбранной папки не использован. " +
           menuKeySentence(key);
}

std::string carriedMenuWithoutOwnNote(menuhook::MenuKey key) {
    return "Записан ui_main_menu.script, встроенный в программу: в выбранной папке нет своего "
           "ui_main_menu.script игры. " +
           menuKeySentence(key);
}

std::string carriedMenuKeyFixedText(menuhook::MenuKey key) {
    return "Встроенный в программу ui_main_menu.script нельзя перевести на клавишу " +
           menuhook::keyName(key) +
           ": в нём нет единственной проверки клавиши DIK_keys.DIK_F1. Сборка остановлена, "
           "ничего не удалено и не записано.";
}

} // namespace kormalt::spawnlist
