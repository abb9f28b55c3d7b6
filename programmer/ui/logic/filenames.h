// The names and one-line texts the file commands and the window build: the title, the status line, the
// recent-file labels, the save name with its extension. No display needed.
#pragma once
#include <string>

// Open and save filters in their order; the index is the save format (5 and up: E2P).
extern const char* kFileFilters[];
constexpr int kFileFilterCount = 8;

std::string TitleText(const char* fileName);
std::string StatusSizeLine(long size, unsigned crc, bool changed);
// The recent-file menu label: the part after the last backslash, " DATA" / " PROG" after it.
std::string RecentLabel(const std::string& path, int memType);
// The name with the filter's extension appended unless it ends in it already (ignoring case).
std::string WithExtension(const std::string& name, int filterIndex);
bool IsE2PName(const std::string& name);
// Why `path` cannot be opened: "" when it is a regular file that opens for reading, "Datei nicht gefunden"
// when it is missing or does not open, "Keine reguläre Datei (Ordner)" (FIFO, Gerät, Socket) for what is
// there but is no regular file. Those are never opened: a FIFO would hold the program until a writer
// comes, a device such as /dev/zero never end.
std::string FileProblem(const std::string& path);
// The problem is only that the file is missing or does not open, which the file commands tell in their own
// words.
bool IsMissing(const std::string& problem);
// The file is a regular file that can be opened for reading.
bool FileExist(const std::string& path);
// "Puffer "name" geändert. Speichern vor dem Beenden?"
std::string SaveQuestion(const char* fileName);
// Something (a file, a link, even a dangling one) already has the name: a save would replace it.
bool NameTaken(const std::string& path);
// "Die Datei "name" existiert bereits. Überschreiben?"
std::string OverwriteQuestion(const std::string& shownName);
// The "&Ausführen " label of the run-last-script item.
std::string RunScriptLabel(const std::string& path);
