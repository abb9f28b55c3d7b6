// Starting an outside program and waiting for its end. The command line is split into arguments and the
// program started directly, never through a shell, so no text of a script reaches a command interpreter.
#pragma once
#include <string>
#include <vector>

// Blanks, tabs, carriage returns and newlines separate arguments; an argument that starts with a double quote
// runs to the next double quote (or the end of the line) and may hold blanks.
std::vector<std::string> vSplitCommandLine(const char* commandLine);

// Runs the program (searched in PATH) and waits for it, keeping the windows painted meanwhile. Returns its
// exit status, 128 + signal number when a signal ended it, 99 when it could not be started.
int vExecute(const char* commandLine);
// The same, telling whether the program was started at all (an exit status of 99 is then its own).
int vExecute(const char* commandLine, bool& started);

// Starts the program argv[0] (searched in PATH) with these arguments, directly and in the background; the
// kit reaps it when it ends. 0 when it was started, -1 when it could not be.
int vStartDetached(const std::vector<std::string>& argv);
