// The programmer's result codes and the German message each one shows, and which of them offer a retry.
#pragma once
#include <string>

struct ResultMessage {
    std::string text;  // at most 255 characters
    bool retry;        // shown in the retry dialog rather than as a notice
};

// The message for `code`; `msg` is used only for codes without a text of their own. `detected` and
// `signature` are appended to the wrong-device (-23) and unknown-device (-24) texts when not empty.
ResultMessage ResultText(int code, const char* msg, const char* detected, const char* signature);

// Bounded printf into a std::string of at most `limit` characters.
std::string Format(size_t limit, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The notice of a file that could not be loaded. `refusedAs` is the FileType whose shape the file had and
// that refused it (its name goes into the text, so a damaged file is told from one of no known kind), or -1.
std::string LoadFailureText(int refusedAs, int code);
