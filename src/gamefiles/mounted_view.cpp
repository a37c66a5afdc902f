#include "gamefiles/mounted_view.hpp"

#include "converter/archive_reader.hpp"
#include "converter/body.hpp"
#include "converter/chunks.hpp"
#include "converter/names.hpp"
#include "gamefiles/folder_tree.hpp"
#include "gamefiles/fsgame.hpp"
#include "platform/platform.hpp"
#include "text/ascii.hpp"
#include "text/path_parts.hpp"
#include "text/unicode.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace kormalt::gamefiles {

namespace {

using converter::ArchiveContents;
using converter::Bytes;
using converter::TableEntry;

// fsgame.ltx is a page of text; anything far larger is not one.
constexpr std::uint64_t kMaxFsGameBytes = 1 << 20;
// The most notes one archive adds about its refused entries; the rest are counted.
constexpr std::size_t kNotesPerArchive = 20;
constexpr std::uint32_t kLoose = 0xFFFFFFFFu;

// Letter case as the game's names differ in it: ASCII and Cyrillic letters.
std::string foldKey(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(c == '\\' ? '/' : text::lowerAscii(static_cast<char>(c)));
            ++i;
            continue;
        }
        char32_t cp = text::nextUtf8(utf8, i);
        if (cp >= 0x410 && cp <= 0x42F) {
            cp += 0x20;
        } else if (cp == 0x401) {
            cp = 0x451;
        }
        text::appendUtf8(out, cp);
    }
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    while (!out.empty() && out.front() == '/') {
        out.erase(out.begin());
    }
    return out;
}

// The archive file, open for the life of the view. Reads from several threads take turns.
class ArchiveFile final : public converter::ByteSource {
public:
    bool open(const fs::path& path, std::string& error) {
        std::error_code ec;
        // A pipe or a device named like an archive would block the reader or never end.
        if (!fs::is_regular_file(path, ec)) {
            error = "это не обычный файл";
            return false;
        }
        m_size = fs::file_size(path, ec);
        if (ec) {
            error = platform::faultTextRussian(platform::faultOfErrorCode(ec), ec.value());
            return false;
        }
        m_in.open(path, std::ios::binary);
        if (!m_in) {
            error = "файл не открывается";
            return false;
        }
        return true;
    }
    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, void* destination, std::size_t length) const override {
        if (offset > m_size || length > m_size - offset) {
            return false;
        }
        std::lock_guard lock(m_mutex);
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(static_cast<char*>(destination), static_cast<std::streamsize>(length));
        return m_in.good() || (length == 0);
    }

private:
    mutable std::mutex m_mutex;
    mutable std::ifstream m_in;
    std::uint64_t m_size = 0;
};

struct Item {
    std::string path; // stored spelling, '/' between parts
    std::uint32_t archive = kLoose;
    std::uint32_t entry = 0;
    EntryKind kind = EntryKind::File;
    std::uint64_t size = 0;
};

// Where an archive's names land below gamedata, '/' between parts and ending in one; nullopt,
// with the reason, when they land outside it.
std::optional<std::string> mountFolderOf(const ArchiveContents& contents,
                                         const PlannedArchive& archive, const MountPlan& plan,
                                         const FsGame& aliases, std::string& reason) {
    const std::string& gamedata = plan.gamedataFolder;
    const auto below = [&](const std::string& folder) -> std::optional<std::string> {
        if (folder.compare(0, gamedata.size(), gamedata) == 0) {
            return folder.substr(gamedata.size());
        }
        return std::nullopt;
    };
    if (archive.afterLoose && !contents.hasHeader) {
        return std::string(); // SoC 1.0007's mods: at gamedata, whatever their name
    }
    if (!contents.hasHeader) {
        // SoC: at the archive's own name without its extension, beside it.
        std::string shown = text::lowerAscii(archive.shownName);
        const std::size_t dot = shown.rfind('.');
        const std::size_t slash = shown.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            shown.erase(dot);
        }
        if (auto folder = below(shown + "/")) {
            return folder;
        }
        reason =
            "архив без заголовка ложится по своему имени в \"" + shown + "/\", вне папки gamedata";
        return std::nullopt;
    }
    std::string point(contents.entryPoint);
    for (char& c : point) {
        c = c == '/' ? '\\' : c;
    }
    while (!point.empty() && (point.back() == ' ' || point.back() == '\t')) {
        point.pop_back();
    }
    if (point.empty() || text::equalsNoCaseAscii(point, "gamedata") ||
        text::equalsNoCaseAscii(point, "gamedata\\")) {
        return std::string();
    }
    if (point.front() != '$') {
        reason = "точка входа архива \"" + point + "\" не начинается с папки fsgame.ltx";
        return std::nullopt;
    }
    const std::size_t cut = point.find('\\');
    const std::string alias = point.substr(0, cut);
    const std::optional<std::string> base = aliases.folderOf(alias);
    if (!base) {
        reason = "точка входа архива \"" + point + "\" называет папку " + alias +
                 ", которой нет в fsgame.ltx";
        return std::nullopt;
    }
    std::string folder = *base;
    if (cut != std::string::npos) {
        // The parts are views into the text: it must outlive the loop.
        const std::string rest = point.substr(cut + 1);
        for (const std::string_view part : text::pathParts(rest)) {
            if (part == "..") {
                reason = "точка входа архива \"" + point + "\" выходит из папки игры";
                return std::nullopt;
            }
            if (!part.empty() && part != ".") {
                folder += text::lowerAscii(std::string(part)) + "/";
            }
        }
    }
    if (auto inside = below(folder)) {
        return inside;
    }
    reason = "точка входа архива \"" + point + "\" лежит вне папки gamedata";
    return std::nullopt;
}

// A compressed body can only be so much longer than what it decodes to: LZO1X's worst case for
// data that does not compress. A record that claims more would make a read take memory for
// nothing.
bool compressedSizePlausible(const TableEntry& e) {
    if (e.isStored()) {
        return true;
    }
    const std::uint64_t real = e.sizeReal;
    return e.sizeCompressed <= real + real / 16 + 64 + 3;
}

// An archive's file, opened, and its table as read, before anything of it is placed; `note` says
// why it is left out when `file` is empty. Reading touches nothing shared, so that the archives
// of a game are read side by side.
struct LoadedArchive {
    std::unique_ptr<ArchiveFile> file;
    ArchiveContents contents;
    std::string note;
    // With MountLimits::onlyFolders or foldersOnly: the first folders of the records the table's
    // reading left out as well, which MountedArchive::topFolders counts.
    std::vector<std::string> topFolders;
};

// The first folder below gamedata of an archive's record: from where the archive is mounted
// (`prefix`, '\\' between parts) or else from the name.
std::string_view topFolderOf(std::string_view prefix, std::string_view name) {
    const std::string_view path = prefix.empty() ? name : prefix;
    return path.substr(0, path.find_first_of("\\/"));
}

void noteTopFolder(std::vector<std::string>& tops, std::string_view top) {
    if (std::none_of(tops.begin(), tops.end(), [top](const std::string& known) {
            return text::equalsNoCaseAscii(known, top);
        })) {
        tops.push_back(text::lowerAscii(std::string(top)));
    }
}

// `only` lower-case; empty: every folder.
bool inFolders(const std::vector<std::string>& only, std::string_view top) {
    return only.empty() || std::any_of(only.begin(), only.end(), [top](const std::string& folder) {
               return text::equalsNoCaseAscii(folder, top);
           });
}

// What reading an archive's table needs to know of the view, shared by the reading threads.
struct TableReading {
    const MountPlan& plan;
    const FsGame& aliases;
    const MountLimits& limits;
    const std::vector<std::string>& only; // MountLimits::onlyFolders, lower-case
};

LoadedArchive loadArchive(const PlannedArchive& planned, const TableReading& reading) {
    const MountLimits& limits = reading.limits;
    LoadedArchive loaded;
    const std::string& shown = planned.shownName;
    auto file = std::make_unique<ArchiveFile>();
    std::string error;
    if (!file->open(planned.file, error)) {
        loaded.note = shown + ": не прочитан, " + error;
        return loaded;
    }
    // The table is read whole; a chunk far larger than any game's table is no table.
    std::vector<converter::Chunk> chunks;
    if (!converter::scanChunks(*file, chunks, error)) {
        loaded.note = shown + ": не прочитан, это не архив игры (" + error + ")";
        return loaded;
    }
    const auto table = converter::findChunk(chunks, converter::kTableChunk);
    if (table && table->size > limits.maxTableBytes / 64) {
        loaded.note = shown + ": не прочитан, таблица файлов больше, чем бывает у архивов игры";
        return loaded;
    }
    try {
        if (!converter::readArchiveHeader(*file, chunks, loaded.contents, error)) {
            loaded.note = shown + ": не прочитан, " + error;
            return loaded;
        }
        // A view of a few folders keeps only their records (a game's table holds tens of
        // thousands of textures and sounds besides), a view of the folders alone none. The
        // records left out still name their folder.
        converter::RecordFilter keep;
        std::string prefix;
        if (!reading.only.empty() || limits.foldersOnly) {
            std::string reason;
            const std::optional<std::string> folder =
                mountFolderOf(loaded.contents, planned, reading.plan, reading.aliases, reason);
            // An archive that lands outside gamedata is left out whole, with the reason, later.
            prefix = folder.value_or(std::string());
            std::replace(prefix.begin(), prefix.end(), '/', '\\');
            keep = [&, placed = folder.has_value()](std::string_view name) {
                if (!placed || converter::isFolderName(name)) {
                    return false;
                }
                const std::string_view top = topFolderOf(prefix, name);
                noteTopFolder(loaded.topFolders, top);
                return !limits.foldersOnly && inFolders(reading.only, top);
            };
        }
        if (!converter::readArchiveTable(*file, chunks, converter::FormatFlag::unknown,
                                         loaded.contents, error, keep)) {
            loaded.note = shown + ": не прочитан, " + error;
            loaded.topFolders.clear();
            return loaded;
        }
    } catch (const std::bad_alloc&) {
        loaded.contents = ArchiveContents();
        loaded.note = shown + ": не прочитан, не хватило памяти на его таблицу файлов";
        return loaded;
    }
    loaded.file = std::move(file);
    return loaded;
}

// Reads the archives' tables side by side, a few threads taking the next archive in turn; the
// results stand in the order of `archives`.
std::vector<LoadedArchive> loadArchives(const std::vector<const PlannedArchive*>& archives,
                                        const TableReading& reading) {
    std::vector<LoadedArchive> loaded(archives.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < archives.size(); i = next.fetch_add(1)) {
            try {
                loaded[i] = loadArchive(*archives[i], reading);
            } catch (const std::exception&) {
                // Out of memory for the note itself: the archive is named when it is placed.
                loaded[i] = LoadedArchive();
            }
        }
    };
    // A few threads: a game has a dozen archives, most tables take milliseconds, and a thread's
    // start costs about one.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({archives.size(), cores, 4}) - 1;
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < helpers && archives.size() > 1; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads read the same archives
        }
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    return loaded;
}

} // namespace

bool isArchiveFileName(std::string_view name) {
    const std::string lower = text::lowerAscii(std::string(name));
    if (lower == "thumbs.db") {
        return false; // Windows' picture cache, which the engine skips by name
    }
    const std::size_t dot = lower.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    const std::string_view ext = std::string_view(lower).substr(dot);
    return ext.substr(0, 3) == ".db" || ext.substr(0, 4) == ".xdb";
}

std::optional<fs::path> gameFolderAt(const fs::path& folder) {
    platform::CaseBlindFinder finder;
    for (const fs::path& candidate : {folder, folder.parent_path()}) {
        if (candidate.empty()) {
            continue;
        }
        if (platform::fileExists(finder.resolve(candidate, "fsgame.ltx"))) {
            return candidate;
        }
        if (folder.parent_path() == folder) {
            break;
        }
    }
    return std::nullopt;
}

MountPlan planMount(const fs::path& gameFolder) {
    MountPlan plan;
    plan.gameFolder = gameFolder;
    platform::CaseBlindFinder finder;
    const fs::path fsgamePath = finder.resolve(gameFolder, "fsgame.ltx");
    std::string text;
    try {
        text = platform::readFileBytes(fsgamePath, kMaxFsGameBytes);
    } catch (const platform::FileError& error) {
        throw MountError("В папке игры \"" + platform::pathToUtf8(gameFolder) +
                         "\" не читается fsgame.ltx: " + error.russianText());
    } catch (const platform::Error& error) {
        throw MountError("В папке игры \"" + platform::pathToUtf8(gameFolder) +
                         "\" не читается fsgame.ltx: " + error.what());
    }
    const FsGame fsgame = parseFsGame(text);
    plan.notes = fsgame.notes;
    plan.gamedataFolder = fsgame.gamedataFolder();
    plan.gamedata = finder.resolve(gameFolder, plan.gamedataFolder);
    for (const FsLine& line : fsgame.lines) {
        plan.aliases.emplace_back(line.alias, line.folder);
    }

    std::unordered_set<std::string> seen;
    const auto scan = [&](const FsLine& line, bool afterLoose) {
        // Breadth by folder, each folder's names in byte order as the engine sorts them.
        std::vector<std::pair<fs::path, std::string>> folders{
            {finder.resolve(gameFolder, line.folder), line.folder}};
        for (std::size_t f = 0; f < folders.size(); ++f) {
            const auto [folder, shown] = folders[f];
            std::vector<std::pair<std::string, fs::directory_entry>> names;
            std::error_code ec;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                names.emplace_back(platform::pathToUtf8(it->path().filename()), *it);
            }
            std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
                return std::lexicographical_compare(
                    a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                    [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
            });
            std::vector<std::pair<fs::path, std::string>> below;
            for (const auto& [name, entry] : names) {
                std::error_code e2;
                if (entry.is_directory(e2)) {
                    const std::string lower = text::lowerAscii(name);
                    if (line.recurse && !entry.is_symlink(e2) && lower != "mp") {
                        below.emplace_back(entry.path(), shown + name + "/");
                    }
                    continue;
                }
                if (!isArchiveFileName(name)) {
                    continue;
                }
                const std::string key = foldKey(shown + name);
                if (!seen.insert(key).second) {
                    continue;
                }
                plan.archives.push_back(PlannedArchive{entry.path(), shown + name, afterLoose});
            }
            folders.insert(folders.end(), below.begin(), below.end());
        }
    };

    const std::string& gamedata = plan.gamedataFolder;
    for (const FsLine& line : fsgame.lines) {
        const std::string& folder = line.folder;
        const bool multiplayer =
            line.alias == "$game_arch_mp$" || folder == "mp/" ||
            (folder.size() >= 4 && folder.compare(folder.size() - 4, 4, "/mp/") == 0);
        // The loose files' folders are listed whole after the archives; the save and settings
        // folders hold no archives of the game.
        const bool loose = folder.compare(0, gamedata.size(), gamedata) == 0;
        const bool userData = line.alias.find("app_data") != std::string::npos ||
                              line.alias == "$game_saves$" || line.alias == "$logs$" ||
                              line.alias == "$screenshots$";
        if (multiplayer || loose || userData) {
            continue;
        }
        // A line scanning the whole game folder with its subfolders would take the
        // multiplayer maps and every copy lying about; the engine's own files never ask it.
        if (folder.empty() && line.recurse) {
            FsLine flat = line;
            flat.recurse = false;
            scan(flat, false);
            continue;
        }
        scan(line, line.alias == "$mod_dir$");
    }
    std::stable_partition(plan.archives.begin(), plan.archives.end(),
                          [](const PlannedArchive& a) { return !a.afterLoose; });
    return plan;
}

struct MountedView::Data {
    MountPlan plan;
    FsGame aliases;
    std::vector<std::unique_ptr<ArchiveFile>> files;
    std::vector<std::vector<TableEntry>> tables;
    std::vector<MountedArchive> archives;
    std::vector<std::string> notes;
    std::unordered_map<std::string, Item> index;
    std::size_t loose = 0;

    std::vector<std::string> only; // MountLimits::onlyFolders, lower-case

    void mountArchive(const PlannedArchive& planned, LoadedArchive loaded);
    void addLoose();
    void addLooseBelow(const std::filesystem::path& start);
    const Item* lookup(std::string_view path) const {
        const auto it = index.find(foldKey(path));
        return it == index.end() ? nullptr : &it->second;
    }
};

void MountedView::Data::mountArchive(const PlannedArchive& planned, LoadedArchive loaded) {
    const std::string& shown = planned.shownName;
    if (!loaded.file) {
        notes.push_back(!loaded.note.empty() ? loaded.note
                                             : shown + ": не прочитан, не хватило памяти");
        return;
    }
    std::unique_ptr<ArchiveFile> file = std::move(loaded.file);
    ArchiveContents& contents = loaded.contents;
    std::string reason;
    const std::optional<std::string> folder =
        mountFolderOf(contents, planned, plan, aliases, reason);
    if (!folder) {
        notes.push_back(shown + ": пропущен, " + reason);
        return;
    }
    const auto archiveIndex = static_cast<std::uint32_t>(files.size());
    MountedArchive mounted{shown, *folder, 0, 0, std::move(loaded.topFolders)};
    std::string prefix = *folder;
    std::replace(prefix.begin(), prefix.end(), '/', '\\');
    std::size_t refused = 0;
    const auto refuse = [&](const TableEntry& e, const std::string& why) {
        if (++refused <= kNotesPerArchive) {
            notes.push_back(shown + ": \"" + converter::cp1251ToUtf8(e.name) + "\" пропущен, " +
                            why);
        }
    };
    converter::SafeName safe;
    std::vector<TableEntry> kept;
    for (TableEntry& e : contents.entries) {
        if (e.isFolder()) {
            continue;
        }
        // The first folder below gamedata, for topFolders and onlyFolders; looked at in place,
        // since a game's table holds tens of thousands of names.
        const std::string_view top = topFolderOf(prefix, e.name);
        noteTopFolder(mounted.topFolders, top);
        if (!inFolders(only, top)) {
            continue;
        }
        std::string why;
        if (!converter::makeSafeName(prefix + e.name, safe, why)) {
            refuse(e, "имя не годится: " + why);
            continue;
        }
        if (!converter::checkBodyBounds(e, file->size(), why)) {
            refuse(e, why);
            continue;
        }
        if (!compressedSizePlausible(e)) {
            refuse(e, "сжатых байтов больше, чем бывает у файла такого размера");
            continue;
        }
        std::string path;
        for (const std::string& part : safe.parts) {
            if (!path.empty()) {
                path += '/';
            }
            path += converter::cp1251ToUtf8(part);
        }
        Item item{path, archiveIndex, static_cast<std::uint32_t>(kept.size()), EntryKind::File,
                  e.sizeReal};
        kept.push_back(std::move(e));
        auto [it, inserted] = index.try_emplace(foldKey(path), item);
        if (!inserted) {
            it->second = std::move(item);
            ++mounted.replaced;
        }
        ++mounted.files;
    }
    if (refused > kNotesPerArchive) {
        notes.push_back(shown +
                        ": пропущено ещё записей: " + std::to_string(refused - kNotesPerArchive));
    }
    files.push_back(std::move(file));
    kept.shrink_to_fit();
    tables.push_back(std::move(kept));
    archives.push_back(std::move(mounted));
}

void MountedView::Data::addLoose() {
    std::error_code ec;
    if (!fs::is_directory(plan.gamedata, ec)) {
        return;
    }
    std::vector<fs::path> starts;
    if (only.empty()) {
        starts.push_back(plan.gamedata);
    } else {
        platform::CaseBlindFinder finder;
        for (const std::string& folder : only) {
            starts.push_back(finder.resolve(plan.gamedata, folder));
        }
    }
    for (const fs::path& start : starts) {
        addLooseBelow(start);
    }
}

void MountedView::Data::addLooseBelow(const fs::path& start) {
    std::error_code ec;
    if (!fs::is_directory(start, ec) || fs::is_symlink(start, ec)) {
        return;
    }
    const auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(start, options, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code e2;
        const fs::file_status status = it->status(e2);
        if (fs::is_directory(status)) {
            continue;
        }
        const std::string path = platform::pathToUtf8(it->path().lexically_relative(plan.gamedata));
        Item item{path, kLoose, 0, EntryKind::Other, 0};
        std::replace(item.path.begin(), item.path.end(), '\\', '/');
        // A link could lead out of the game folder: it stands at a file's place as no file.
        if (fs::is_regular_file(status) && !it->is_symlink(e2)) {
            item.kind = EntryKind::File;
            item.size = it->file_size(e2);
        }
        index.insert_or_assign(foldKey(item.path), std::move(item));
        ++loose;
    }
}

MountedView::MountedView(MountPlan plan, MountLimits limits) : m_data(std::make_unique<Data>()) {
    Data& d = *m_data;
    d.plan = std::move(plan);
    for (const auto& [alias, folder] : d.plan.aliases) {
        d.aliases.lines.push_back(FsLine{alias, false, folder, 0});
    }
    d.notes = d.plan.notes;
    for (const std::string& folder : limits.onlyFolders) {
        d.only.push_back(text::lowerAscii(folder));
    }
    // The tables are read side by side, then placed one after the other in the mount order,
    // the archives mounted over the loose files after those.
    std::vector<const PlannedArchive*> planned;
    for (const PlannedArchive& archive : d.plan.archives) {
        planned.push_back(&archive);
    }
    std::vector<LoadedArchive> loaded =
        loadArchives(planned, TableReading{d.plan, d.aliases, limits, d.only});
    for (std::size_t i = 0; i < planned.size(); ++i) {
        if (!planned[i]->afterLoose) {
            d.mountArchive(*planned[i], std::move(loaded[i]));
        }
    }
    if (!limits.foldersOnly) {
        d.addLoose();
    }
    for (std::size_t i = 0; i < planned.size(); ++i) {
        if (planned[i]->afterLoose) {
            d.mountArchive(*planned[i], std::move(loaded[i]));
        }
    }
    if (d.archives.empty() && d.loose == 0) {
        std::string text = "В папке игры \"" + platform::pathToUtf8(d.plan.gameFolder) +
                           "\" нет ни одного читаемого архива игры и нет папки " +
                           d.plan.gamedataFolder + " с файлами.";
        for (const std::string& note : d.notes) {
            text += "\n" + note;
        }
        throw MountError(text);
    }
}

MountedView::~MountedView() = default;
MountedView::MountedView(MountedView&&) noexcept = default;
MountedView& MountedView::operator=(MountedView&&) noexcept = default;

std::optional<Entry> MountedView::find(std::string_view path) const {
    const Item* item = m_data->lookup(path);
    if (!item) {
        return std::nullopt;
    }
    return Entry{item->path, item->kind, item->size};
}

std::vector<Entry> MountedView::filesUnder(std::string_view folder) const {
    std::string prefix = foldKey(folder);
    if (!prefix.empty()) {
        prefix += '/';
    }
    std::vector<Entry> out;
    for (const auto& [key, item] : m_data->index) {
        if (key.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(Entry{item.path, item.kind, item.size});
        }
    }
    return out;
}

ReadOutcome MountedView::read(std::string_view path, std::uint64_t maxBytes) const {
    ReadOutcome out;
    const Item* item = m_data->lookup(path);
    if (!item) {
        out.fault = ReadFault::Missing;
        return out;
    }
    if (item->kind != EntryKind::File) {
        out.fault = ReadFault::NotAFile;
        return out;
    }
    if (item->archive == kLoose) {
        return readLooseFile(platform::CaseBlindFinder().resolve(m_data->plan.gamedata, item->path),
                             maxBytes);
    }
    if (item->size > maxBytes) {
        out.fault = ReadFault::TooLarge;
        return out;
    }
    const TableEntry& e = m_data->tables[item->archive][item->entry];
    const ArchiveFile& file = *m_data->files[item->archive];
    try {
        Bytes body(e.sizeCompressed);
        if (!file.readAt(e.ptr, body.data(), body.size())) {
            out.fault = ReadFault::Unreadable;
            out.detail = "архив не отдал байты файла";
            return out;
        }
        if (e.isStored()) {
            out.bytes.assign(body.begin(), body.end());
            return out;
        }
        Bytes decoded(e.sizeReal);
        std::string reason;
        if (!converter::decodeLzoBody(body, decoded, reason)) {
            out.fault = ReadFault::Unreadable;
            out.detail = "файл в архиве повреждён: " + reason;
            return out;
        }
        out.bytes.assign(decoded.begin(), decoded.end());
    } catch (const std::bad_alloc&) {
        out.bytes.clear();
        out.fault = ReadFault::Unreadable;
        out.detail = "не хватило памяти";
    }
    return out;
}

std::string MountedView::describe(std::string_view path) const {
    const Item* item = m_data->lookup(path);
    if (!item) {
        return std::string(path);
    }
    if (item->archive == kLoose) {
        return platform::pathToUtf8(
            (m_data->plan.gamedata / platform::pathFromUtf8(item->path)).make_preferred());
    }
    const TableEntry& e = m_data->tables[item->archive][item->entry];
    return m_data->archives[item->archive].shownName + ": " + converter::cp1251ToUtf8(e.name);
}

const MountPlan& MountedView::plan() const {
    return m_data->plan;
}

const std::vector<MountedArchive>& MountedView::archives() const {
    return m_data->archives;
}

std::size_t MountedView::looseFiles() const {
    return m_data->loose;
}

const std::vector<std::string>& MountedView::notes() const {
    return m_data->notes;
}

std::string MountedView::summary() const {
    std::string text = "Файлы игры прочитаны из архивов (" +
                       std::to_string(m_data->archives.size()) + ", по порядку монтирования):";
    for (const MountedArchive& a : m_data->archives) {
        text += "\n  " + a.shownName + " (" + std::to_string(a.files) + " файлов)";
    }
    text += "\nПоверх них файлов из " + m_data->plan.gamedataFolder + ": " +
            std::to_string(m_data->loose) + ".";
    return text;
}

} // namespace kormalt::gamefiles
