#pragma once

// kormalt-cli's help texts in Russian, written once: the command line prints them and the
// catalogue gives their English (command_line_entries.cpp).

namespace kormalt::i18n {

inline constexpr const char kCliUsage[] =
    " — меню спавна и распаковка архивов S.T.A.L.K.E.R.\n"
    "\n"
    "Использование:\n"
    "  kormalt-cli build --edition soc|cs|cop [--gamedata ПАПКА]\n"
    "                    [--classic [--profile ФАЙЛ]] [--output ПАПКА] [--list-only]\n"
    "                    [--menu-key F1..F12] [--carried-menu]\n"
    "      собирает список спавна из распакованных конфигов игры и кладёт меню спавна\n"
    "      в папку gamedata рядом с программой (или в ПАПКУ вывода); свой\n"
    "      scripts/ui_main_menu.script игры из папки --gamedata получает клавишу меню\n"
    "  kormalt-cli install --edition soc|cs|cop [--game-dir ПАПКА] [--from ПАПКА]\n"
    "      копирует собранное в папку gamedata игры, сохраняя заменяемые файлы игры\n"
    "      в папке kormalt-backup (kormalt-cli install --help)\n"
    "  kormalt-cli uninstall --edition soc|cs|cop [--game-dir ПАПКА]\n"
    "      убирает установленное из игры и возвращает её файлы на место\n"
    "  kormalt-cli unpack --edition soc|cs|cop [...]\n"
    "      распаковывает архивы игры в gamedataUnpack (kormalt-cli unpack --help)\n"
    "  kormalt-cli --help       эта справка\n"
    "  kormalt-cli --version    версия программы\n"
    "  --lang ru|en             язык сообщений; без него — KORMALT_LANG, иначе язык системы\n"
    "\n"
    "Сообщения выводятся в поток ошибок, путь записанного списка спавна — в стандартный\n"
    "вывод. Код выхода 0 — работа выполнена, иначе — нет.\n";

inline constexpr const char kBuildUsage[] =
    "Использование: kormalt-cli build --edition soc|cs|cop [--gamedata ПАПКА | --game-dir ПАПКА]\n"
    "                                 [--classic]\n"
    "                                 [--profile ФАЙЛ] [--output ПАПКА] [--list-only]\n"
    "                                 [--menu-key F1..F12] [--carried-menu]\n"
    "  --edition       игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --gamedata      распакованная папка gamedata игры; без неё берётся папка по умолчанию\n"
    "                  (из пути установки игры), если она есть, иначе папка gamedataUnpack\n"
    "                  найденной игры, иначе папка самой найденной игры (как --game-dir)\n"
    "  --game-dir      папка игры (с fsgame.ltx): конфигурация читается прямо из её архивов в\n"
    "                  порядке игры (patches поверх resources) и файлов gamedata поверх них,\n"
    "                  без распаковки; так же читается папка игры, указанная в --gamedata\n"
    "                  Список спавна собирается из всей конфигурации игры (system.ltx и всё,\n"
    "                  что он подключает), как её читает игра\n"
    "  --classic       классическая сборка: профиль фильтров и шесть файлов игры\n"
    "  --profile       профиль фильтров классической сборки (только с --classic); без него\n"
    "                  config_shoc.ini, config_cs.ini или config_cop.ini рядом с программой\n"
    "  --output        папка, в которой создаётся gamedata; без неё — папка программы\n"
    "  --list-only     записать только gamedata/scripts/spawn_list.ltx, ничего больше не трогая\n"
    "  --menu-key      клавиша, которой меню спавна открывается в главном меню игры; без неё F1\n"
    "  --carried-menu  записать ui_main_menu.script, встроенный в программу, даже если в папке\n"
    "                  gamedata есть свой scripts/ui_main_menu.script игры (без этого ключа в\n"
    "                  свой скрипт добавляется открытие меню спавна)\n";

inline constexpr const char kInstallUsage[] =
    "Использование: kormalt-cli install --edition soc|cs|cop [--game-dir ПАПКА] [--from ПАПКА]\n"
    "  --edition   игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --game-dir  папка игры (с fsgame.ltx); без неё берётся папка найденной игры\n"
    "              (реестр установщика игры, библиотеки Steam, реестр GOG)\n"
    "  --from      папка, в которую сборка записала gamedata (её --output), или сама эта\n"
    "              gamedata; без неё — папка программы\n"
    "  --allow-enhanced-edition  установить и в Enhanced Edition (издание 2025 года): у него\n"
    "              другой движок и другие скрипты, меню может не работать или помешать запуску\n"
    "Копирует список спавна и меню спавна в папку gamedata игры. Файлы игры, которые при этом\n"
    "заменяются, сначала сохраняются в папке kormalt-backup в папке игры.\n";

inline constexpr const char kUninstallUsage[] =
    "Использование: kormalt-cli uninstall --edition soc|cs|cop [--game-dir ПАПКА]\n"
    "  --edition   игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --game-dir  папка игры; без неё берётся папка найденной игры\n"
    "Убирает из игры всё, что туда записали установки, и возвращает на место файлы игры из\n"
    "папки kormalt-backup. Файлы, изменённые после установки, остаются как есть.\n";

inline constexpr const char kUnpackUsage[] =
    "Использование: kormalt-cli unpack --edition soc|cs|cop [--game-dir ПАПКА] [--ww]\n"
    "                                  [--configs-only]\n"
    "  --edition   игра: soc (ТЧ), cs (ЧН), cop (ЗП)\n"
    "  --game-dir  папка с архивами игры; без неё берётся папка найденной игры (реестр\n"
    "              установщика игры, библиотеки Steam, реестр GOG)\n"
    "  --ww        архивы ТЧ мировой версии (-2947ww); без него русская версия (-2947ru)\n"
    "  --configs-only  только конфиги (config, configs) и скрипты (scripts) из каждого архива,\n"
    "              как переключатель \"Конфиги\" в окне; без него распаковывается всё\n"
    "Архивы ТЧ распаковываются в папку gamedataUnpack рядом с ними. У ЧН и ЗП берутся все\n"
    "папки архивов из fsgame.ltx (levels, resources, localization, patches; без mp) в порядке\n"
    "игры, и всё ложится в одну папку resources\\gamedataUnpack: более поздний архив\n"
    "заменяет файлы более раннего, как в игре.\n";

} // namespace kormalt::i18n
