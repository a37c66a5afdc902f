#pragma once

// UTF-8 <-> UTF-16 for the Win32 calls, which take wide text. Internal to the Windows layer.

#include <string>
#include <string_view>

namespace kormalt::platform::win {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

// Bytes in a code page (CP_ACP, CP_UTF8, ...) to UTF-16; invalid sequences become U+FFFD.
std::wstring decodeCodePage(unsigned codePage, std::string_view bytes);

// GetLastError() text for messages, as systemErrorText gives it.
std::string lastErrorText();

} // namespace kormalt::platform::win
