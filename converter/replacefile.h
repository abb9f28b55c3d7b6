// Putting a newly written file in place of an old one only once it is complete, so that a write
// that fails half-way (a full disk) leaves the old file as it was. The same calls on Windows and Linux.
#pragma once
#include <cstdio>
#include <string>

// A name for the new file beside `target`, in its folder, that no other running program picks.
std::string TemporaryNameBeside(const std::string& target);

// Hands what was written to `file` to the disk. False when that failed; the file stays open.
bool FlushToDisk(std::FILE* file);

// Renames `from` to `to`, replacing a file of that name. False when it failed (also when the old
// file may not be written); both files are then as they were.
bool MoveOver(const std::string& from, const std::string& to);
