#pragma once

// The option parser that every kormalt-cli command shares, so that the same mistake on the
// command line reads the same whatever the command.

#include "edition/edition.hpp"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::cli {

struct OptionRule {
    std::string_view name; // "--edition"
    bool takesValue = false;
};

enum class UsageMistakeKind {
    UnknownOption,       // subject: the argument
    RepeatedOption,      // subject: the option
    MissingValue,        // subject: the option
    MissingEdition,      // no subject
    UnknownEdition,      // subject: the value given
    UnknownMenuKey,      // subject: the value given
    ProfileNeedsClassic, // --profile without --classic; no subject
};

struct UsageMistake {
    UsageMistakeKind kind;
    std::string subject;
};

// The one text of each mistake, without the command's usage that follows it.
std::string usageMistakeText(const UsageMistake& mistake);

class ParsedOptions {
public:
    // --help or -h came before any mistake: the command prints its usage and nothing else.
    bool help = false;
    std::optional<UsageMistake> mistake;

    bool has(std::string_view option) const;
    // The value of an option that takes one; nullopt when it was not given.
    std::optional<std::string> value(std::string_view option) const;

    // The value of an option that names a file or a folder.
    std::optional<std::filesystem::path> path(std::string_view option) const;

    // --edition, which every command needs. Sets `mistake` when it is missing or unknown.
    std::optional<Edition> edition();

private:
    friend ParsedOptions parseOptions(const std::vector<std::string>& args,
                                      std::initializer_list<OptionRule> rules);
    std::map<std::string, std::optional<std::string>, std::less<>> m_given;
};

// Reads `args` left to right: an option given twice, one not in `rules` or one without its value
// is a mistake, and the first mistake ends the reading. What looks like the next option is never
// taken for an option's value.
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           std::initializer_list<OptionRule> rules);

} // namespace kormalt::cli
