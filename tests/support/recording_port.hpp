#pragma once

// A UserPort for the core's tests, keeping everything it is shown; for the install, which still
// asks in the middle of its work, it answers the folder dialog and the question as told.

#include "core/user_port.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kormalt::testing {

struct ProgressStep {
    int done;
    int total;
    std::string what;
    bool operator==(const ProgressStep&) const = default;
};

class RecordingPort : public QuestionPort {
public:
    std::optional<std::filesystem::path> answer; // the dialog's answer; nullopt: cancelled
    std::vector<std::string> titles;             // of each dialog, in order
    std::vector<std::filesystem::path> preselects;
    std::vector<std::string> messages;
    std::vector<std::string> notes;
    std::vector<std::vector<std::string>> shownLists;
    std::vector<ProgressStep> steps;
    bool confirmAnswer = true; // what every question is answered
    std::vector<std::string> questions;

    std::optional<std::filesystem::path>
    chooseFolder(const std::string& title, const std::filesystem::path& preselect) override {
        titles.push_back(title);
        preselects.push_back(preselect);
        return answer;
    }
    // Unpack runs report from their worker thread.
    void showMessage(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        messages.push_back(text);
    }
    void showNote(const std::string& text) override {
        std::lock_guard lock(m_mutex);
        notes.push_back(text);
    }
    bool confirm(const std::string& question) override {
        questions.push_back(question);
        return confirmAnswer;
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
