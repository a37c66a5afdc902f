#include "converter/reporter.hpp"

namespace kormalt::converter {

void Reporter::progress(std::size_t done, std::size_t total) {
    std::lock_guard lock(m_mutex);
    if (m_shown && total == m_lastTotal && done <= m_lastDone) {
        return;
    }
    m_shown = true;
    m_lastDone = done;
    m_lastTotal = total;
    m_out << "progress " << done << ' ' << total << '\n' << std::flush;
}

void Reporter::restartProgress() {
    std::lock_guard lock(m_mutex);
    m_lastDone = 0;
    m_lastTotal = 0;
    m_shown = false;
}

void Reporter::info(std::string_view line) {
    std::lock_guard lock(m_mutex);
    m_out << line << '\n' << std::flush;
}

void Reporter::warning(std::string_view line) {
    std::lock_guard lock(m_mutex);
    m_err << "warning: " << line << '\n' << std::flush;
}

void Reporter::error(std::string_view line) {
    std::lock_guard lock(m_mutex);
    ++m_errors;
    m_err << "error: " << line << '\n' << std::flush;
}

std::size_t Reporter::errors() const {
    std::lock_guard lock(m_mutex);
    return m_errors;
}

} // namespace kormalt::converter
