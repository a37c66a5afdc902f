#pragma once

// The sub-commands of kormalt-cli. Each takes the arguments after its own name and returns the
// process exit status.

#include "cli/options.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::cli {

using Args = std::vector<std::string>;

int buildCommand(const Args& args);
int unpackCommand(const Args& args);
int installCommand(const Args& args);
int uninstallCommand(const Args& args);

void printUsage();
// Where the game of each edition was found on this machine, for the help texts.
void printFoundGames();

// Prints the mistake's text and the command's usage to standard error; the exit status of a
// command line that cannot be run.
int usageError(const UsageMistake& mistake, const char* usage);

// A command's line read with its options: --help answered with `usage` (followed by the games
// found, when `helpNamesGames`), a mistake or a missing --edition told with it. nullopt, with
// `exitStatus` set, when the command ends there; else the options, their edition read.
std::optional<ParsedOptions> readCommandLine(const Args& args,
                                             std::initializer_list<OptionRule> rules,
                                             const char* usage, bool helpNamesGames,
                                             int& exitStatus);

// What kormalt-cli says when memory runs out, wherever that happens.
inline constexpr const char* kOutOfMemoryText =
    "Не хватило памяти, работа прервана. Закройте другие программы и начните снова.";

// Tells on standard error why a command stopped: memory that ran out in the program's words
// (kOutOfMemoryText); any other error in the program's own language, a file error in Russian words
// only, whatever language the system speaks, and any other error as it is.
void tellError(const std::exception& error);

// Why no folder can be used at the path, in Russian words without a full stop ("нет прав
// доступа", "слишком длинный путь или имя файла", "это файл, а не папка", ...); nullopt when a
// folder is there.
std::optional<std::string> folderProblem(const std::filesystem::path& path);

} // namespace kormalt::cli
