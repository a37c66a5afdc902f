// The main-menu hook's own memory on a large script: a small multiple of the script, counted
// allocation by allocation (not timed). This program counts every allocation of its own; Lua
// 5.1 allocates through realloc and stays out of the count.

#include "menuhook/main_menu_hook.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front of it, so that delete knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (!block) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = g_current.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void uncounted(void* p) noexcept {
    if (!p) {
        return;
    }
    void* block = static_cast<char*>(p) - kHeader;
    g_current.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}

namespace {

using namespace kormalt;
using namespace kormalt::menuhook;

// A main-menu script of the usual shape: indented code, comments, strings, many methods.
std::string largeScript(std::size_t bytes) {
    std::string s = "class \"main_menu\" (CUIScriptWnd)\r\n"
                    "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                    "\tCUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n"
                    "\treturn true\r\nend\r\n";
    for (std::size_t n = 0; s.size() < bytes; ++n) {
        const std::string id = std::to_string(n);
        s += "-- the menu's button number " + id + "\r\nfunction main_menu:on_button_" + id +
             "_clicked()\r\n"
             "\tlocal caption = game.translate_string(\"ui_mm_button_" +
             id +
             "\")\r\n"
             "\tif self.owner ~= nil and caption ~= \"\" then\r\n"
             "\t\tself.owner:show_message(caption, self.message_mode)\r\n"
             "\tend\r\nend\r\n";
    }
    return s;
}

TEST(MainMenuHookMemory, ASmallMultipleOfTheScript) {
    const std::string patched = largeScript(std::size_t{4} << 20);
    // Refused with thousands of places to name.
    const std::string refused = [&] {
        std::string s = patched;
        for (int i = 0; i < 20000; ++i) {
            s += "class \"main_menu\" (CUIScriptWnd)\r\n";
        }
        return s;
    }();
    for (const std::string* script : {&patched, &refused}) {
        const std::size_t before = g_current.load();
        g_peak.store(before);
        const HookResult result = hookMainMenu(*script, Edition::CoP, MenuKey::F1);
        const std::size_t used = g_peak.load() - before;
        EXPECT_EQ(result.outcome,
                  script == &patched ? HookOutcome::Patched : HookOutcome::CannotPlace)
            << result.message.substr(0, 200);
        EXPECT_LT(result.message.size(), 1000u);
        // The script itself, its tokens, the text compiled and the result.
        EXPECT_LT(used, 10 * script->size())
            << used / (1 << 20) << " MB for a script of " << script->size() / (1 << 20) << " MB";
    }
}

} // namespace
