#pragma once

// A game folder as the tests and the benchmarks make it: a Call of Pripyat-style fsgame.ltx, and
// archives by their paths in the game folder, each with its files. The archives are built in
// memory (writeGame), or left to the packer as folders of their files (writeTree); the view is
// what the game reads when the archives mount in the order their files were added.

#include "converter/archive_builder.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::testing {

// The lines of a CoP-style fsgame.ltx, as the game ships them in substance.
inline constexpr std::string_view kCopFsGame =
    "$app_data_root$ = false| false| $fs_root$| appdata\\\r\n"
    "$arch_dir$ = false| false| $fs_root$\r\n"
    "$game_arch_mp$ = false| false| $fs_root$| mp\\\r\n"
    "$arch_dir_levels$ = false| false| $fs_root$| levels\\\r\n"
    "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
    "$arch_dir_localization$ = false| false| $fs_root$| localization\\\r\n"
    "$arch_dir_patches$ = false| true| $fs_root$| patches\\\r\n"
    "$game_data$ = false| true| $fs_root$| gamedata\\\r\n"
    "$game_config$ = true| false| $game_data$| configs\\\r\n"
    "$game_scripts$ = true| false| $game_data$| scripts\\\r\n";

struct ArchivedFile {
    std::string name; // as the archive's table holds it
    std::string content;
};

// An archive of `files` as the game's own are made: a header naming `entryPoint`, the .ltx files
// compressed, the others stored.
inline converter::testing::ArchiveBuilder
copArchive(const std::vector<ArchivedFile>& files,
           std::string_view entryPoint = "$fs_root$\\gamedata\\") {
    converter::testing::ArchiveBuilder b;
    b.header = "[header]\r\nauto_load = true\r\nentry_point = " + std::string(entryPoint) + "\r\n";
    for (const auto& [name, content] : files) {
        b.addFile(name, converter::testing::bytesOf(content),
                  name.size() > 4 && name.substr(name.size() - 4) == ".ltx");
    }
    return b;
}

class GameFolderBuilder {
public:
    // Adds the file `name` ('/' between its parts) to the archive at `archive`, a path in the game
    // folder; in the view it stands over a file of the same name added before.
    void add(const std::string& archive, std::string name, std::string content) {
        m_files.push_back({archive, {std::move(name), std::move(content)}});
    }

    // The archives' paths, in the order their first files were added.
    std::vector<std::string> archives() const {
        std::vector<std::string> out;
        for (const Added& added : m_files) {
            if (std::find(out.begin(), out.end(), added.archive) == out.end()) {
                out.push_back(added.archive);
            }
        }
        return out;
    }

    // Every file the game sees, by its name, with the content it reads.
    std::map<std::string, const std::string*> view() const {
        std::map<std::string, const std::string*> out;
        for (const Added& added : m_files) {
            out[added.file.name] = &added.file.content;
        }
        return out;
    }

    // Writes fsgame.ltx and every archive into the game folder `game`.
    void writeGame(const std::filesystem::path& game) const {
        writeText(game / "fsgame.ltx", kCopFsGame);
        for (const std::string& archive : archives()) {
            std::vector<ArchivedFile> files;
            for (const Added& added : m_files) {
                if (added.archive == archive) {
                    std::string name = added.file.name;
                    std::replace(name.begin(), name.end(), '/', '\\');
                    files.push_back({std::move(name), added.file.content});
                }
            }
            const converter::Bytes bytes = copArchive(files).build();
            writeText(game / archive,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
    }

    // Writes the files of `archive` below `folder`, the folder the packer makes that archive of.
    void writeTree(const std::string& archive, const std::filesystem::path& folder) const {
        for (const Added& added : m_files) {
            if (added.archive == archive) {
                writeText(folder / added.file.name, added.file.content);
            }
        }
    }

    // Writes the view's files below `folder`, as an unpack of the whole game leaves them.
    void writeView(const std::filesystem::path& folder) const {
        for (const auto& [name, content] : view()) {
            writeText(folder / name, *content);
        }
    }

private:
    struct Added {
        std::string archive;
        ArchivedFile file;
    };

    static void writeText(const std::filesystem::path& file, std::string_view text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }

    std::vector<Added> m_files;
};

} // namespace kormalt::testing
