/*
 * Sorts the sections of a configuration into item blocks: collectItems walks every section, maps
 * the first eight characters of its class value to a kind through kClasses, and filters out
 * non-item classes, then removed sections, multiplayer sections and sections that checkItem
 * rejects, counting each of those. It files each remaining name by its file group, or otherwise by
 * its kind, into a block of an ItemList. Each block is then sorted without regard to case, with
 * grenades appended after the sorted ammunition. The configuration must have been read with
 * itemReadOptions, because values are fetched by the Key indices, which follow the order of those
 * keys. ItemList::lines then flattens the blocks under their headers.
 */
#include "gameconfig/items.hpp"

#include "platform/platform.hpp"

#include <algorithm>

namespace kormalt::gameconfig {

namespace {

// Looked up by a linear scan that compares ids exactly, with case mattering, so an entry longer
// than eight characters could never match a truncated class value.
struct ClassKind {
    std::string_view id;
    ItemKind kind;
};

// The class ids the engines' object factories register (SoC, CS, CoP) and those the stock
// class_registrator.script of each edition adds from Lua.
constexpr ClassKind kClasses[] = {
    // Weapons and binoculars, engine and script classes.
    {"W_AK74", ItemKind::Weapon},
    {"W_ASHTGN", ItemKind::Weapon},
    {"W_BINOC", ItemKind::Weapon},
    {"W_BM16", ItemKind::Weapon},
    {"W_FN2000", ItemKind::Weapon},
    {"W_FORT", ItemKind::Weapon},
    {"W_GROZA", ItemKind::Weapon},
    {"W_HPSA", ItemKind::Weapon},
    {"W_KNIFE", ItemKind::Weapon},
    {"W_LR300", ItemKind::Weapon},
    {"W_PM", ItemKind::Weapon},
    {"W_RG6", ItemKind::Weapon},
    {"W_RPG7", ItemKind::Weapon},
    {"W_SHOTGN", ItemKind::Weapon},
    {"W_SVD", ItemKind::Weapon},
    {"W_SVU", ItemKind::Weapon},
    {"W_USP45", ItemKind::Weapon},
    {"W_VAL", ItemKind::Weapon},
    {"W_VINT", ItemKind::Weapon},
    {"W_WALTHR", ItemKind::Weapon},
    {"W_WMAGAZ", ItemKind::Weapon},
    {"W_WMAGGL", ItemKind::Weapon},
    {"WP_AK74", ItemKind::Weapon},
    {"WP_ASHTG", ItemKind::Weapon},
    {"WP_BINOC", ItemKind::Weapon},
    {"WP_BM16", ItemKind::Weapon},
    {"WP_GROZA", ItemKind::Weapon},
    {"WP_HPSA", ItemKind::Weapon},
    {"WP_KNIFE", ItemKind::Weapon},
    {"WP_LR300", ItemKind::Weapon},
    {"WP_PM", ItemKind::Weapon},
    {"WP_RG6", ItemKind::Weapon},
    {"WP_RPG7", ItemKind::Weapon},
    {"WP_SHOTG", ItemKind::Weapon},
    {"WP_SVD", ItemKind::Weapon},
    {"WP_SVU", ItemKind::Weapon},
    {"WP_USP45", ItemKind::Weapon},
    {"WP_VAL", ItemKind::Weapon},
    {"WP_VINT", ItemKind::Weapon},
    {"WP_WALTH", ItemKind::Weapon},
    // Ammunition.
    {"AMMO", ItemKind::Ammo},
    {"A_VOG25", ItemKind::Ammo},
    {"A_OG7B", ItemKind::Ammo},
    {"A_M209", ItemKind::Ammo},
    {"AMMO_S", ItemKind::Ammo},
    {"S_VOG25", ItemKind::Ammo},
    {"S_OG7B", ItemKind::Ammo},
    {"S_M209", ItemKind::Ammo},
    // Hand grenades.
    {"G_F1", ItemKind::Grenade},
    {"G_RGD5", ItemKind::Grenade},
    {"G_F1_S", ItemKind::Grenade},
    {"G_RGD5_S", ItemKind::Grenade},
    // Weapon add-ons.
    {"W_SCOPE", ItemKind::Addon},
    {"W_SILENC", ItemKind::Addon},
    {"W_GLAUNC", ItemKind::Addon},
    {"WP_SCOPE", ItemKind::Addon},
    {"WP_SILEN", ItemKind::Addon},
    {"WP_GLAUN", ItemKind::Addon},
    // Outfits and helmets.
    {"E_STLK", ItemKind::Outfit},
    {"E_HLMET", ItemKind::Outfit},
    {"EQU_SCIE", ItemKind::Outfit},
    {"EQU_STLK", ItemKind::Outfit},
    {"EQU_MLTR", ItemKind::Outfit},
    {"EQU_EXO", ItemKind::Outfit},
    {"EQU_SMPL", ItemKind::Outfit},
    {"EQ_HLMET", ItemKind::Outfit},
    // Artefacts.
    {"ARTEFACT", ItemKind::Artefact},
    {"SCRPTART", ItemKind::Artefact},
    {"AF_MBALL", ItemKind::Artefact},
    {"AF_GRAVI", ItemKind::Artefact},
    {"AF_BDROP", ItemKind::Artefact},
    {"AF_NEEDL", ItemKind::Artefact},
    {"AF_BAST", ItemKind::Artefact},
    {"AF_BGRAV", ItemKind::Artefact},
    {"AF_DUMMY", ItemKind::Artefact},
    {"AF_ZUDA", ItemKind::Artefact},
    {"AF_THORN", ItemKind::Artefact},
    {"AF_FBALL", ItemKind::Artefact},
    {"AF_EBALL", ItemKind::Artefact},
    {"AF_RHAIR", ItemKind::Artefact},
    {"AF_GALAN", ItemKind::Artefact},
    {"AF_CTA", ItemKind::Artefact},
    // The other inventory kinds: medicine, food, explosives, documents, attachable objects,
    // detectors, devices.
    {"II_BOLT", ItemKind::Other},
    {"II_MEDKI", ItemKind::Other},
    {"II_BANDG", ItemKind::Other},
    {"II_ANTIR", ItemKind::Other},
    {"II_FOOD", ItemKind::Other},
    {"II_BOTTL", ItemKind::Other},
    {"II_EXPLO", ItemKind::Other},
    {"II_DOC", ItemKind::Other},
    {"II_ATTCH", ItemKind::Other},
    {"II_BTTCH", ItemKind::Other},
    {"NW_ATTCH", ItemKind::Other},
    {"S_EXPLO", ItemKind::Other},
    {"S_FOOD", ItemKind::Other},
    {"S_MEDKI", ItemKind::Other},
    {"S_BANDG", ItemKind::Other},
    {"S_ANTIR", ItemKind::Other},
    {"S_BOTTL", ItemKind::Other},
    {"D_SIMDET", ItemKind::Other},
    {"D_VISDET", ItemKind::Other},
    {"D_ADVANC", ItemKind::Other},
    {"D_ELITE", ItemKind::Other},
    {"D_SCIENT", ItemKind::Other},
    {"DET_SIMP", ItemKind::Other},
    {"DET_ADVA", ItemKind::Other},
    {"DET_ELIT", ItemKind::Other},
    {"DET_SCIE", ItemKind::Other},
    {"D_PDA", ItemKind::Other},
    {"S_PDA", ItemKind::Other},
    {"D_TORCH", ItemKind::Other},
    {"TORCH_S", ItemKind::Other},
    {"D_FLARE", ItemKind::Other},
    {"D_AFMERG", ItemKind::Other},
    // Known classes that are no inventory item.
    {"G_RPG7", ItemKind::NotItem},
    {"G_FAKE", ItemKind::NotItem},
    {"W_MOUNTD", ItemKind::NotItem},
    {"W_STMGUN", ItemKind::NotItem},
    {"MP_PLBAG", ItemKind::NotItem},
};

// How the engine turns a `class` value into an id: its first eight characters, exactly.
std::string_view classIdText(std::string_view value) {
    // For example, a value of "ABCDEFGHIJ" gives "ABCDEFGH", and a value of "AMMO" stays "AMMO";
    // an empty value gives an empty id.
    return value.substr(0, std::min<std::size_t>(value.size(), 8));
}

// Indices into ReadOptions::keys; they hold only while itemReadOptions lists the keys in this same
// order.
enum Key : std::size_t { kClass, kCanTake, kDescription, kInvName, kVisual };

// Only ASCII letters are lowered. "TRUE" and "1" pass; "yes please" is cut to "yes ple" and fails;
// an empty value fails.
bool isTrue(std::string_view value) {
    // The engine compares at most seven characters in small letters.
    std::string lowered(value.substr(0, std::min<std::size_t>(value.size(), 7)));
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered == "on" || lowered == "yes" || lowered == "true" || lowered == "1";
}

// The bytes are returned unchanged when all are below 0x80; a single higher byte sends the whole
// name through the decoder.
std::string toUtf8(std::string_view cp1251) {
    // Section names are ASCII in practice; the rare other byte goes through the platform's
    // decoder, whose Windows-1251 the spawn list is written in again.
    for (char c : cp1251) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return platform::decodeText(cp1251);
        }
    }
    return std::string(cp1251);
}

} // namespace

// Takes the whole class value and truncates it itself. Unlisted ids give nullopt, which is
// distinct from NotItem.
std::optional<ItemKind> kindOfClass(std::string_view classId) {
    const std::string_view id = classIdText(classId);
    for (const ClassKind& entry : kClasses) {
        if (entry.id == id) {
            return entry.kind;
        }
    }
    // Creatures, anomalies, physical objects, zones ...: the factory knows far more classes than
    // items; only the item classes and the few non-items that look like them are listed, so every
    // other class counts as unknown to the list.
    return std::nullopt;
}

// The keys are set explicitly rather than left at the ReadOptions default, so that a change to the
// default cannot shift the Key indices.
ReadOptions itemReadOptions(Edition edition) {
    ReadOptions options;
    options.edition = edition;
    options.keys = {"class", "can_take", "description", "inv_name", "visual"};
    return options;
}

// can_take is checked first, and only a present value that isTrue refuses rejects; a missing
// can_take passes. After that, the first missing key among class, description, inv_name and visual
// decides. For example, can_take "no" together with a missing visual gives CannotTake.
Rejection checkItem(const Configuration& config, const Configuration::Section& section) {
    const auto canTake = config.value(section, kCanTake);
    if (canTake && !isTrue(*canTake)) {
        return Rejection::CannotTake;
    }
    // An empty value reads as nil through the game's r_string.
    auto present = [&](std::size_t key) {
        const auto v = config.value(section, key);
        return v && !v->empty();
    };
    if (!present(kClass)) {
        return Rejection::NoClass;
    }
    if (!present(kDescription)) {
        return Rejection::NoDescription;
    }
    if (!present(kInvName)) {
        return Rejection::NoInvName;
    }
    if (!present(kVisual)) {
        return Rejection::NoVisual;
    }
    return Rejection::None;
}

// Counts names only; the block headers are not included.
std::size_t ItemList::total() const {
    std::size_t n = 0;
    for (const auto& block : blocks) {
        n += block.size();
    }
    return n;
}

// Each header is followed by its names, in block order. The reservation adds one line per header
// to the count of names.
std::vector<std::string> ItemList::lines() const {
    std::vector<std::string> out;
    out.reserve(total() + kBlockCount);
    for (std::size_t b = 0; b < kBlockCount; ++b) {
        out.emplace_back(kBlockHeaders[b]);
        out.insert(out.end(), blocks[b].begin(), blocks[b].end());
    }
    return out;
}

ItemList collectItems(const Configuration& config) {
    ItemList list;
    std::vector<std::string> grenades;
    for (const Configuration::Section& section : config.sections()) {
        // Sections without a class value are skipped without being counted.
        const auto classValue = config.value(section, kClass);
        if (!classValue) {
            continue;
        }
        const std::optional<ItemKind> kind = kindOfClass(*classValue);
        // A nullopt kind compares unequal here, so only listed non-items are skipped, and they too
        // go uncounted.
        if (kind == ItemKind::NotItem) {
            continue;
        }
        // The rejection is computed before the unknown-class test because an unknown class is
        // counted only when the section would otherwise pass every check.
        const Rejection rejection = checkItem(config, section);
        if (!kind) {
            if (rejection == Rejection::None) {
                ++list.unknownClass;
            }
            continue;
        }
        const ConfigFile& file = config.files()[section.file];
        // The tests run in this order, so each section lands in at most one counter: removed, then
        // multiplayer, then rejected.
        if (section.removed) {
            ++list.removed;
            continue;
        }
        if (file.multiplayer) {
            ++list.multiplayer;
            continue;
        }
        if (rejection != Rejection::None) {
            ++list.rejected;
            continue;
        }
        std::string name = toUtf8(section.name);
        // The file group takes precedence over the kind: a weapon or grenade defined in the
        // quest-items file goes to the QuestItems block.
        if (file.group == FileGroup::QuestItems) {
            list.blocks[static_cast<std::size_t>(Block::QuestItems)].push_back(std::move(name));
            continue;
        }
        if (file.group == FileGroup::UniqueItems) {
            list.blocks[static_cast<std::size_t>(Block::Unique)].push_back(std::move(name));
            continue;
        }
        Block block = Block::Items;
        switch (*kind) {
        case ItemKind::Weapon:
            block = Block::Weapons;
            break;
        case ItemKind::Ammo:
            block = Block::Ammo;
            break;
        case ItemKind::Grenade:
            // The continue skips the push below; grenades are held apart until the blocks are
            // sorted.
            grenades.push_back(std::move(name));
            continue;
        case ItemKind::Addon:
            block = Block::Addons;
            break;
        case ItemKind::Outfit:
            block = Block::Outfits;
            break;
        case ItemKind::Artefact:
            block = Block::Artefacts;
            break;
        case ItemKind::Other:
        // NotItem cannot reach this point because it was skipped above; it falls into Items with
        // Other.
        case ItemKind::NotItem:
            block = Block::Items;
            break;
        }
        list.blocks[static_cast<std::size_t>(block)].push_back(std::move(name));
    }
    // Every block is sorted, the ammunition block included, before the grenades are appended, so
    // the grenades stay together at its end. For example, ammo {b, a} and grenades {G2, g1} give
    // a, b, g1, G2, with grenadesInAmmo set to 2.
    for (auto& names : list.blocks) {
        platform::sortNoCase(names);
    }
    platform::sortNoCase(grenades);
    // Records how many entries at the tail of the ammunition block are grenades.
    list.grenadesInAmmo = grenades.size();
    auto& ammo = list.blocks[static_cast<std::size_t>(Block::Ammo)];
    ammo.insert(ammo.end(), std::make_move_iterator(grenades.begin()),
                std::make_move_iterator(grenades.end()));
    return list;
}

} // namespace kormalt::gameconfig
