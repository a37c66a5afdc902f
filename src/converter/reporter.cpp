#include "converter/reporter.hpp"

#include <string>

namespace kormalt::converter {

void Reporter::put(std::string_view line, bool isError) {
    if (m_sink) {
        m_sink(line, isError);
        return;
    }
    std::ostream& stream = isError ? *m_err : *m_out;
    stream << line << '\n' << std::flush;
}

void Reporter::progress(std::size_t done, std::size_t total) {
    std::lock_guard lock(m_mutex);
    if (m_shown && total == m_lastTotal && done <= m_lastDone) {
        return;
    }
    m_shown = true;
    m_lastDone = done;
    m_lastTotal = total;
    put("progress " + std::to_string(done) + ' ' + std::to_string(total), false);
}

void Reporter::restartProgress() {
    std::lock_guard lock(m_mutex);
    m_lastDone = 0;
    m_lastTotal = 0;
    m_shown = false;
}

void Reporter::info(std::string_view line) {
    std::lock_guard lock(m_mutex);
    put(line, false);
}

void Reporter::warning(std::string_view line) {
    std::lock_guard lock(m_mutex);
    put("warning: " + std::string(line), true);
}

void Reporter::error(std::string_view line) {
    std::lock_guard lock(m_mutex);
    ++m_errors;
    put("error: " + std::string(line), true);
}

std::size_t Reporter::errors() const {
    std::lock_guard lock(m_mutex);
    return m_errors;
}

} // namespace kormalt::converter
