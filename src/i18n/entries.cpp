/*
 * Returns the command-line, core and configuration tables, in that order, from one array built on
 * first call.
 */
#include "i18n/entries.hpp"

#include <array>

namespace kormalt::i18n {

std::span<const std::span<const Entry>> entryTables() {
    static const std::array<std::span<const Entry>, 3> tables{kCommandLineEntries, kCoreEntries,
                                                              kConfigurationEntries};
    return tables;
}

} // namespace kormalt::i18n
