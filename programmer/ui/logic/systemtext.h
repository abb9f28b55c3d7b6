// Texts between the program and the system around it. The program keeps its texts in Latin-1 and the kit
// draws Latin-1; the system speaks the character set of the locale that the environment names (LC_ALL,
// LC_CTYPE, LANG). The process itself stays in the C locale: in any other, X hands typed keys to the kit's
// text fields in that locale's character set instead of Latin-1. File
// names stay in the file system's bytes everywhere inside, so every name opens, valid in the locale or not;
// only their shown form is converted. What cannot be converted (bytes that are no character of the source
// set, or a character the target set lacks) becomes a replacement, never a cut: U+FFFD where the target
// has it, else "?". Text of ASCII alone passes unchanged.
#pragma once
#include <string>

// The character set of the locale `name` as iconv names it ("UTF-8", "ANSI_X3.4-1968" in C ...), without
// making it the process's locale; "" is the locale the environment names. A locale that this machine does
// not have counts as C, as for setlocale.
std::string LocaleCharset(const char* name);
// The character set of the environment's locale, read once.
std::string SystemCharset();

// `text` from the character set `from` into `to`; an unknown set gives the ASCII part and replacements.
std::string ConvertText(const std::string& text, const std::string& from, const std::string& to);

// A text of the system (a file name, a script's text, a command-line argument) in the Latin-1 the window
// shows.
std::string ShownText(const std::string& systemText);
std::string ShownText(const std::string& systemText, const std::string& charset);

// A Latin-1 text of the program for the system: a name the user typed, for the file system; a message for
// the terminal.
std::string SystemText(const std::string& latin1);
std::string SystemText(const std::string& latin1, const std::string& charset);
