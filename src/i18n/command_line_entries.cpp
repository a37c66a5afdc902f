// kormalt-cli's own texts: the help of each command, the usage errors and the progress lines.

#include "i18n/command_line_texts.hpp"
#include "i18n/entries.hpp"

namespace kormalt::i18n {

namespace {

constexpr Entry kEntries[] = {
    {kCliUsage,
     " — spawn menu and archive unpacking for S.T.A.L.K.E.R.\n"
     "\n"
     "Usage:\n"
     "  kormalt-cli build --edition soc|cs|cop [--gamedata FOLDER]\n"
     "                    [--classic [--profile FILE]] [--output FOLDER] [--list-only]\n"
     "                    [--menu-key F1..F12] [--carried-menu]\n"
     "      builds the spawn list from the game's unpacked configs and puts the spawn menu\n"
     "      into the gamedata folder beside the program (or into the output FOLDER); the\n"
     "      game's own scripts/ui_main_menu.script in the --gamedata folder gets the menu key\n"
     "  kormalt-cli install --edition soc|cs|cop [--game-dir FOLDER] [--from FOLDER]\n"
     "      copies the build into the game's gamedata folder, keeping the game files it\n"
     "      replaces in the folder kormalt-backup (kormalt-cli install --help)\n"
     "  kormalt-cli uninstall --edition soc|cs|cop [--game-dir FOLDER]\n"
     "      takes what was installed out of the game and puts the game's files back\n"
     "  kormalt-cli unpack --edition soc|cs|cop [...]\n"
     "      unpacks the game's archives into gamedataUnpack (kormalt-cli unpack --help)\n"
     "  kormalt-cli --help       this help\n"
     "  kormalt-cli --version    the program's version\n"
     "  --lang ru|en             the language of the messages; without it KORMALT_LANG,\n"
     "                           else the system's language\n"
     "\n"
     "Messages go to standard error, the path of the written spawn list to standard\n"
     "output. Exit status 0: the work is done; any other: it is not.\n"},
    {kBuildUsage,
     "Usage: kormalt-cli build --edition soc|cs|cop [--gamedata FOLDER | --game-dir FOLDER]\n"
     "                         [--classic]\n"
     "                         [--profile FILE] [--output FOLDER] [--list-only]\n"
     "                         [--menu-key F1..F12] [--carried-menu]\n"
     "  --edition       the game: soc (SoC), cs (CS), cop (CoP)\n"
     "  --gamedata      the game's unpacked gamedata folder; without it the default folder\n"
     "                  (from the game's install path) when it exists, else the gamedataUnpack\n"
     "                  folder of the game found, else the game found's own folder (as "
     "--game-dir)\n"
     "  --game-dir      the game's folder (with fsgame.ltx): the configuration is read straight\n"
     "                  from its archives in the game's order (patches over resources) with the\n"
     "                  gamedata files over them, without unpacking; a game folder given to\n"
     "                  --gamedata is read the same way\n"
     "                  The spawn list is built from the game's whole configuration\n"
     "                  (system.ltx and all it includes), as the game reads it\n"
     "  --classic       the classic build: a filter profile and six files of the game\n"
     "  --profile       the filter profile of the classic build (only with --classic); without\n"
     "                  it config_shoc.ini, config_cs.ini or config_cop.ini beside the program\n"
     "  --output        the folder in which gamedata is made; without it the program's folder\n"
     "  --list-only     write only gamedata/scripts/spawn_list.ltx and touch nothing else\n"
     "  --menu-key      the key that opens the spawn menu in the game's main menu; without it F1\n"
     "  --carried-menu  write the program's own ui_main_menu.script even when the gamedata\n"
     "                  folder holds the game's own scripts/ui_main_menu.script (without this\n"
     "                  option the spawn menu's key is added to that script)\n"},
    {kInstallUsage,
     "Usage: kormalt-cli install --edition soc|cs|cop [--game-dir FOLDER] [--from FOLDER]\n"
     "  --edition   the game: soc (SoC), cs (CS), cop (CoP)\n"
     "  --game-dir  the game's folder (with fsgame.ltx); without it the folder of the game found\n"
     "              (the game installer's registry key, the Steam libraries, GOG's registry)\n"
     "  --from      the folder the build wrote gamedata into (its --output), or that gamedata\n"
     "              itself; without it the program's folder\n"
     "  --allow-enhanced-edition  install into an Enhanced Edition (the 2025 release) too: its\n"
     "              engine and scripts are others, the menu may not work or may stop the game\n"
     "Copies the spawn list and the spawn menu into the game's gamedata folder. The game files\n"
     "this replaces are first kept in the folder kormalt-backup in the game's folder.\n"},
    {kUninstallUsage,
     "Usage: kormalt-cli uninstall --edition soc|cs|cop [--game-dir FOLDER]\n"
     "  --edition   the game: soc (SoC), cs (CS), cop (CoP)\n"
     "  --game-dir  the game's folder; without it the folder of the game found\n"
     "Takes everything the installs wrote out of the game and puts the game's files back from\n"
     "the folder kormalt-backup. Files changed after the install stay as they are.\n"},
    {kUnpackUsage,
     "Usage: kormalt-cli unpack --edition soc|cs|cop [--game-dir FOLDER] [--ww]\n"
     "                          [--configs-only]\n"
     "  --edition   the game: soc (SoC), cs (CS), cop (CoP)\n"
     "  --game-dir  the folder of the game's archives; without it the folder of the game found\n"
     "              (the game installer's registry key, the Steam libraries, GOG's registry)\n"
     "  --ww        SoC archives of the worldwide release (-2947ww); without it the Russian\n"
     "              release (-2947ru)\n"
     "  --configs-only  only the configs (config, configs) and scripts (scripts) of every\n"
     "              archive, as the window's switch \"Configs\"; without it everything\n"
     "SoC archives are unpacked into the folder gamedataUnpack beside them. For CS and CoP\n"
     "every archive folder of fsgame.ltx (levels, resources, localization, patches; not mp) is\n"
     "taken in the game's order, all into one folder resources\\gamedataUnpack: a later archive\n"
     "replaces the files of an earlier one, as in the game.\n"},
    {"Неизвестная клавиша: %1 (нужна одна от F1 до F12)", "Unknown key: %1 (one of F1 to F12)"},
    {"Папка \"%1\" не открывается: %2.", "Folder \"%1\" cannot be opened: %2."},
    {"Профиль фильтров \"%1\" не найден: списки спавна не фильтруются.",
     "Filter profile \"%1\" not found: the spawn lists are not filtered."},
    {"Папка с игрой не найдена; укажите её: --game-dir ПАПКА",
     "The game's folder was not found; name it: --game-dir FOLDER"},
    {"Папка не открывается: %1 (%2)", "Folder cannot be opened: %1 (%2)"},
    {"Папка с игрой не открывается: %1 (%2); укажите её: --game-dir ПАПКА",
     "The game's folder cannot be opened: %1 (%2); name it: --game-dir FOLDER"},
    {"Папка с игрой: %1", "Game folder: %1"},
    {"Архивы (%1):", "Archives (%1):"},
    {"Распаковка %1...", "Unpacking %1..."},
    {"готово", "done"},
    {"конвертер не запустился", "the converter did not start"},
    {"ошибка, код завершения %1", "error, exit code %1"},
    {"%1 из %2 файлов", "%1 of %2 files"},
    {"Параметр %1 указан больше одного раза", "Option %1 is given more than once"},
    {"Нет значения у параметра %1", "Option %1 has no value"},
    {"Неизвестная игра: %1 (нужно soc, cs или cop)", "Unknown game: %1 (soc, cs or cop)"},
    {"Неизвестный параметр: %1", "Unknown option: %1"},
    {"Профиль фильтров (--profile) бывает только у классической сборки: добавьте --classic",
     "A filter profile (--profile) belongs to the classic build only: add --classic"},
    {"Не указана игра: --edition soc|cs|cop", "No game given: --edition soc|cs|cop"},
    {"--ww действует только для ТЧ (soc)", "--ww applies to SoC (soc) only"},
    {" или \"", " or \""},
    {"В папке нет архивов этой игры: ни в одном имени файла нет %1. Архивы ЧН и ЗП лежат в папке "
     "resources папки игры.",
     "The folder holds no archives of this game: no file name contains %1. The archives of CS and "
     "CoP lie in the resources folder of the game's folder."},
    {"\"%1\" или \"%2\"", "\"%1\" or \"%2\""},
    {"Не выбрана папка", "No folder chosen"},
    {"В папке нет архивов этой игры: ни в одном имени файла нет %1.",
     "The folder holds no archives of this game: no file name contains %1."},
    {" Архивы ЧН и ЗП лежат в папке resources папки игры.",
     " The archives of CS and CoP lie in the resources folder of the game's folder."},
    {"Не хватило памяти, работа прервана. Закройте другие программы и начните снова.",
     "Out of memory, the work was stopped. Close other programs and start again."},
    {"Папки игр на этом компьютере (реестр установщика игры, библиотеки Steam, реестр GOG):",
     "Game folders on this computer (the game installer's registry key, the Steam libraries, "
     "GOG's registry):"},
    {"это файл, а не папка", "it is a file, not a folder"},
    {"Неизвестная команда \"%1\". Справка: kormalt-cli --help",
     "Unknown command \"%1\". Help: kormalt-cli --help"},
    {"У параметра --lang нужно значение ru или en.", "Option --lang takes ru or en."},
    {"Укажите что-то одно: --gamedata или --game-dir.",
     "Name one of them: --gamedata or --game-dir."},
    {"В папке \"%1\" нет fsgame.ltx: это не папка игры. Распакованную папку укажите в --gamedata.",
     "The folder \"%1\" holds no fsgame.ltx: it is no game folder. Name an unpacked folder with "
     "--gamedata."},
};

} // namespace

const std::span<const Entry> kCommandLineEntries{kEntries};

} // namespace kormalt::i18n
