#include "i18n/catalogue.hpp"

#include "i18n/entries.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kormalt::i18n {

namespace {

// The parts of every module's table, one after the other.
const std::vector<Entry>& allEntries() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> out;
        for (std::span<const Entry> part : entryTables()) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }();
    return all;
}

const std::unordered_map<std::string_view, std::string_view>& exactEntries() {
    static const auto map = [] {
        std::unordered_map<std::string_view, std::string_view> out;
        for (const Entry& entry : allEntries()) {
            out.emplace(entry.russian, entry.english);
        }
        return out;
    }();
    return map;
}

// %1 ... %9 at `i`.
bool startsPart(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9';
}

bool hasParts(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsPart(text, i)) {
            return true;
        }
    }
    return false;
}

// Fits `text` to `pattern`; parts[N] takes what %N+1 matched, each part as short as lets the
// rest fit. The parts of a message put together come last in its sentences ("%1 Ничего не
// записано.", a list's first item and then the rest), so the shortest parts are its sentences.
bool fit(std::string_view pattern, std::string_view text, std::array<std::string_view, 9>& parts) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (startsPart(pattern, 0)) {
        const std::size_t index = static_cast<std::size_t>(pattern[1] - '1');
        const std::string_view rest = pattern.substr(2);
        if (!hasParts(rest)) {
            // The last part: all but the letters after it.
            if (text.size() <= rest.size() || text.substr(text.size() - rest.size()) != rest) {
                return false;
            }
            parts[index] = text.substr(0, text.size() - rest.size());
            return true;
        }
        // The part ends where the letters after it next stand (a part straight after a part
        // takes one character at a time).
        std::size_t piece = 0;
        while (piece < rest.size() && !startsPart(rest, piece)) {
            ++piece;
        }
        const std::string_view next = rest.substr(0, piece);
        for (std::size_t length = next.empty() ? 1 : text.find(next, 1);
             length != std::string_view::npos && length <= text.size();
             length = next.empty() ? length + 1 : text.find(next, length + 1)) {
            if (fit(rest, text.substr(length), parts)) {
                parts[index] = text.substr(0, length);
                return true;
            }
        }
        return false;
    }
    // The letters up to the next part; a '%' that starts no part is a letter like any other.
    std::size_t end = 0;
    while (end < pattern.size() && !startsPart(pattern, end)) {
        ++end;
    }
    const std::string_view piece = pattern.substr(0, end);
    if (text.substr(0, piece.size()) != piece) {
        return false;
    }
    return fit(pattern.substr(end), text.substr(piece.size()), parts);
}

std::string putParts(std::string_view pattern, std::span<const std::string_view> parts) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (startsPart(pattern, i)) {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < parts.size()) {
                out += parts[index];
            }
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::mutex g_missingLock;
std::vector<std::string> g_missing;

void noteMissing(std::string_view russian) {
    const std::lock_guard<std::mutex> lock(g_missingLock);
    if (std::find(g_missing.begin(), g_missing.end(), russian) == g_missing.end()) {
        g_missing.emplace_back(russian);
    }
}

bool russianLetters(std::string_view text) {
    // Cyrillic letters are two bytes in UTF-8, the first 0xD0 or 0xD1.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b == 0xD0 || b == 0xD1;
    });
}

// The entries with parts, in the tables' order, each with the letters it begins and ends with.
struct Pattern {
    const Entry* entry;
    std::string_view head;
    std::string_view tail;
};

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> list = [] {
        std::vector<Pattern> out;
        for (const Entry& entry : allEntries()) {
            const std::string_view text = entry.russian;
            if (!hasParts(text)) {
                continue;
            }
            std::size_t head = 0;
            while (!startsPart(text, head)) {
                ++head;
            }
            std::size_t tail = text.size();
            while (tail >= 2 && !startsPart(text, tail - 2)) {
                --tail;
            }
            out.push_back({&entry, text.substr(0, head), text.substr(tail)});
        }
        return out;
    }();
    return list;
}

bool mayFit(const Pattern& pattern, std::string_view line) {
    return line.size() > pattern.head.size() + pattern.tail.size() &&
           line.substr(0, pattern.head.size()) == pattern.head &&
           line.substr(line.size() - pattern.tail.size()) == pattern.tail;
}

std::string withParts(const Entry& entry, const std::array<std::string, 9>& english) {
    std::array<std::string_view, 9> views;
    std::copy(english.begin(), english.end(), views.begin());
    return putParts(entry.english, views);
}

// The lines of one message, and the parts of its lines, each looked up once. A message is made
// of sentences put together ("%1 Ничего не записано."), so a line's parts are messages of their
// own; of the entries that fit a line, the first whose parts all have their English wins.
class LineTranslator {
public:
    // The English of `line` (which holds Russian letters) and of every part in it with Russian
    // letters; nullopt when some part has none.
    const std::optional<std::string>& whole(std::string_view line) {
        if (const auto it = m_whole.find(line); it != m_whole.end()) {
            return it->second;
        }
        std::optional<std::string>& slot =
            m_whole.emplace(std::string(line), std::nullopt).first->second;
        const auto& exact = exactEntries();
        if (const auto it = exact.find(line); it != exact.end()) {
            slot = std::string(it->second);
            return slot;
        }
        for (const Pattern& pattern : patterns()) {
            std::array<std::string_view, 9> parts{};
            if (!mayFit(pattern, line) || !fit(pattern.entry->russian, line, parts)) {
                continue;
            }
            std::array<std::string, 9> english;
            bool complete = true;
            for (std::size_t i = 0; i < parts.size() && complete; ++i) {
                if (!russianLetters(parts[i])) {
                    english[i] = std::string(parts[i]);
                } else if (const auto& inner = whole(parts[i])) {
                    english[i] = *inner;
                } else {
                    complete = false;
                }
            }
            if (complete) {
                slot = withParts(*pattern.entry, english);
                return slot;
            }
        }
        return slot;
    }

    // The English of `line` as far as the catalogue has it: the first entry that fits, each part
    // without an English of its own left as it is and noted; nullopt when no entry fits.
    std::optional<std::string> asFarAsKnown(std::string_view line) {
        if (const auto& done = whole(line)) {
            return done;
        }
        for (const Pattern& pattern : patterns()) {
            std::array<std::string_view, 9> parts{};
            if (!mayFit(pattern, line) || !fit(pattern.entry->russian, line, parts)) {
                continue;
            }
            std::array<std::string, 9> english;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (auto inner =
                        russianLetters(parts[i]) ? asFarAsKnown(parts[i]) : std::string(parts[i])) {
                    english[i] = std::move(*inner);
                } else {
                    noteMissing(parts[i]);
                    english[i] = std::string(parts[i]);
                }
            }
            return withParts(*pattern.entry, english);
        }
        return std::nullopt;
    }

private:
    std::map<std::string, std::optional<std::string>, std::less<>> m_whole;
};

} // namespace

std::span<const Entry> catalogue() {
    return allEntries();
}

std::string tr(std::string_view russian) {
    if (language() == Language::Russian) {
        return std::string(russian);
    }
    const auto& exact = exactEntries();
    if (const auto it = exact.find(russian); it != exact.end()) {
        return std::string(it->second);
    }
    noteMissing(russian);
    return std::string(russian);
}

std::string trf(std::string_view russianPattern, std::initializer_list<std::string_view> parts) {
    const std::vector<std::string_view> list(parts);
    if (language() == Language::Russian) {
        return putParts(russianPattern, list);
    }
    const auto& exact = exactEntries();
    if (const auto it = exact.find(russianPattern); it != exact.end()) {
        return putParts(it->second, list);
    }
    noteMissing(russianPattern);
    return putParts(russianPattern, list);
}

std::string translateMessage(std::string_view russian, Language language) {
    if (language == Language::Russian || !russianLetters(russian)) {
        return std::string(russian);
    }
    LineTranslator lines;
    std::string out;
    std::size_t start = 0;
    while (start <= russian.size()) {
        const std::size_t end = std::min(russian.find('\n', start), russian.size());
        const std::string_view line = russian.substr(start, end - start);
        if (!russianLetters(line)) {
            out += line;
        } else if (auto english = lines.asFarAsKnown(line)) {
            out += *english;
        } else {
            noteMissing(line);
            out += line;
        }
        if (end == russian.size()) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string translateMessage(std::string_view russian) {
    return translateMessage(russian, language());
}

std::vector<std::string> untranslated() {
    const std::lock_guard<std::mutex> lock(g_missingLock);
    return g_missing;
}

} // namespace kormalt::i18n
