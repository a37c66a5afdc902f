#pragma once

// A UserPort for the core's tests, keeping everything it is shown.

#include "userport/user_port.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace kormalt::testing {

struct ProgressStep {
    int done;
    int total;
    std::string what;
    bool operator==(const ProgressStep&) const = default;
};

class RecordingPort : public UserPort {
public:
    std::vector<std::string> messages;
    std::vector<std::string> notes;
    std::vector<std::vector<std::string>> shownLists;
    std::vector<ProgressStep> steps;

    // Unpack runs report from their worker thread.
    void showMessage(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        messages.push_back(text);
    }
    void showNote(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        notes.push_back(text);
    }
    void showSpawnList(const std::vector<std::string>& lines) override {
        shownLists.push_back(lines);
    }
    void progress(int done, int total, const std::string& what) override {
        steps.push_back({done, total, what});
    }

private:
    std::mutex m_mutex;
};

} // namespace kormalt::testing
