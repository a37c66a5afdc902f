// Writes the starting corpus of the mounted view's fuzzer into the folder given on the command
// line:
//   mounted_view_fuzz_seeds tests/data/gamefiles/fuzz/view
// The files are committed; run this again only when the layouts the seeds show change.
#include "converter/archive_builder.hpp"
#include "fuzz/fuzz_view.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>

using namespace kormalt::converter;
using namespace kormalt::converter::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCopFsGame =
    "$app_data_root$ = false| false| $fs_root$| appdata\\\r\n"
    "$arch_dir$ = false| false| $fs_root$\r\n"
    "$game_arch_mp$ = false| false| $fs_root$| mp\\\r\n"
    "$arch_dir_levels$ = false| false| $fs_root$| levels\\\r\n"
    "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
    "$arch_dir_patches$ = false| true| $fs_root$| patches\\\r\n"
    "$game_data$ = false| true| $fs_root$| gamedata\\\r\n"
    "$game_config$ = true| false| $game_data$| configs\\\r\n"
    "$game_scripts$ = true| false| $game_data$| scripts\\\r\n";

std::string headerWith(std::string_view entryPoint) {
    return "[header]\r\nauto_load = true\r\nentry_point = " + std::string(entryPoint) + "\r\n";
}

Bytes archive(std::initializer_list<std::pair<std::string, std::string>> files,
              std::optional<std::string> entryPoint = std::string("$fs_root$\\gamedata\\"),
              TableKey key = TableKey::none) {
    ArchiveBuilder b;
    if (entryPoint) {
        b.header = headerWith(*entryPoint);
    }
    b.key = key;
    for (const auto& [name, text] : files) {
        if (name.back() == '\\') {
            b.addFolder(name);
        } else {
            b.addFile(name, bytesOf(text), text.size() > 16);
        }
    }
    return b.build();
}

// One input: fsgame.ltx, then the files of kPlaces in their order (empty ones are not written
// as parts once the rest are empty).
Bytes input(std::string_view fsgame, std::initializer_list<Bytes> places) {
    Bytes out;
    const auto part = [&out](const Bytes& bytes) {
        appendU32(out, std::uint32_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    part(bytesOf(fsgame));
    for (const Bytes& bytes : places) {
        part(bytes);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mounted_view_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    const std::string text(200, 'x');
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        // A patch over resources, a loose file over both, a level archive placed by its alias.
        {"cop_layout",
         input(kCopFsGame,
               {archive({{"configs\\system.ltx", "resources " + text},
                         {"configs\\misc\\", ""},
                         {"configs\\misc\\items.ltx", "items"},
                         {"scripts\\_g.script", "g"}}),
                archive({{"configs\\system.ltx", "patch"}, {"scripts\\_g.script", "g2 " + text}}),
                {},
                archive({{"level.ltx", "level"}}, "$game_data$\\levels\\l01\\"),
                {},
                bytesOf("loose")})},
        // The first game: archives without a header, by either key, beside fsgame.ltx.
        {"soc_layout", input("$arch_dir$ = false| false| $fs_root$\r\n"
                             "$game_data$ = false| true| $fs_root$| gamedata\\\r\n",
                             {{},
                              {},
                              archive({{"config\\system.ltx", "soc " + text}}, std::nullopt,
                                      TableKey::russian)})},
        // A mod folder mounted over the loose files, and names that try to climb out.
        {"mods_and_hostile_names",
         input("$arch_dir$ = false| false| $fs_root$\r\n"
               "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
               "$mod_dir$ = false| false| $fs_root$| mods\\\r\n"
               "$game_data$ = false| true| $fs_root$| gamedata\\\r\n",
               {archive({{"..\\..\\outside.db", "out"},
                         {"configs\\CASE.ltx", "upper"},
                         {"configs\\case.ltx", "lower"},
                         {"c:\\abs.ltx", "abs"}}),
                {},
                {},
                {},
                archive({{"configs\\system.ltx", "mod"}}, std::nullopt),
                bytesOf("loose")})},
        // Entry points outside gamedata or naming no folder of fsgame.ltx, and lines that climb.
        {"entry_points", input("$arch_dir$ = false| false| $fs_root$\r\n"
                               "$bad$ = false| false| $fs_root$| ..\\\r\n"
                               "$arch_dir_resources$ = false| false| $fs_root$| resources\\\r\n"
                               "$arch_dir_patches$ = false| true| $bad$| patches\\\r\n"
                               "$game_data$ = false| true| $fs_root$| gamedata\\\r\n",
                               {archive({{"configs\\x.ltx", "x"}}, "$unknown$\\"),
                                archive({{"configs\\y.ltx", "y"}}, "$fs_root$\\bin\\")})},
        // Everything in one folder that is gamedata and the archives' folder at once.
        {"flat_game",
         input("$arch_dir$ = false| false| $fs_root$\r\n$game_data$ = false| true| $fs_root$\r\n",
               {{}, {}, archive({{"configs\\system.ltx", "flat"}}, "gamedata")})},
        {"no_archives", input(kCopFsGame, {{}, {}, {}, {}, {}, bytesOf("only loose")})},
    };
    for (const auto& seed : seeds) {
        writeFile(dir / seed.name, seed.bytes);
    }
    std::printf("%zu seeds written to %s\n", std::size(seeds), dir.string().c_str());
    return 0;
}
