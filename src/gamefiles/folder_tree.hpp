#pragma once

// An unpacked gamedata folder as a tree of game files: the files below one folder on disk, found
// by their paths relative to it without regard to case, as the game finds them on Windows.

#include "gamefiles/file_source.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace kormalt::gamefiles {

// Folds the ASCII and Cyrillic capitals of UTF-8 text to small letters and '\' to '/': the key
// under which the game finds a path.
std::string foldPath(std::string_view path);

// The bytes of the file of the system at `file`, at most `maxBytes`, as a tree of game files
// reads a loose file: what stops the read is the tree's fault, with the system's words as detail.
ReadOutcome readLooseFile(const std::filesystem::path& file, std::uint64_t maxBytes);

// Paths cross this class as UTF-8, relative to the root, with '/' or '\' between the parts. The
// folder is listed once, when the tree is made: files that appear later are not seen. Only regular
// files count as files; a folder, pipe, device, socket or symbolic link is an entry of kind Other,
// which cannot be read (a link could lead out of the chosen folder). Folders reached through a
// symbolic link are not entered.
class FolderTree : public FileSource {
public:
    explicit FolderTree(std::filesystem::path root);
    // Only the files below `folder` of the root (its name found without regard to case) are
    // listed, paths still relative to the root: a build that needs the configuration folder does
    // not walk a whole game folder or disk that was chosen by mistake.
    FolderTree(std::filesystem::path root, std::string_view folder);

    std::optional<Entry> find(std::string_view path) const override;
    std::vector<Entry> filesUnder(std::string_view folder) const override;
    ReadOutcome read(std::string_view path, std::uint64_t maxBytes) const override;
    std::string describe(std::string_view path) const override;

    const std::filesystem::path& root() const { return m_root; }
    // Regular files listed, for figures.
    std::size_t fileCount() const { return m_fileCount; }

private:
    void list(const std::filesystem::path& start);

    std::filesystem::path m_root;
    std::vector<Entry> m_entries;                         // in listing order
    std::unordered_map<std::string, std::size_t> m_index; // folded path -> entry
    std::size_t m_fileCount = 0;
};

} // namespace kormalt::gamefiles
