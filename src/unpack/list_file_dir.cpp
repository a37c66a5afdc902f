#include "unpack/list_file_dir.hpp"

#include "platform/platform.hpp"

namespace kormalt::unpack {

void ListFileDir(const std::filesystem::path& path, std::vector<std::string>& fileList) {
    std::error_code error;
    std::filesystem::directory_iterator entries(path, error);
    if (error) {
        return;
    }
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) {
            return;
        }
        std::error_code typeError;
        // A link to a folder is a folder here, as the listing of the system's own shell shows it.
        if (entries->is_directory(typeError)) {
            continue;
        }
        fileList.push_back(platform::pathToUtf8(entries->path().filename()));
    }
}

} // namespace kormalt::unpack
