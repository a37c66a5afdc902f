// Out of memory as the program's own ending: its message and its exit status, where the runtime
// would print its own English words and abort.

#include "platform/out_of_memory.hpp"

#include "platform/detail/file_work.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace kormalt::platform {

namespace {

// Filled when the handler is installed: when memory has run out, nothing may be allocated.
char g_message[1024];
std::size_t g_messageLength = 0;
char g_caption[256];
bool g_hasCaption = false;
int g_exitCode = 1;
std::terminate_handler g_previous = nullptr;

[[noreturn]] void endWithMessage() {
    if (!detail::writeStandardError(g_message, g_messageLength) && g_hasCaption) {
        g_message[g_messageLength - 1] = '\0'; // the line end only belongs on a stream
        detail::showErrorBox(g_caption, g_message);
    }
    std::_Exit(g_exitCode);
}

// Copies text into a fixed buffer, ending it with a NUL, cut at a character's start.
std::size_t copyText(std::string_view text, char* buffer, std::size_t room) {
    std::size_t length = std::min(text.size(), room);
    while (length < text.size() && length > 0 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

[[noreturn]] void onTerminate() {
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            endWithMessage();
        } catch (...) {
        }
    }
    if (g_previous != nullptr) {
        g_previous();
    }
    std::abort();
}

} // namespace

void endOnOutOfMemory(std::string_view message, int exitCode, std::string_view boxCaption) {
    const std::size_t length = copyText(message, g_message, sizeof g_message - 2);
    g_message[length] = '\n';
    g_message[length + 1] = '\0';
    g_messageLength = length + 1;
    copyText(boxCaption, g_caption, sizeof g_caption - 1);
    g_hasCaption = !boxCaption.empty();
    g_exitCode = exitCode;
    const std::terminate_handler previous = std::set_terminate(onTerminate);
    if (previous != onTerminate) {
        g_previous = previous;
    }
}

int runEndingOnOutOfMemory(std::string_view message, int exitCode, const std::function<int()>& body,
                           std::string_view boxCaption) {
    endOnOutOfMemory(message, exitCode, boxCaption);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        endWithMessage();
    }
}

} // namespace kormalt::platform
