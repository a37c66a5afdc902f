#pragma once

// How core work talks to the person using the program while it runs: messages, notes and
// progress. It asks nothing: the job's inputs (the folder, a yes) are worked out and asked for
// by the front-end before the job starts. The desktop program, the command-line front-end and the
// tests each implement it; the core never knows which one it talks to.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kormalt {

class UserPort {
public:
    virtual ~UserPort() = default;

    // Shows a message and waits until it has been read (a modal box in the window).
    virtual void showMessage(const std::string& text) = 0;

    // A remark on work that went well, which needs no answer: which main-menu script a build
    // wrote, where the game was found. The window shows it in the page's text box, a terminal
    // on one of its streams; it never stops the work.
    virtual void showNote(const std::string& /*text*/) {}

    // The spawn list's lines, for the build page's text box. An empty list clears it.
    virtual void showSpawnList(const std::vector<std::string>& /*lines*/) {}

    // Progress of long work: `done` of `total` steps, with a short text of what is going on.
    virtual void progress(int /*done*/, int /*total*/, const std::string& /*what*/) {}
};

// The questions the game install still asks in the middle of its work, until it too takes its
// answers before it runs.
class QuestionPort : public UserPort {
public:
    // Asks for a folder. `title` is the dialog's instruction text; `preselect` is offered when
    // it is not empty. nullopt when the person cancels.
    virtual std::optional<std::filesystem::path>
    chooseFolder(const std::string& /*title*/, const std::filesystem::path& /*preselect*/) {
        return std::nullopt;
    }

    // Asks before work that changes what is not the program's own (a game folder): true to go
    // on. A front-end whose command already says so (a terminal) answers true; the window asks.
    // Without an answer nothing is changed.
    virtual bool confirm(const std::string& /*question*/) { return false; }
};

} // namespace kormalt
