#include "payload/output_folder.hpp"

#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <atomic>
#include <random>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace kormalt::payload {

namespace {

constexpr std::string_view kRecordHeading = "kormalt build record 1";
// A record is a few lines per file; anything larger is no record of ours.
constexpr std::uint64_t kMaxRecordBytes = 1u << 20;

std::atomic<SwapFault> g_swapFault{SwapFault::None};

fs::path under(const fs::path& folder, std::string_view relative) {
    return folder / platform::pathFromUtf8(relative).make_preferred();
}

std::string relativeText(const fs::path& path, const fs::path& folder) {
    std::string text = platform::pathToUtf8(path.lexically_relative(folder));
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string randomHex() {
    std::random_device seed;
    const std::uint64_t value = (std::uint64_t{seed()} << 32) ^ seed();
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 60; shift >= 0; shift -= 4) {
        text.push_back(digits[(value >> shift) & 0xF]);
    }
    return text;
}

// A failed folder operation as a file error with the real cause, in both languages.
platform::FileError folderError(const fs::path& path, std::error_code ec, std::string_view english,
                                std::string_view russian, std::string_view russianTail = {}) {
    const platform::FileFault fault = platform::faultOfErrorCode(ec);
    const std::string where = platform::pathToUtf8(path);
    return platform::FileError(platform::FileOperation::Write, path, fault, ec.value(),
                               std::string(english) + " \"" + where + "\". " + ec.message(),
                               std::string(russian) + " \"" + where +
                                   "\": " + platform::faultTextRussian(fault, ec.value()) + "." +
                                   std::string(russianTail));
}

// The swap's renames, which tests can make fail.
void renameFolder(const fs::path& from, const fs::path& to, SwapFault fails, std::error_code& ec) {
    if (g_swapFault.load() == fails) {
        ec = std::make_error_code(std::errc::permission_denied);
        return;
    }
    fs::rename(from, to, ec);
}

} // namespace

// --- BuildRecord ---------------------------------------------------------------------------------

BuildRecord BuildRecord::load(const fs::path& base) {
    BuildRecord record;
    std::string text;
    try {
        text = platform::readFileBytes(base / std::string(kBuildRecordName), kMaxRecordBytes);
    } catch (const platform::Error&) {
        return record;
    }
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kRecordHeading) {
                return record;
            }
            first = false;
            continue;
        }
        // "<64 hex digits> <path>"
        if (line.size() > 65 && line[64] == ' ' &&
            std::all_of(line.begin(), line.begin() + 64,
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
            record.add(std::string(line.substr(65)), std::string(line.substr(0, 64)));
        }
    }
    return record;
}

void BuildRecord::save(const fs::path& base) const {
    std::string text(kRecordHeading);
    text += '\n';
    for (const auto& [relative, sha256] : m_entries) {
        text += sha256 + ' ' + relative + '\n';
    }
    platform::writeFileWhole(base / std::string(kBuildRecordName), text);
}

void BuildRecord::add(std::string relative, std::string sha256) {
    m_entries.emplace(std::move(relative), text::lowerAscii(std::move(sha256)));
}

void BuildRecord::forget(std::string_view relative) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it = it->first == relative ? m_entries.erase(it) : std::next(it);
    }
}

void BuildRecord::addAll(const BuildRecord& other) {
    m_entries.insert(other.m_entries.begin(), other.m_entries.end());
}

bool BuildRecord::lists(std::string_view relative, std::string_view sha256) const {
    return m_entries.count({std::string(relative), text::lowerAscii(std::string(sha256))}) > 0;
}

// --- OwnedFiles ----------------------------------------------------------------------------------

OwnedFiles::OwnedFiles(const BuildRecord& record) {
    for (const auto& [relative, sha256] : record.entries()) {
        m_files[relative].insert(sha256);
        addParents(relative);
    }
}

OwnedFiles::OwnedFiles(const CarriedLookup& lookup, const BuildRecord& record)
    : OwnedFiles(record) {
    auto addCarried = [&](std::string_view relative, std::string_view resource) {
        std::set<std::string>& hashes = m_files[std::string(relative)];
        if (const CarriedFile* file = lookup("DATA", resource)) {
            hashes.insert(platform::sha256Hex(
                std::string_view(reinterpret_cast<const char*>(file->data), file->size)));
        }
        addParents(relative);
    };
    for (const EditionInfo& info : kEditions) {
        for (const PayloadFile& file : info.payloadFiles) {
            addCarried(file.relativePath, file.resource);
            // Earlier versions put the layout straight into the configuration folder.
            const std::string_view layout = file.relativePath.substr(file.relativePath.rfind('/'));
            if (info.formerLayoutPath.size() >= layout.size() &&
                info.formerLayoutPath.substr(info.formerLayoutPath.size() - layout.size()) ==
                    layout) {
                addCarried(info.formerLayoutPath, file.resource);
            }
        }
        for (std::string_view folder : info.payloadFolders) {
            addFolder(folder);
        }
    }
}

void OwnedFiles::addFolder(std::string_view relative) {
    std::string path(relative);
    m_folders.insert(path);
    addParents(path);
}

void OwnedFiles::addParents(std::string_view relative) {
    std::string path(relative);
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos; slash = path.rfind('/')) {
        path.resize(slash);
        m_folders.insert(path);
    }
}

const std::set<std::string>* OwnedFiles::hashesFor(const std::string& relative) const {
    auto it = m_files.find(relative);
    return it == m_files.end() ? nullptr : &it->second;
}

std::optional<std::string> OwnedFiles::spelling(const fs::path& folder, const std::string& relative,
                                                bool isFolder) const {
    auto known = [&](const std::string& name) {
        return isFolder ? m_folders.count(name) > 0 : m_files.count(name) > 0;
    };
    if (known(relative)) {
        return relative;
    }
    // Another spelling of a name of ours counts only where the file system takes both for the
    // same name; where it tells case apart, "Spawn_List.LTX" is some other file.
    const std::string folded = platform::fileNameKey(relative);
    auto check = [&](const std::string& name) -> std::optional<std::string> {
        std::error_code ec;
        if (platform::fileNameKey(name) == folded &&
            fs::equivalent(under(folder, relative), under(folder, name), ec) && !ec) {
            return name;
        }
        return std::nullopt;
    };
    if (isFolder) {
        for (const std::string& name : m_folders) {
            if (auto found = check(name)) {
                return found;
            }
        }
    } else {
        for (const auto& [name, hashes] : m_files) {
            if (auto found = check(name)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// --- The output folder ---------------------------------------------------------------------------

namespace {

// What an entry of the output folder is: a folder of ours, a file of ours (under a name of ours,
// with bytes of ours), or anything else.
enum class Proof { Folder, File, None };

Proof prove(const fs::path& folder, const fs::path& path, const fs::file_status& status,
            const OwnedFiles& owned, std::string* sha256 = nullptr) {
    const std::string relative = relativeText(path, folder);
    if (fs::is_directory(status)) {
        return owned.spelling(folder, relative, true) ? Proof::Folder : Proof::None;
    }
    if (!fs::is_regular_file(status)) {
        return Proof::None;
    }
    const std::optional<std::string> name = owned.spelling(folder, relative, false);
    const std::set<std::string>* hashes = name ? owned.hashesFor(*name) : nullptr;
    if (!hashes || hashes->empty()) {
        return Proof::None;
    }
    std::error_code ec;
    if (fs::file_size(path, ec) > platform::kConfigFileSizeLimit || ec) {
        return Proof::None;
    }
    std::string hash;
    try {
        hash = platform::fileSha256Hex(path);
    } catch (const platform::Error&) {
        return Proof::None;
    }
    if (!hashes->count(hash)) {
        return Proof::None;
    }
    if (sha256) {
        *sha256 = hash;
    }
    return Proof::File;
}

} // namespace

std::optional<fs::path> foreignEntry(const fs::path& outputFolder, const OwnedFiles& owned) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(outputFolder, ec);
    if (!fs::exists(status)) {
        return std::nullopt;
    }
    if (!fs::is_directory(status)) {
        return outputFolder;
    }
    fs::recursive_directory_iterator it(outputFolder, fs::directory_options::none, ec);
    if (ec) {
        return outputFolder;
    }
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            return outputFolder;
        }
        const fs::path relative = it->path().lexically_relative(outputFolder);
        const fs::file_status entry = it->symlink_status(ec);
        if (ec || prove(outputFolder, it->path(), entry, owned) == Proof::None) {
            return relative;
        }
    }
    if (ec) {
        return outputFolder;
    }
    return std::nullopt;
}

bool removeOutputFolder(const fs::path& folder, const OwnedFiles& owned) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        return !fs::exists(fs::symlink_status(folder, ec));
    }
    std::vector<std::pair<fs::path, fs::file_status>> entries;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        entries.emplace_back(it->path(), it->symlink_status(ec));
    }
    // Listed parents first, so backwards every folder comes after what it holds.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        std::string sha256;
        switch (prove(folder, entry->first, entry->second, owned, &sha256)) {
        case Proof::File:
            platform::removeFileWithHash(entry->first, sha256);
            break;
        case Proof::Folder:
            fs::remove(entry->first, ec); // only when empty
            break;
        case Proof::None:
            break;
        }
    }
    fs::remove(folder, ec);
    return !fs::exists(fs::symlink_status(folder, ec));
}

void createOutputBase(const fs::path& base) {
    std::error_code ec;
    fs::create_directories(base, ec);
    if (!ec && !fs::is_directory(base, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        throw folderError(base, ec, "Cannot create folder", "Не удалось создать папку");
    }
}

void setSwapFaultForTests(SwapFault fault) {
    g_swapFault.store(fault);
}

// --- StagedOutput --------------------------------------------------------------------------------

StagedOutput::StagedOutput(fs::path base) : m_base(std::move(base)) {
    m_folder = m_base / (".kormalt-new-" + randomHex());
    std::error_code ec;
    fs::create_directories(m_base, ec);
    if (!fs::create_directory(m_folder, ec) || ec) {
        throw folderError(m_folder, ec ? ec : std::make_error_code(std::errc::file_exists),
                          "Cannot create folder", "Не удалось создать папку");
    }
}

StagedOutput::~StagedOutput() {
    if (m_committed) {
        return;
    }
    try {
        OwnedFiles written(m_record);
        for (const std::string& folder : m_folders) {
            written.addFolder(folder);
        }
        removeOutputFolder(m_folder, written);
    } catch (...) {
        // What cannot be proven ours stays in the staging folder.
    }
}

void StagedOutput::makeFolder(std::string_view relative) {
    m_folders.emplace_back(relative);
    platform::createFolders(under(m_folder, relative));
}

void StagedOutput::write(std::string_view relative, std::string_view bytes) {
    const fs::path target = under(m_folder, relative);
    try {
        platform::createFolders(target.parent_path());
        const platform::WrittenFile file = platform::writeFileWhole(target, bytes);
        m_record.add(std::string(relative), file.sha256);
    } catch (const platform::FileError& error) {
        // The person knows the output folder, not the staging folder beside it.
        const fs::path meant = under(m_base / "gamedata", relative);
        auto retell = [&](std::string text) {
            const std::string from = platform::pathToUtf8(target);
            const std::string to = platform::pathToUtf8(meant);
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
            }
            return text;
        };
        throw platform::FileError(error.operation(), meant, error.fault(), error.systemCode(),
                                  retell(error.what()), retell(error.russianText()));
    }
}

std::optional<fs::path> StagedOutput::commit(const OwnedFiles& oldOwned,
                                             const BuildRecord& oldRecord) {
    const fs::path output = m_base / "gamedata";
    // Whatever moment a crash picks, the record proves every file then under the output name.
    BuildRecord both = oldRecord;
    both.addAll(m_record);
    both.save(m_base);

    std::error_code ec;
    std::optional<fs::path> old;
    if (fs::exists(fs::symlink_status(output, ec))) {
        old = m_base / (".kormalt-old-" + randomHex());
        renameFolder(output, *old, SwapFault::MoveOldAway, ec);
        if (ec) {
            throw folderError(output, ec, "Cannot replace folder", "Не удалось заменить папку",
                              " Старая папка вывода осталась как была.");
        }
    }
    renameFolder(m_folder, output, SwapFault::MoveNewIn, ec);
    if (ec) {
        std::error_code back;
        if (old) {
            fs::rename(*old, output, back);
        }
        throw folderError(output, ec, "Cannot replace folder", "Не удалось заменить папку",
                          back ? " Старая папка вывода лежит в \"" + platform::pathToUtf8(*old) +
                                     "\"."
                               : std::string(" Старая папка вывода осталась как была."));
    }
    m_committed = true;
    try {
        m_record.save(m_base);
    } catch (const platform::Error&) {
        // The record of both still proves the new files.
    }
    if (old && !removeOutputFolder(*old, oldOwned)) {
        return old;
    }
    return std::nullopt;
}

} // namespace kormalt::payload
