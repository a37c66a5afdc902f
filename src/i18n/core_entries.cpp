// The messages of the core: file errors, the games found, the builds, unpacking and installing.

#include "i18n/entries.hpp"

namespace kormalt::i18n {

namespace {

constexpr Entry kEntries[] = {
    // File errors (platform)
    {"Не удалось прочитать файл \"%1\": %2.", "Cannot read file \"%1\": %2."},
    {"Не удалось записать файл \"%1\": %2.", "Cannot write file \"%1\": %2."},
    {"Не удалось удалить файл \"%1\": %2.", "Cannot delete file \"%1\": %2."},
    {"Не удалось занять папку \"%1\": %2.", "Cannot lock folder \"%1\": %2."},
    {"нет такого файла или папки", "no such file or folder"},
    {"нет прав доступа", "access denied"},
    {"диск доступен только для чтения", "the disk is read-only"},
    {"часть пути — файл, а не папка", "a part of the path is a file, not a folder"},
    {"это папка, а не файл", "it is a folder, not a file"},
    {"это именованный канал (FIFO), а не файл", "it is a named pipe (FIFO), not a file"},
    {"это устройство, а не файл", "it is a device, not a file"},
    {"это сокет, а не файл", "it is a socket, not a file"},
    {"слишком длинный путь или имя файла", "the path or file name is too long"},
    {"нет места на диске", "the disk is full"},
    {"файл занят другой программой", "another program is using the file"},
    {"файл с таким именем уже есть", "a file of that name exists"},
    {"файл слишком большой", "the file is too large"},
    {"файл больше %1 МБ", "the file is larger than %1 MB"},
    {"файл больше %1 байт", "the file is larger than %1 bytes"},
    {"ошибка системы %1", "system error %1"},
    // The games found (gamefind)
    {"ТЧ (soc): %1", "SoC (soc): %1"},
    {"ЧН (cs): %1", "CS (cs): %1"},
    {"ЗП (cop): %1", "CoP (cop): %1"},
    {"ТЧ Enhanced Edition (soc-ee): %1", "SoC Enhanced Edition (soc-ee): %1"},
    {"ЧН Enhanced Edition (cs-ee): %1", "CS Enhanced Edition (cs-ee): %1"},
    {"ЗП Enhanced Edition (cop-ee): %1", "CoP Enhanced Edition (cop-ee): %1"},
    {"не найдена", "not found"},
    {"%1 (реестр установщика игры: %2)", "%1 (the game installer's registry key: %2)"},
    {"%1 (библиотека Steam: %2)", "%1 (Steam library: %2)"},
    {"%1 (реестр GOG: %2)", "%1 (GOG's registry: %2)"},
    {"папки нет", "the folder does not exist"},
    {"в ней нет файла fsgame.ltx", "it holds no fsgame.ltx"},
    {"в ней нет папки %1 с архивами игры", "it holds no folder %1 with the game's archives"},
    {"в ней нет архивов игры (%1*)", "it holds no archives of the game (%1*)"},
    {"в папке %1 нет архивов игры (*%2*)", "its folder %1 holds no archives of the game (*%2*)"},
    // Builds (buildjob, buildjob/classic, payload)
    {"Не найден файл %1. Восcтановлены значения по умолчанию для этого файла",
     "File %1 not found. The defaults for this file were put in its place"},
    {"Не найден файл %1", "File %1 not found"},
    {"Выбор Gamedata", "Choose the gamedata folder"},
    {"Меню спавна открывается в главном меню игры клавишей %1.",
     "The spawn menu opens in the game's main menu with the key %1."},
    {"Записан ui_main_menu.script, встроенный в программу, как задано (--carried-menu): свой "
     "ui_main_menu.script игры из выбранной папки не использован. %1",
     "The program's own ui_main_menu.script was written, as asked (--carried-menu): the game's "
     "ui_main_menu.script in the chosen folder was not used. %1"},
    {"Записан ui_main_menu.script, встроенный в программу: в выбранной папке нет своего "
     "ui_main_menu.script игры. %1",
     "The program's own ui_main_menu.script was written: the chosen folder holds no "
     "ui_main_menu.script of the game. %1"},
    {"Встроенный в программу ui_main_menu.script нельзя перевести на клавишу %1: в нём нет "
     "единственной проверки клавиши DIK_keys.DIK_F1. Сборка остановлена, ничего не удалено и не "
     "записано.",
     "The program's own ui_main_menu.script cannot be moved to the key %1: it has no single check "
     "of the key DIK_keys.DIK_F1. The build stopped; nothing was deleted or written."},
    {"Папкой \"%1\" сейчас пользуется другой запуск Kormalt. Дождитесь, пока он закончит, и "
     "начните снова. Ничего не изменено.",
     "Another run of Kormalt is using the folder \"%1\". Wait until it ends and start again. "
     "Nothing was changed."},
    {"Папка вывода \"%1\" содержит то, что сборка не создавала: \"%2\". Чтобы не удалить "
     "чужие файлы, сборка остановлена, ничего не удалено и не записано. Уберите из этой папки "
     "чужие файлы или выберите для вывода другую папку.",
     "The output folder \"%1\" holds something no build made: \"%2\". So as not to delete "
     "files that are not its own, the build stopped; nothing was deleted or written. Take those "
     "files out of the folder or choose another output folder."},
    {"Прежняя папка вывода перенесена в \"%1\": в ней появились файлы, которые сборка не "
     "создавала.",
     "The earlier output folder was moved to \"%1\": files that no build made appeared in it."},
    {"Профиль фильтров \"%1\" — не файл.", "Filter profile \"%1\" is not a file."},
    {"Профиль фильтров \"%1\" не найден.", "Filter profile \"%1\" not found."},
    {"Профиль фильтров не читается. %1", "The filter profile cannot be read. %1"},
    {"Слишком много включаемых файлов в \"%1\": больше %2 на пяти уровнях #include. Похоже, "
     "файлы включают друг друга по кругу.",
     "Too many included files in \"%1\": more than %2 on five levels of #include. The files "
     "seem to include each other in a circle."},
    {"Слишком много имён секций в \"%1\" и включаемых файлах: больше %2. Похоже, файлы "
     "включают друг друга по кругу.",
     "Too many section names in \"%1\" and its included files: more than %2. The files seem "
     "to include each other in a circle."},
    {"Слишком много строк #include в \"%1\" и включаемых файлах: больше %2 на пяти уровнях. "
     "Похоже, файлы включают друг друга по кругу.",
     "Too many #include lines in \"%1\" and its included files: more than %2 on five levels. "
     "The files seem to include each other in a circle."},
    {"Слишком длинные имена секций в \"%1\" и включаемых файлах: вместе больше %2 байт. "
     "Похоже, файлы включают друг друга по кругу.",
     "Section names too long in \"%1\" and its included files: more than %2 bytes together. "
     "The files seem to include each other in a circle."},
    {"Файл \"%1\", строка %2: включаемый файл \"%3\" лежит вне папки \"%4\". Файлы вне "
     "выбранной папки не читаются, сборка остановлена.",
     "File \"%1\", line %2: the included file \"%3\" lies outside the folder \"%4\". Files "
     "outside the chosen folder are not read; the build stopped."},
    {"Не удалось создать папку \"%1\": %2.", "Cannot create folder \"%1\": %2."},
    {"Не удалось заменить папку \"%1\": %2. Старая папка вывода осталась как была.",
     "Cannot replace folder \"%1\": %2. The old output folder stayed as it was."},
    {"Не удалось заменить папку \"%1\": %2. Старая папка вывода лежит в \"%3\".",
     "Cannot replace folder \"%1\": %2. The old output folder lies in \"%3\"."},
    // Unpacking
    {"Все!!!", "Done!!!"},
    {"Распаковка отменена. Уже распакованные файлы остались на месте.",
     "Unpacking cancelled. The files unpacked so far stayed where they are."},
    {"Не удалось распаковать архивы (%1 из %2):",
     "Archives that could not be unpacked (%1 of %2):"},
    {"%1: конвертер прерван (код %2), архив распакован не до конца",
     "%1: the converter was stopped (code %2), the archive is not wholly unpacked"},
    {"%1: конвертер завершился с кодом %2", "%1: the converter ended with code %2"},
    {"конвертер прерван (код %1), архив распакован не до конца",
     "the converter was stopped (code %1), the archive is not wholly unpacked"},
    {"конвертер завершился с кодом %1", "the converter ended with code %1"},
    {"Архив %1 распакован не до конца: записанные из него файлы целы, остальные не распакованы.",
     "Archive %1 is not wholly unpacked: the files written from it are whole, the rest are not "
     "unpacked."},
    {"Игра найдена: %1", "Game found: %1"},
    {"В папке \"%1\" заняты все имена для конвертера, от %2 до %3. Распаковка не начата.",
     "In the folder \"%1\" every name for the converter is taken, from %2 to %3. Unpacking did "
     "not start."},
    {"Не удалось записать конвертер \"%1\". Распаковка не начата.",
     "Cannot write the converter \"%1\". Unpacking did not start."},
    // The games' short names, where a message names one
    {"ТЧ", "SoC"},
    {"ЧН", "CS"},
    {"ЗП", "CoP"},
    // Install and uninstall
    {"Установить меню спавна %1 в папку игры", "Install the %1 spawn menu into the game folder"},
    {"(игра найдена: %1)?", "(game found: %1)?"},
    {"Файлы игры, которые при этом заменятся, будут сохранены в папке kormalt-backup в папке игры; "
     "«Удалить из игры» вернёт их на место.",
     "The game files this replaces will be kept in the folder kormalt-backup in the game's folder; "
     "\"Remove from game\" puts them back."},
    {"Установка отменена, ничего не записано.", "Install cancelled, nothing was written."},
    {"Меню спавна %1 установлено в папку игры «%2»: записано файлов: %3. Файлов игры оно не "
     "заменило.",
     "The %1 spawn menu was installed into the game folder \"%2\": files written: %3. It replaced "
     "no game files."},
    {"Меню спавна %1 установлено в папку игры «%2»: записано файлов: %3. Заменённые файлы игры "
     "(%4) сохранены в «%5».",
     "The %1 spawn menu was installed into the game folder \"%2\": files written: %3. The game "
     "files it replaced (%4) are kept in \"%5\"."},
    {"Выбор папки с игрой %1 для установки меню спавна",
     "Choose the %1 game folder to install the spawn menu into"},
    {"Выбор папки с игрой %1 для удаления меню спавна",
     "Choose the %1 game folder to remove the spawn menu from"},
    {"Выбор папки с игрой для удаления меню спавна",
     "Choose the game folder to remove the spawn menu from"},
    {"Папка «%1» не похожа на папку игры %2: %3. Ничего не записано.",
     "The folder \"%1\" does not look like the %2 game folder: %3. Nothing was written."},
    {"В папке сборки «%1» меню спавна для %2, а не для %3: соберите его для этой игры. Ничего не "
     "записано.",
     "The build folder \"%1\" holds the spawn menu for %2, not for %3: build it for this game. "
     "Nothing was written."},
    {"В папке «%1» нет списка спавна scripts/spawn_list.ltx: сначала соберите меню спавна. Ничего "
     "не записано.",
     "The folder \"%1\" holds no spawn list scripts/spawn_list.ltx: build the spawn menu first. "
     "Nothing was written."},
    {"Сборка и так лежит в папке gamedata этой игры («%1»): устанавливать нечего.",
     "The build already lies in this game's gamedata folder (\"%1\"): nothing to install."},
    {"Удалить меню спавна из папки игры", "Remove the spawn menu from the game folder"},
    {"Файлы игры, заменённые при установке, вернутся на место из папки kormalt-backup.",
     "The game files the install replaced go back from the folder kormalt-backup."},
    {"Удаление отменено, ничего не изменено.", "Removal cancelled, nothing was changed."},
    {"Удалять нечего: в папке игры «%1» нет записи об установке меню спавна.",
     "Nothing to remove: the game folder \"%1\" holds no record of a spawn menu install."},
    {"Меню спавна удалено из папки игры «%1»: возвращено прежних файлов игры: %2, удалено файлов: "
     "%3.",
     "The spawn menu was removed from the game folder \"%1\": game files put back: %2, files "
     "deleted: %3."},
    {"В этой папке игры уже идёт установка или удаление меню спавна.",
     "An install or removal of the spawn menu is already running in this game folder."},
    {"В этой папке игры уже идёт установка или удаление меню спавна. Ничего не изменено.",
     "An install or removal of the spawn menu is already running in this game folder. Nothing "
     "was changed."},
    // The game's own main-menu script
    {"Записан свой ui_main_menu.script игры: в класс main_menu добавлен обработчик клавиш "
     "OnKeyboard, который открывает меню спавна клавишей %1; остальное в скрипте не изменено.",
     "The game's own ui_main_menu.script was written: a key handler OnKeyboard that opens the "
     "spawn menu with the key %1 was added to the class main_menu; the rest of the script is as "
     "it was."},
    {"Записан свой ui_main_menu.script игры: в main_menu:OnKeyboard добавлено открытие меню спавна "
     "клавишей %1; остальное в скрипте не изменено.",
     "The game's own ui_main_menu.script was written: main_menu:OnKeyboard now opens the spawn "
     "menu with the key %1; the rest of the script is as it was."},
    {"Меню спавна нельзя безопасно добавить в свой ui_main_menu.script игры: %1. Вместо него "
     "записан ui_main_menu.script, встроенный в программу.",
     "The spawn menu cannot safely be added to the game's own ui_main_menu.script: %1. The "
     "program's own ui_main_menu.script was written instead."},
    {"в нём нет класса main_menu", "it has no class main_menu"},
    {"в нём не удалось разобрать блоки и функции",
     "its blocks and functions could not be made out"},
    // Shared by the jobs
    {"Папка не выбрана.", "No folder chosen."},
};

} // namespace

const std::span<const Entry> kCoreEntries{kEntries};

} // namespace kormalt::i18n
