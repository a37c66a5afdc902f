// INI profile reads with the rules of the Windows profile API, for systems that lack it.

#include "platform/profile.hpp"

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "text/ascii.hpp"
#include "text/trim.hpp"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace kormalt::platform {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    return text::trimmed(s, [](char c) { return isBlank(c); });
}

bool isAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Section and key names are matched by their case folding, which is what a comparison without
// regard to case compares; ASCII names, the usual case, skip ICU.
std::string foldName(std::string_view name) {
    if (isAscii(name)) {
        return text::lowerAscii(std::string(name));
    }
    auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::string folded;
    text.foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
    return folded;
}

// The profile API hands back at most 2047 UTF-16 units of a value; a character is never split.
std::string limitValue(std::string_view value) {
    constexpr std::size_t kLimit = 2047;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < value.size()) {
        auto b = static_cast<unsigned char>(value[i]);
        std::size_t length = b < 0x80 ? 1 : (b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : (b >= 0xC0 ? 2 : 1)));
        std::size_t width = length == 4 ? 2 : 1;
        if (units + width > kLimit) {
            break;
        }
        units += width;
        i += std::min(length, value.size() - i);
    }
    return std::string(value.substr(0, i));
}

} // namespace

// Folded section name -> folded key name -> value as read.
struct ProfileFile::State {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
};

ProfileFile::ProfileFile(const std::filesystem::path& file) : m_state(std::make_unique<State>()) {
    if (!fileExists(file)) {
        return;
    }
    const std::string text = decodeText(readFileBytes(file));

    // Only the first section of a name counts, and in it the first key of a name, as the profile
    // API reads them.
    std::unordered_map<std::string, std::string>* section = nullptr;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line = trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n') {
            ++pos;
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            std::size_t close = name.find(']');
            if (close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            auto [it, inserted] = m_state->sections.try_emplace(foldName(trim(name)));
            section = inserted ? &it->second : nullptr;
        } else if (section) {
            std::size_t equals = line.find('=');
            std::string_view value;
            if (equals != std::string_view::npos) {
                value = trim(line.substr(equals + 1));
            }
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            section->try_emplace(foldName(trim(line.substr(0, equals))), limitValue(value));
        }
    }
}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) noexcept = default;

std::string ProfileFile::read(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
    auto found = m_state->sections.find(foldName(trim(section)));
    if (found == m_state->sections.end()) {
        return std::string(fallback);
    }
    auto value = found->second.find(foldName(trim(key)));
    return value == found->second.end() ? std::string(fallback) : value->second;
}

std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    return ProfileFile(file).read(section, key, fallback);
}

} // namespace kormalt::platform
