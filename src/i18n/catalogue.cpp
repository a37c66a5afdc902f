#include "i18n/catalogue.hpp"

#include "i18n/entries.hpp"

#include <algorithm>
#include <array>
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

// Fits `text` to `pattern` from the given positions; parts[N] takes what %N+1 matched.
bool fit(std::string_view pattern, std::string_view text, std::array<std::string_view, 9>& parts) {
    if (pattern.empty()) {
        return text.empty();
    }
    if (startsPart(pattern, 0)) {
        const std::size_t index = static_cast<std::size_t>(pattern[1] - '1');
        const std::string_view rest = pattern.substr(2);
        // The shortest part that lets the rest fit, as the parts are paths and names that may
        // hold any text.
        for (std::size_t length = 1; length <= text.size(); ++length) {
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

std::optional<std::string> translateLine(std::string_view line) {
    const auto& exact = exactEntries();
    if (const auto it = exact.find(line); it != exact.end()) {
        return std::string(it->second);
    }
    std::array<std::string_view, 9> parts{};
    for (const Entry& entry : allEntries()) {
        if (hasParts(entry.russian) && fit(entry.russian, line, parts)) {
            // A part may itself be a message of ours ("...: нет прав доступа").
            std::array<std::string, 9> translated;
            std::array<std::string_view, 9> views{};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (russianLetters(parts[i])) {
                    if (auto inner = translateLine(parts[i])) {
                        translated[i] = std::move(*inner);
                        views[i] = translated[i];
                        continue;
                    }
                }
                views[i] = parts[i];
            }
            return putParts(entry.english, views);
        }
    }
    return std::nullopt;
}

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
    std::string out;
    std::size_t start = 0;
    while (start <= russian.size()) {
        const std::size_t end = std::min(russian.find('\n', start), russian.size());
        const std::string_view line = russian.substr(start, end - start);
        if (!russianLetters(line)) {
            out += line;
        } else if (auto english = translateLine(line)) {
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
