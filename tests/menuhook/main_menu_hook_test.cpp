// The spawn-menu key in a player's own main-menu script: each shape of script the hook meets,
// from fixtures under tests/data/menuhook written for these tests (the same files run in the
// emulated game script host, see tests/gamehost/menuhook).

#include "menuhook/lua_check.hpp"
#include "menuhook/main_menu_hook.hpp"
#include "support/english.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace kormalt;
using namespace kormalt::menuhook;
using kormalt::testing::expectEnglish;
namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
    std::ifstream in(fs::path(KORMALT_TEST_DATA) / "menuhook" / (name + ".script"),
                     std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the block went: the offset at which `patched` is `original` with one block inserted at
// the start of a line (or at the very end); nullopt when it is anything else. Of the places a
// block of repeated lines could have gone, the last one.
std::optional<std::size_t> insertionPoint(const std::string& original, const std::string& patched) {
    if (patched.size() <= original.size()) {
        return std::nullopt;
    }
    const std::size_t added = patched.size() - original.size();
    std::optional<std::size_t> found;
    for (std::size_t at = 0; at <= original.size(); ++at) {
        if (at > 0 && patched[at - 1] != original[at - 1]) {
            break;
        }
        const bool lineStart = at == 0 || at == original.size() || original[at - 1] == '\n' ||
                               (original[at - 1] == '\r' && original[at] != '\n');
        if (lineStart && patched.compare(at + added, std::string::npos, original, at) == 0) {
            found = at;
        }
    }
    return found;
}

struct Shape {
    const char* fixture;
    Edition edition;
    MenuKey key;
    HookOutcome outcome;
    const char* inAdded;    // Patched: text the added block holds; else a part of the message
    const char* lineBreak;  // Patched: the line break of the added lines
    const char* lineBefore; // Patched: text on the line the block follows
};

constexpr auto SoC = Edition::SoC;
constexpr auto CS = Edition::CS;
constexpr auto CoP = Edition::CoP;
constexpr auto Patched = HookOutcome::Patched;

const Shape kShapes[] = {
    {"base_first", SoC, MenuKey::F1, Patched, "ui_cheat_main.start_menu(self)", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"callback_before_key", CS, MenuKey::F1, Patched, "dik == DIK_keys.DIK_F1", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    // The script's own parameter names are used.
    {"base_early_return", CoP, MenuKey::F1, Patched,
     "if action == ui_events.WINDOW_KEY_PRESSED and key == DIK_keys.DIK_F1 then", "\r\n",
     "function main_menu:OnKeyboard(key, action)"},
    {"mod_code_before_base", SoC, MenuKey::F1, Patched, "\t\treturn true\r\n\tend", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"key_test_first", CS, MenuKey::F1, Patched, "ui_cheat_main ~= nil", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"no_onkeyboard", CoP, MenuKey::F1, Patched,
     "\r\nfunction main_menu:OnKeyboard(dik, keyboard_action) -- spawn menu: added by Kormalt\r\n"
     "\tlocal handled = CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n",
     "\r\n", "end"},
    {"no_onkeyboard", SoC, MenuKey::F7, Patched,
     "\t\treturn true\r\n\tend\r\n\treturn handled\r\nend\r\n", "\r\n", "end"},
    {"f1_used", SoC, MenuKey::F1, HookOutcome::KeyInUse, "--menu-key F2", "", ""},
    {"f1_used", CoP, MenuKey::F2, Patched, "dik == DIK_keys.DIK_F2", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"bom", CS, MenuKey::F1, Patched, "DIK_keys.DIK_F1", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"cp1251_comments", SoC, MenuKey::F1, Patched, "DIK_keys.DIK_F1", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"lf", CoP, MenuKey::F1, Patched, "\n\t\tif ui_cheat_main ~= nil then\n", "\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"spaces", CS, MenuKey::F12, Patched,
     "    if keyboard_action == ui_events.WINDOW_KEY_PRESSED and dik == DIK_keys.DIK_F12 then",
     "\n", "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"no_final_break", SoC, MenuKey::F1, Patched, "return handled", "\r\n", "end"},
    {"comments_and_strings", CoP, MenuKey::F1, Patched, "ui_cheat_main.start_menu(self)", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action) -- keys of the menu"},
    {"dot_syntax", CS, MenuKey::F1, Patched, "ui_cheat_main.start_menu(wnd)", "\r\n",
     "main_menu.OnKeyboard = function(wnd, key, action)"},
    {"soc_comments", SoC, MenuKey::F1, Patched, "DIK_keys.DIK_F1", "\r\n",
     "function main_menu:OnKeyboard(dik, keyboard_action)"},
    {"already_hooked", SoC, MenuKey::F1, HookOutcome::AlreadyHooked,
     "уже открывает меню спавна клавишей F3 и записан без изменений. Выбранная клавиша F1", "", ""},
    {"no_class", CoP, MenuKey::F1, HookOutcome::CannotPlace, "в нём нет класса main_menu", "", ""},
    {"two_onkeyboard", CS, MenuKey::F1, HookOutcome::CannotPlace,
     "несколько определений main_menu:OnKeyboard (строки 16 и 30)", "", ""},
    {"header_code", SoC, MenuKey::F1, HookOutcome::CannotPlace,
     "в строке 16 сразу за заголовком main_menu:OnKeyboard идёт код", "", ""},
    {"lua_base", CoP, MenuKey::F1, HookOutcome::CannotPlace, "унаследован не прямо от CUIScriptWnd",
     "", ""},
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.fixture << " " << editionInfo(shape.edition).id << " " << keyName(shape.key);
}

class MainMenuShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(MainMenuShapes, OutcomeBytesAndMessage) {
    const Shape& shape = GetParam();
    const std::string original = fixture(shape.fixture);
    const HookResult result = hookMainMenu(original, shape.edition, shape.key);
    ASSERT_EQ(result.outcome, shape.outcome) << result.message;
    expectEnglish(result.message);

    if (shape.outcome != Patched) {
        EXPECT_NE(result.message.find(shape.inAdded), std::string::npos) << result.message;
        if (shape.outcome == HookOutcome::CannotPlace) {
            EXPECT_TRUE(result.script.empty());
            EXPECT_NE(result.message.find(result.reason), std::string::npos);
            EXPECT_NE(result.message.find("встроенный в программу"), std::string::npos);
        } else {
            EXPECT_EQ(result.script, original);
        }
        return;
    }

    // Only whole lines are added: every byte of the player's script stays where it was.
    const auto at = insertionPoint(original, result.script);
    ASSERT_TRUE(at) << result.script;
    const std::string added = result.script.substr(*at, result.script.size() - original.size());
    EXPECT_NE(added.find(shape.inAdded), std::string::npos) << added;
    EXPECT_NE(added.find("DIK_keys." + dikName(shape.key)), std::string::npos);
    for (char c : added) {
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "non-ASCII byte in " << added;
    }
    // Every line break of the block is the file's own.
    const std::string lineBreak = shape.lineBreak;
    std::string other = added;
    for (std::size_t p = other.find(lineBreak); p != std::string::npos; p = other.find(lineBreak)) {
        other.erase(p, lineBreak.size());
    }
    EXPECT_EQ(other.find_first_of("\r\n"), std::string::npos) << added;
    // The block follows the handler's header (or, for a new handler, a method's "end").
    const std::string before = original.substr(0, *at);
    const std::size_t lineEnd = before.find_last_not_of("\r\n");
    const std::size_t lineStart = before.find_last_of("\r\n", lineEnd);
    const std::string line =
        before.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                      lineEnd - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1);
    EXPECT_EQ(line, shape.lineBefore);

    EXPECT_EQ(result.compileChecked, haveLua51());
    EXPECT_NE(result.message.find(keyName(shape.key)), std::string::npos);

    // Once hooked, always hooked: a second run changes nothing.
    const HookResult again = hookMainMenu(result.script, shape.edition, shape.key);
    EXPECT_EQ(again.outcome, HookOutcome::AlreadyHooked) << again.message;
    expectEnglish(again.message);
    EXPECT_NE(again.message.find("клавишей " + keyName(shape.key) + " и записан без изменений."),
              std::string::npos)
        << again.message;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MainMenuShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.fixture) + "_" +
                                    std::to_string(info.index);
                         });

TEST(MainMenuHook, TheCarriedScriptsAreHookedAlready) {
    for (const char* name : {"soc", "cs", "cop"}) {
        SCOPED_TRACE(name);
        std::ifstream in(fs::path(KORMALT_TEST_DATA) / ".." / ".." / "src" / "payload" / "files" /
                             (std::string("ui_main_menu_") + name + ".script"),
                         std::ios::binary);
        ASSERT_TRUE(in);
        const std::string carried((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        const HookResult result = hookMainMenu(carried, *editionFromId(name), MenuKey::F1);
        EXPECT_EQ(result.outcome, HookOutcome::AlreadyHooked) << result.message;
        EXPECT_EQ(result.script, carried);
    }
}

TEST(CarriedMenuWithKey, TheCarriedScriptsTakeEveryKeyInTheirOneKeyTest) {
    for (const char* name : {"soc", "cs", "cop"}) {
        SCOPED_TRACE(name);
        std::ifstream in(fs::path(KORMALT_TEST_DATA) / ".." / ".." / "src" / "payload" / "files" /
                             (std::string("ui_main_menu_") + name + ".script"),
                         std::ios::binary);
        ASSERT_TRUE(in);
        const std::string carried((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        const Edition edition = *editionFromId(name);
        EXPECT_EQ(carriedMenuWithKey(carried, edition, MenuKey::F1), carried);
        const std::size_t at = carried.find("DIK_keys.DIK_F1") + 9;
        for (int k = 2; k <= 12; ++k) {
            const auto key = static_cast<MenuKey>(k);
            const auto changed = carriedMenuWithKey(carried, edition, key);
            ASSERT_TRUE(changed) << keyName(key);
            EXPECT_EQ(*changed, carried.substr(0, at) + dikName(key) + carried.substr(at + 6));
            const HookResult again = hookMainMenu(*changed, edition, key);
            EXPECT_EQ(again.outcome, HookOutcome::AlreadyHooked);
            EXPECT_NE(again.message.find("клавишей " + keyName(key)), std::string::npos);
        }
    }
}

TEST(CarriedMenuWithKey, OnlyOneKeyTestInTheCodeIsExchanged) {
    const std::string head = "class \"main_menu\" (CUIScriptWnd)\r\n"
                             "function main_menu:OnKeyboard(dik, a)\r\n";
    const std::string tail = "\treturn true\r\nend\r\n";
    const std::string test =
        "\tif dik == DIK_keys.DIK_F1 then ui_cheat_main.start_menu(self) end\r\n";
    // Comments and strings do not count, and DIK_F10 is another key.
    const std::string quiet = "\t-- DIK_keys.DIK_F1\r\n\tlocal s = \"DIK_keys.DIK_F1\"\r\n"
                              "\tif dik == DIK_keys.DIK_F10 then return true end\r\n";
    const std::string one = head + quiet + test + tail;
    const auto changed = carriedMenuWithKey(one, Edition::CS, MenuKey::F4);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed,
              head + quiet +
                  "\tif dik == DIK_keys.DIK_F4 then ui_cheat_main.start_menu(self) end\r\n" + tail);
    EXPECT_EQ(carriedMenuWithKey(head + quiet + tail, Edition::CS, MenuKey::F4), std::nullopt);
    EXPECT_EQ(carriedMenuWithKey(head + test + test + tail, Edition::CS, MenuKey::F4),
              std::nullopt);
    // The exchange is checked by compiling: a script that does not load is refused.
    if (haveLua51()) {
        EXPECT_EQ(carriedMenuWithKey(head + test + "\tif (\r\n" + tail, Edition::CS, MenuKey::F4),
                  std::nullopt);
    }
}

TEST(MainMenuHook, KeyInUseNamesAFreeKeyAndHowToChooseIt) {
    const std::string script = "class \"main_menu\" (CUIScriptWnd)\n"
                               "function main_menu:OnKeyboard(dik, act)\n"
                               "\tif dik == DIK_keys.DIK_F1 or dik == DIK_keys[\"DIK_F2\"] then\n"
                               "\t\treturn true\n\tend\n\treturn false\nend\n";
    const HookResult result = hookMainMenu(script, Edition::CS, MenuKey::F2);
    ASSERT_EQ(result.outcome, HookOutcome::KeyInUse);
    EXPECT_EQ(result.freeKey, MenuKey::F3);
    expectEnglish(result.message);
    EXPECT_EQ(result.message,
              "Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу F2, "
              "поэтому скрипт записан без изменений и меню спавна из него не открывается. "
              "Выберите другую клавишу: в командной строке --menu-key F3 (любая от F1 до F12), "
              "в окне - выбор клавиши рядом с кнопками сборки.");
    EXPECT_EQ(hookMainMenu(script, Edition::CS, MenuKey::F3).outcome, Patched);
}

TEST(MainMenuHook, ScriptsThatDoNotCompileKeepTheCarriedMenu) {
    const HookResult broken = hookMainMenu(fixture("broken"), Edition::SoC, MenuKey::F1);
    EXPECT_EQ(broken.outcome, HookOutcome::CannotPlace);
    // Lua 5.1 has no C comments: outside Shadow of Chernobyl that script does not load.
    const HookResult cs = hookMainMenu(fixture("soc_comments"), Edition::CS, MenuKey::F1);
    EXPECT_EQ(cs.outcome, HookOutcome::CannotPlace);
    expectEnglish(broken.message);
    expectEnglish(cs.message);
    if (!haveLua51()) {
        GTEST_SKIP() << "no Lua 5.1 in this build: the reasons come from the scanner";
    }
    EXPECT_EQ(broken.reason, "он не компилируется как Lua 5.1 (ui_main_menu.script:21: 'end' "
                             "expected (to close 'function' at line 16) near '<eof>')");
    EXPECT_NE(cs.reason.find("он не компилируется как Lua 5.1 (ui_main_menu.script:16:"),
              std::string::npos)
        << cs.reason;

    // Code after the last method's "end" on its line sends the new handler to the end of the
    // file, which a final return makes impossible: the check after the change catches it.
    const std::string returns = "class \"main_menu\" (CUIScriptWnd)\r\n"
                                "function main_menu:__init() super() end return main_menu\r\n";
    const HookResult after = hookMainMenu(returns, Edition::CoP, MenuKey::F1);
    ASSERT_EQ(after.outcome, HookOutcome::CannotPlace);
    expectEnglish(after.message);
    EXPECT_EQ(after.reason.rfind("после добавления скрипт не компилируется как Lua 5.1 "
                                 "(ui_main_menu.script:4: '<eof>' expected near 'function')",
                                 0),
              0u)
        << after.reason;
}

TEST(MainMenuHook, MenuKeys) {
    EXPECT_EQ(parseMenuKey("F1"), MenuKey::F1);
    EXPECT_EQ(parseMenuKey("f12"), MenuKey::F12);
    for (const char* bad : {"", "F", "F0", "F01", "F13", "G1", "F1 ", "DIK_F1", "F-1"}) {
        EXPECT_EQ(parseMenuKey(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(dikName(MenuKey::F10), "DIK_F10");
}

// A key the script tests anywhere is the script's: in a function the handler calls, in a table
// of keys, by the field's name as a string, or with no handler of the class at all (the one
// added would take the key first). The script stays as it is and another key is named.
TEST(MainMenuHook, AKeyTestedAnywhereInTheScriptIsInUse) {
    const std::string head = "class \"main_menu\" (CUIScriptWnd)\n";
    const std::string handler = "function main_menu:OnKeyboard(dik, act)\n"
                                "\tCUIScriptWnd.OnKeyboard(self, dik, act)\n"
                                "\tif self:hot(dik) then return true end\n"
                                "\treturn false\nend\n";
    struct Case {
        const char* what;
        std::string script;
        MenuKey free;
    };
    const Case cases[] = {
        {"helper",
         head + handler +
             "function main_menu:hot(dik)\n"
             "\treturn dik == DIK_keys.DIK_F1\nend\n",
         MenuKey::F2},
        {"table of keys",
         head +
             "local hot_keys = { [DIK_keys.DIK_F1] = \"help\", [DIK_keys.DIK_F2] = \"save\" }\n" +
             handler + "function main_menu:hot(dik)\n\treturn hot_keys[dik] ~= nil\nend\n",
         MenuKey::F3},
        {"name as a string",
         head + handler +
             "function main_menu:hot(dik)\n"
             "\treturn dik == DIK_keys[\"DIK_F1\"]\nend\n",
         MenuKey::F2},
        {"key code",
         head + handler + "function main_menu:hot(key)\n\treturn 0x3B == key or key == 60\nend\n",
         MenuKey::F3},
        {"no handler of the class",
         head + "function main_menu:__init() super()\n\tself:InitControls()\nend\n"
                "function main_menu:InitControls()\n"
                "\tself:AddCallback(\"btn\", ui_events.BUTTON_CLICKED, self.on_help, self)\n"
                "\tself.help_key = DIK_keys.DIK_F1\nend\n",
         MenuKey::F2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HookResult result = hookMainMenu(c.script, Edition::CoP, MenuKey::F1);
        ASSERT_EQ(result.outcome, HookOutcome::KeyInUse) << result.message;
        expectEnglish(result.message);
        EXPECT_EQ(result.script, c.script);
        EXPECT_EQ(result.freeKey, c.free);
        EXPECT_EQ(result.message,
                  "Главное меню этой игры (свой ui_main_menu.script) уже использует клавишу F1, "
                  "поэтому скрипт записан без изменений и меню спавна из него не открывается. "
                  "Выберите другую клавишу: в командной строке --menu-key " +
                      keyName(c.free) +
                      " (любая от F1 до F12), в окне - выбор клавиши рядом с кнопками сборки.");
        // The key it names is free indeed.
        EXPECT_EQ(hookMainMenu(c.script, Edition::CoP, c.free).outcome, Patched);
    }

    // A key named only in a comment or a longer name is not tested.
    const std::string quiet = head + handler +
                              "function main_menu:hot(dik)\n\t-- DIK_keys.DIK_F1\n"
                              "\treturn dik == DIK_keys.DIK_F10\nend\n";
    EXPECT_EQ(hookMainMenu(quiet, Edition::CoP, MenuKey::F1).outcome, Patched);

    // Every key taken: none is offered, and the message says what still opens the menu.
    std::string all = head + handler + "local keys = {";
    for (int k = 1; k <= 12; ++k) {
        all += " DIK_keys." + dikName(static_cast<MenuKey>(k)) + ",";
    }
    all += " }\nfunction main_menu:hot(dik)\n\treturn keys[dik] ~= nil\nend\n";
    const HookResult full = hookMainMenu(all, Edition::CoP, MenuKey::F4);
    ASSERT_EQ(full.outcome, HookOutcome::KeyInUse);
    EXPECT_EQ(full.freeKey, MenuKey::F4);
    expectEnglish(full.message);
    EXPECT_EQ(full.message.find("--menu-key"), std::string::npos) << full.message;
    EXPECT_NE(full.message.find("Свободной клавиши от F1 до F12 в нём нет"), std::string::npos)
        << full.message;
    EXPECT_NE(full.message.find("--carried-menu"), std::string::npos) << full.message;
}

// main_menu's OnKeyboard given in any form other than a function defined in place: the hook
// cannot tell which handler the game ends up with, so it adds none and says where.
TEST(MainMenuHook, AnyOtherAssignmentOfTheHandlerMakesTheHookStandBack) {
    const std::string head = "class \"main_menu\" (CUIScriptWnd)\n"
                             "local function on_key(self, dik, act)\n"
                             "\tif dik == DIK_keys.DIK_ESCAPE then self:on_quit() end\n"
                             "\treturn true\nend\n";
    const std::string defined = "function main_menu:OnKeyboard(dik, act)\n\treturn false\nend\n";
    struct Case {
        const char* what;
        std::string script;
        const char* reason;
    };
    const Case cases[] = {
        {"a local function", head + "main_menu.OnKeyboard = on_key\n",
         "в строке 6 обработчик main_menu.OnKeyboard задан не функцией, определённой на месте, а "
         "другим выражением, и добавить в него клавишу вслепую нельзя"},
        {"after a definition", head + defined + "main_menu.OnKeyboard = on_key\n",
         "в строке 9 обработчик main_menu.OnKeyboard задан не функцией"},
        {"a multiple assignment", head + "main_menu.OnKeyboard, main_menu.x = on_key, 1\n",
         "в строке 6 обработчик main_menu.OnKeyboard задан не функцией"},
        {"a string key", head + "main_menu[\"OnKeyboard\"] = on_key\n",
         "в строке 6 обработчик main_menu[\"OnKeyboard\"] задан не функцией"},
        {"a table of handlers",
         head + "local handlers = { OnKeyboard = on_key }\n"
                "for name, f in pairs(handlers) do\n\tmain_menu[name] = f\nend\n",
         "в строке 8 члены класса main_menu задаются по вычисляемому имени"},
        {"rawset", head + "rawset(main_menu, \"OnKeyboard\", on_key)\n",
         "в строке 6 члены класса main_menu задаются через rawset"},
        {"the window's own field",
         head + "function main_menu:__init() super()\n\tself.OnKeyboard = on_key\nend\n",
         "в строке 7 обработчик клавиш OnKeyboard задаётся самому окну (self.OnKeyboard)"},
        {"another name", head + "local menu = main_menu\nmenu.OnKeyboard = on_key\n",
         "в строке 6 класс main_menu присвоен другому имени"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HookResult result = hookMainMenu(c.script, Edition::CS, MenuKey::F1);
        ASSERT_EQ(result.outcome, HookOutcome::CannotPlace) << result.message;
        expectEnglish(result.message);
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        EXPECT_TRUE(result.script.empty());
        EXPECT_EQ(result.message, "Меню спавна нельзя безопасно добавить в свой "
                                  "ui_main_menu.script игры: " +
                                      result.reason +
                                      ". Вместо него записан ui_main_menu.script, встроенный в "
                                      "программу.");
    }

    // Reading the handler, calling it, or setting other members is no other handler.
    const std::string reads = head + defined +
                              "class \"sub_menu\" (main_menu)\n"
                              "function sub_menu:OnKeyboard(dik, act)\n"
                              "\tlocal base = main_menu.OnKeyboard\n"
                              "\tmain_menu.last_key = dik\n"
                              "\treturn main_menu.OnKeyboard(self, dik, act) or base ~= nil\nend\n";
    EXPECT_EQ(hookMainMenu(reads, Edition::CS, MenuKey::F1).outcome, Patched);
}

// Thousands of places: the first few and a count, each line found once.
TEST(MainMenuHook, ManyPlacesAreNamedByTheFirstFewAndACount) {
    std::string many = "class \"main_menu\" (CUIScriptWnd)\n";
    for (int i = 0; i < 3000; ++i) {
        many += "function main_menu:OnKeyboard(dik, act) return true end\n";
    }
    const HookResult result = hookMainMenu(many, Edition::CoP, MenuKey::F1);
    ASSERT_EQ(result.outcome, HookOutcome::CannotPlace);
    expectEnglish(result.message);
    EXPECT_EQ(result.reason, "в нём несколько определений main_menu:OnKeyboard (строки 2, 3, 4, "
                             "5, 6 и ещё 2995, всего 3000)");

    std::string classes;
    for (int i = 0; i < 3000; ++i) {
        classes += "class \"main_menu\" (CUIScriptWnd)\n";
    }
    expectEnglish(hookMainMenu(classes, Edition::CoP, MenuKey::F1).message);
    EXPECT_EQ(hookMainMenu(classes, Edition::CoP, MenuKey::F1).reason,
              "класс main_menu объявлен в нём несколько раз (строки 1, 2, 3, 4, 5 и ещё 2995, "
              "всего 3000)");
    // Up to five, every one as before.
    const std::string five =
        "class \"main_menu\" (CUIScriptWnd)\nclass \"main_menu\" (CUIScriptWnd)"
        "\nclass \"main_menu\" (CUIScriptWnd)\n\nclass \"main_menu\" (A)\n"
        "class \"main_menu\" (CUIScriptWnd)\n";
    expectEnglish(hookMainMenu(five, Edition::CoP, MenuKey::F1).message);
    EXPECT_EQ(hookMainMenu(five, Edition::CoP, MenuKey::F1).reason,
              "класс main_menu объявлен в нём несколько раз (строки 1, 2, 3, 5 и 6)");
}

} // namespace
