// UUCP lock files for serial ports ("LCK..<device>" holding the owner's pid as "%10d\n"), as other serial
// programs on the machine expect them. The file appears with its content already in place (written to a
// private temporary file and hard-linked to the lock name, which fails when the name exists and never follows
// a link there), so a checker never sees an empty lock.
//
// Removing a lock touches only the file that was judged. A stale lock is taken over without its name ever
// being free: our own lock and the stale file change places in one step (renameat2 with RENAME_EXCHANGE),
// the file that came out is compared with the one judged, and a lock that another program put there after
// the judgement is exchanged back at once. Where the name has to be freed for a moment (at close, when our
// own lock goes, and when a stale lock is taken over on a file system without RENAME_EXCHANGE, NFS for one),
// the lock is first renamed to a private name and compared there; a file that turns out not to be the one
// judged is put back, and is not deleted by us. The one window left is there: if another program replaced the
// judged lock after our judgement (at close, that means it broke the lock of a running program) and a third
// program creates its lock in that very moment, the replacing program's lock cannot be put back. It stays
// beside the name as "LTMP.<lock name>.<our pid>.<random>", and the third program holds the port; since that
// name carries our pid, a later take of the lock removes it as a leftover once this process has ended. Two
// Kalmistos are kept apart all the same: each also holds the tty with TIOCEXCL and flock.
#ifndef TTYLOCK_H
#define TTYLOCK_H

#include <functional>
#include <string>

// Creates the lock at `path`. A lock whose owner no longer runs is taken over; a lock that cannot be read as
// a pid, or names this process, counts as held. Temporary files that a crashed run of this code left beside
// the lock ("LTMP.<lock name>.<pid>.*" of a pid that no longer runs) are removed first. True when we hold
// the lock now.
bool TakeLockFile(const std::string& path);

// Removes the lock at `path` only while it still names this process.
void DropLockFile(const std::string& path);

// The pid a lock file names (read without following links; a regular file of at most 64 bytes, decimal
// text or the old 4-byte binary form, the latter only for a value below the system's pid_max), or -1 when
// there is none or it cannot be read as one.
long LockFilePid(const std::string& path);

// The machine's lock folders, "/var/lock" and "/run/lock": by the spelling of `dir` alone (normalised, so
// "/run/./lock/" is one), and by that or by the folder it leads to. Most systems link one to the other, but
// the spelling is enough to know either where they are apart or not there at all.
bool SpellsMachineLockDir(const std::string& dir);
bool IsMachineLockDir(const std::string& dir);

// For tests: called with the lock's path after a lock has been judged removable (stale, or ours on drop) and
// before it is removed, where another program could put its own lock in its place. Empty: none.
void SetLockRemovalHook(std::function<void(const std::string& path)> hook);

#endif
