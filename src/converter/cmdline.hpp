#pragma once

// The converter's command line: splitting a raw Windows command line, and running the program
// from its argument list.

#include <atomic>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::converter {

// Splits a raw command line by the rules of the Windows C runtime. The first piece is the program
// name, which ends at the first blank (so a line that begins with a blank has an empty one) and
// takes no backslash rules. After it: blanks separate arguments, double quotes group, 2n
// backslashes before a quote give n and let the quote group, 2n+1 give n and a literal quote,
// other backslashes are literal, "" inside quotes is a literal quote, and a quote left open runs
// to the end of the line.
template <class Char>
std::vector<std::basic_string<Char>> splitWindowsCommandLine(std::basic_string_view<Char> line) {
    using String = std::basic_string<Char>;
    const auto blank = [](Char c) { return c == Char(' ') || c == Char('\t'); };
    std::vector<String> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    String program;
    if (i < n && line[i] == Char('"')) {
        ++i;
        while (i < n && line[i] != Char('"')) {
            program.push_back(line[i++]);
        }
        if (i < n) {
            ++i;
        }
    } else {
        while (i < n && !blank(line[i])) {
            program.push_back(line[i++]);
        }
    }
    args.push_back(std::move(program));
    for (;;) {
        while (i < n && blank(line[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        String arg;
        bool quoted = false;
        while (i < n) {
            const Char c = line[i];
            if (c == Char('\\')) {
                std::size_t count = 0;
                while (i < n && line[i] == Char('\\')) {
                    ++count;
                    ++i;
                }
                if (i < n && line[i] == Char('"')) {
                    arg.append(count / 2, Char('\\'));
                    if (count % 2 != 0) {
                        arg.push_back(Char('"'));
                        ++i;
                    }
                } else {
                    arg.append(count, Char('\\'));
                }
                continue;
            }
            if (c == Char('"')) {
                if (quoted && i + 1 < n && line[i + 1] == Char('"')) {
                    arg.push_back(Char('"'));
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && blank(c)) {
                break;
            }
            arg.push_back(c);
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

// Collapses runs of separators in a folder argument (the program that starts us puts two
// backslashes before gamedataUnpack), keeping the two that open a network path. `windows` says
// whether backslashes separate too.
std::string collapseSeparators(std::string_view path, bool windows);

class Reporter;

// Runs the converter on its arguments (without the program name) and gives the exit status.
int runConverter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same for a program that runs the converter's work in its own process: every line goes to
// `report`, and `stop`, when given, ends an unpack between two files (kExitStopped). An
// exception that stops the work is reported as an error line (kExitUnreadable).
int runConverter(const std::vector<std::string>& args, Reporter& report,
                 const std::atomic<bool>* stop = nullptr);

// The usage text of --help.
std::string usageText();

} // namespace kormalt::converter
