#pragma once

// The spawn-menu key in a player's own main-menu script (scripts\ui_main_menu.script), so that a
// modded game keeps its main menu: lines are added, never changed.

#include "core/edition.hpp"
#include "menuhook/menu_key.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kormalt::menuhook {

enum class HookOutcome {
    Patched,       // the hook was added; `script` holds the changed bytes
    AlreadyHooked, // the script opens the spawn menu already; `script` is the script as given
    KeyInUse,      // the script tests the menu key itself, anywhere; `script` as given
    CannotPlace,   // no safe place: the caller writes the carried main-menu script instead
};

struct HookResult {
    HookOutcome outcome = HookOutcome::CannotPlace;
    std::string script;
    // CannotPlace: why, as a clause that follows "нельзя безопасно добавить ...: ".
    std::string reason;
    // For the player (UTF-8): which main-menu script is written and why.
    std::string message;
    // Patched: whether a real Lua 5.1 compiled the changed script (false only in a build that
    // has no Lua 5.1 to check with).
    bool compileChecked = false;
    // KeyInUse: a key the script does not test, for the message's example; `key` itself when the
    // script tests all twelve.
    MenuKey freeKey = kDefaultMenuKey;
};

// Adds to `main_menu:OnKeyboard`, as its first statement, the opening of the spawn menu on a
// press of `key`; a class without that handler gets one after its last method. Where the script
// gives main_menu its OnKeyboard in any other way (a local function, a table of handlers, rawset,
// the window's own field), the hook stands back (CannotPlace, with the line). The added lines
// use the line break of the line they follow and hold ASCII only, so the script keeps its own
// encoding, byte-order mark and line ends.
HookResult hookMainMenu(std::string_view script, Edition edition, MenuKey key);

// The program's own main-menu script of an edition with `key` in place of F1. The carried scripts
// test DIK_keys.DIK_F1 once, in their key handler: that field name is exchanged and every other
// byte stays; for F1 the script comes back as it is. nullopt when the script does not test
// DIK_keys.DIK_F1 exactly once outside comments and strings, or no longer compiles as Lua 5.1.
std::optional<std::string> carriedMenuWithKey(std::string_view script, Edition edition,
                                              MenuKey key);

} // namespace kormalt::menuhook
