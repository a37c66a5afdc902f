/*
 * Lists an unpacked folder once, in the constructor, into m_entries and an index keyed by each
 * entry's folded relative path. find, filesUnder, read and describe then answer from that index
 * alone, after lookupKey folds the caller's path the same way. readLooseFile turns the platform
 * layer's file errors into ReadFault values and keeps the system's Russian text as the detail.
 */
#include "gamefiles/folder_tree.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace kormalt::gamefiles {

// The function works on bytes. ASCII capitals and '\' are changed in place. A two-byte Cyrillic
// letter led by 0xD0 or 0xD1 is decoded, shifted and re-encoded into the same two bytes, so the
// length never changes. For Ё (D0 81, U+0401) cp becomes 0x451 and is written back as D1 91; for А
// (D0 90, U+0410) cp becomes 0x430, written as D0 B0.
std::string foldPath(std::string_view path) {
    std::string out(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + 32);
        } else if (b == '\\') {
            out[i] = '/';
        } else if ((b == 0xD0 || b == 0xD1) && i + 1 < out.size()) {
            // Cyrillic U+0400..U+042F: Ѐ..Џ to ѐ..џ, А..Я to а..я.
            char32_t cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3F);
            if (cp >= 0x0400 && cp <= 0x040F) {
                cp += 0x50;
            } else if (cp >= 0x0410 && cp <= 0x042F) {
                cp += 0x20;
            }
            out[i] = static_cast<char>(0xC0 | (cp >> 6));
            out[i + 1] = static_cast<char>(0x80 | (cp & 0x3F));
            // Skips the continuation byte that was just rewritten.
            ++i;
        }
    }
    return out;
}

namespace {

// The folded form of a path as callers give it: separators of either kind, empty parts dropped.
std::string lookupKey(std::string_view path) {
    std::string folded = foldPath(path);
    std::string key;
    key.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // Drops a leading separator and repeated ones; trailing ones are removed below.
        // "/configs//system.ltx/" gives "configs/system.ltx".
        if (folded[i] == '/' && (key.empty() || key.back() == '/')) {
            continue;
        }
        key += folded[i];
    }
    while (!key.empty() && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

} // namespace

ReadOutcome readLooseFile(const fs::path& file, std::uint64_t maxBytes) {
    ReadOutcome outcome;
    try {
        outcome.bytes = platform::readFileBytes(file, maxBytes);
    } catch (const platform::FileError& error) {
        switch (error.fault()) {
        case platform::FileFault::NotFound:
            outcome.fault = ReadFault::Missing;
            break;
        case platform::FileFault::TooLarge:
            outcome.fault = ReadFault::TooLarge;
            break;
        case platform::FileFault::IsAFolder:
        case platform::FileFault::IsAPipe:
        case platform::FileFault::IsADevice:
        case platform::FileFault::IsASocket:
            outcome.fault = ReadFault::NotAFile;
            break;
        // Every other platform fault counts as Unreadable; the detail text is kept for each fault.
        default:
            outcome.fault = ReadFault::Unreadable;
            break;
        }
        outcome.detail = error.russianText();
    }
    return outcome;
}

FolderTree::FolderTree(fs::path root) : m_root(std::move(root)) {
    list(m_root);
}

FolderTree::FolderTree(fs::path root, std::string_view folder) : m_root(std::move(root)) {
    const std::string wanted = foldPath(folder);
    std::error_code ec;
    // Only the root's own names are compared. An error on opening or stepping through the root
    // ends the loop and leaves the tree empty.
    for (fs::directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (foldPath(platform::pathToUtf8(it->path().filename())) == wanted &&
            fs::is_directory(it->symlink_status(statusError)) && !statusError) {
            list(it->path()); // every spelling, as the whole tree's listing would have it
        }
    }
}

void FolderTree::list(const fs::path& start) {
    std::error_code ec;
    // With directory_options::none the iterator does not descend into folders reached through a
    // symbolic link.
    fs::recursive_directory_iterator it(start, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        // An entry whose status cannot be read is left out of the tree entirely.
        if (statusError) {
            continue;
        }
        Entry entry;
        // Paths are made relative to m_root even when the listing starts at a subfolder, so the
        // keys match those of a whole-tree listing.
        entry.path = platform::pathToUtf8(it->path().lexically_relative(m_root));
        std::replace(entry.path.begin(), entry.path.end(), '\\', '/');
        // A folder is listed too, as something that is no file: an include that names one is
        // told apart from one that names nothing.
        entry.kind = fs::is_regular_file(status) ? EntryKind::File : EntryKind::Other;
        if (entry.kind == EntryKind::File) {
            std::error_code sizeError;
            entry.size = it->file_size(sizeError);
            ++m_fileCount;
        }
        // Two names that differ only in case (possible on a case-telling file system): the first
        // one listed wins, as no rule can say which one Windows would have kept.
        if (m_index.try_emplace(foldPath(entry.path), m_entries.size()).second) {
            m_entries.push_back(std::move(entry));
        }
    }
}

std::optional<Entry> FolderTree::find(std::string_view path) const {
    auto it = m_index.find(lookupKey(path));
    if (it == m_index.end()) {
        return std::nullopt;
    }
    return m_entries[it->second];
}

std::vector<Entry> FolderTree::filesUnder(std::string_view folder) const {
    std::string prefix = lookupKey(folder);
    // The added '/' keeps the folder "config" from matching "configs/..."; an empty folder leaves
    // the prefix empty, and that matches every file.
    if (!prefix.empty()) {
        prefix += '/';
    }
    std::vector<Entry> found;
    // Iteration follows the unordered map, which is why the order is not fixed.
    for (const auto& [key, index] : m_index) {
        if (m_entries[index].kind == EntryKind::File &&
            key.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(m_entries[index]);
        }
    }
    return found;
}

ReadOutcome FolderTree::read(std::string_view path, std::uint64_t maxBytes) const {
    ReadOutcome outcome;
    auto it = m_index.find(lookupKey(path));
    if (it == m_index.end()) {
        outcome.fault = ReadFault::Missing;
        return outcome;
    }
    const Entry& entry = m_entries[it->second];
    if (entry.kind != EntryKind::File) {
        outcome.fault = ReadFault::NotAFile;
        return outcome;
    }
    // The read goes through the stored spelling, so a case-sensitive file system opens the name
    // that was actually listed.
    return readLooseFile(m_root / platform::pathFromUtf8(entry.path), maxBytes);
}

std::string FolderTree::describe(std::string_view path) const {
    auto it = m_index.find(lookupKey(path));
    const fs::path relative = platform::pathFromUtf8(
        it == m_index.end() ? std::string(path) : m_entries[it->second].path);
    return platform::pathToUtf8((m_root / relative).make_preferred());
}

} // namespace kormalt::gamefiles
