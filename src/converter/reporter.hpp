#pragma once

// Everything the converter tells its user, from any thread. Standard output carries progress and
// summaries; standard error carries one line per problem.

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string_view>

namespace kormalt::converter {

class Reporter {
public:
    Reporter(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // The one line a front-end parses: "progress <done> <total>". Threads finish out of order,
    // so a count not above one already shown is dropped.
    void progress(std::size_t done, std::size_t total);
    // Starts the count afresh for the next archive.
    void restartProgress();
    void info(std::string_view line);
    void warning(std::string_view line);
    void error(std::string_view line);

    std::size_t errors() const;

private:
    mutable std::mutex m_mutex;
    std::ostream& m_out;
    std::ostream& m_err;
    std::size_t m_errors = 0;
    std::size_t m_lastDone = 0;
    std::size_t m_lastTotal = 0;
    bool m_shown = false;
};

} // namespace kormalt::converter
