#pragma once

#include "converter/archive_reader.hpp"
#include "converter/body.hpp"
#include "converter/reporter.hpp"

#include <filesystem>

namespace kormalt::converter {

struct PackOptions {
    std::filesystem::path folder;
    FormatFlag flag = FormatFlag::xdb; // 2947 flags: first game's style, table encrypted
    std::filesystem::path archive;
    LzoLevel level = LzoLevel::fast;
};

// The largest archive the game's packer would write; its offsets are read as signed on the way.
inline constexpr std::uint64_t kMaxArchiveSize = 0x7FFFFFFF;
// Longer names do not fit the game's path buffer once the mount folder is put in front.
inline constexpr std::size_t kMaxPackedNameLength = 400;

// Packs every file and folder below `folder` into one archive the game loads. Nothing is written
// unless every file can go in; the archive appears under its name only once it is complete.
int packFolder(const PackOptions& options, Reporter& report);

} // namespace kormalt::converter
