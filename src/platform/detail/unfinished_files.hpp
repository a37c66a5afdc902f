#pragma once

// Internal to the platform layer: the temporary files of writes under way, kept where a signal
// handler (or Windows' console handler) can remove them: fixed slots, lock-free atomics, no
// allocation.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kormalt::platform::detail {

template <class Char, std::size_t Slots, std::size_t Length> class TemporaryFileList {
public:
    // Takes a slot for a path before the file is made, so that a stop in between removes a file
    // that may already be there. -1 when no slot is free or the path does not fit one.
    int add(std::basic_string_view<Char> path) {
        if (path.size() >= Length) {
            return -1;
        }
        for (std::size_t i = 0; i < Slots; ++i) {
            int expected = kFree;
            if (m_slots[i].state.compare_exchange_strong(expected, kFilling)) {
                m_slots[i].generation.fetch_add(1);
                std::copy(path.begin(), path.end(), m_slots[i].path);
                m_slots[i].path[path.size()] = Char(0);
                m_slots[i].state.store(kReady);
                return int(i);
            }
        }
        return -1;
    }

    // Call once the file is gone from its temporary name (renamed or removed).
    void release(int slot) {
        if (slot >= 0) {
            m_slots[std::size_t(slot)].state.store(kFree);
        }
    }

    // Brackets the making of a temporary file. False once a stop has begun: then nothing may be
    // made, since the stop's sweep may have passed already.
    bool beginCreate() {
        m_creating.fetch_add(1);
        if (m_stopping.load()) {
            m_creating.fetch_sub(1);
            return false;
        }
        return true;
    }
    void endCreate() { m_creating.fetch_sub(1); }

    // From the stop handler: no new temporary file after this, then every listed one removed.
    // `pause` waits a moment (a system call that is safe in a signal handler) while another
    // thread is in the middle of making one; the thread that was stopped may itself be there,
    // so the wait is bounded.
    template <class Remove, class Pause> void sweep(Remove remove, Pause pause) {
        m_stopping.store(true);
        for (int round = 0; round < 200 && m_creating.load() > 0; ++round) {
            pause();
        }
        // Other threads go on while this runs: a path is taken only when its slot held it
        // unchanged from before the copy to after it.
        Char copy[Length];
        for (auto& slot : m_slots) {
            const unsigned generation = slot.generation.load();
            if (slot.state.load() != kReady) {
                continue;
            }
            std::copy(slot.path, slot.path + Length, copy);
            copy[Length - 1] = Char(0);
            if (slot.state.load() == kReady && slot.generation.load() == generation) {
                remove(copy);
            }
        }
    }

private:
    static constexpr int kFree = 0;
    static constexpr int kFilling = 1;
    static constexpr int kReady = 2;
    struct Slot {
        std::atomic<int> state{kFree};
        std::atomic<unsigned> generation{0}; // counts the paths the slot has held
        Char path[Length]{};
    };
    Slot m_slots[Slots];
    std::atomic<int> m_creating{0};
    std::atomic<bool> m_stopping{false};
};

// A line that a handler writes out as it stands. The writer fills the buffer the handler is not
// reading and then switches; one thread sets it, any thread may read it.
template <std::size_t Length> class InterruptNote {
public:
    void set(std::string_view line) {
        const int next = 1 - m_current.load();
        const std::size_t n = std::min(line.size(), Length);
        std::copy(line.begin(), line.begin() + std::ptrdiff_t(n), m_text[next]);
        m_length[next] = n;
        m_current.store(next);
    }
    template <class Write> void writeWith(Write write) const {
        const int current = m_current.load();
        if (m_length[current] != 0) {
            write(m_text[current], m_length[current]);
        }
    }

private:
    char m_text[2][Length]{};
    std::size_t m_length[2]{0, 0};
    std::atomic<int> m_current{0};
};

// The process's list, filled only once removeUnfinishedFilesOnStop has run.
using UnfinishedFiles = TemporaryFileList<std::filesystem::path::value_type, 64, 4096>;
UnfinishedFiles& unfinishedFiles();
InterruptNote<4096>& stopNote();
bool unfinishedFilesWatched();
void watchUnfinishedFiles();

} // namespace kormalt::platform::detail
