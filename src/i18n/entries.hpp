#pragma once

// The catalogue's tables, one per part of the program that makes texts: each lists its Russian
// texts and patterns with their English (see catalogue.hpp).

#include "i18n/catalogue.hpp"

#include <span>

namespace kormalt::i18n {

std::span<const std::span<const Entry>> entryTables();

extern const std::span<const Entry> kCommandLineEntries; // kormalt-cli's own texts
extern const std::span<const Entry> kCoreEntries; // the messages of the builds, unpacking, install
// the reading of a game's configuration and of its mounted archives; its lines and lists last
extern const std::span<const Entry> kConfigurationEntries;

} // namespace kormalt::i18n
