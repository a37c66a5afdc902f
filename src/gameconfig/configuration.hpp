#pragma once

// The game's configuration as the engine reads it: system.ltx in the configuration folder and
// everything it includes, with the reading rules of the edition (comments, quoted values across
// lines, includes relative to the including file, section names in small letters, bases copied,
// the last duplicate key winning), and on the CoP-engine mod platforms their two extra rules:
// includes by file-name pattern and DLTX mod files. What stops the game (a missing include or
// base, a repeated section, a header without ']', an include cycle) is recorded with its file and
// line, and reading goes on with what can be read.
//
// Only the keys the caller names are kept, resolved through the bases; everything else in the
// files is read past without being stored.

#include "core/edition.hpp"
#include "gamefiles/file_source.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kormalt::gameconfig {

// Which reading rules a tree was read with.
enum class Rules {
    Stock,       // the engine as the game ships it
    ModPlatform, // pattern includes and DLTX, because the tree uses them
};

enum class ProblemKind {
    MissingRoot,          // no system.ltx in the configuration folder
    MissingInclude,       // an include names no file
    IncludeCycle,         // a file includes itself, directly or through others
    UnreadableFile,       // a file is there but cannot be read (detail says why)
    HeaderWithoutBracket, // a line starts with '[' and has no ']'
    DuplicateSection,     // a section is defined a second time (name)
    MissingBase,          // a base that is not defined (name: section, other: base)
    BaseCycle,            // sections that inherit from each other in a loop (name)
    UnclosedQuote,        // a quoted value runs to the end of its file (name: key)
};

// Something in the configuration that would stop the game. `file` is the tree's path of the
// file, `line` counts from 1 (0: the file as a whole).
struct Problem {
    ProblemKind kind = ProblemKind::MissingInclude;
    std::string file;
    std::size_t line = 0;
    std::string name;
    std::string other;
};

// The sections defined in the quest-items or the unique-items file, or in files those include.
enum class FileGroup : std::uint8_t { None, QuestItems, UniqueItems };

struct ConfigFile {
    std::string path;         // as the tree stores it, relative to the tree's root
    bool multiplayer = false; // below the configuration folder's mp/
    FileGroup group = FileGroup::None;
    std::uint64_t size = 0;
};

struct ReadOptions {
    Edition edition = Edition::CoP;
    // The keys to keep, as written in the files (key names are case-sensitive).
    std::vector<std::string> keys{"class", "can_take", "description", "inv_name", "visual"};
    // A larger file is reported as unreadable and left out.
    std::uint64_t maxFileBytes = std::uint64_t{32} << 20;
    // Guards against trees that never end (files read, include depth).
    std::size_t maxFiles = 200'000;
    std::size_t maxDepth = 256;
};

class Configuration {
public:
    struct Section {
        std::string name;     // in small letters, the bytes of the files (Windows-1251)
        std::uint32_t file;   // index into files(): where the section is defined
        std::uint32_t line;   // of its header
        bool removed = false; // taken out by a DLTX "!![name]"
    };

    Rules rules() const { return m_rules; }
    // The configuration folder's name in the tree ("config" or "configs") and whether system.ltx
    // was found in it.
    const std::string& rootPath() const { return m_rootPath; }
    bool rootFound() const { return m_rootFound; }

    const std::vector<ConfigFile>& files() const { return m_files; }
    std::uint64_t bytesRead() const { return m_bytesRead; }
    const std::vector<Section>& sections() const { return m_sections; }
    const std::vector<Problem>& problems() const { return m_problems; }
    // DLTX overrides of sections that do not exist (the engine drops them and logs it).
    std::size_t droppedOverrides() const { return m_droppedOverrides; }
    // Mod files (mod_system_*.ltx) applied after system.ltx.
    const std::vector<std::string>& modFiles() const { return m_modFiles; }

    // The section of that name (small letters), also a removed one; nullptr when there is none.
    const Section* find(std::string_view name) const;
    // The resolved value of the key (by its index in ReadOptions::keys); nullopt when the
    // section has no such key. An empty value is an empty view.
    std::optional<std::string_view> value(const Section& section, std::size_t key) const;
    std::optional<std::string_view> value(std::string_view section, std::size_t key) const;

private:
    friend class Reader;

    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = kAbsent;
    };
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;

    Rules m_rules = Rules::Stock;
    std::string m_rootPath;
    bool m_rootFound = false;
    std::vector<ConfigFile> m_files;
    std::uint64_t m_bytesRead = 0;
    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::uint32_t> m_index;
    std::size_t m_keyCount = 0;
    std::vector<Slot> m_slots; // m_keyCount per section
    std::string m_values;      // the text of every kept value, one after the other
    std::vector<Problem> m_problems;
    std::size_t m_droppedOverrides = 0;
    std::vector<std::string> m_modFiles;
};

// The configuration folder of the edition inside a gamedata tree: "config" (SoC) or "configs".
std::string configFolder(Edition edition);

// True when the tree holds the edition's system.ltx.
bool hasRootFile(const gamefiles::FileSource& tree, Edition edition);

// Reads the whole configuration of the tree. Never throws for what is in the files: every problem
// is in problems(); a tree without system.ltx gives an empty configuration with MissingRoot.
Configuration readConfiguration(const gamefiles::FileSource& tree, const ReadOptions& options);

// A file-name pattern as the engine matches it: '*' any run of characters ('\' and '/' among them),
// '?' any one character, other characters without regard to ASCII case.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace kormalt::gameconfig
