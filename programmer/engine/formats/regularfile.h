// The programmer reads only regular files. A FIFO would hold the program in its open until some writer
// comes, and a device such as /dev/zero never ends; a folder holds no image. What a path names is told
// without opening it.
#pragma once

#include <cstdio>

enum class PathKind { Missing, Regular, Folder, Fifo, Device, Socket };

// What `path` names, links followed; Missing also when it cannot be looked at.
PathKind KindOfPath(const char* path);

// `path` opened for reading with the stdio `mode` ("r" or "rb") when it names a regular file; null
// otherwise. The kind is told before the open, and checked again on the opened descriptor, which is opened
// without waiting: a FIFO put in the file's place meanwhile cannot hold the program either.
FILE* OpenRegularForReading(const char* path, const char* mode);
