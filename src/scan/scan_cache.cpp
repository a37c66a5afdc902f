#include "scan/scan_cache.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace kormalt::scan {

namespace {

// Skips `units` UTF-16 code units of UTF-8 text, the way a character count works on the
// system's native strings.
std::string_view dropUnits(std::string_view s, std::size_t units) {
    std::size_t i = 0;
    while (units > 0 && i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = b < 0xC0 ? 1 : (b < 0xE0 ? 2 : (b < 0xF0 ? 3 : 4));
        std::size_t width = length == 4 ? 2 : 1;
        units = units > width ? units - width : 0;
        i += std::min(length, s.size() - i);
    }
    return s.substr(i);
}

std::string includeName(std::string_view line) {
    // The cut counts from the start of the line whatever stands before "#include".
    std::string_view rest = dropUnits(line, 10);
    std::size_t ext = rest.find(".ltx");
    if (ext != std::string_view::npos) {
        rest = rest.substr(0, ext + 4);
    }
    // Without ".ltx" the whole rest is kept: such a line names no file the game would read, and
    // a name that matches no file contributes nothing.
    std::string name;
    name.reserve(rest.size());
    for (char c : rest) {
        if (c != '"') {
            name.push_back(c);
        }
    }
    return name;
}

// Only called for lines that hold "[" or "]".
bool sectionName(std::string_view line, std::string& out) {
    std::size_t close = line.find(']');
    std::string_view head = close == std::string_view::npos ? line : line.substr(0, close);
    // Dropping every "[" before cutting at the first "]" is the same as cutting first: removing
    // "[" moves no "]".
    if (head.find(';') != std::string_view::npos) {
        return false;
    }
    out.clear();
    out.reserve(head.size());
    for (char c : head) {
        if (c != '[') {
            out.push_back(c);
        }
    }
    return true;
}

} // namespace

ParsedFile parseLtx(std::string_view text) {
    // The text ends at its first NUL character, as the system's line loader reads it.
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    ParsedFile parsed;
    std::string name;
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    while (pos < size) {
        ++lineNumber;
        // One pass over the line finds its end and tells whether it can hold an include or a
        // section at all; most lines of a game file are keys and hold neither.
        bool hash = false;
        bool bracket = false;
        std::size_t end = pos;
        for (; end < size; ++end) {
            const char c = data[end];
            if (c == '\n' || c == '\r') {
                break;
            }
            hash |= c == '#';
            bracket |= c == '[' || c == ']';
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < size && data[pos] == '\r') {
            ++pos;
        }
        if (pos < size && data[pos] == '\n') {
            ++pos;
        }
        if (hash && line.find("#include") != std::string_view::npos) {
            parsed.includes.push_back(includeName(line));
            parsed.includeLines.push_back(lineNumber);
        }
        if (bracket && sectionName(line, name)) {
            parsed.sectionBytes += name.size();
            parsed.sections.push_back(name);
        }
    }
    std::reverse(parsed.includes.begin(), parsed.includes.end());
    std::reverse(parsed.includeLines.begin(), parsed.includeLines.end());
    return parsed;
}

namespace {

// The files on disk, with one case-blind finder for the cache's whole job.
class DiskFiles : public FileSource {
public:
    std::optional<std::string> read(const fs::path& path, std::uint64_t maxBytes) override {
        try {
            return platform::readFileBytes(path, maxBytes);
        } catch (const platform::FileError& error) {
            // Nothing there, or a file where a folder of the path should be: no file of that name.
            if (error.fault() == platform::FileFault::NotFound ||
                error.fault() == platform::FileFault::NotAFolder) {
                return std::nullopt;
            }
            throw;
        }
    }
    fs::path resolve(const fs::path& folder, std::string_view name) override {
        return m_finder.resolve(folder, name);
    }

private:
    platform::CaseBlindFinder m_finder;
};

// What stands at a file's path and is no file: a game reads nothing there.
bool isNoFile(platform::FileFault fault) {
    return fault == platform::FileFault::IsAFolder || fault == platform::FileFault::IsAPipe ||
           fault == platform::FileFault::IsADevice || fault == platform::FileFault::IsASocket;
}

} // namespace

ScanCache::ScanCache(fs::path boundary, FileSource* source)
    : m_boundary(std::move(boundary)), m_disk(source ? nullptr : std::make_unique<DiskFiles>()),
      m_source(source ? source : m_disk.get()) {}

ScanCache::~ScanCache() = default;

const ParsedFile* ScanCache::load(const fs::path& path) {
    auto [it, inserted] = m_files.try_emplace(platform::pathToUtf8(path));
    if (inserted) {
        std::optional<std::string> bytes;
        try {
            bytes = m_source->read(path, platform::kConfigFileSizeLimit);
        } catch (const platform::FileError& error) {
            if (!isNoFile(error.fault())) {
                m_files.erase(it);
                throw;
            }
            m_notes.push_back("Файл \"" + platform::pathToUtf8(fs::path(path).make_preferred()) +
                              "\" считается отсутствующим: " +
                              platform::faultTextRussian(error.fault(), 0) + ".");
        } catch (...) {
            m_files.erase(it);
            throw;
        }
        if (bytes) {
            ++m_filesRead;
            m_bytesRead += bytes->size();
            it->second = std::make_unique<ParsedFile>(parseLtx(platform::decodeText(*bytes)));
            it->second->path = path;
        }
    }
    return it->second.get();
}

std::vector<std::string> ScanCache::takeNotes() {
    return std::exchange(m_notes, {});
}

fs::path ScanCache::resolve(const fs::path& folder, std::string_view name) {
    return m_source->resolve(folder, name);
}

} // namespace kormalt::scan
