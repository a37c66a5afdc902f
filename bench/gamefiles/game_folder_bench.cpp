// A generated Call of Pripyat-style game folder of about 1 GiB (fsgame.ltx; resources/, levels/,
// localization/ and patches/ archives packed by the converter; configs and scripts about 1 % of
// the bytes), and the same files unpacked as the game sees them. Times, side by side and
// alternating, median of the rounds:
//   - the build from the game folder (kormalt-cli build --game-dir) against the build from the
//     unpacked configuration (--gamedata);
//   - the "Конфиги" unpack (kormalt-cli unpack --configs-only) against `tar -xf` of a tar of only
//     the config and script files;
//   - the "Всё" unpack against `tar -xf` of the whole tree.
//
//   game_folder_bench [--work <folder>] [--mib M] [--rounds R] [--keep] [--reuse]
//
// --reuse takes the game folder, the view and the tars a --keep run left in the work folder.
//
// The work folder (default: ./game-folder-bench-work) needs about four times M.

#include "../support/child_measure.hpp"
#include "../support/rng.hpp"
#include "support/game_folder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kormalt::bench::Rng;
using kormalt::bench::runCommand;
using kormalt::bench::settleDisk;
using kormalt::bench::shellQuoted;
using kormalt::testing::GameFolderBuilder;
using kormalt::testing::kCopFsGame;

namespace {

std::string prose(Rng& rng, std::size_t size) {
    static const char* words[] = {"inv_name", "inv_weight", "cost",  "visual", "description",
                                  "stalker",  "function",   "local", "end",    "return"};
    std::string out;
    while (out.size() < size) {
        const std::uint64_t r = rng.next();
        out += "; ";
        out += words[r % 10];
        out += " " + std::to_string((r >> 8) % 1000) + "\r\n";
    }
    out.resize(size);
    return out;
}

// The game's archives with their files, added in the order the game mounts them.
GameFolderBuilder generate(std::uint64_t bytes) {
    Rng rng{0x9E3779B97F4A7C15ull};
    GameFolderBuilder game;
    const auto add = [&](const std::string& archive, const std::string& name,
                         const std::string& content) { game.add(archive, name, content); };

    // The configuration: system.ltx with the item files it includes, a few hundred items, and
    // enough other config and script text to make about 1 % of the bytes.
    const std::uint64_t configBytes = bytes / 100;
    std::string weapons = "#include \"w_list.ltx\"\r\n";
    std::string list;
    for (int i = 0; i < 300; ++i) {
        list += "[wpn_gen_" + std::to_string(i) +
                "]\r\nclass = WP_AK74\r\ncost = " + std::to_string(100 + i) +
                "\r\ninv_weight = 3.5\r\n\r\n";
    }
    std::string items;
    for (int i = 0; i < 200; ++i) {
        items += "[ammo_gen_" + std::to_string(i) + "]\r\nclass = AMMO\r\ncost = 5\r\n\r\n";
        items += "[medkit_gen_" + std::to_string(i) + "]\r\nclass = II_MEDKI\r\ncost = 7\r\n\r\n";
    }
    add("resources/configs.db", "configs/system.ltx",
        "#include \"weapons\\weapons.ltx\"\r\n#include \"misc\\items.ltx\"\r\n"
        "#include \"misc\\outfit.ltx\"\r\n[actor]\r\ncost = 1\r\n");
    add("resources/configs.db", "configs/weapons/weapons.ltx", weapons);
    add("resources/configs.db", "configs/weapons/w_list.ltx", list);
    add("resources/configs.db", "configs/misc/items.ltx", items);
    add("resources/configs.db", "configs/misc/outfit.ltx",
        "[outfit_gen]\r\nclass = E_STLK\r\ncost = 900\r\n");
    add("resources/configs.db", "scripts/ui_main_menu.script",
        "class \"main_menu\" (CUIScriptWnd)\r\nfunction main_menu:__init() super()\r\nend\r\n"
        "function main_menu:OnKeyboard(dik, keyboard_action)\r\n"
        "  CUIScriptWnd.OnKeyboard(self, dik, keyboard_action)\r\n  return true\r\nend\r\n");
    std::uint64_t configSoFar = 0;
    for (int i = 0; configSoFar < configBytes; ++i) {
        const bool script = i % 3 == 0;
        const std::string name =
            script ? "scripts/gen_" + std::to_string(i) + ".script"
                   : "configs/gen/g" + std::to_string(i % 40) + "/f" + std::to_string(i) + ".ltx";
        const std::string text = prose(rng, 2000 + rng.next() % 12000);
        configSoFar += text.size();
        add("resources/configs.db", name, text);
    }
    // The official patch: newer copies of a few configs and scripts.
    add("patches/xpatch_02.db", "configs/misc/outfit.ltx",
        "[outfit_gen]\r\nclass = E_STLK\r\ncost = 950\r\n");
    for (int i = 0; i < 30; ++i) {
        add("patches/xpatch_02.db", "scripts/gen_" + std::to_string(i * 3) + ".script",
            prose(rng, 4000));
    }
    add("localization/localization.db", "configs/text/rus/st_gen.xml",
        "<string_table>" + prose(rng, 50000) + "</string_table>");

    // The rest: binaries that do not compress, in four resources archives and one of levels.
    const std::uint64_t binaryBytes = bytes - configSoFar;
    const char* archives[] = {"resources/resources.db0", "resources/resources.db1",
                              "resources/resources.db2", "resources/resources.db3",
                              "levels/levels.db0"};
    std::uint64_t done = 0;
    for (int i = 0; done < binaryBytes; ++i) {
        const std::size_t size =
            std::size_t(std::min<std::uint64_t>(binaryBytes - done, 20000 + rng.next() % 140000));
        std::string body(size, '\0');
        for (std::size_t at = 0; at < size; at += 8) {
            const std::uint64_t r = rng.next();
            for (std::size_t k = 0; k < 8 && at + k < size; ++k) {
                body[at + k] = char(r >> (8 * k));
            }
        }
        const std::string archive = archives[i % 5];
        const std::string name =
            (i % 5 == 4
                 ? "levels/l" + std::to_string(i % 13) + "/level" + std::to_string(i) + ".ogf"
                 : "textures/t" + std::to_string(i % 50) + "/tex" + std::to_string(i) + ".dds");
        add(archive, name, body);
        done += size;
    }

    return game;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void line(const char* what, const std::vector<double>& ours, const char* baseName,
          const std::vector<double>& base) {
    const double a = median(ours);
    const double b = median(base);
    std::printf("%-34s %7.3f s   %-30s %7.3f s   ratio %.2f\n", what, a, baseName, b, a / b);
}

} // namespace

int main(int argc, char** argv) {
    fs::path work = "game-folder-bench-work";
    std::uint64_t mib = 1024;
    int rounds = 3;
    bool keep = false;
    bool reuse = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (a == "--mib" && i + 1 < argc) {
            mib = std::uint64_t(std::max(8, std::atoi(argv[++i])));
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "--reuse") {
            reuse = true;
            keep = true;
        } else {
            std::fprintf(stderr,
                         "usage: game_folder_bench [--work <folder>] [--mib M] [--rounds R] "
                         "[--keep] [--reuse]\n");
            return 2;
        }
    }
    work = fs::absolute(work);
    const fs::path trees = work / "trees";
    const fs::path view = work / "view";
    const fs::path game = work / "game";
    const fs::path wholeTar = work / "whole.tar";
    const fs::path configsTar = work / "configs.tar";
    std::uint64_t bytes = 0;
    std::uint64_t configBytes = 0;
    if (reuse && fs::exists(wholeTar) && fs::exists(configsTar)) {
        for (const auto& e : fs::recursive_directory_iterator(view)) {
            if (e.is_regular_file()) {
                bytes += e.file_size();
                const std::string rel = e.path().lexically_relative(view).generic_string();
                if (rel.rfind("configs/", 0) == 0 || rel.rfind("scripts/", 0) == 0) {
                    configBytes += e.file_size();
                }
            }
        }
    } else {
        fs::remove_all(work);
        std::printf("generating about %llu MiB\n", (unsigned long long)mib);
        const GameFolderBuilder made = generate(mib << 20);
        for (const auto& [name, content] : made.view()) {
            bytes += content->size();
            if (name.rfind("configs/", 0) == 0 || name.rfind("scripts/", 0) == 0) {
                configBytes += content->size();
            }
        }
        made.writeView(view);
        fs::create_directories(game);
        std::ofstream(game / "fsgame.ltx", std::ios::binary) << kCopFsGame;
        std::printf("packing the archives\n");
        for (const std::string& archive : made.archives()) {
            made.writeTree(archive, trees / archive);
            fs::create_directories((game / archive).parent_path());
            runCommand(std::string("'") + CONVERTER_EXE + "' -pack " +
                       shellQuoted(trees / archive) + " -xdb -out " + shellQuoted(game / archive) +
                       " > /dev/null");
        }
        fs::remove_all(trees);
        runCommand("tar -cf " + shellQuoted(wholeTar) + " -C " + shellQuoted(view) + " .");
        runCommand("tar -cf " + shellQuoted(configsTar) + " -C " + shellQuoted(view) +
                   " configs scripts");
    }

    const std::string cli = std::string("'") + KORMALT_CLI + "'";
    // The whole-configuration build, the one that reads a game folder.
    const std::string buildCommon =
        " --edition cop --output " + shellQuoted(work / "out-build") + " > /dev/null 2>&1";
    const fs::path unpacked = game / "resources" / "gamedataUnpack";
    const fs::path tarOut = work / "out-tar";
    const std::string unpackCommon =
        " unpack --edition cop --game-dir " + shellQuoted(game / "resources") + " > /dev/null";

    std::vector<double> fromGame, fromUnpacked, configsOnly, configsTarTimes, everything,
        wholeTarTimes;
    for (int r = 0; r < rounds; ++r) {
        fs::remove_all(work / "out-build");
        fromGame.push_back(
            runCommand(cli + " build --game-dir " + shellQuoted(game) + buildCommon));
        fs::remove_all(work / "out-build");
        fromUnpacked.push_back(
            runCommand(cli + " build --gamedata " + shellQuoted(view) + buildCommon));

        // Each pair runs in turns, one round the one first and the next round the other: what
        // the file system still does after the first one's writes (the journal, the write-back
        // that sync started) then falls on both alike.
        const auto pair = [&](const std::string& ours, std::vector<double>& ourTimes,
                              const std::string& tar, std::vector<double>& tarTimes) {
            fs::remove_all(unpacked);
            fs::remove_all(tarOut);
            fs::create_directories(tarOut);
            settleDisk();
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn == 0) == (r % 2 == 0)) {
                    tarTimes.push_back(runCommand(tar));
                } else {
                    ourTimes.push_back(runCommand(ours));
                }
                settleDisk();
            }
        };
        pair(cli + unpackCommon + " --configs-only", configsOnly,
             "tar -xf " + shellQuoted(configsTar) + " -C " + shellQuoted(tarOut), configsTarTimes);
        pair(cli + unpackCommon, everything,
             "tar -xf " + shellQuoted(wholeTar) + " -C " + shellQuoted(tarOut), wholeTarTimes);
        std::printf("round %d done\n", r + 1);
    }
    const bool same =
        std::system(("diff -rq " + shellQuoted(view) + " " + shellQuoted(unpacked) + " > /dev/null")
                        .c_str()) == 0;

    std::printf("\ngame view             %.1f MB, configs and scripts %.1f MB (%.1f %%)\n",
                double(bytes) / 1e6, double(configBytes) / 1e6,
                100.0 * double(configBytes) / double(bytes));
    std::printf("median of %d rounds\n", rounds);
    line("build --game-dir (mounted view)", fromGame, "build --gamedata (unpacked)", fromUnpacked);
    line("unpack --configs-only (\"Конфиги\")", configsOnly, "tar -xf configs+scripts",
         configsTarTimes);
    line("unpack (\"Всё\")", everything, "tar -xf whole tree", wholeTarTimes);
    std::printf("unpacked tree equals the game's view: %s\n", same ? "yes" : "NO");
    if (!keep) {
        fs::remove_all(work);
    }
    return same ? 0 : 1;
}
