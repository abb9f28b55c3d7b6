// The script runner without a display: reading the file, the keyword table (one row per keyword with its
// check and its action, so the test pass and the real pass can never disagree about a keyword), the error
// texts and the closing notices. The window hands itself in as a ScriptHost.
#pragma once
#include <istream>
#include <string>

class ScriptHost;

// One line of the file, whole and of any length; a line end is kept (an unclosed quote runs up to it).
bool ReadScriptLine(std::istream& in, std::string& line);

// "Script-Fehler in Zeile  %d: ..." for a keyword error (kind 0) or an argument error (kind >= 1). `arg` is
// the script's text, in the locale's character set; `msg` is the program's own.
std::string ScriptErrorText(int line, int kind, const char* arg, const char* msg);
// Shows the text at every level; always -50.
int ReportScriptError(ScriptHost& host, int line, int kind, const char* arg, const char* msg);

// Runs the lines of `in`: 0 at the end, -50 after a script error, else the first failing command's result.
int RunScriptLines(ScriptHost& host, std::istream& in, bool test);
// A whole run of the host's script path: level handling, -2 empty path, -3 unreadable, closing notices.
int RunScript(ScriptHost& host, bool test);
