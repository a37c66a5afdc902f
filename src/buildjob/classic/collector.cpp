#include "buildjob/classic/collector.hpp"

#include "platform/platform.hpp"
#include "text/path_parts.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace kormalt::classic {

namespace {

// An empty search string is found nowhere.
bool contains(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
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

[[noreturn]] void tooManyIncludes(const fs::path& path, std::size_t limit) {
    throw platform::Error("Слишком много строк #include в \"" + platform::pathToUtf8(path) +
                          "\" и включаемых файлах: больше " + std::to_string(limit) +
                          " на пяти уровнях. Похоже, файлы включают друг друга по кругу.");
}

[[noreturn]] void tooMuchNameText(const fs::path& path, std::size_t limit) {
    throw platform::Error("Слишком длинные имена секций в \"" + platform::pathToUtf8(path) +
                          "\" и включаемых файлах: вместе больше " + std::to_string(limit) +
                          " байт. Похоже, файлы включают друг друга по кругу.");
}

[[noreturn]] void includeOutside(const ParsedFile& file, std::size_t index,
                                 const fs::path& boundary) {
    throw platform::Error("Файл \"" + platform::pathToUtf8(fs::path(file.path).make_preferred()) +
                          "\", строка " + std::to_string(file.includeLines.at(index)) +
                          ": включаемый файл \"" + file.includes[index] + "\" лежит вне папки \"" +
                          platform::pathToUtf8(fs::path(boundary).make_preferred()) +
                          "\". Файлы вне выбранной папки не читаются, сборка остановлена.");
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Where include names are looked up: the boundary folder, and the top file's folder as the parts
// of its path below it.
struct IncludeBase {
    fs::path boundary;
    std::vector<std::string> topParts;
};

IncludeBase includeBase(const fs::path& topFolder, const fs::path& boundary) {
    if (!boundary.empty()) {
        const fs::path below = topFolder.lexically_relative(boundary);
        if (!below.empty() && *below.begin() != "..") {
            IncludeBase base{boundary, {}};
            for (const fs::path& part : below) {
                if (part != ".") {
                    base.topParts.push_back(platform::pathToUtf8(part));
                }
            }
            return base;
        }
    }
    return {topFolder, {}};
}

// An include name as a path below the boundary, with '/' between its parts: the game joins the
// name to the top file's folder as text, "." parts stay where they are and ".." parts go back
// one. nullopt for a name that starts at a root or a drive, or whose ".." parts lead out of the
// boundary.
std::optional<std::string> pathBelowBoundary(std::string_view name, const IncludeBase& base) {
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if ((!name.empty() && isSeparator(name.front())) || drive) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts(base.topParts.begin(), base.topParts.end());
    if (!text::addResolvedParts(parts, name)) {
        return std::nullopt;
    }
    return text::joinedParts(parts);
}

// The files reached from the top file `path` on include levels 1 to 5, in level order; a file
// reached several times is listed each time. A name whose file does not exist contributes
// nothing, so it is left out right away.
std::vector<const ParsedFile*> includedFiles(const ParsedFile& top, const fs::path& path,
                                             ScanCache& cache, const CollectLimits& limits) {
    // Every include name is resolved against the top file's folder, at every level.
    const IncludeBase base = includeBase(path.parent_path(), cache.boundary());
    std::unordered_map<std::string, const ParsedFile*> resolved;
    std::size_t includesFollowed = 0;
    auto target = [&](const ParsedFile& file, std::size_t index) {
        if (++includesFollowed > limits.maxIncludes) {
            tooManyIncludes(path, limits.maxIncludes);
        }
        const std::string& name = file.includes[index];
        auto [it, inserted] = resolved.try_emplace(name, nullptr);
        if (inserted) {
            const std::optional<std::string> below = pathBelowBoundary(name, base);
            if (!below) {
                includeOutside(file, index, base.boundary);
            }
            it->second =
                below->empty() ? nullptr : cache.load(cache.resolve(base.boundary, *below));
        }
        return it->second;
    };

    std::vector<const ParsedFile*> files;
    std::size_t levelStart = 0;
    for (std::size_t k = 0; k < top.includes.size(); ++k) {
        if (const ParsedFile* file = target(top, k)) {
            if (files.size() >= limits.maxFiles) {
                tooManyFiles(path, limits.maxFiles);
            }
            files.push_back(file);
        }
    }
    for (int level = 2; level <= 5; ++level) {
        std::size_t levelEnd = files.size();
        for (std::size_t i = levelEnd; i > levelStart; --i) {
            const ParsedFile& including = *files[i - 1];
            for (std::size_t k = 0; k < including.includes.size(); ++k) {
                if (const ParsedFile* file = target(including, k)) {
                    if (files.size() >= limits.maxFiles) {
                        tooManyFiles(path, limits.maxFiles);
                    }
                    files.push_back(file);
                }
            }
        }
        levelStart = levelEnd;
    }
    return files;
}

bool isMonsterVariant(std::string_view name) {
    return (contains(name, "weak") || contains(name, "strong") || contains(name, "normal")) &&
           !contains(name, "sect") && !contains(name, "params") && !contains(name, "immunities");
}

} // namespace

StringList collectSections(const fs::path& path, const StringList& includeMasks,
                           const StringList& excludeMasks, bool monstersOnly, UserPort& user,
                           ScanCache& cache, const CollectLimits& limits) {
    auto showNotes = [&] {
        for (const std::string& note : cache.takeNotes()) {
            user.showNote(note);
        }
    };
    const ParsedFile* top = cache.load(path);
    if (!top) {
        showNotes();
        user.showMessage("Не найден файл " + platform::pathToUtf8(path));
        return {};
    }
    const std::vector<const ParsedFile*> files = includedFiles(*top, path, cache, limits);
    showNotes();

    std::size_t total = top->sections.size();
    std::size_t bytes = top->sectionBytes;
    for (const ParsedFile* file : files) {
        total += file->sections.size();
        bytes += file->sectionBytes;
        if (total > limits.maxNames) {
            tooManyNames(path, limits.maxNames);
        }
        if (bytes > limits.maxNameBytes) {
            tooMuchNameText(path, limits.maxNameBytes);
        }
    }
    if (total > limits.maxNames) {
        tooManyNames(path, limits.maxNames);
    }
    if (bytes > limits.maxNameBytes) {
        tooMuchNameText(path, limits.maxNameBytes);
    }

    // Filtering before copying keeps the work proportional to what survives.
    auto keep = [&](const std::string& name) {
        return std::all_of(includeMasks.begin(), includeMasks.end(),
                           [&](const std::string& mask) { return contains(name, mask); }) &&
               std::none_of(excludeMasks.begin(), excludeMasks.end(),
                            [&](const std::string& mask) { return contains(name, mask); }) &&
               (!monstersOnly || isMonsterVariant(name));
    };
    StringList collection;
    auto gather = [&](const ParsedFile& file) {
        for (const auto& name : file.sections) {
            if (keep(name)) {
                collection.push_back(name);
            }
        }
    };
    // In the order the names have always been gathered: the last file reached first, the top file
    // last.
    for (std::size_t i = files.size(); i > 0; --i) {
        gather(*files[i - 1]);
    }
    gather(*top);

    platform::sortNoCase(collection);
    return collection;
}

} // namespace kormalt::classic
