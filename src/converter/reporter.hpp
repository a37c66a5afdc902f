#pragma once

// Everything the converter tells its user, from any thread. Standard output carries progress and
// summaries; standard error carries one line per problem. A program that unpacks in its own
// process takes the same lines, one call per line, in the order they would have been written.

#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>
#include <string_view>

namespace kormalt::converter {

class Reporter {
public:
    // One line without its line end; `isError`: it would have gone to standard error. Called
    // under the reporter's lock, so never from two threads at once.
    using LineSink = std::function<void(std::string_view line, bool isError)>;

    Reporter(std::ostream& out, std::ostream& err) : m_out(&out), m_err(&err) {}
    explicit Reporter(LineSink sink) : m_sink(std::move(sink)) {}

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
    // Writes one line to its stream or the sink; the lock is held.
    void put(std::string_view line, bool isError);

    mutable std::mutex m_mutex;
    std::ostream* m_out = nullptr;
    std::ostream* m_err = nullptr;
    LineSink m_sink;
    std::size_t m_errors = 0;
    std::size_t m_lastDone = 0;
    std::size_t m_lastTotal = 0;
    bool m_shown = false;
};

} // namespace kormalt::converter
