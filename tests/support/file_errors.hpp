#pragma once

// The file error a piece of work raises, for tests that look at its fault, path and texts.

#include "platform/errors.hpp"

#include <optional>

namespace kormalt::testing {

// The FileError that `action` throws; nullopt when it throws none.
template <typename Action> std::optional<platform::FileError> fileErrorOf(Action&& action) {
    try {
        action();
    } catch (const platform::FileError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace kormalt::testing
