#include "unpack/edition_table.hpp"

#include "platform/platform.hpp"

namespace kormalt::unpack {

namespace {

// Call of Pripyat keeps its configuration in resources\configs.db beside resources.db0..db4;
// a filter on "resources" alone would never unpack the configs a spawn-list build needs.
const UnpackEdition kSoC{Edition::SoC,
                         "Button3",
                         "Распаковать ТЧ",
                         "Button3Click",
                         editionInfo(Edition::SoC).registryKey,
                         "",
                         {"gamedata"}};
const UnpackEdition kCS{
    Edition::CS, "Button6", "Распаковать ЧН", "Button6Click", editionInfo(Edition::CS).registryKey,
    "resources", {"db"}};
const UnpackEdition kCoP{Edition::CoP,
                         "Button4",
                         "Распаковать ЗП",
                         "Button4Click",
                         editionInfo(Edition::CoP).registryKey,
                         "resources",
                         {"resources", "configs"}};

} // namespace

const UnpackEdition& unpackEdition(Edition edition) {
    switch (edition) {
    case Edition::SoC:
        return kSoC;
    case Edition::CS:
        return kCS;
    case Edition::CoP:
        break;
    }
    return kCoP;
}

std::filesystem::path presetFolder(const UnpackEdition& edition, const std::string& installPath) {
    return platform::pathFromUtf8(installPath + std::string(edition.presetSuffix));
}

bool isArchiveName(const UnpackEdition& edition, std::string_view name) {
    for (const auto filter : edition.nameFilters) {
        if (name.find(filter) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string formatFlag(Edition edition, bool releaseSwitchOn) {
    if (edition == Edition::SoC) {
        return releaseSwitchOn ? "2947ru" : "2947ww";
    }
    return "xdb";
}

} // namespace kormalt::unpack
