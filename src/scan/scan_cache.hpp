#pragma once

// What one build has read of the game's files. Steps of a build reach the same files many times
// (four steps read weapons.ltx and all it includes, and a file may be included at several levels);
// the cache reads and parses each file from disk once and hands out the same result every time,
// so the collector's results are those of reading the file anew each time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kormalt::scan {

using StringList = std::vector<std::string>;

// One LTX file as the collector sees it.
struct ParsedFile {
    std::filesystem::path path;            // where it was read; empty for text parsed on its own
    StringList includes;                   // include names, from the last line to the first
    std::vector<std::size_t> includeLines; // the line number (from 1) of each include name
    StringList sections;                   // section names, in file order
    std::size_t sectionBytes = 0;          // the sizes of all section names together
};

// Splits decoded text into the collector's two lists.
ParsedFile parseLtx(std::string_view text);

// Where the cache finds the game's files: the disk, or in tests and the fuzz target a tree held
// in memory.
class FileSource {
public:
    virtual ~FileSource() = default;
    // The bytes of the file at the path, at most `maxBytes` of them; nullopt when nothing is
    // there. Anything but a regular file there, a larger file, or a file that cannot be read
    // raises kormalt::platform::Error naming it.
    virtual std::optional<std::string> read(const std::filesystem::path& path,
                                            std::uint64_t maxBytes) = 0;
    // `folder` joined with a name whose parts are separated by '\' or '/', found as Windows
    // finds it (see platform::CaseBlindFinder).
    virtual std::filesystem::path resolve(const std::filesystem::path& folder,
                                          std::string_view name) = 0;
};

class ScanCache {
public:
    // `boundary`: the folder the game's files are read from (the chosen folder of a build); an
    // include name that leads out of it is refused. Empty: the folder of each top file. The
    // files come from the disk, or from `source` when one is given.
    explicit ScanCache(std::filesystem::path boundary = {}, FileSource* source = nullptr);
    ~ScanCache();

    // The parsed file at `path`, or nullptr when no file is there. A folder, named pipe, device
    // or socket at the path is no file either (it is never opened, so never waited on); the
    // cache keeps a note naming it for takeNotes. A file larger than
    // platform::kConfigFileSizeLimit, or a file that cannot be read, raises
    // kormalt::platform::Error.
    const ParsedFile* load(const std::filesystem::path& path);

    // The notes on paths that held something other than a file, each path once, since the last
    // call; for the person, in Russian.
    std::vector<std::string> takeNotes();

    // `folder` joined with an include name that may use '\' or '/' between its parts. On a file
    // system that tells case apart, a part that does not exist as written is matched to an entry
    // of its folder without regard to case, as Windows finds it.
    std::filesystem::path resolve(const std::filesystem::path& folder, std::string_view name);

    const std::filesystem::path& boundary() const { return m_boundary; }

    std::size_t filesRead() const { return m_filesRead; }
    std::size_t bytesRead() const { return m_bytesRead; }

private:
    std::filesystem::path m_boundary;
    std::unique_ptr<FileSource> m_disk; // the files on disk, unless a source was given
    FileSource* m_source;
    std::unordered_map<std::string, std::unique_ptr<ParsedFile>> m_files;
    std::vector<std::string> m_notes;
    std::size_t m_filesRead = 0;
    std::size_t m_bytesRead = 0;
};

} // namespace kormalt::scan
