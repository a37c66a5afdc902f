#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kormalt::unpack {

// Appends the bare names of the files in `path` to `fileList`, in the order the file system
// gives them; folders are left out and no subfolder is entered. Hidden and system files count
// as files. A folder that cannot be read leaves `fileList` as it was; nothing is raised.
void ListFileDir(const std::filesystem::path& path, std::vector<std::string>& fileList);

} // namespace kormalt::unpack
