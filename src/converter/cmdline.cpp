#include "converter/cmdline.hpp"

#include "converter/file_io.hpp"
#include "converter/pack.hpp"
#include "converter/unpack.hpp"

#include <charconv>
#include <filesystem>

namespace kormalt::converter {
namespace {

constexpr bool kWindowsPaths = std::filesystem::path::preferred_separator == '\\';

std::string lowered(std::string_view s) {
    std::string out(s);
    for (auto& c : out) {
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return out;
}

bool isOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

} // namespace

std::string usageText() {
    return "Unpacks and packs the resource archives (.db, .xdb) of S.T.A.L.K.E.R.: Shadow of "
           "Chernobyl, Clear Sky and Call of Pripyat.\n"
           "\n"
           "Usage:\n"
           "  converter -unpack <archive>... -2947ru|-2947ww|-xdb -dir <folder>\n"
           "  converter -pack <folder> -2947ru|-2947ww|-xdb -out <archive> [-best]\n"
           "\n"
           "Options:\n"
           "  -unpack    unpack game archives; the names of the archive files follow\n"
           "  -2947ru    the archives have the format of the release version\n"
           "  -2947ww    the archives have the format of the world-wide release version\n"
           "  -xdb       the archives have the .xdb or .db format\n"
           "  -dir       the folder into which the unpacked files go (made when missing)\n"
           "  -pack      pack the files and folders below a folder into one archive\n"
           "  -out       the archive that -pack writes\n"
           "  -best      pack text files smaller, taking much longer\n"
           "  -threads N unpack with N threads (default: one per core)\n"
           "  --help     show this text\n"
           "\n"
           "When unpacking the first game's archives, the flag names the key tried first; the\n"
           "other key and no key are tried after it. Archives of the later games carry a\n"
           "header and need no key.\n"
           "\n"
           "Standard output carries lines \"progress <done> <total>\" (files done and files in\n"
           "the archive) every 256 files and at the end; standard error has one line for each\n"
           "problem. Exit status: 0 every file written; 1 some files not written; 2 the archive\n"
           "or folder cannot be read or the output cannot be made; 3 wrong command line.\n";
}

std::string collapseSeparators(std::string_view path, bool windows) {
    const auto separator = [windows](char c) { return c == '/' || (windows && c == '\\'); };
    std::string out;
    out.reserve(path.size());
    std::size_t i = 0;
    if (windows && path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        out.append(path.substr(0, 2));
        i = 2;
    }
    for (; i < path.size(); ++i) {
        if (separator(path[i]) && !out.empty() && separator(out.back()) &&
            !(out.size() == 2 && i == 2 && windows)) {
            continue;
        }
        out.push_back(path[i]);
    }
    return out;
}

int runConverter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Reporter report(out, err);
    const auto usageError = [&](const std::string& line) {
        report.error(line + " (see converter --help)");
        return int(kExitUsage);
    };
    if (args.empty()) {
        out << usageText();
        return kExitUsage;
    }
    std::vector<std::string> archives;
    std::string packFolderArg;
    std::string dir;
    std::string outArg;
    FormatFlag flag = FormatFlag::unknown;
    bool unpack = false;
    bool pack = false;
    LzoLevel level = LzoLevel::fast;
    unsigned threads = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string option = lowered(args[i]);
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        if (option == "--help" || option == "-help" || option == "-h" || option == "/?" ||
            option == "-?") {
            out << usageText();
            return kExitOk;
        } else if (option == "-unpack") {
            unpack = true;
            while (i + 1 < args.size() && !isOption(args[i + 1])) {
                archives.push_back(args[++i]);
            }
            if (archives.empty()) {
                return usageError("-unpack needs the name of an archive");
            }
        } else if (option == "-pack") {
            pack = true;
            if (!value(packFolderArg)) {
                return usageError("-pack needs the name of a folder");
            }
        } else if (option == "-dir") {
            if (!value(dir)) {
                return usageError("-dir needs the name of a folder");
            }
        } else if (option == "-out") {
            if (!value(outArg)) {
                return usageError("-out needs the name of an archive");
            }
        } else if (option == "-2947ru" || option == "-2947ww" || option == "-xdb") {
            const FormatFlag f = option == "-2947ru"   ? FormatFlag::ru2947
                                 : option == "-2947ww" ? FormatFlag::ww2947
                                                       : FormatFlag::xdb;
            if (flag != FormatFlag::unknown && flag != f) {
                return usageError("only one of -2947ru, -2947ww and -xdb may be given");
            }
            flag = f;
        } else if (option == "-best") {
            level = LzoLevel::best;
        } else if (option == "-threads") {
            std::string n;
            if (!value(n)) {
                return usageError("-threads needs a number");
            }
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), threads);
            if (ec != std::errc() || end != n.data() + n.size() || threads == 0) {
                return usageError("-threads needs a number above 0, not \"" + n + "\"");
            }
        } else {
            return usageError("unknown option \"" + args[i] + "\"");
        }
    }
    if (unpack == pack) {
        return usageError(unpack ? "-unpack and -pack cannot be used together"
                                 : "give -unpack or -pack");
    }
    if (pack) {
        if (outArg.empty()) {
            return usageError("-pack needs -out with the archive to write");
        }
        if (flag == FormatFlag::unknown) {
            return usageError("-pack needs one of -2947ru, -2947ww and -xdb");
        }
        PackOptions options;
        options.folder = pathFromUtf8(packFolderArg);
        options.archive = pathFromUtf8(outArg);
        options.flag = flag;
        options.level = level;
        return packFolder(options, report);
    }
    if (dir.empty()) {
        return usageError("-unpack needs -dir with the folder to unpack into");
    }
    int status = kExitOk;
    for (const auto& archive : archives) {
        UnpackOptions options;
        options.archive = pathFromUtf8(archive);
        options.flag = flag;
        options.folder = pathFromUtf8(collapseSeparators(dir, kWindowsPaths));
        options.threads = threads;
        status = std::max(status, unpackArchive(options, report));
    }
    return status;
}

} // namespace kormalt::converter
