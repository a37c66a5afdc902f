// Runs the main-menu hook over one file, for the game script host tests that load the result:
//
//   menuhook_patch_tool [--carried] soc|cs|cop F1..F12 INPUT OUTPUT
//
// Prints the outcome (patched, already-hooked, key-in-use, cannot-place) on standard output and
// the message on standard error; writes OUTPUT only for a patched script. With --carried, INPUT
// is a carried main-menu script given the key as a build gives it: "changed" and OUTPUT, or
// "refused". Exit status 0 when the hook ran, 2 on wrong arguments or unreadable files.

#include "edition/edition.hpp"
#include "menuhook/main_menu_hook.hpp"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool writeOutput(const char* path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        std::cerr << "menuhook_patch_tool: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kormalt;
    const bool carried = argc > 1 && std::string(argv[1]) == "--carried";
    if (carried) {
        --argc;
        ++argv;
    }
    if (argc != 5) {
        std::cerr << "usage: menuhook_patch_tool [--carried] soc|cs|cop F1..F12 INPUT OUTPUT\n";
        return 2;
    }
    const auto edition = editionFromId(argv[1]);
    const auto key = menuhook::parseMenuKey(argv[2]);
    std::ifstream in(argv[3], std::ios::binary);
    if (!edition || !key || !in) {
        std::cerr << "menuhook_patch_tool: bad edition, key or input\n";
        return 2;
    }
    const std::string script((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (carried) {
        const auto changed = menuhook::carriedMenuWithKey(script, *edition, *key);
        if (changed && !writeOutput(argv[4], *changed)) {
            return 2;
        }
        std::cout << (changed ? "changed\n" : "refused\n");
        return 0;
    }
    const menuhook::HookResult result = menuhook::hookMainMenu(script, *edition, *key);
    switch (result.outcome) {
    case menuhook::HookOutcome::Patched:
        if (!writeOutput(argv[4], result.script)) {
            return 2;
        }
        std::cout << "patched\n";
        break;
    case menuhook::HookOutcome::AlreadyHooked:
        std::cout << "already-hooked\n";
        break;
    case menuhook::HookOutcome::KeyInUse:
        std::cout << "key-in-use\n";
        break;
    case menuhook::HookOutcome::CannotPlace:
        std::cout << "cannot-place\n";
        break;
    }
    std::cerr << result.message << "\n";
    return 0;
}
