#include "payload/installer.hpp"

#include "platform/platform.hpp"

#include <array>

namespace fs = std::filesystem;

namespace kormalt::payload {

namespace {

// The game's layout reader opens every layout from the ui folder of its configuration folder,
// so the layouts go to config/ui (SoC) and configs/ui (CS, CoP); the window scripts ask for the
// bare file name.
constexpr std::array<PayloadFile, 4> kSoc{{
    {"cheatsoc", "scripts/ui_cheat_soc.script"},
    {"mainmenusoc", "scripts/ui_main_menu.script"},
    {"maincs", "scripts/ui_cheat_main.script"},
    {"cheatsocxml", "config/ui/ui_cheat_soc.xml"},
}};
constexpr std::array<PayloadFile, 4> kCs{{
    {"cheatcs", "scripts/ui_cheat_cs.script"},
    {"mainmenucs", "scripts/ui_main_menu.script"},
    {"maincs", "scripts/ui_cheat_main.script"},
    {"cheatcsxml", "configs/ui/ui_cheat_cs.xml"},
}};
constexpr std::array<PayloadFile, 4> kCop{{
    {"cheatcop", "scripts/ui_cheat_cop.script"},
    {"mainmenucop", "scripts/ui_main_menu.script"},
    {"maincs", "scripts/ui_cheat_main.script"},
    {"cheatcopxml", "configs/ui/ui_cheat_cop.xml"},
}};

constexpr std::array<std::string_view, 2> kSocFolders{"scripts", "config/ui"};
constexpr std::array<std::string_view, 2> kCsCopFolders{"scripts", "configs/ui"};

fs::path under(const fs::path& folder, std::string_view relative) {
    return folder / platform::pathFromUtf8(relative).make_preferred();
}

} // namespace

std::span<const PayloadFile> payloadFiles(Edition edition) {
    switch (edition) {
    case Edition::SoC:
        return kSoc;
    case Edition::CS:
        return kCs;
    case Edition::CoP:
        break;
    }
    return kCop;
}

std::span<const std::string_view> payloadFolders(Edition edition) {
    if (edition == Edition::SoC) {
        return kSocFolders;
    }
    return kCsCopFolders;
}

bool DelDir(const fs::path& dir) {
    return platform::removeFolder(dir);
}

bool ExtractRes(std::string_view resType, std::string_view resName, const fs::path& resNewName) {
    return ExtractRes(resType, resName, resNewName, findCarried);
}

bool ExtractRes(std::string_view resType, std::string_view resName, const fs::path& resNewName,
                const CarriedLookup& lookup) {
    const CarriedFile* file = lookup(resType, resName);
    if (!file) {
        throw platform::Error("Resource " + std::string(resName) + " not found");
    }
    platform::writeFileBytes(
        resNewName, std::string_view(reinterpret_cast<const char*>(file->data), file->size));
    return true;
}

void installPayload(Edition edition, const fs::path& base, const CarriedLookup& lookup) {
    const fs::path output = base / "gamedata";
    // A folder that cannot be made shows up as the file error of the first file written there.
    for (std::string_view folder : payloadFolders(edition)) {
        platform::createFolders(under(output, folder));
    }
    for (const PayloadFile& file : payloadFiles(edition)) {
        ExtractRes("DATA", file.resource, under(output, file.relativePath), lookup);
    }
}

void installPayload(Edition edition, const fs::path& base) {
    installPayload(edition, base, findCarried);
}

void unpackCheatsoc(const fs::path& base) {
    installPayload(Edition::SoC, base);
}
void unpackCheatcs(const fs::path& base) {
    installPayload(Edition::CS, base);
}
void unpackCheatCop(const fs::path& base) {
    installPayload(Edition::CoP, base);
}
void unpackCheatsoc() {
    unpackCheatsoc(platform::programFolder());
}
void unpackCheatcs() {
    unpackCheatcs(platform::programFolder());
}
void unpackCheatCop() {
    unpackCheatCop(platform::programFolder());
}

} // namespace kormalt::payload
