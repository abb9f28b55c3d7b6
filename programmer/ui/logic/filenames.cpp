/*
 * Builds the window's title, labels, questions and save names as strings, and checks paths on
 * disk. The text functions touch no file; FileProblem, FileExist and NameTaken do. FileProblem
 * makes the real test, while FileExist and IsMissing only judge its text, where an empty one means
 * the file could be opened. Nothing is stored between calls.
 */
#include "filenames.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

#include "regularfile.h"
#include "resulttext.h"

// The closing null is not counted in kFileFilterCount, so a new filter needs that constant raised
// too.
const char* kFileFilters[] = {"*.e2p", "*.hex", "*.mot", "*.bin", "*.csm", "*.rom", "*.eep", "*", nullptr};

std::string TitleText(const char* fileName) {
    if (!fileName || !*fileName) return "Kalmisto - Kein Name";
    std::string name = fileName;
    // Keeps the end of a long path, because the file name stands there.
    if (name.size() > 215) name = name.substr(name.size() - 215);
    return "Kalmisto - " + name;
}

std::string StatusSizeLine(long size, unsigned crc, bool changed) {
    // The mask holds the CRC to four hex digits: 0x12345 shows as 2345h.
    return Format(256, "    Size %5ld Bytes     CRC  %04Xh     %c", size, crc & 0xFFFF, changed ? '*' : ' ');
}

std::string RecentLabel(const std::string& path, int memType) {
    const size_t bs = path.rfind('\\');
    std::string label = bs == std::string::npos ? path : path.substr(bs + 1);
    // Cut before the suffix is added, so the suffix survives on a long name; the label is then at
    // most 1023 characters.
    if (label.size() > 1018) label.resize(1018);
    if (memType == 2) label += " DATA";
    else if (memType == 1) label += " PROG";
    return label;
}

std::string WithExtension(const std::string& name, int filterIndex) {
    if (filterIndex < 0 || filterIndex >= kFileFilterCount) return name;
    // Dropping the star turns "*.hex" into ".hex"; the filter "*" leaves nothing, and the name
    // stays as typed.
    const std::string ext = std::string(kFileFilters[filterIndex]).substr(1);
    if (ext.empty()) return name;
    const size_t dot = name.rfind('.');
    // Only the same extension counts as present: with filter 1, "a.HEX" stays, but "a.bin" becomes
    // "a.bin.hex".
    if (dot != std::string::npos && strcasecmp(name.c_str() + dot, ext.c_str()) == 0) return name;
    return name + ext;
}

bool IsE2PName(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && strcasecmp(name.c_str() + dot, ".e2p") == 0;
}

std::string SaveQuestion(const char* fileName) {
    const std::string name = fileName && *fileName ? fileName : "Kein Name";
    return "Puffer \"" + name + "\" geändert. Speichern vor dem Beenden?";
}

bool NameTaken(const std::string& path) {
    struct stat st;
    // lstat looks at a link itself; stat would follow it and fail on a dangling one.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::string OverwriteQuestion(const std::string& shownName) {
    return "Die Datei \"" + shownName + "\" existiert bereits. Überschreiben?";
}

std::string RunScriptLabel(const std::string& path) {
    return "&Ausführen " + (path.size() > 215 ? path.substr(path.size() - 215) : path);
}

namespace {
const char kMissing[] = "Datei nicht gefunden";
}  // namespace

std::string FileProblem(const std::string& path) {
    switch (KindOfPath(path.c_str())) {
    case PathKind::Missing: return kMissing;
    case PathKind::Folder: return "Keine reguläre Datei (Ordner)";
    case PathKind::Fifo: return "Keine reguläre Datei (FIFO)";
    case PathKind::Device: return "Keine reguläre Datei (Gerät)";
    case PathKind::Socket: return "Keine reguläre Datei (Socket)";
    case PathKind::Regular: break;
    }
    // The kind is settled by now, so this open only finds out whether the file can be read. A
    // failure gives the same text as a missing file, which IsMissing relies on.
    FILE* f = OpenRegularForReading(path.c_str(), "rb");
    if (!f) return kMissing;
    std::fclose(f);
    return {};
}

bool FileExist(const std::string& path) { return FileProblem(path).empty(); }

bool IsMissing(const std::string& problem) { return problem == kMissing; }
