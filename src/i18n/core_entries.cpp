// The messages of the core: file errors, the games found, the builds, unpacking and installing.

#include "i18n/entries.hpp"

namespace kormalt::i18n {

namespace {

// Holds the core's messages, Russian first and English second, with the same %N placeholders in
// both. Many entries are fragments that fit another entry's placeholder. A reason such as "нет
// прав доступа" fits the %2 of "Не удалось прочитать файл \"%1\": %2.", and "%1 Ничего не
// записано." wraps a whole earlier sentence as %1. Where a message cites lines, paired variants
// cover two items ("строки %1 и %2") and more ("строки %1 и ещё %2, всего %3"). The short game
// names ТЧ, ЧН and ЗП map to SoC, CS and CoP, matching the longer "ТЧ (soc)" style entries.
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
    {"это ссылка, а не папка", "it is a link, not a folder"},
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
    {"реестр установщика игры: %1", "the game installer's registry key: %1"},
    {"библиотека Steam: %1", "Steam library: %1"},
    {"реестр GOG: %1", "GOG's registry: %1"},
    {"%1, архивы этого издания не читаются", "%1, the archives of this edition are not read"},
    {"ТЧ Enhanced Edition", "SoC Enhanced Edition"},
    {"ЧН Enhanced Edition", "CS Enhanced Edition"},
    {"ЗП Enhanced Edition", "CoP Enhanced Edition"},
    {"Папка \"%1\" — это %2 (издание 2025 года, отдельная игра). Архивы этого издания прочитать "
     "пока нельзя: их формат другой. Выберите папку оригинальной игры %3 или распакованную папку "
     "конфигов (gamedata) этого издания.",
     "The folder \"%1\" is %2 (the 2025 edition, a game of its own). The archives of this edition "
     "cannot be read yet: their format is another. Choose the folder of the original game %3 or "
     "the unpacked configs folder (gamedata) of this edition."},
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
    {"Архивов без конфигов и скриптов пропущено: %1.",
     "Archives without configs or scripts passed over: %1."},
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
    // The refusals, each followed by what was left alone
    {"%1 Ничего не записано.", "%1 Nothing was written."},
    {"%1 Ничего не изменено.", "%1 Nothing was changed."},
    {"Папка «%1» не запирается: %2.", "The folder \"%1\" cannot be locked: %2."},
    {"В папке игры запись об установке «%1» не читается: %2.",
     "In the game folder the install record \"%1\" cannot be read: %2."},
    {"В папке игры запись об установке «%1» повреждена (%2).",
     "In the game folder the install record \"%1\" is damaged (%2)."},
    {"В папке игры папка «%1» не читается.",
     "In the game folder the folder \"%1\" cannot be read."},
    {"«%1» в папке сборки — ссылка: сборка пишет только обычные файлы, такое в игру не ставится.",
     "\"%1\" in the build folder is a link: a build writes plain files only, and this does not go "
     "into the game."},
    {"«%1» в папке сборки — не файл: сборка пишет только обычные файлы, такое в игру не ставится.",
     "\"%1\" in the build folder is not a file: a build writes plain files only, and this does not "
     "go into the game."},
    {"Файл сборки не читается: %1.", "A file of the build cannot be read: %1."},
    {"Папка «%1» — это %2: у этого издания свой движок и свои скрипты, меню спавна написано для "
     "оригинальной игры и может не работать или помешать запуску. Установить всё же: kormalt-cli "
     "install ... --allow-enhanced-edition.",
     "The folder \"%1\" is %2: this edition has an engine and scripts of its own; the spawn menu "
     "is "
     "written for the original game and may not work or may keep the game from starting. To "
     "install it all the same: kormalt-cli install ... --allow-enhanced-edition."},
    {"«%1» — не папка (или ссылка): копиям файлов игры некуда лечь.",
     "\"%1\" is not a folder (or is a link): the copies of the game's files have nowhere to go."},
    {"Не удалось создать папку «%1» (%2).", "Cannot create folder \"%1\" (%2)."},
    {"Файл «%1» нельзя записать: %2.", "The file \"%1\" cannot be written: %2."},
    {"«%1» — ссылка, а программа не пишет и не удаляет через ссылки",
     "\"%1\" is a link, and the program neither writes nor deletes through links"},
    {"«%1» — не папка", "\"%1\" is not a folder"},
    {"«%1» — не файл", "\"%1\" is not a file"},
    {"Файл игры не читается: %1.", "A file of the game cannot be read: %1."},
    {"Не удалось создать папку для копий в «%1».",
     "Cannot create the folder for the copies in \"%1\"."},
    {"В папке игры запись об установке «%1» носит самый большой номер установки, какой можно "
     "записать: следующую установку нечем отличить от прежних. Удалите меню спавна из игры "
     "(«Удалить из игры», kormalt-cli uninstall) и установите его заново.",
     "In the game folder the install record \"%1\" bears the highest install number that can be "
     "written: the next install could not be told from the earlier ones. Remove the spawn menu "
     "from the game (\"Remove from game\", kormalt-cli uninstall) and install it again."},
    {"Запись об установке «%1» ведёт к «%2», а %3. Ничего не изменено.",
     "The install record \"%1\" leads to \"%2\", and %3. Nothing was changed."},
    // An install that failed part-way
    {"Установка в папку игры «%1» не удалась: %2. Всё, что она успела записать, убрано: папка "
     "игры такая же, как до неё.",
     "The install into the game folder \"%1\" failed: %2. Everything it had written was taken "
     "out: the game folder is as it was before."},
    {"Установка в папку игры «%1» не удалась: %2. Не удалось вернуть прежними: %3. Запись об "
     "установке оставлена в «%4»: «Удалить из игры» (kormalt-cli uninstall) вернёт остальное.",
     "The install into the game folder \"%1\" failed: %2. Could not be put back as they were: %3. "
     "The install record is left in \"%4\": \"Remove from game\" (kormalt-cli uninstall) puts "
     "back the rest."},
    {"%1 Установлено в %2 по вашему выбору: меню спавна написано для оригинальной игры, у этого "
     "издания другой движок и другие скрипты; игра может не запуститься, пока меню не удалено "
     "(kormalt-cli uninstall).",
     "%1 Installed into %2 as you chose: the spawn menu is written for the original game, and "
     "this edition has another engine and other scripts; the game may not start until the menu "
     "is removed (kormalt-cli uninstall)."},
    // An uninstall that stopped, with what the player can do about it
    {"%1 Запись об установке осталась: запустите удаление ещё раз.",
     "%1 The install record stays: run the removal again."},
    {"%1 У программы нет прав менять папку игры (например, игра в Program Files или скопирована "
     "с правами другого пользователя): запустите удаление от имени администратора или дайте себе "
     "права на запись в папку игры.",
     "%1 The program has no permission to change the game folder (the game is in Program Files, "
     "say, or was copied with another user's rights): run the removal as administrator or give "
     "yourself the right to write to the game folder."},
    {"%1 Диск с игрой доступен только для чтения: сделайте его доступным для записи.",
     "%1 The game's disk is read-only: make it writable."},
    {"%1 Закройте игру и программы, которые держат этот файл.",
     "%1 Close the game and the programs that hold this file."},
    {"Удаление из папки игры «%1» остановлено: %2.",
     "The removal from the game folder \"%1\" stopped: %2."},
    {"копия «%1» не та, что сохранила установка (%2)",
     "the copy \"%1\" is not the one the install kept (%2)"},
    {"копия «%1» не та, что сохранила установка",
     "the copy \"%1\" is not the one the install kept"},
    {"файл «%1» не удаляется (%2)", "the file \"%1\" cannot be deleted (%2)"},
    {"файл «%1» не удаляется", "the file \"%1\" cannot be deleted"},
    {"запись «%1» не удаляется (%2)", "the record \"%1\" cannot be deleted (%2)"},
    {"запись «%1» не удаляется", "the record \"%1\" cannot be deleted"},
    // What an uninstall left, and where the game's own files before them are
    {"%1 Оставлены как есть файлы, копий прежних файлов игры которых больше нет в папке %2: %3. "
     "Их можно взять из дистрибутива игры или мода.",
     "%1 Left as they are, the files whose copies of the game's former files are gone from the "
     "folder %2: %3. They can be taken from the game's or the mod's own distribution."},
    {"%1 Оставлены как есть файлы, изменённые после установки: %2.",
     "%1 Left as they are, the files changed since the install: %2."},
    {"%1 (прежний файл игры сохранён: %2); %3", "%1 (the game's former file is kept: %2); %3"},
    {"%1 (прежний файл игры сохранён: %2)", "%1 (the game's former file is kept: %2)"},
    // Why a record of an install cannot be read
    {"строка %1: %2", "line %1: %2"},
    {"запись оборвана", "the record breaks off"},
    {"это не запись об установке", "it is no install record"},
    {"неизвестная игра", "an unknown game"},
    {"номер установки не число", "the install number is no number"},
    {"папка вне папки gamedata игры: %1", "a folder outside the game's gamedata folder: %1"},
    {"файл вне папки gamedata игры: %1", "a file outside the game's gamedata folder: %1"},
    {"неверная контрольная сумма", "a wrong checksum"},
    {"непонятная строка", "a line that makes no sense"},
    {"запись пуста", "the record is empty"},
    {"нет игры или номера установки", "no game or install number"},
    {"это ссылка", "it is a link"},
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
    {"%1 Меню спавна открывается в главном меню игры клавишей %2.",
     "%1 The spawn menu opens in the game's main menu with the key %2."},
    {"%1 Внимание: в этой сборке программы нет Lua 5.1, и изменённый скрипт не проверен "
     "компилятором.",
     "%1 Note: this build of the program has no Lua 5.1, and the changed script was not checked "
     "by a compiler."},
    {"Свой ui_main_menu.script игры уже открывает меню спавна и записан без изменений.",
     "The game's own ui_main_menu.script opens the spawn menu already and was written unchanged."},
    {"Свой ui_main_menu.script игры уже открывает меню спавна клавишей %1 и записан без "
     "изменений.",
     "The game's own ui_main_menu.script opens the spawn menu with the key %1 already and was "
     "written unchanged."},
    {"Свой ui_main_menu.script игры уже открывает меню спавна клавишей %1 и записан без "
     "изменений. Выбранная клавиша %2 в него не добавлена.",
     "The game's own ui_main_menu.script opens the spawn menu with the key %1 already and was "
     "written unchanged. The chosen key %2 was not added to it."},
    {"Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу %1, поэтому "
     "скрипт записан без изменений и меню спавна из него не открывается. Выберите другую "
     "клавишу: в командной строке --menu-key %2 (любая от F1 до F12), в окне - выбор клавиши "
     "рядом с кнопками сборки.",
     "This game's main menu (its own ui_main_menu.script) uses the key %1 already, so the script "
     "was written unchanged and does not open the spawn menu. Choose another key: on the command "
     "line --menu-key %2 (any of F1 to F12), in the window the key choice beside the build "
     "buttons."},
    {"Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу %1, поэтому "
     "скрипт записан без изменений и меню спавна из него не открывается. Свободной клавиши от F1 "
     "до F12 в нём нет: меню спавна откроет только ui_main_menu.script, встроенный в программу "
     "(в командной строке --carried-menu), вместо главного меню этой игры.",
     "This game's main menu (its own ui_main_menu.script) uses the key %1 already, so the script "
     "was written unchanged and does not open the spawn menu. It leaves no key of F1 to F12 "
     "free: only the program's own ui_main_menu.script opens the spawn menu (on the command line "
     "--carried-menu), in place of this game's main menu."},
    // Why the spawn menu's key is not added to the game's own script
    {"он не читается как скрипт Lua (%1, строка %2)",
     "it does not read as a Lua script (%1, line %2)"},
    {"он не компилируется как Lua 5.1 (%1)", "it does not compile as Lua 5.1 (%1)"},
    {"после добавления скрипт не компилируется как Lua 5.1 (%1)",
     "with the key added the script does not compile as Lua 5.1 (%1)"},
    {"класс main_menu объявлен в нём несколько раз (строки %1 и ещё %2, всего %3)",
     "it declares the class main_menu more than once (lines %1 and %2 more, %3 in all)"},
    {"класс main_menu объявлен в нём несколько раз (строки %1 и %2)",
     "it declares the class main_menu more than once (lines %1 and %2)"},
    {"в нём несколько определений main_menu:OnKeyboard (строки %1 и ещё %2, всего %3)",
     "it defines main_menu:OnKeyboard more than once (lines %1 and %2 more, %3 in all)"},
    {"в нём несколько определений main_menu:OnKeyboard (строки %1 и %2)",
     "it defines main_menu:OnKeyboard more than once (lines %1 and %2)"},
    {"в строке %1 члены класса main_menu задаются через rawset, и среди них может оказаться "
     "обработчик клавиш OnKeyboard",
     "on line %1 members of the class main_menu are set through rawset, and the key handler "
     "OnKeyboard may be among them"},
    {"в строке %1 обработчик main_menu.OnKeyboard задан не функцией, определённой на месте, а "
     "другим выражением, и добавить в него клавишу вслепую нельзя",
     "on line %1 the handler main_menu.OnKeyboard is given not as a function defined in place but "
     "as another expression, and a key cannot be added to it blindly"},
    {"в строке %1 члены класса main_menu задаются по вычисляемому имени, и среди них может "
     "оказаться обработчик клавиш OnKeyboard",
     "on line %1 members of the class main_menu are set by a computed name, and the key handler "
     "OnKeyboard may be among them"},
    {"в строке %1 обработчик main_menu[\"OnKeyboard\"] задан не функцией, определённой на месте, "
     "и добавить в него клавишу вслепую нельзя",
     "on line %1 the handler main_menu[\"OnKeyboard\"] is not given as a function defined in "
     "place, and a key cannot be added to it blindly"},
    {"в строке %1 класс main_menu присвоен другому имени, и через него может задаваться "
     "обработчик клавиш OnKeyboard",
     "on line %1 the class main_menu is given another name, through which the key handler "
     "OnKeyboard may be set"},
    {"в строке %1 обработчик клавиш OnKeyboard задаётся самому окну (%2.OnKeyboard), и он "
     "заменяет обработчик класса main_menu",
     "on line %1 the key handler OnKeyboard is set on the window itself (%2.OnKeyboard), and it "
     "takes the place of the handler of the class main_menu"},
    {"у main_menu:OnKeyboard (строка %1) нет параметров для клавиши и действия",
     "main_menu:OnKeyboard (line %1) has no parameters for the key and the action"},
    {"в строке %1 сразу за заголовком main_menu:OnKeyboard идёт код, а строки скрипта не "
     "меняются",
     "on line %1 code follows right after the header of main_menu:OnKeyboard, and the script's "
     "lines are not changed"},
    {"в нём нет main_menu:OnKeyboard, а класс main_menu унаследован не прямо от CUIScriptWnd, и "
     "обработчик его базового класса не заменить вслепую",
     "it has no main_menu:OnKeyboard, and the class main_menu does not inherit straight from "
     "CUIScriptWnd, so the handler of its base class cannot be replaced blindly"},
    // Shared by the jobs
    {"Папка не выбрана.", "No folder chosen."},
};

} // namespace

// Read-only span over the core table, sized from the array, so pairs can be added or removed
// without updating a separate count. The array has static storage and the span is built by a
// constexpr constructor, so it is constant-initialized. It is therefore usable even from static
// initializers in other files.
const std::span<const Entry> kCoreEntries{kEntries};

} // namespace kormalt::i18n
