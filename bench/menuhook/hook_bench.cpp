// The main-menu hook on generated main-menu scripts of growing size, beside Lua 5.1 compiling the
// same text alone (what loading the script costs anyway). Two shapes: a script the hook patches
// (one handler among many helper functions) and one it refuses (every fourth line a second
// definition of the handler, so that the refusal has places to list). Each figure comes from a
// child process of its own; the peak memory includes the script itself.
//
//   kormalt_bench_menuhook [--sizes 8,16,32]   (MB)

#include "../support/child_measure.hpp"
#include "menuhook/lua_check.hpp"
#include "menuhook/main_menu_hook.hpp"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kormalt;
using kormalt::bench::Clock;

// One OnKeyboard handler comes after the class header, then numbered helper functions follow until
// the size is reached. The helpers hold strings, table constructors, loops and a "-- [[" line
// comment, which is not a long comment because of the space after the dashes.
std::string patchedShape(std::size_t bytes) {
    std::string s = "class \"main_menu\" (CUIScriptWnd)\r\n"
                    "function main_menu:__init() super()\r\n\tself.mbox_mode = 0\r\nend\r\n"
                    "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
                    "\tCUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n"
                    "\tif keyboard_action == ui_events.WINDOW_KEY_PRESSED then\r\n"
                    "\t\tif dik == DIK_keys.DIK_ESCAPE then self:on_quit() end\r\n"
                    "\tend\r\n\treturn true\r\nend\r\n";
    // The size is checked before each helper is added, so the script overshoots `bytes` by less
    // than one helper.
    for (std::size_t n = 0; s.size() < bytes; ++n) {
        const std::string id = std::to_string(n);
        s += "function main_menu:helper_" + id + "(a, b) -- helper " + id +
             "\r\n"
             "\tlocal t = { \"text of " +
             id +
             "\", 42, a.b, [\"k\"] = b }\r\n"
             "\tif a == b and t[1] ~= nil then\r\n"
             "\t\treturn t\r\n"
             "\telseif a ~= nil then\r\n"
             "\t\tfor i = 1, 10 do t[i] = i * 2 + 0.5 end\r\n"
             "\tend\r\n"
             "\treturn self:other(t, 'x') -- [[ not a long comment ]]\r\nend\r\n";
    }
    return s;
}

// Each added definition is four lines (function, return, end, comment), so every fourth line
// starts a second handler.
std::string refusedShape(std::size_t bytes) {
    // Grouped in functions: one Lua function holds at most 2^18 closures.
    std::string s = "class \"main_menu\" (CUIScriptWnd)\r\n";
    std::size_t n = 0;
    while (s.size() < bytes) {
        s += "function group_" + std::to_string(n) + "()\r\n";
        // The group names stay distinct because each one takes the running definition count n as
        // it stands when the group opens. The size check here also lets the last group end short.
        for (int i = 0; i < 10000 && s.size() < bytes; ++i, ++n) {
            s += "\tfunction main_menu:OnKeyboard(dik, keyboard_action)\r\n\t\treturn true\r\n"
                 "\tend\r\n\t-- one more\r\n";
        }
        s += "end\r\n";
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes{8, 16, 32};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                // std::stoul throws on an item that is not a number, which ends the program.
                sizes.push_back(std::stoul(item));
            }
        } else {
            std::cerr << "usage: " << argv[0] << " [--sizes 8,16,32]\n";
            return 2;
        }
    }
    std::printf("%-8s %5s | %9s %9s %7s %9s | %9s %9s %7s\n", "shape", "MB", "hook s", "peak MB",
                "peak/x", "message", "lua51 s", "peak MB", "peak/x");
    for (const char* shape : {"patched", "refused"}) {
        for (std::size_t mb : sizes) {
            const std::size_t bytes = mb << 20;
            // The script is built inside each child, so its bytes count in that child's peak and
            // never sit in the parent.
            auto make = [&] {
                return std::string(shape) == "patched" ? patchedShape(bytes) : refusedShape(bytes);
            };
            std::size_t messageBytes = 0;
            // inChild brings back only seconds, so this pipe, made before the fork, carries the
            // refusal message's length out of the hook child. The parent reads after the child has
            // exited, and the eight bytes fit in the pipe's buffer.
            int pipeEnds[2];
            if (::pipe(pipeEnds) != 0) {
                return 1;
            }
            const bench::Figures hook = bench::inChild([&] {
                const std::string script = make();
                const auto start = Clock::now();
                const menuhook::HookResult result =
                    menuhook::hookMainMenu(script, Edition::CoP, menuhook::MenuKey::F1);
                const double seconds = bench::secondsSince(start);
                const std::size_t size = result.message.size();
                // The patched shape must give Patched, and the refused shape any other outcome; a
                // mismatch prints the start of the message and fails the figure.
                const bool expected = (result.outcome == menuhook::HookOutcome::Patched) ==
                                      (std::string(shape) == "patched");
                if (!expected) {
                    std::fprintf(stderr, "%s: %s\n", shape, result.message.substr(0, 300).c_str());
                }
                if (::write(pipeEnds[1], &size, sizeof size) != sizeof size) {
                    return -1.0;
                }
                return expected ? seconds : -1.0;
            });
            // A failed read leaves the message size reported as 0.
            if (::read(pipeEnds[0], &messageBytes, sizeof messageBytes) != sizeof messageBytes) {
                messageBytes = 0;
            }
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            // The same text is compiled in a child of its own; the figure fails unless Lua 5.1
            // compiles it, so the refused shape must be valid Lua too.
            const bench::Figures lua = bench::inChild([&] {
                const std::string script = make();
                const auto start = Clock::now();
                const menuhook::CompileCheck check =
                    menuhook::compileLua51(script, "ui_main_menu.script");
                return check.compiles ? bench::secondsSince(start) : -1.0;
            });
            // peak/x is the peak in MB for each MB of script; for example, 96 MB peak on 32 MB
            // gives 3.0.
            const double x = static_cast<double>(mb);
            std::printf("%-8s %5zu | %9.2f %9.0f %7.1f %9zu | %9.2f %9.0f %7.1f%s\n", shape, mb,
                        hook.seconds, hook.peakMb, hook.peakMb / x, messageBytes, lua.seconds,
                        lua.peakMb, lua.peakMb / x, hook.ok && lua.ok ? "" : "  (failed)");
        }
    }
    return 0;
}
