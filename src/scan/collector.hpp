#pragma once

// The LTX section collector: turns one game configuration file, and every file it pulls in
// through include lines (five levels deep), into a filtered, sorted list of section names.

#include "core/user_port.hpp"
#include "scan/scan_cache.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kormalt::scan {

using StringList = std::vector<std::string>;

// Guards against include trees that fan out without end (a file that includes itself hundreds
// of times reaches billions of files by the fifth level, and one long section name in it is
// multiplied as often). Real configuration trees stay far below every figure; going past one
// stops the collection with a kormalt::platform::Error.
struct CollectLimits {
    std::size_t maxFiles = 200'000;       // files reached on the five include levels together
    std::size_t maxNames = 2'000'000;     // section names gathered before filtering
    std::size_t maxNameBytes = 64u << 20; // the sizes of those names together
    std::size_t maxIncludes = 4'000'000;  // include lines followed on the five levels together
};

// Collects, filters and sorts the section names of `path` and of everything it includes, reading
// each file through `cache` (see ScanCache). A name is kept when it contains every include mask
// and none of the exclude masks (an empty mask is found nowhere); `monstersOnly` keeps only the
// names of monster variants. A missing top file gives "Не найден файл <path>" through `user` and
// an empty list; a folder, pipe or device at the path of the top file or of an include is no file
// (see ScanCache::load), and its note goes to `user` as a note. An include name that is absolute,
// or whose ".." parts lead out of the cache's boundary folder, stops the collection with a
// kormalt::platform::Error naming its file and line before anything is looked up under it.
StringList collectSections(const std::filesystem::path& path, const StringList& includeMasks,
                           const StringList& excludeMasks, bool monstersOnly, UserPort& user,
                           ScanCache& cache, const CollectLimits& limits = {});

} // namespace kormalt::scan
