#pragma once

// The unpack page's run buttons: the edition each one unpacks, its object name and its text.

#include "edition/edition.hpp"

#include <QtGlobal>
#include <array>
#include <cstddef>

namespace kormalt::app {

struct UnpackButton {
    Edition edition;
    const char* objectName;
    const char* caption; // UTF-8
};

// In the order of the Edition values.
inline constexpr std::array<UnpackButton, 3> kUnpackButtons{{
    {Edition::SoC, "Button3", QT_TRANSLATE_NOOP("kormalt", "Распаковать ТЧ")},
    {Edition::CS, "Button6", QT_TRANSLATE_NOOP("kormalt", "Распаковать ЧН")},
    {Edition::CoP, "Button4", QT_TRANSLATE_NOOP("kormalt", "Распаковать ЗП")},
}};

static_assert(kUnpackButtons[0].edition == Edition::SoC &&
                  kUnpackButtons[1].edition == Edition::CS &&
                  kUnpackButtons[2].edition == Edition::CoP,
              "kUnpackButtons is indexed by Edition");

inline constexpr const UnpackButton& unpackButton(Edition edition) {
    return kUnpackButtons[static_cast<std::size_t>(edition)];
}

} // namespace kormalt::app
