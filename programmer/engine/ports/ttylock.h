// UUCP lock files for serial ports ("LCK..<device>" holding the owner's pid as "%10d\n"), as other serial
// programs on the machine expect them. The file appears with its content already in place (written to a
// private temporary file and hard-linked to the lock name, which fails when the name exists and never follows
// a link there), so a checker never sees an empty lock.
#ifndef TTYLOCK_H
#define TTYLOCK_H

#include <functional>
#include <string>

// Creates the lock at `path`. A lock whose owner no longer runs is removed and the create tried once more;
// a lock that cannot be read as a pid, or names this process, counts as held. Temporary files that a crashed
// run of this code left beside the lock ("LTMP.<lock name>.<pid>.*" of a pid that no longer runs) are
// removed first. True when we hold the lock now.
bool TakeLockFile(const std::string& path);

// Removes the lock at `path` only while it still names this process.
void DropLockFile(const std::string& path);

// The pid a lock file names (read without following links; a regular file of at most 64 bytes, decimal
// text or the old 4-byte binary form), or -1 when there is none or it cannot be read as one.
long LockFilePid(const std::string& path);

// For tests: called with the lock's path after a lock has been judged removable (stale, or ours on drop) and
// before it is removed, where another program could put its own lock in its place. Empty: none.
void SetLockRemovalHook(std::function<void(const std::string& path)> hook);

#endif
