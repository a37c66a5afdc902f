#pragma once

// An environment variable set (or unset) for the time of a test, and put back as it was after.
// POSIX tests only: it sets the variable with setenv.

#include <cstdlib>
#include <optional>
#include <string>

namespace kormalt::testing {

class ScopedEnv {
public:
    // `value` nullopt: the variable is unset meanwhile.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace kormalt::testing
