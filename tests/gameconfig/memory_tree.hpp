#pragma once

// A tree of game files held in memory, for fixtures written in the tests: paths as the tests
// spell them, found without regard to case as the folder tree finds them.

#include "gamefiles/file_source.hpp"
#include "gamefiles/folder_tree.hpp"

#include <map>
#include <string>

namespace kormalt::testing {

class MemoryTree : public gamefiles::FileSource {
public:
    MemoryTree() = default;
    explicit MemoryTree(std::map<std::string, std::string> files) {
        for (auto& [path, text] : files) {
            add(path, text);
        }
    }

    // Lines joined with CR LF, the game's own line ends.
    void add(const std::string& path, const std::string& text) {
        m_files[gamefiles::foldPath(path)] = {path, text};
    }

    std::optional<gamefiles::Entry> find(std::string_view path) const override {
        auto it = m_files.find(gamefiles::foldPath(path));
        if (it == m_files.end()) {
            return std::nullopt;
        }
        return gamefiles::Entry{it->second.first, gamefiles::EntryKind::File,
                                it->second.second.size()};
    }
    std::vector<gamefiles::Entry> filesUnder(std::string_view folder) const override {
        std::string prefix = gamefiles::foldPath(folder);
        if (!prefix.empty() && prefix.back() != '/') {
            prefix += '/';
        }
        std::vector<gamefiles::Entry> found;
        for (const auto& [key, file] : m_files) {
            if (key.compare(0, prefix.size(), prefix) == 0) {
                found.push_back({file.first, gamefiles::EntryKind::File, file.second.size()});
            }
        }
        return found;
    }
    gamefiles::ReadOutcome read(std::string_view path, std::uint64_t maxBytes) const override {
        ++reads;
        gamefiles::ReadOutcome out;
        auto it = m_files.find(gamefiles::foldPath(path));
        if (it == m_files.end()) {
            out.fault = gamefiles::ReadFault::Missing;
        } else if (it->second.second.size() > maxBytes) {
            out.fault = gamefiles::ReadFault::TooLarge;
        } else {
            out.bytes = it->second.second;
        }
        return out;
    }
    std::string describe(std::string_view path) const override { return std::string(path); }

    mutable std::size_t reads = 0;

private:
    std::map<std::string, std::pair<std::string, std::string>> m_files;
};

// Lines with the game's CR LF after each.
inline std::string ltx(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace kormalt::testing
