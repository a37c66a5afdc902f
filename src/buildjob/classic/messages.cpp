#include "buildjob/classic/messages.hpp"

#include "platform/platform.hpp"

namespace kormalt::classic {

namespace {

std::string shown(const std::filesystem::path& path) {
    return platform::pathToUtf8(path);
}

} // namespace

std::string missingFileText(const std::string& shownPath) {
    return "Не найден файл " + shownPath + ". Восcтановлены значения по умолчанию для этого файла";
}

std::string profileMissingText(const std::filesystem::path& file, bool present) {
    return "Профиль фильтров \"" + shown(file) + "\"" + (present ? " — не файл." : " не найден.");
}

std::string profileUnreadableText(const std::string& cause) {
    return "Профиль фильтров не читается. " + cause;
}

} // namespace kormalt::classic
