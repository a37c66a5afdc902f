/*
 * Parses fsgame.ltx line by line into FsLine records. Each line's folder is resolved through
 * folderOf against the lines accepted before it, so an alias can serve as a root only after its
 * own line. Every refused line becomes a note carrying its line number, and any line built on a
 * refused alias is refused in turn. gamedataFolder reads $game_data$'s folder from the result.
 */
#include "gamefiles/fsgame.hpp"

#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <algorithm>

namespace kormalt::gamefiles {

namespace {

constexpr std::string_view kRootAlias = "$fs_root$";

std::string_view trimmed(std::string_view s) {
    return text::trimmed(s, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Splits on every separator and trims each field: "a| b |" gives "a", "b" and an empty last field,
// and text without the separator gives one field.
std::vector<std::string_view> fields(std::string_view s, char separator) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(separator);
        out.push_back(trimmed(s.substr(0, at)));
        if (at == std::string_view::npos) {
            return out;
        }
        s.remove_prefix(at + 1);
    }
}

// The engine's reading of a flag: on, yes, true or 1, in any case.
bool flagOn(std::string_view value) {
    const std::string v = text::lowerAscii(std::string(value));
    return v == "on" || v == "yes" || v == "true" || v == "1";
}

// A sub-path as '/'-separated parts ending in '/', or nullopt when it would leave the folder
// it is added to.
std::optional<std::string> subFolder(std::string_view add) {
    // Each part is lowered (ASCII only) and appended with a trailing '/'; empty parts and "." are
    // dropped. "Gamedata\Configs\" gives "gamedata/configs/", "./x" gives "x/" and "" gives "". A
    // ".." part, a part containing ':' such as a drive, or a leading separator gives nullopt.
    std::string out;
    std::string part;
    const auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
            part.clear();
            return true;
        }
        if (part == ".." || part.find(':') != std::string::npos) {
            return false;
        }
        out += part;
        out += '/';
        part.clear();
        return true;
    };
    if (!add.empty() && (add.front() == '\\' || add.front() == '/')) {
        return std::nullopt;
    }
    for (const char c : add) {
        if (c == '\\' || c == '/') {
            if (!flush()) {
                return std::nullopt;
            }
        } else {
            part.push_back(text::lowerAscii(c));
        }
    }
    if (!flush()) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<std::string> FsGame::folderOf(std::string_view alias) const {
    const std::string wanted = text::lowerAscii(std::string(alias));
    // $fs_root$ is the game folder itself, so it maps to an empty path and is answered before the
    // lines. The lines are matched by their lower-cased alias, and the first match wins.
    if (wanted == kRootAlias) {
        return std::string();
    }
    for (const FsLine& line : lines) {
        if (line.alias == wanted) {
            return line.folder;
        }
    }
    return std::nullopt;
}

std::string FsGame::gamedataFolder() const {
    return folderOf("$game_data$").value_or("gamedata/");
}

FsGame parseFsGame(std::string_view text) {
    FsGame out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a newline is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The counter runs before any line is skipped, so the number is the file's own line
        // number.
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        const std::string where = "fsgame.ltx, строка " + std::to_string(number) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            out.notes.push_back(where + "нет знака \"=\", строка пропущена");
            continue;
        }
        const std::string alias = text::lowerAscii(std::string(trimmed(line.substr(0, equals))));
        const std::vector<std::string_view> parts = fields(line.substr(equals + 1), '|');
        // parts[0] is the recurse flag, parts[2] the root alias and parts[3], when present, the
        // sub-path; parts[1] is not read here.
        if (parts.size() < 3) {
            out.notes.push_back(where + "меньше трёх полей через \"|\", строка пропущена");
            continue;
        }
        // A second line for an alias, or any line for $fs_root$, is refused, so the first
        // definition stands.
        if (alias == kRootAlias || out.folderOf(alias).has_value()) {
            out.notes.push_back(where + "папка " + alias + " уже задана выше, строка пропущена");
            continue;
        }
        const std::optional<std::string> root = out.folderOf(parts[2]);
        if (!root) {
            out.notes.push_back(where + "папка \"" + std::string(parts[2]) +
                                "\" не задана выше или лежит вне папки игры, строка пропущена");
            continue;
        }
        // A control character is in no folder's name; a NUL would even cut the path short where
        // the system reads it, and a scan of that folder would find the game folder over and over.
        const std::string_view sub = parts.size() >= 4 ? parts[3] : std::string_view();
        if (const auto control =
                std::find_if(sub.begin(), sub.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
            control != sub.end()) {
            out.notes.push_back(where + "в пути есть управляющий символ (код " +
                                std::to_string(static_cast<unsigned char>(*control)) +
                                "), строка пропущена");
            continue;
        }
        // Without a fourth field the sub-path is empty and the folder is the root's own.
        const std::optional<std::string> add =
            parts.size() >= 4 ? subFolder(parts[3]) : std::optional<std::string>(std::string());
        if (!add) {
            out.notes.push_back(where + "путь \"" + std::string(parts[3]) +
                                "\" ведёт из папки игры, строка пропущена");
            continue;
        }
        // For "$game_data$ = false| true| $fs_root$| gamedata\" this stores the folder "gamedata/"
        // with recurse off.
        out.lines.push_back(FsLine{alias, flagOn(parts[0]), *root + *add, number});
    }
    return out;
}

} // namespace kormalt::gamefiles
