#pragma once

// The spawn list's items out of the game's whole configuration: every section that is an
// inventory item, in the block of its kind, once; what the menu core's check would reject, the
// classes that are no items (rockets, mounted and stationary guns), the multiplayer copies and the
// sections a DLTX mod removed are left out.

#include "gameconfig/configuration.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::gameconfig {

// What the engine's object factory (and the stock class registrator) makes of a class id.
enum class ItemKind {
    Weapon,  // weapons and binoculars
    Ammo,    // cartridges and launcher grenades
    Grenade, // hand grenades
    Addon,   // scopes, silencers, grenade launchers
    Outfit,  // outfits and helmets
    Artefact,
    Other,   // every other inventory kind: medicine, food, devices, documents, quest objects ...
    NotItem, // a known class that is no inventory item (rockets, mounted guns, creatures ...)
};

// The kind of a `class` value as the configuration holds it; nullopt for a class the game's
// factory does not register (a typing error, or a class of an engine fork).
std::optional<ItemKind> kindOfClass(std::string_view classId);

// The spawn list's eight blocks, in the order they are written.
enum class Block { Weapons, Ammo, Addons, Outfits, Artefacts, Items, QuestItems, Unique };
inline constexpr std::size_t kBlockCount = 8;
inline constexpr std::array<std::string_view, kBlockCount> kBlockHeaders{
    "[weapons]",   "[ammo]",  "[addons]",      "[outfits]",
    "[artefacts]", "[items]", "[quest_items]", "[unique]"};

// Why the menu core's check would reject a section (its order of tests).
enum class Rejection {
    None,
    CannotTake, // can_take is not on, yes, true or 1
    NoClass,    // a required key is missing or empty
    NoDescription,
    NoInvName,
    NoVisual,
};

// The keys the check reads, in ReadOptions order: what readItems asks the reader to keep.
ReadOptions itemReadOptions(Edition edition);

// The menu core's check of one section of a configuration read with itemReadOptions.
Rejection checkItem(const Configuration& config, const Configuration::Section& section);

struct ItemList {
    // Per block, the section names in UTF-8, sorted as the spawn list sorts them. The ammunition
    // block is two runs, as the classic build writes it: cartridges, then grenades.
    std::array<std::vector<std::string>, kBlockCount> blocks;
    std::size_t grenadesInAmmo = 0; // the length of the grenades' run at the end of [ammo]
    std::size_t rejected = 0;       // inventory items the check would reject
    std::size_t multiplayer = 0;    // inventory items under mp/
    std::size_t removed = 0;        // inventory items a DLTX "!!" removed
    std::size_t unknownClass = 0;   // sections that pass the check with a class nobody registers

    std::size_t total() const;
    // The spawn list's lines: the eight headers in order, each followed by its names.
    std::vector<std::string> lines() const;
};

ItemList collectItems(const Configuration& config);

} // namespace kormalt::gameconfig
