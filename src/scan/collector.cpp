#include "scan/collector.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace kormalt::scan {

namespace {

// An empty search string is found nowhere.
bool contains(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
}

ParsedFile readAlone(const fs::path& path) {
    if (!platform::fileExists(path)) {
        return {};
    }
    return parseLtx(platform::decodeText(platform::readFileBytes(path)));
}

[[noreturn]] void tooManyFiles(const fs::path& path, std::size_t limit) {
    throw platform::Error("Слишком много включаемых файлов в \"" + platform::pathToUtf8(path) +
                          "\": больше " + std::to_string(limit) +
                          " на пяти уровнях #include. Похоже, файлы включают друг друга по кругу.");
}

[[noreturn]] void tooManyNames(const fs::path& path, std::size_t limit) {
    throw platform::Error("Слишком много имён секций в \"" + platform::pathToUtf8(path) +
                          "\" и включаемых файлах: больше " + std::to_string(limit) +
                          ". Похоже, файлы включают друг друга по кругу.");
}

} // namespace

StringList incl(const fs::path& path) {
    return readAlone(path).includes;
}

StringList inpt(const fs::path& path) {
    return readAlone(path).sections;
}

StringList FuncAll(const fs::path& path, const StringList& mask, const StringList& maskno, bool mob,
                   UserPort& user) {
    ScanCache cache;
    return FuncAll(path, mask, maskno, mob, user, cache);
}

StringList FuncAll(const fs::path& path, const StringList& mask, const StringList& maskno, bool mob,
                   UserPort& user, ScanCache& cache, const CollectLimits& limits) {
    const ParsedFile* top = cache.load(path);
    if (!top) {
        user.showMessage("Не найден файл " + platform::pathToUtf8(path));
        return {};
    }
    // Every include name is resolved against the top file's folder, at every level.
    const fs::path folder = path.parent_path();
    std::unordered_map<std::string, const ParsedFile*> resolved;
    auto target = [&](const std::string& name) {
        auto [it, inserted] = resolved.try_emplace(name, nullptr);
        if (inserted) {
            it->second = cache.load(cache.resolve(folder, name));
        }
        return it->second;
    };

    // The file list holds the files reached on levels 1 to 5, in level order. A name whose file
    // does not exist contributes nothing, so it is left out right away.
    std::vector<const ParsedFile*> files;
    std::size_t levelStart = 0;
    for (const auto& name : top->includes) {
        if (const ParsedFile* file = target(name)) {
            files.push_back(file);
        }
    }
    if (files.size() > limits.maxFiles) {
        tooManyFiles(path, limits.maxFiles);
    }
    for (int level = 2; level <= 5; ++level) {
        std::size_t levelEnd = files.size();
        for (std::size_t i = levelEnd; i > levelStart; --i) {
            for (const auto& name : files[i - 1]->includes) {
                if (const ParsedFile* file = target(name)) {
                    if (files.size() >= limits.maxFiles) {
                        tooManyFiles(path, limits.maxFiles);
                    }
                    files.push_back(file);
                }
            }
        }
        levelStart = levelEnd;
    }

    std::size_t total = top->sections.size();
    for (const ParsedFile* file : files) {
        total += file->sections.size();
        if (total > limits.maxNames) {
            tooManyNames(path, limits.maxNames);
        }
    }

    // Filtering before copying keeps the work proportional to what survives.
    auto keep = [&](const std::string& name) {
        for (const auto& m : mask) {
            if (!contains(name, m)) {
                return false;
            }
        }
        for (const auto& m : maskno) {
            if (contains(name, m)) {
                return false;
            }
        }
        if (mob) {
            if (!contains(name, "weak") && !contains(name, "strong") && !contains(name, "normal")) {
                return false;
            }
            if (contains(name, "sect") || contains(name, "params") ||
                contains(name, "immunities")) {
                return false;
            }
        }
        return true;
    };
    StringList collection;
    auto gather = [&](const ParsedFile& file) {
        for (const auto& name : file.sections) {
            if (keep(name)) {
                collection.push_back(name);
            }
        }
    };
    for (std::size_t i = files.size(); i > 0; --i) {
        gather(*files[i - 1]);
    }
    gather(*top);

    platform::sortNoCase(collection);
    return collection;
}

} // namespace kormalt::scan
