// The parts of the folder lock that are the same on every system; taking and releasing the
// lock are each system's own.

#include "platform/folder_lock.hpp"

namespace kormalt::platform {

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_outcome(other.m_outcome), m_error(std::move(other.m_error)),
      m_lockFile(std::move(other.m_lockFile)), m_handle(other.m_handle) {
    if (other.m_outcome == Outcome::Held) {
        other.m_outcome = Outcome::Released;
    }
    other.m_handle = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_outcome = other.m_outcome;
        m_error = std::move(other.m_error);
        m_lockFile = std::move(other.m_lockFile);
        m_handle = other.m_handle;
        if (other.m_outcome == Outcome::Held) {
            other.m_outcome = Outcome::Released;
        }
        other.m_handle = -1;
    }
    return *this;
}

} // namespace kormalt::platform
