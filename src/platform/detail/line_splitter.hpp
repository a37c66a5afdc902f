#pragma once

// Internal to the platform layer: turns what a child writes on one pipe into whole lines for a
// ProcessWatch, on every system alike.

#include "platform/process.hpp"

#include <cstddef>
#include <string>

namespace kormalt::platform::detail {

// A last line without a line end still counts; a CR before the LF is dropped.
class LineSplitter {
public:
    LineSplitter(const ProcessWatch& watch, bool isError) : m_watch(watch), m_isError(isError) {}

    void feed(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                emit();
            } else {
                m_pending.push_back(data[i]);
            }
        }
    }
    void finish() {
        if (!m_pending.empty()) {
            emit();
        }
    }

private:
    void emit() {
        if (!m_pending.empty() && m_pending.back() == '\r') {
            m_pending.pop_back();
        }
        m_watch.onOutputLine(m_pending, m_isError);
        m_pending.clear();
    }

    const ProcessWatch& m_watch;
    bool m_isError;
    std::string m_pending;
};

} // namespace kormalt::platform::detail
