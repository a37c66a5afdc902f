#pragma once

// How core work talks to the person using the program while it runs: messages, notes and
// progress. It asks nothing: the job's inputs (the folder, a yes) are worked out and asked for
// by the front-end before the job starts. The desktop program, the command-line front-end and the
// tests each implement it; the core never knows which one it talks to.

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

} // namespace kormalt
