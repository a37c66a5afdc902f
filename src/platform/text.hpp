#pragma once

// Text from files and for them: byte-order marks, the ANSI code page.

#include <string>
#include <string_view>

namespace kormalt::platform {

// Decodes file bytes to UTF-8: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark selects that
// encoding and is dropped; otherwise the bytes are in the ANSI code page (Windows: the
// system's; elsewhere Windows-1251).
std::string decodeText(std::string_view bytes);

// Encodes UTF-8 text in the ANSI code page; characters it cannot hold become '?'.
std::string encodeAnsi(std::string_view utf8);

} // namespace kormalt::platform
