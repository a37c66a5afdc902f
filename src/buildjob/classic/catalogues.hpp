#pragma once

#include <span>
#include <string_view>

namespace kormalt::classic {

enum class Catalogue { Weapons, Ammo, Grenades, Addons, Outfits, Artefacts, Items, Unique };

// The rows of one default catalogue, the same for every edition (catalogues.txt, made into C++
// at build time by cmake/embed_catalogues.cmake).
std::span<const std::string_view> catalogue(Catalogue which);

} // namespace kormalt::classic
