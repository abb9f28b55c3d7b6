// Putting a newly written file in place of an old one only once it is complete, so that a write
// that fails half-way (a full disk) leaves the old file as it was. The same calls on Windows and Linux.
#pragma once
#include <cstdio>
#include <string>

// The file a write to `path` lands in: a symbolic link is followed to the file it names (links of
// links too), so that replacing the file keeps the link and updates what it points at. Other paths
// come back as they are.
std::string FileBehindLinks(const std::string& path);

// A name for the new file beside `target`, in its folder, that no other running program picks.
std::string TemporaryNameBeside(const std::string& target);

// Hands what was written to `file` to the disk. False when that failed; the file stays open.
bool FlushToDisk(std::FILE* file);

// Renames `from` to `to`, replacing a file of that name. False when it failed (also when the old
// file may not be written); both files are then as they were.
bool MoveOver(const std::string& from, const std::string& to);
