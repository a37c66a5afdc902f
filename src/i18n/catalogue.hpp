#pragma once

// The English of the program's Russian texts. The Russian text is the key: the code goes on
// writing its texts in Russian, and what it shows passes through tr() (a fixed text), trf() (a
// text with parts put in) or translateMessage() (a finished message from the core, recognised by
// its pattern), which give the English where English speaks.
//
// In an entry, %1 ... %9 stand for the parts put in: a path, a count, a file name. The English
// holds the same ones, in whatever order its sentence needs.

#include "i18n/language.hpp"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kormalt::i18n {

struct Entry {
    std::string_view russian;
    std::string_view english;
};

// Every entry, of every part of the program.
std::span<const Entry> catalogue();

// `russian` in the process's language; a text without an entry stays as it is.
std::string tr(std::string_view russian);

// The entry `russianPattern` with %1 ... put in from `parts`, in the process's language.
std::string trf(std::string_view russianPattern, std::initializer_list<std::string_view> parts);

// A message made in Russian elsewhere, in the process's language: an entry equal to it, or one
// whose pattern it fits (each %N taking at least one character), its parts carried over. A part
// with Russian letters is a message of its own and is translated the same way, so a message put
// together from sentences ("%1 Ничего не записано.") or a list ("%1, %2") needs no entry of its
// whole; of the entries that fit, the first whose every part has its English wins. A message of
// several lines is translated line by line; a line or a part no entry fits stays Russian and is
// noted (untranslated()).
std::string translateMessage(std::string_view russian);

// The same in a given language, whatever the process speaks.
std::string translateMessage(std::string_view russian, Language language);

// Texts asked for in English that no entry fits, in the order first asked (for tests).
std::vector<std::string> untranslated();

} // namespace kormalt::i18n
