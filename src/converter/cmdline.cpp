/*
 * Turns the converter's argument list into one pack or unpack run and its exit status.
 * parseArguments hands each argument to readOption, which fills a CommandLine, then checks that
 * exactly one of -pack and -unpack was asked for, with the options that mode needs. runConverter
 * shows the usage text, reports the problem, or passes the CommandLine to runPack or runUnpack.
 * runUnpack handles the archives one after another and keeps the highest status. Out-of-memory and
 * other standard exceptions become error lines instead of leaving runConverter.
 */
#include "converter/cmdline.hpp"

#include "converter/file_io.hpp"
#include "converter/pack.hpp"
#include "converter/unpack.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <new>

namespace kormalt::converter {
namespace {

// True where the preferred separator is a backslash; collapseSeparators then treats backslashes as
// separators too.
constexpr bool kWindowsPaths = std::filesystem::path::preferred_separator == '\\';

// Lowers ASCII letters only, 'A' to 'Z' by adding 32; every other byte, UTF-8 included, passes
// unchanged. Options are therefore matched without regard to case, so -UNPACK works.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (auto& c : out) {
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return out;
}

// A lone "-" does not count as an option, so -unpack takes it as an archive name.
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
           "  converter -2947ru|-2947ww|-xdb -dir <folder> -unpack -- <archive>...\n"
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
           "  -only F    unpack only the files below folder F of gamedata (such as configs\\);\n"
           "             may be given several times\n"
           "  --         ends the options: every argument after it names an archive to unpack,\n"
           "             also one whose name begins with a hyphen\n"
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

// A separator is dropped whenever the last character already written is one, so each run of
// separators keeps its first. Example with windows set: "a\\\\b" (two backslashes) becomes "a\\b"
// (one).
std::string collapseSeparators(std::string_view path, bool windows) {
    const auto separator = [windows](char c) { return c == '/' || (windows && c == '\\'); };
    std::string out;
    out.reserve(path.size());
    std::size_t i = 0;
    // Two leading separators are copied as they are, so a network path such as \\server\share
    // keeps its opening pair.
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

namespace {

// What the arguments asked for. readOption fills it and parseArguments checks it; threads 0 means
// -threads was not given, and flag stays unknown until a format option appears.
struct CommandLine {
    bool help = false;
    bool unpack = false;
    bool pack = false;
    std::vector<std::string> archives;
    std::vector<std::string> afterOptions; // the arguments after "--"
    std::string packFolder;
    std::string dir;
    std::string out;
    FormatFlag flag = FormatFlag::unknown;
    LzoLevel level = LzoLevel::fast;
    unsigned threads = 0;
    std::vector<std::string> only;
};

// Reads one option at args[i] (and its values); false with the line for the user.
bool readOption(const std::vector<std::string>& args, std::size_t& i, CommandLine& line,
                std::string& problem) {
    // Only the matching uses the lowered copy; values and the unknown-option message use the
    // argument as typed.
    const std::string option = lowered(args[i]);
    // Takes the next argument whatever it looks like, even one beginning with a hyphen, and
    // advances i so the caller's loop skips it.
    const auto value = [&](std::string& into, const char* missing) {
        if (i + 1 >= args.size()) {
            problem = missing;
            return false;
        }
        into = args[++i];
        return true;
    };
    if (option == "--help" || option == "-help" || option == "-h" || option == "/?" ||
        option == "-?") {
        line.help = true;
    } else if (option == "-unpack") {
        line.unpack = true;
        // Names are taken until the next argument that looks like an option; a name beginning with
        // a hyphen has to follow "--".
        while (i + 1 < args.size() && !isOption(args[i + 1])) {
            line.archives.push_back(args[++i]);
        }
    } else if (option == "-pack") {
        line.pack = true;
        return value(line.packFolder, "-pack needs the name of a folder");
    } else if (option == "-dir") {
        return value(line.dir, "-dir needs the name of a folder");
    } else if (option == "-out") {
        return value(line.out, "-out needs the name of an archive");
    } else if (option == "-2947ru" || option == "-2947ww" || option == "-xdb") {
        const FormatFlag f = option == "-2947ru"   ? FormatFlag::ru2947
                             : option == "-2947ww" ? FormatFlag::ww2947
                                                   : FormatFlag::xdb;
        // Giving the same format flag twice is accepted; two different ones are not.
        if (line.flag != FormatFlag::unknown && line.flag != f) {
            problem = "only one of -2947ru, -2947ww and -xdb may be given";
            return false;
        }
        line.flag = f;
    } else if (option == "-only") {
        std::string folder;
        if (!value(folder, "-only needs a folder below gamedata, such as configs\\")) {
            return false;
        }
        line.only.push_back(std::move(folder));
    } else if (option == "-best") {
        line.level = LzoLevel::best;
    } else if (option == "-threads") {
        std::string n;
        if (!value(n, "-threads needs a number")) {
            return false;
        }
        // from_chars rejects a sign, text after the digits ("4x") and a value too large for
        // unsigned; 0 is rejected separately because at least one thread is needed.
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), line.threads);
        if (ec != std::errc() || end != n.data() + n.size() || line.threads == 0) {
            problem = "-threads needs a number above 0, not \"" + n + "\"";
            return false;
        }
    } else {
        problem = "unknown option \"" + args[i] + "\"";
        return false;
    }
    return true;
}

// Reads the whole line and checks that it asks for one thing the converter can do.
bool parseArguments(const std::vector<std::string>& args, CommandLine& line, std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Compared as typed, before lowering; everything after "--" is kept as archive names and
        // parsing ends.
        if (args[i] == "--") {
            line.afterOptions.assign(args.begin() + std::ptrdiff_t(i) + 1, args.end());
            break;
        }
        if (!readOption(args, i, line, problem)) {
            return false;
        }
        // Help ends parsing at once, so mistakes in later arguments are not reported.
        if (line.help) {
            return true;
        }
    }
    // One comparison covers both cases: neither mode given, or both given.
    if (line.unpack == line.pack) {
        problem =
            line.unpack ? "-unpack and -pack cannot be used together" : "give -unpack or -pack";
        return false;
    }
    if (line.pack) {
        if (!line.afterOptions.empty()) {
            problem = "\"" + line.afterOptions.front() + "\": only -unpack takes names after --";
        } else if (line.out.empty()) {
            problem = "-pack needs -out with the archive to write";
        } else if (line.flag == FormatFlag::unknown) {
            problem = "-pack needs one of -2947ru, -2947ww and -xdb";
        } else if (!line.only.empty()) {
            problem = "-only is for -unpack";
        }
        // At most one problem is set, checked in order, so only the first is reported.
        return problem.empty();
    }
    // Names after "--" follow those given right after -unpack, and all of them are unpacked in
    // that order.
    line.archives.insert(line.archives.end(), line.afterOptions.begin(), line.afterOptions.end());
    if (line.archives.empty()) {
        problem = "-unpack needs the name of an archive";
    } else if (line.dir.empty()) {
        problem = "-unpack needs -dir with the folder to unpack into";
    }
    return problem.empty();
}

// Pack uses neither threads nor -only; parseArguments already refuses -only with -pack.
int runPack(const CommandLine& line, Reporter& report) {
    PackOptions options;
    options.folder = pathFromUtf8(line.packFolder);
    options.archive = pathFromUtf8(line.out);
    options.flag = line.flag;
    options.level = line.level;
    return packFolder(options, report);
}

int runUnpack(const CommandLine& line, Reporter& report, const std::atomic<bool>* stop) {
    int status = kExitOk;
    for (const auto& archive : line.archives) {
        UnpackOptions options;
        options.archive = pathFromUtf8(archive);
        options.flag = line.flag;
        // Only the folder argument has its separator runs collapsed; archive names are converted
        // as given.
        options.folder = pathFromUtf8(collapseSeparators(line.dir, kWindowsPaths));
        options.threads = line.threads;
        options.only = line.only;
        options.stop = stop;
        try {
            const int archiveStatus = unpackArchive(options, report);
            // A stop ends the whole run: the remaining archives are not started, and the stop
            // status is returned instead of the highest status.
            if (archiveStatus == kExitStopped) {
                return archiveStatus;
            }
            // Keeps the highest status seen, so a later archive that goes well does not hide an
            // earlier failure.
            status = std::max(status, archiveStatus);
        } catch (const std::bad_alloc&) {
            // What the archive took is given back by now; the next archive may well fit.
            platform::setStopNote({});
            // The archive is named in the error and the loop goes on with the next archive.
            report.error(archive + ": not enough memory to unpack it");
            status = std::max(status, int(kExitUnreadable));
        }
    }
    return status;
}

} // namespace

int runConverter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Reporter report(out, err);
    return runConverter(args, report);
}

int runConverter(const std::vector<std::string>& args, Reporter& report,
                 const std::atomic<bool>* stop) {
    // Each line of the usage text goes out as its own info line. A last line without a newline
    // would make find return npos, which min clamps to the text's size.
    const auto showUsage = [&report] {
        const std::string text = usageText();
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            report.info(std::string_view(text).substr(at, end - at));
            at = end + 1;
        }
    };
    // Whatever stops the work is told as the converter's own error, the same as a program of its
    // own or as a run in another program's process.
    try {
        // With no arguments the usage text is shown but the usage status is returned, unlike
        // --help, which returns kExitOk.
        if (args.empty()) {
            showUsage();
            return kExitUsage;
        }
        CommandLine line;
        std::string problem;
        if (!parseArguments(args, line, problem)) {
            report.error(problem + " (see converter --help)");
            return kExitUsage;
        }
        if (line.help) {
            showUsage();
            return kExitOk;
        }
        return line.pack ? runPack(line, report) : runUnpack(line, report, stop);
    } catch (const std::bad_alloc&) {
        report.error("not enough memory; the converter stopped");
    } catch (const std::exception& e) {
        report.error(std::string("the converter stopped: ") + e.what());
    }
    // Reached only through one of the two handlers above.
    return kExitUnreadable;
}

} // namespace kormalt::converter
