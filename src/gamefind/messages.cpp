#include "gamefind/messages.hpp"

namespace kormalt::gamefind {

std::string foundNote(const Candidate& game) {
    return "Игра найдена: " + foundText(game);
}

} // namespace kormalt::gamefind
