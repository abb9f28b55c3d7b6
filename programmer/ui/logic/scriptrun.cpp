/*
 * Runs a script line by line against a ScriptHost, which does the device, buffer and settings
 * work. RunScript opens the file; RunScriptLines splits each line into tokens, finds the keyword's
 * row and calls its check, then, in the real pass, its action. Both get the same ScriptLine, where
 * the check leaves the parsed numbers that the action uses, so an action depends on its check
 * having run first. The first nonzero result stops the run and goes back to RunScript, which picks
 * the closing notice and restores the verbose level.
 */
#include "scriptrun.h"

#include <strings.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "regularfile.h"
#include "scripthost.h"
#include "scriptnum.h"
#include "scripttok.h"
#include "systemtext.h"

namespace {

constexpr int kScriptError = -50;
constexpr int kUserAbort = -26;

// One line being handled: its tokens, and the numbers its check has read for the action.
struct ScriptLine {
    // Host and tokens are held by reference, so a ScriptLine must not outlive the line being
    // handled.
    ScriptHost& host;
    const std::vector<std::string>& tok;
    int line;
    int type;  // 7, 1 or 2 for the ALL, PROG and DATA forms
    // Indexed like tok, so num[1] belongs to the first argument. An absent argument leaves 0;
    // where that differs from a given 0, Has(i) has to be asked.
    uint32_t num[6] = {};

    int Args() const { return static_cast<int>(tok.size()) - 1; }
    bool Has(int i) const { return Args() >= i; }
    const char* Arg(int i) const { return Has(i) ? tok[i].c_str() : nullptr; }
    // Reports at once and returns -50, so a check or an action can return the call directly. A
    // null arg is told as a missing argument unless msg says otherwise.
    int Error(int kind, const char* arg, const char* msg = nullptr) const {
        return ReportScriptError(host, line, kind, arg, msg);
    }
    // Reads argument i into num[i] when it is there; a malformed number is an argument error.
    int Number(int i, bool decimal = false) {
        // Absence is no error here; a check that needs the argument tests Has itself.
        if (!Has(i)) return 0;
        const bool ok = decimal ? ParseScriptDecimal(tok[i], num[i]) : ParseScriptNumber(tok[i], num[i]);
        return ok ? 0 : Error(i, tok[i].c_str());
    }
};

using Step = int (*)(ScriptLine&);

struct Keyword {
    const char* name;
    int type;
    Step check;   // both passes; null: nothing to check
    Step action;  // real pass only
};

// Fills the check column for keywords with nothing to check, because RunScriptLines calls check
// without testing it.
int NoCheck(ScriptLine&) { return 0; }

// ---- checks ----

int CheckSelect(ScriptLine& l) {
    if (l.Args() != 1 || l.host.TypeFromName(l.tok[1]) <= 0) return l.Error(1, l.Arg(1));
    return 0;
}

int CheckLoad(ScriptLine& l) {
    if (!l.Has(1)) return 0;
    const std::string problem = l.host.FileProblem(l.tok[1]);
    if (!problem.empty()) return l.Error(1, l.Arg(1), problem.c_str());
    return l.Number(2);
}

int CheckSave(ScriptLine& l) {
    if (!l.Has(2)) return 0;
    // The position in this list is the number handed to the host: "mot-srec" gives 2.
    static const char* const kFormats[] = {"e2p", "intel-hex", "mot-srec", "bin", "csm"};  // FileType 0..4
    for (int t = 0; t < 5; ++t) {
        if (strcasecmp(l.tok[2].c_str(), kFormats[t]) == 0) {
            // Set in the check, and so in both passes. DoSave passes no format along, so the host
            // must have it before the action runs.
            l.host.SetFileFormat(t);
            return 0;
        }
    }
    return l.Error(2, l.Arg(2));
}

int CheckOptionalValue(ScriptLine& l) { return l.Number(1); }

int CheckRequiredValue(ScriptLine& l) {
    if (!l.Has(1)) return l.Error(1, nullptr);
    return l.Number(1);
}

int CheckSerial(ScriptLine& l) {
    if (int r = l.Number(1)) return r;
    // The settings cannot hold 0; taking the old value in its place would program a number nobody chose.
    if (l.Has(1) && l.num[1] == 0) return l.Error(1, l.Arg(1));
    if (int r = l.Number(2)) return r;
    if (int r = l.Number(3, true)) return r;
    // An absent size leaves num[3] at 0, which the range test alone would refuse; hence Has.
    if (l.Has(3) && (l.num[3] < 1 || l.num[3] > 4)) return l.Error(3, l.Arg(3));
    return 0;
}

int CheckCalibration(ScriptLine& l) {
    if (int r = l.Number(1)) return r;
    // Argument 2 is a word that the action compares, so only 1 and 3 are read as numbers.
    return l.Number(3, true);
}

int CheckFill(ScriptLine& l) {
    if (!l.Has(1)) return 0;
    // Once a value is given, start and end are both needed; testing for the third argument covers
    // the second too.
    if (!l.Has(3)) return l.Error(3, nullptr);
    for (int i = 1; i <= 3; ++i)
        if (int r = l.Number(i)) return r;
    // A value beyond a byte would be cut to its low byte: refused, as the fill dialog refuses it.
    if (l.num[1] > 0xFF) return l.Error(1, l.Arg(1));
    if (l.num[2] >= l.num[3]) return l.Error(2, l.Arg(2));
    return 0;
}

int CheckCall(ScriptLine& l) { return l.Has(1) ? 0 : l.Error(1, nullptr); }

int CheckDelay(ScriptLine& l) {
    if (!l.Has(1)) return l.Error(1, nullptr);
    return l.Number(1, true);
}

// ---- actions ----

int DoSelect(ScriptLine& l) { return l.host.SelectDevice(l.host.TypeFromName(l.tok[1])); }

int DoLoad(ScriptLine& l) {
    if (!l.Has(1)) return l.host.Open(l.type, nullptr, 0, -1);
    // Without a second argument num[2] is still 0, and that is what the host gets.
    return l.host.Open(l.type, l.Arg(1), static_cast<long>(l.num[2]), 0);
}

int DoSave(ScriptLine& l) {
    if (!l.Has(1)) return l.host.Save(l.type, nullptr);
    // "--" in place of a file name hands over to the host's SaveAs; a format given after it has
    // already been set by the check.
    if (l.tok[1] == "--") return l.host.SaveAs(l.type);
    return l.host.Save(l.type, l.Arg(1));
}

int DoRead(ScriptLine& l) { return l.host.Read(l.type); }
int DoWriteVerify(ScriptLine& l) { return l.host.Write(l.type, true); }
int DoWrite(ScriptLine& l) { return l.host.Write(l.type, false); }
int DoVerify(ScriptLine& l) { return l.host.Verify(l.type); }
int DoErase(ScriptLine& l) { return l.host.Erase(l.type); }

int DoWriteFuse(ScriptLine& l) {
    // A given value is set before the write starts; without one the host's bits are left as they
    // are.
    if (l.Has(1)) l.host.SetFuseBits(l.num[1]);
    return l.host.WriteSpecial();
}
int DoSetFuse(ScriptLine& l) {
    l.host.SetFuseBits(l.num[1]);
    return 0;
}
int DoWriteLock(ScriptLine& l) {
    if (l.Has(1)) l.host.SetLockBits(l.num[1]);
    return l.host.WriteLock();
}
int DoSetLock(ScriptLine& l) {
    l.host.SetLockBits(l.num[1]);
    return 0;
}
int DoEditSecurity(ScriptLine& l) { return l.host.SpecialBits(); }
int DoReadFuse(ScriptLine& l) { return l.host.ReadSpecial(); }
int DoReadLock(ScriptLine& l) { return l.host.ReadLock(); }

// Stores the settings the line gives, one after the other, and calls SetSerialNumber last. A store
// that fails ends the command there, and the settings stored before it are not taken back.
int DoSerial(ScriptLine& l) {
    ScriptHost& h = l.host;
    // 0, which the settings cannot hold, was refused by the check: a failure here is a store that failed.
    if (l.Has(1))
        if (int r = h.SetSerialValue(l.num[1])) return r;
    if (l.Has(2)) {
        long address = 0;
        int size = 1;
        bool inData = false;
        // Fetched first so that a line without argument 3 or 4 keeps the current size or memory.
        // The address is replaced in every case, since this block needs argument 2.
        h.GetSerialLocation(address, size, inData);
        address = static_cast<long>(l.num[2]);
        if (l.Has(3)) size = static_cast<int>(l.num[3]);
        // "PROG" chooses the program memory as plainly as "DATA" chooses the data memory.
        if (l.Has(4) && l.tok[4] == "DATA") inData = true;
        if (l.Has(4) && l.tok[4] == "PROG") inData = false;
        if (int r = h.SetSerialLocation(static_cast<unsigned long>(address), size, inData)) return r;
    }
    if (l.Has(5))
        if (int r = h.SetSerialFormat(l.tok[5] == "LITTLEENDIAN" ? 0 : 1)) return r;
    if (l.Has(6))
        if (int r = h.SetSerialAutoInc(l.tok[6] != "NO")) return r;
    return h.SetSerialNumber();
}

int DoCalibration(ScriptLine& l) {
    if (!l.Has(1)) return l.host.ReadCalibration(0);
    long address = 0;
    int size = 1;
    bool inData = false;
    // As in DoSerial, the current values are the starting point; the size has no argument here and
    // goes back as it was fetched.
    l.host.GetCalibLocation(address, size, inData);
    address = static_cast<long>(l.num[1]);
    if (l.Has(2) && l.tok[2] == "DATA") inData = true;
    if (int r = l.host.SetCalibLocation(static_cast<unsigned long>(address), size, inData)) return r;
    return l.host.ReadCalibration(static_cast<int>(l.num[3]));
}

int DoByteSwap(ScriptLine& l) { return l.host.ByteSwap(); }
int DoReset(ScriptLine& l) { return l.host.Reset(); }
int DoClearBuf(ScriptLine& l) { return l.host.ClearBuf(l.type); }

int DoFill(ScriptLine& l) {
    if (!l.Has(1)) return l.host.FillDialog();
    // A start beyond the buffer would fill nothing and say nothing; an end beyond it fills up to the
    // buffer's end, which a script meant for chips of several sizes may rely on.
    if (static_cast<long>(l.num[2]) >= l.host.BufferSize()) return l.Error(2, l.Arg(2));
    // The end address is included: 0x10 to 0x1F gives 0x1F - 0x10 + 1 = 16 bytes.
    l.host.FillBuffer(static_cast<long>(l.num[2]), static_cast<int>(l.num[1]),
                      static_cast<long>(l.num[3]) - static_cast<long>(l.num[2]) + 1);
    return 0;
}

int DoPause(ScriptLine& l) {
    // Any answer but 1 ends the script with -26, which RunScript tells apart from a failure.
    return l.host.AskYN(l.Has(1) ? ShownText(l.tok[1]) : "Wollen Sie weiterarbeiten?") == 1 ? 0 : kUserAbort;
}

int DoCall(ScriptLine& l) {
    bool started = false;
    const int r = l.host.Call(l.tok[1], started);
    // Only a call that did not start is a script error. Once started, its own result is passed on,
    // and a nonzero one ends the script.
    if (!started) return l.Error(1, l.Arg(1), "Datei nicht gefunden");
    return r;
}

int DoDelay(ScriptLine& l) {
    l.host.WaitMsec(l.num[1]);
    return 0;
}

// Columns are name, type, check and action. Type is 0 where the action does not use it. Both
// functions must be set in every row, since the runner calls them untested.
const Keyword kKeywords[] = {
    {"SELECTDEVICE", 0, CheckSelect, DoSelect},
    {"LOAD-ALL", 7, CheckLoad, DoLoad},
    {"LOAD-PROG", 1, CheckLoad, DoLoad},
    {"LOAD-DATA", 2, CheckLoad, DoLoad},
    {"SAVE-ALL", 7, CheckSave, DoSave},
    {"SAVE-PROG", 1, CheckSave, DoSave},
    {"SAVE-DATA", 2, CheckSave, DoSave},
    {"READ-ALL", 7, NoCheck, DoRead},
    {"READ-PROG", 1, NoCheck, DoRead},
    {"READ-DATA", 2, NoCheck, DoRead},
    {"WRITE&VERIFY-ALL", 7, NoCheck, DoWriteVerify},
    {"WRITE&VERIFY-PROG", 1, NoCheck, DoWriteVerify},
    {"WRITE&VERIFY-DATA", 2, NoCheck, DoWriteVerify},
    {"WRITE-ALL", 7, NoCheck, DoWrite},
    {"WRITE-PROG", 1, NoCheck, DoWrite},
    {"WRITE-DATA", 2, NoCheck, DoWrite},
    {"ERASE-ALL", 7, NoCheck, DoErase},
    {"VERIFY-ALL", 7, NoCheck, DoVerify},
    {"VERIFY-PROG", 1, NoCheck, DoVerify},
    {"VERIFY-DATA", 2, NoCheck, DoVerify},
    {"WRITE-FUSE", 0, CheckOptionalValue, DoWriteFuse},
    {"SET-FUSE", 0, CheckRequiredValue, DoSetFuse},
    {"WRITE-LOCK", 0, CheckOptionalValue, DoWriteLock},
    {"SET-LOCK", 0, CheckRequiredValue, DoSetLock},
    {"EDIT-SECURITY", 0, NoCheck, DoEditSecurity},
    {"READ-FUSE", 0, NoCheck, DoReadFuse},
    {"READ-LOCK", 0, NoCheck, DoReadLock},
    {"SERIALNUMBER", 0, CheckSerial, DoSerial},
    {"READ-CALIBRATION", 0, CheckCalibration, DoCalibration},
    {"BYTESWAP", 0, NoCheck, DoByteSwap},
    {"RESET", 0, NoCheck, DoReset},
    {"CLEARBUFFER", 7, NoCheck, DoClearBuf},
    {"CLEARBUF-ALL", 7, NoCheck, DoClearBuf},
    {"CLEARBUF-PROG", 1, NoCheck, DoClearBuf},
    {"CLEARBUF-DATA", 2, NoCheck, DoClearBuf},
    {"FILLBUFFER", 0, CheckFill, DoFill},
    {"PAUSE", 0, NoCheck, DoPause},
    {"CALL", 0, CheckCall, DoCall},
    {"DELAY", 0, CheckDelay, DoDelay},
};

const Keyword* FindKeyword(const std::string& word) {
    for (const Keyword& k : kKeywords)
        if (strcasecmp(k.name, word.c_str()) == 0) return &k;
    return nullptr;
}

// Cuts the text at 255 characters. A format with only two placeholders may be given null for b,
// because printf ignores surplus arguments.
std::string Format255(const char* fmt, int line, const char* a, const char* b) {
    std::vector<char> buf(256);
    std::snprintf(buf.data(), buf.size(), fmt, line, a, b);
    return buf.data();
}

}  // namespace

bool ReadScriptLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // getline drops the newline and sets eof only when the last line had none, so it is put back
    // just where the file had one.
    if (!in.eof()) line += '\n';
    return true;
}

std::string ScriptErrorText(int line, int kind, const char* arg, const char* msg) {
    const std::string shown = ShownText(arg ? arg : "");
    const char* a = shown.c_str();
    if (kind == 0) return Format255("Script-Fehler in Zeile  %d: %s '%s'", line, msg ? msg : "Falsches Kommando", a);
    // An empty quoted argument has no text to show and therefore takes the last form, like a
    // missing one.
    if (*a) return Format255("Script-Fehler in Zeile  %d: %s '%s'", line, msg ? msg : "Falsches Argument", a);
    return Format255("Script-Fehler in Zeile  %d: %s", line, msg ? msg : "Fehlendes Argument", nullptr);
}

int ReportScriptError(ScriptHost& host, int line, int kind, const char* arg, const char* msg) {
    host.Notice(ScriptErrorText(line, kind, arg, msg));
    return kScriptError;
}

int RunScriptLines(ScriptHost& host, std::istream& in, bool test) {
    std::string text;
    int line = 0;
    while (ReadScriptLine(in, text)) {
        // Counted before anything is skipped, so comments and blank lines keep the reported number
        // equal to the place in the file.
        ++line;
        // Only a # in the first column starts a comment; after a blank it would be looked up as a
        // keyword and refused.
        if (!text.empty() && text[0] == '#') continue;
        const std::vector<std::string> tok = ScriptTokenize(text);
        if (tok.empty()) continue;
        const Keyword* k = FindKeyword(tok[0]);
        if (!k) return ReportScriptError(host, line, 0, tok[0].c_str(), nullptr);
        ScriptLine l{host, tok, line, k->type};
        // Needed in the real pass as well: the ScriptLine is new for each line, and the check
        // fills the numbers its action reads.
        if (int r = k->check(l)) return r;
        if (test) continue;
        if (int r = k->action(l)) return r;
    }
    return 0;
}

int RunScript(ScriptHost& host, bool test) {
    const int saved = host.GetVerbose();
    // Level 2 is lowered to 1 while the lines run; every way out below has to restore the saved
    // level.
    if (saved == 2) host.SetVerbose(1);
    const std::string path = host.ScriptPath();
    int r;
    std::ifstream in;
    if (path.empty()) {
        r = -2;
    } else if (KindOfPath(path.c_str()) != PathKind::Regular) {
        r = -3;  // a FIFO would hold the program in its open, a device never end: not even opened
    } else {
        in.open(path, std::ios::binary);
        r = in ? 0 : -3;
    }
    if (r != 0) {
        // No closing notice on this path: the caller learns of -2 or -3 from the result alone.
        host.SetVerbose(saved);
        return r;
    }
    r = RunScriptLines(host, in, test);
    // Restored before the notices so that they see level 2 again. In a test pass, or when the
    // program was started with a script, the level stays lowered and the notices that ask for 2
    // are not shown.
    if (!test && !host.StartedWithScript()) host.SetVerbose(saved);
    const int level = host.GetVerbose();
    if (r == 0) {
        if (level == 2) host.Notice("Programmierung erfolgreich");
    } else if (r == kUserAbort) {
        if (level == 2) host.Notice("Abbruch durch Benutzer");
    } else if (r == kScriptError) {
        // The line and the reason were already shown by ReportScriptError.
        if (level == 2) host.Notice("Script-Fehler");
    } else if (level != 0) {
        // Other failures are told at level 1 too, with the result's number.
        std::vector<char> buf(256);
        std::snprintf(buf.data(), buf.size(), "Programmierung fehlgeschlagen (%d)", r);
        host.Notice(buf.data());
    }
    host.SetVerbose(saved);
    return r;
}
