// Splitting a line into tokens the way scripts are read: blanks, tabs, carriage returns and newlines
// separate tokens; a token that starts with a double quote runs to the next double quote (which is dropped)
// or to the end of the line, and inside it a backslash followed by n becomes a newline and a blank. Shared by
// the script runner and by the help command, which splits the browser setting this way and starts the
// browser without a shell.
#pragma once
#include <string>
#include <vector>

constexpr int kMaxScriptTokens = 32;

std::vector<std::string> ScriptTokenize(const std::string& line, int maxTokens = kMaxScriptTokens);
