/*
 * Writes each fuzzer input into a fresh game folder inside a per-process scratch folder, plans a
 * mount of it, and builds two views from that plan: a whole one and one limited to configs and
 * scripts. Each view is checked against itself, and the limited view is checked against the whole
 * one. planMount or a view constructor may refuse only by throwing a MountError that carries a
 * message. Any other broken invariant prints what broke and where to stderr, then aborts. The
 * scratch folder and the two stray files beside the game folder are made once per process; the
 * game folder is emptied before every input.
 */
#include "fuzz_view.hpp"

#include "gamefiles/mounted_view.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace kormalt::gamefiles::fuzz {

namespace {

// The most of one file a read is asked for, as the build bounds its reads: far more than an
// input of the fuzzer holds, far less than what a record may claim.
constexpr std::uint64_t kReadBound = 1 << 16;
// Reads are checked for this many files of a view; the rest are only looked up.
constexpr std::size_t kReadsChecked = 64;

// Never returns: the abort ends the process, so the first broken invariant ends the whole run with
// its message on stderr.
[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "mounted view fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

void require(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        broken(what, detail);
    }
}

// Folds only the bytes A to Z, one byte at a time, so UTF-8 and other bytes pass unchanged; it is
// used to compare view paths without regard to case.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// The opposite fold, used to ask the view for a path in another case than the one it listed.
std::string upperAscii(std::string text) {
    for (char& c : text) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

void removeScratch();

// The scratch folder of this process, made once: <temp>/kormalt-view-fuzz-<pid>/, removed again
// when the process ends.
const fs::path& scratch() {
    static const fs::path folder = [] {
#ifndef _WIN32
        const std::string name = "kormalt-view-fuzz-" + std::to_string(::getpid());
#else
        const std::string name = "kormalt-view-fuzz";
#endif
        fs::path path = fs::temp_directory_path() / name;
        // Clears what an earlier process with the same id left behind. On Windows the name is
        // always the same, so it clears any earlier run.
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    // Registered once the folder's own name is made, so that it runs before that is gone.
    static const bool removed = std::atexit(removeScratch) == 0;
    (void)removed;
    return folder;
}

// Runs through atexit; the error_code overload keeps a failed delete from throwing while the
// process ends.
void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratch(), ignored);
}

void put(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    // Missing parent folders are made first, so places such as levels/levels.db0 can be written
    // into an empty game folder; a size of zero still makes an empty file.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(static_cast<bool>(out), "scratch file not written:", file.string());
}

// True when `path` lies inside `folder`, going by the names alone.
bool inside(const fs::path& path, const fs::path& folder) {
    // Compares normalised names only and never touches the disk. Example: /t/game/../secret.ltx
    // normalises to /t/secret.ltx, which relative to /t/game is ../secret.ltx, so its ".." part
    // puts it outside. An empty result means no relative path exists.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative.is_absolute()) {
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// A path of the view: parts joined by '/', none of them empty, "." or "..".
void checkViewPath(const std::string& path, bool folder, const char* what) {
    if (folder && path.empty()) {
        return; // gamedata itself
    }
    require(!path.empty(), what, "empty");
    std::string rest = path;
    // A folder path must end in '/', as in configs/misc/. That slash is dropped before the parts
    // are checked, so configs// still fails on an empty last part.
    if (folder) {
        require(rest.back() == '/', what, path);
        rest.pop_back();
    }
    // Separators in a view path are '/' only.
    require(rest.find('\\') == std::string::npos, what, path);
    std::size_t at = 0;
    // Walks the parts between slashes. When find returns npos, the last substr takes the rest, so
    // a file path ending in '/' yields an empty last part and fails.
    for (;;) {
        const std::size_t slash = rest.find('/', at);
        const std::string part = rest.substr(at, slash - at);
        require(!part.empty() && part != "." && part != "..", what, path);
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
}

std::string topFolder(const std::string& path) {
    // Example: Configs/misc/a.ltx gives configs; a path with no '/' is its own top folder.
    return lowerAscii(path.substr(0, path.find('/')));
}

// Non-files must fault. Files larger than kReadBound must fail as TooLarge. Files within the bound
// must read exactly their listed size, or be Unreadable with a reason.
void checkReads(const MountedView& view, const Entry& entry) {
    const ReadOutcome whole = view.read(entry.path, kReadBound);
    if (entry.kind != EntryKind::File) {
        require(whole.fault != ReadFault::None, "something that is no file was read:", entry.path);
        return;
    }
    if (entry.size > kReadBound) {
        require(whole.fault == ReadFault::TooLarge, "a read past its bound:", entry.path);
        return;
    }
    switch (whole.fault) {
    case ReadFault::None:
        require(whole.bytes.size() == entry.size,
                "a read of another size than the entry's:", entry.path);
        // Shows the bound is exact: a 10-byte file read with bound 9 must be TooLarge, while the
        // bound-10 read above succeeded. An empty file has no smaller bound to try.
        if (entry.size > 0) {
            require(view.read(entry.path, entry.size - 1).fault == ReadFault::TooLarge,
                    "a read past a bound below its size:", entry.path);
        }
        break;
    // Allowed for a fuzzed record whose data cannot be read back, but only with a stated reason.
    case ReadFault::Unreadable:
        require(!whole.detail.empty(), "an unreadable file without a reason:", entry.path);
        break;
    case ReadFault::TooLarge:
        // broken never returns, so these cases cannot fall through into one another.
        broken("a file within the bound read as too large:", entry.path);
    case ReadFault::Missing:
    case ReadFault::NotAFile:
        broken("a listed file is not there:", entry.path);
    }
    // Reached only after None or Unreadable.
    require(!view.describe(entry.path).empty(), "a file described by nothing:", entry.path);
}

// Everything one view says of itself, and the reads of its files.
std::vector<Entry> checkView(const MountedView& view, const fs::path& game) {
    // The game folder must be the one given, and gamedata and every archive must lie inside it by
    // name, so no fsgame.ltx line or entry point reaches secret.ltx or outside.db beside it.
    const MountPlan& plan = view.plan();
    require(plan.gameFolder == game, "another game folder");
    require(inside(plan.gamedata, game) || plan.gamedata.lexically_normal() == game,
            "loose files outside the game folder:", plan.gamedata.string());
    for (const PlannedArchive& archive : plan.archives) {
        require(inside(archive.file, game),
                "an archive outside the game folder:", archive.file.string());
        checkViewPath(archive.shownName, false, "an archive's shown name:");
    }
    for (const MountedArchive& archive : view.archives()) {
        checkViewPath(archive.mountFolder, true, "an archive's mount folder:");
        // Every replaced file is also a placed one, so replaced can never exceed files.
        require(archive.replaced <= archive.files, "more replaced than placed");
    }
    for (const std::string& note : view.notes()) {
        require(!note.empty(), "an empty note");
    }
    require(!view.summary().empty(), "no summary");

    // An empty prefix lists every file of the view.
    std::vector<Entry> all = view.filesUnder("");
    std::set<std::string> folded;
    std::size_t underConfigs = 0;
    for (const Entry& entry : all) {
        checkViewPath(entry.path, false, "a file's path:");
        // Two listed paths that differ only in case fold to one key, and the view must never list
        // both.
        require(folded.insert(lowerAscii(entry.path)).second, "two files of one name:", entry.path);
        // A lookup by the upper-cased path must return the very same entry, so find ignores case
        // while the listing keeps its own spelling.
        const std::optional<Entry> found = view.find(upperAscii(entry.path));
        require(found && found->path == entry.path && found->size == entry.size &&
                    found->kind == entry.kind,
                "a listed file that is not found as listed:", entry.path);
        underConfigs += topFolder(entry.path) == "configs" ? 1 : 0;
    }
    // Asked in upper case, the result must match the listed files whose top folder folds to
    // configs, so filesUnder ignores case and misses none.
    const std::vector<Entry> configs = view.filesUnder("CONFIGS");
    require(configs.size() == underConfigs, "filesUnder(configs) differs from the listing");
    for (const Entry& entry : configs) {
        require(topFolder(entry.path) == "configs",
                "a file outside the folder asked for:", entry.path);
    }
    // Only the first kReadsChecked entries are read, which bounds the reads of an input that lists
    // very many files.
    for (std::size_t i = 0; i < all.size() && i < kReadsChecked; ++i) {
        checkReads(view, all[i]);
    }
    return all;
}

} // namespace

void fuzzMountedView(const std::uint8_t* data, std::size_t size) {
    // Removed and made again for each input, so no file from an earlier input reaches this view.
    const fs::path game = scratch() / "game";
    std::error_code ignored;
    fs::remove_all(game, ignored);
    fs::create_directories(game);
    // What a view that climbs out of the game folder would find.
    static const bool besides = [] {
        static const std::uint8_t stray[] = {'s', 'e', 'c', 'r', 'e', 't'};
        // Written beside the game folder, so the per-input remove_all above leaves them in place.
        put(scratch() / "secret.ltx", stray, sizeof stray);
        put(scratch() / "outside.db", stray, sizeof stray);
        return true;
    }();
    (void)besides;

    std::size_t at = 0;
    // Parts are read while four length bytes remain, at most fsgame.ltx plus one per place of
    // kPlaces, seven in all; any bytes after the last part are ignored.
    for (std::size_t part = 0; part <= std::size(kPlaces) && at + 4 <= size; ++part) {
        // Little-endian, so the bytes 05 01 00 00 give 5 + 1*256 = 261.
        std::size_t length = std::size_t(data[at]) | std::size_t(data[at + 1]) << 8 |
                             std::size_t(data[at + 2]) << 16 | std::size_t(data[at + 3]) << 24;
        at += 4;
        // Clamped to what is left: a length of 1000 with 12 bytes remaining writes those 12 bytes
        // and exhausts the input.
        length = std::min(length, size - at);
        // Part 0 is fsgame.ltx; part n goes to kPlaces[n - 1].
        const fs::path file = part == 0 ? game / "fsgame.ltx" : game / fs::path(kPlaces[part - 1]);
        put(file, data + at, length);
        at += length;
    }

    MountPlan plan;
    try {
        // A refused plan ends the input, since no view can be made without one.
        plan = planMount(game);
    } catch (const MountError& error) {
        require(std::string(error.what()).size() > 0, "a plan refused without a reason");
        return;
    }

    std::vector<Entry> all;
    bool mounted = false;
    // A refused whole view is allowed; mounted records whether it was made, for the limited view's
    // check below.
    try {
        const MountedView view(plan);
        all = checkView(view, game);
        mounted = true;
    } catch (const MountError& error) {
        require(std::string(error.what()).size() > 0, "a view refused without a reason");
    }

    // The limited view must then hold exactly the whole view's configs and scripts files, with the
    // same paths and sizes.
    MountLimits limits;
    limits.onlyFolders = {"configs", "scripts"};
    try {
        const MountedView limited(plan, limits);
        // A limited view may only exist where the whole one did.
        require(mounted, "a view of configs and scripts where the whole view has none");
        const std::vector<Entry> some = checkView(limited, game);
        // The same files as the whole view has below configs and scripts, from the same places.
        std::map<std::string, std::uint64_t> wanted;
        for (const Entry& entry : all) {
            const std::string top = topFolder(entry.path);
            if (top == "configs" || top == "scripts") {
                wanted.emplace(entry.path, entry.size);
            }
        }
        std::map<std::string, std::uint64_t> got;
        for (const Entry& entry : some) {
            // The map keys are exact paths, so both views must spell each path alike.
            got.emplace(entry.path, entry.size);
            const std::string top = topFolder(entry.path);
            require(top == "configs" || top == "scripts",
                    "a file the limits leave out:", entry.path);
        }
        require(got == wanted, "configs and scripts differ from the whole view's");
    } catch (const MountError& error) {
        require(std::string(error.what()).size() > 0, "a view refused without a reason");
    }
}

} // namespace kormalt::gamefiles::fuzz
