// The messages of reading a game's configuration: the whole-configuration build's summary and
// problems, the game folder read as the game mounts it, and the notes of the classic build.

#include "i18n/entries.hpp"

namespace kormalt::i18n {

namespace {

// Pairs each Russian message, as the first string, with its English text, as the second. Both
// strings carry the same numbered %N placeholders, so a caller's arguments fill the same slots
// whichever text is shown. Russian counts use separate keys for a bare 1 and for the forms after
// one, two to four, and five or more. English has only singular and plural, so several keys share
// one English text: 21 gives "21 ошибка" in Russian and "21 mistakes" in English. Being constexpr,
// the pairs are fixed at compile time.
constexpr Entry kEntries[] = {
    // The whole configuration's problems (gameconfig)
    {"В конфигурации игры %1, с которыми игра не запустится:",
     "The game's configuration has %1 with which the game will not start:"},
    {"1 ошибка", "1 mistake"},
    {"%1 ошибка", "%1 mistakes"},
    {"%1 ошибки", "%1 mistakes"},
    {"%1 ошибок", "%1 mistakes"},
    {"- и ещё %1", "- and %1 more"},
    {"Список спавна записан из того, что удалось прочитать.",
     "The spawn list was written from what could be read."},
    {"\"%1\", строка %2: %3", "\"%1\", line %2: %3"},
    {"нет файла \"%1\"", "no file \"%1\""},
    {"подключаемый файл \"%1\" не найден", "the included file \"%1\" is not found"},
    {"файл \"%1\" подключает сам себя (через другие файлы)",
     "the file \"%1\" includes itself (through other files)"},
    {"файл \"%1\" слишком велик, он пропущен", "the file \"%1\" is too large and was passed over"},
    {"\"%1\" - не файл", "\"%1\" is not a file"},
    {"файл \"%1\" не читается (%2)", "the file \"%1\" cannot be read (%2)"},
    {"заголовок секции без \"]\": %1", "a section header without \"]\": %1"},
    {"секция [%1] определена второй раз", "the section [%1] is defined a second time"},
    {"секция [%1] наследует несуществующую секцию [%2]",
     "the section [%1] inherits the missing section [%2]"},
    {"секция [%1] наследует сама себя (через другие секции)",
     "the section [%1] inherits itself (through other sections)"},
    {"значение ключа \"%1\" открывает кавычки и не закрывает их до конца файла",
     "the value of the key \"%1\" opens quotes and does not close them before the end of the "
     "file"},
    // Its summary
    {"Вся конфигурация игры: %1 из %2 (%3).", "The game's whole configuration: %1 from %2 (%3)."},
    {"1 предмет", "1 item"},
    {"%1 предмет", "%1 items"},
    {"%1 предмета", "%1 items"},
    {"%1 предметов", "%1 items"},
    {"1 файл", "1 file"},
    {"%1 файл", "%1 files"},
    {"1 файла", "1 file"},
    {"%1 файла", "%1 files"},
    {"%1 файлов", "%1 files"},
    {"оружие %1, патроны и гранаты %2, аддоны %3, костюмы %4, артефакты %5, предметы %6, "
     "квестовые %7, уникальные %8",
     "weapons %1, ammunition and grenades %2, add-ons %3, outfits %4, artefacts %5, items %6, "
     "quest items %7, unique items %8"},
    {"Правила чтения платформ модов: подключение по маске.",
     "The mod platforms' reading rules: includes by wildcard."},
    {"Правила чтения платформ модов: подключение по маске и DLTX (%1 mod_system_*.ltx).",
     "The mod platforms' reading rules: includes by wildcard and DLTX (%1 mod_system_*.ltx)."},
    {"Правила чтения игры.", "The game's reading rules."},
    {"%1 Не вошли: %2.", "%1 Left out: %2."},
    {"%1 не пройдут проверку меню", "%1 would fail the menu's check"},
    {"%1 из mp/", "%1 from mp/"},
    {"%1 удалены модом (!!)", "%1 removed by a mod (!!)"},
    {"%1 с неизвестным классом", "%1 of an unknown class"},
    {"В папке \"%1\" нет файла %2\\system.ltx, с которого игра читает свою конфигурацию, поэтому "
     "список собран классической сборкой по профилю из шести файлов игры.",
     "The folder \"%1\" holds no file %2\\system.ltx, from which the game reads its "
     "configuration, so the list was made by the classic build by profile from six files of the "
     "game."},
    {"Конфигурация лежит в configs, как у ЗП и у Enhanced Edition (издания 2025 года): прочитана "
     "по правилам ЗП.",
     "The configuration lies in configs, as CoP's and an Enhanced Edition's (the 2025 edition) "
     "do: it was read by CoP's rules."},
    // The game folder as the game mounts it (gamefiles, buildjob)
    {"Файлы игры прочитаны из архивов (%1, по порядку монтирования):",
     "The game's files were read from archives (%1, in mount order):"},
    {"  %1 (%2 файлов)", "  %1 (%2 files)"},
    {"Поверх них файлов из %1: %2.", "Files from %1 over them: %2."},
    {"Прочитано не всё:", "Not everything was read:"},
    {"fsgame.ltx, строка %1: %2", "fsgame.ltx, line %1: %2"},
    {"нет знака \"=\", строка пропущена", "no \"=\" sign, the line is passed over"},
    {"меньше трёх полей через \"|\", строка пропущена",
     "fewer than three fields between \"|\", the line is passed over"},
    {"папка %1 уже задана выше, строка пропущена",
     "the folder %1 is set above already, the line is passed over"},
    {"папка \"%1\" не задана выше или лежит вне папки игры, строка пропущена",
     "the folder \"%1\" is not set above or lies outside the game folder, the line is passed "
     "over"},
    {"путь \"%1\" ведёт из папки игры, строка пропущена",
     "the path \"%1\" leads out of the game folder, the line is passed over"},
    {"%1: не прочитан, это не архив игры (%2)", "%1: not read, it is no archive of the game (%2)"},
    {"%1: не прочитан, таблица файлов больше, чем бывает у архивов игры",
     "%1: not read, its file table is larger than the game's archives have"},
    {"%1: не прочитан, не хватило памяти на его таблицу файлов",
     "%1: not read, there was not enough memory for its file table"},
    {"%1: не прочитан, %2", "%1: not read, %2"},
    {"%1: \"%2\" пропущен, %3", "%1: \"%2\" passed over, %3"},
    {"%1: пропущен, %2", "%1: passed over, %2"},
    {"%1: пропущено ещё записей: %2", "%1: more entries passed over: %2"},
    {"это не обычный файл", "it is not a plain file"},
    {"файл не открывается", "the file does not open"},
    {"имя не годится: %1", "the name will not do: %1"},
    {"сжатых байтов больше, чем бывает у файла такого размера",
     "more compressed bytes than a file of this size has"},
    {"архив без заголовка ложится по своему имени в \"%1/\", вне папки gamedata",
     "an archive without a header goes by its name into \"%1/\", outside the gamedata folder"},
    {"точка входа архива \"%1\" не начинается с папки fsgame.ltx",
     "the archive's entry point \"%1\" does not begin with a folder of fsgame.ltx"},
    {"точка входа архива \"%1\" называет папку %2, которой нет в fsgame.ltx",
     "the archive's entry point \"%1\" names the folder %2, which fsgame.ltx does not have"},
    {"точка входа архива \"%1\" выходит из папки игры",
     "the archive's entry point \"%1\" leads out of the game folder"},
    {"точка входа архива \"%1\" лежит вне папки gamedata",
     "the archive's entry point \"%1\" lies outside the gamedata folder"},
    {"В папке игры \"%1\" не читается fsgame.ltx: %2",
     "In the game folder \"%1\" fsgame.ltx cannot be read: %2"},
    {"В папке игры \"%1\" нет ни одного читаемого архива игры и нет папки %2 с файлами.",
     "The game folder \"%1\" holds no readable archive of the game and no folder %2 with files."},
    {"архив не отдал байты файла", "the archive did not give up the file's bytes"},
    {"файл в архиве повреждён: %1", "the file in the archive is damaged: %1"},
    {"не хватило памяти", "not enough memory"},
    {"Классическая сборка читает распакованную папку gamedata, а \"%1\" — папка игры: её архивы "
     "читаются только для сборки из всей конфигурации. Уберите --classic или выберите "
     "распакованную папку.",
     "The classic build reads an unpacked gamedata folder, and \"%1\" is a game folder: its "
     "archives are read only by the build from the whole configuration. Leave out --classic or "
     "choose an unpacked folder."},
    {"%1 (в архивах игры и в её папке gamedata)", "%1 (in the game's archives and its gamedata "
                                                  "folder)"},
    {"Не читается %1: %2", "%1 cannot be read: %2"},
    {"Не читается %1", "%1 cannot be read"},
    // The classic build (buildjob/classic)
    {"Файл \"%1\" считается отсутствующим: %2.", "The file \"%1\" counts as missing: %2."},
    // Lines and lists of any of them, last, so that every entry above is tried before them
    {"  %1", "  %1"},
    {"- %1", "- %1"},
    {"\"%1\": %2", "\"%1\": %2"},
    {"%1, %2", "%1, %2"},
};

} // namespace

// Exposes the table as a read-only span whose length is deduced from kEntries, so adding or
// removing a pair needs no count kept anywhere else. The array itself sits in the unnamed
// namespace, so other files can reach it only through this span. The array has static storage and
// the span's array constructor is constexpr, so the span is constant-initialized. It is therefore
// already valid when static initializers in other files run.
const std::span<const Entry> kConfigurationEntries{kEntries};

} // namespace kormalt::i18n
