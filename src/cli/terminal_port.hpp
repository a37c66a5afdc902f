#pragma once

// The terminal's side of the core's user port: messages on one stream, notes on another or
// nowhere, each line flushed at once so that it shows in order with the other stream's.

#include "i18n/catalogue.hpp"
#include "userport/user_port.hpp"

#include <ostream>
#include <string>

namespace kormalt::cli {

class TerminalPort : public UserPort {
public:
    // `notes` null: notes are not shown.
    TerminalPort(std::ostream& messages, std::ostream* notes)
        : m_messages(messages), m_notes(notes) {}

    // In the language of the command line (the core writes its messages in Russian).
    void showMessage(const std::string& text) override {
        m_messages << i18n::translateMessage(text) << std::endl;
    }
    void showNote(const std::string& text) override {
        if (m_notes) {
            *m_notes << i18n::translateMessage(text) << std::endl;
        }
    }

private:
    std::ostream& m_messages;
    std::ostream* m_notes;
};

} // namespace kormalt::cli
