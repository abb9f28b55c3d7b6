// The keyword table in both passes against a recording host, the error texts with their lines, and a whole
// run's levels and closing notices.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "fakehost.h"
#include "forked.h"
#include "scriptrun.h"

namespace {

using Calls = std::vector<std::string>;

// Goes straight to RunScriptLines, so h.path plays no part and the closing notices of a whole run
// do not appear. The result is 0, a script error's -50, or the code with which a command ended the
// run.
int RunText(FakeHost& h, const std::string& text, bool test) {
    std::istringstream in(text);
    return RunScriptLines(h, in, test);
}

// Real pass: what each keyword asks of the window; the test pass asks nothing of it.
TEST(ScriptKeywords, ActionsInTheRealPassOnly) {
    // Memory is passed as a number: 1 for PROG, 2 for DATA, 7 for ALL. The end address of a fill
    // is inclusive, so FILLBUFFER 0xFF 0 0x7F asks for 0x7F - 0 + 1 = 128 bytes. A leading zero
    // means octal, which makes 077 the same fuse value as 0x3F. A file name of "--" leads to
    // SaveAs instead of Save.
    const struct {
        const char* line;
        Calls want;
    } cases[] = {
        {"SELECTDEVICE 24C16", {"SelectDevice 0x10006"}},
        {"load-all", {"Open 7 (null) 0 -1"}},
        {"LOAD-PROG in.hex", {"Open 1 in.hex 0 0"}},
        {"LOAD-DATA in.hex 0x100", {"Open 2 in.hex 256 0"}},
        {"SAVE-ALL", {"Save 7 (null) fmt0"}},
        {"SAVE-PROG out.s19 MOT-SREC", {"Save 1 out.s19 fmt2"}},
        {"SAVE-DATA -- intel-hex", {"SaveAs 2 fmt1"}},
        {"SAVE-ALL out.bin bin", {"Save 7 out.bin fmt3"}},
        {"READ-ALL", {"Read 7"}},
        {"READ-DATA", {"Read 2"}},
        {"WRITE&VERIFY-PROG", {"Write 1 verify"}},
        {"WRITE-ALL", {"Write 7"}},
        {"VERIFY-DATA", {"Verify 2"}},
        {"ERASE-ALL", {"Erase 7"}},
        {"WRITE-FUSE", {"WriteSpecial"}},
        {"WRITE-FUSE 0x3F", {"SetFuseBits 0x3F", "WriteSpecial"}},
        {"SET-FUSE 077", {"SetFuseBits 0x3F"}},
        {"WRITE-LOCK 0xFC", {"SetLockBits 0xFC", "WriteLock"}},
        {"SET-LOCK 0xFFFFFFFF", {"SetLockBits 0xFFFFFFFF"}},
        {"EDIT-SECURITY", {"SpecialBits"}},
        {"READ-FUSE", {"ReadSpecial"}},
        {"READ-LOCK", {"ReadLock"}},
        {"SERIALNUMBER", {"SetSerialNumber"}},
        {"READ-CALIBRATION", {"ReadCalibration 0"}},
        {"READ-CALIBRATION 0x3FF DATA 2", {"ReadCalibration 2"}},
        {"BYTESWAP", {"ByteSwap"}},
        {"RESET", {"Reset"}},
        {"CLEARBUFFER", {"ClearBuf 7"}},
        {"CLEARBUF-PROG", {"ClearBuf 1"}},
        {"CLEARBUF-DATA", {"ClearBuf 2"}},
        {"FILLBUFFER", {"FillDialog"}},
        {"FILLBUFFER 0xFF 0 0x7F", {"FillBuffer 0 0xFF 128"}},
        {"PAUSE", {"AskYN Wollen Sie weiterarbeiten?"}},
        {"PAUSE \"Chip 1\\nwechseln\"", {"AskYN Chip 1\n wechseln"}},
        {"CALL \"rec a;b $(id)\"", {"Call rec a;b $(id)"}},
        {"DELAY 250", {"Wait 250"}},
    };
    // Each pass gets a fresh host, so a call recorded in one cannot be taken for a call of the
    // other. in.hex has to exist for both, because the LOAD lines check their file in the test
    // pass too.
    for (const auto& c : cases) {
        FakeHost test;
        test.existing = {"in.hex"};
        EXPECT_EQ(RunText(test, c.line, true), 0) << c.line;
        EXPECT_TRUE(test.calls.empty()) << c.line;
        FakeHost real;
        real.existing = {"in.hex"};
        EXPECT_EQ(RunText(real, c.line, false), 0) << c.line;
        EXPECT_EQ(real.calls, c.want) << c.line;
        EXPECT_TRUE(real.notices.empty()) << c.line;
    }
}

// Checks that hold in both passes: the same text in each, nothing done.
TEST(ScriptKeywords, ErrorsFoundInTheTestPass) {
    // Comment and blank lines count towards the line number, and a "#" opens a comment only in the
    // first column. The limits sit at their edges: a serial number of 0 or beyond 32 bits, a
    // serial size of 5, a fill whose end equals its start, a fill byte above 0xFF. With a surplus
    // word after SELECTDEVICE, the text names the first argument, not the surplus one.
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        {"# comment\n\nFOO bar", "Script-Fehler in Zeile  3: Falsches Kommando 'FOO'"},
        {"   # blanks first", "Script-Fehler in Zeile  1: Falsches Kommando '#'"},
        {"SELECTDEVICE", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"SELECTDEVICE 99C99", "Script-Fehler in Zeile  1: Falsches Argument '99C99'"},
        {"SELECTDEVICE 24C16 extra", "Script-Fehler in Zeile  1: Falsches Argument '24C16'"},
        {"# c\n# c\nLOAD-PROG missing.hex", "Script-Fehler in Zeile  3: Datei nicht gefunden 'missing.hex'"},
        {"LOAD-ALL /dev/zero", "Script-Fehler in Zeile  1: Keine reguläre Datei (Gerät) '/dev/zero'"},
        {"LOAD-ALL in.hex 12abc", "Script-Fehler in Zeile  1: Falsches Argument '12abc'"},
        {"SAVE-ALL out.x hex", "Script-Fehler in Zeile  1: Falsches Argument 'hex'"},
        {"SET-FUSE", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"SET-LOCK 0xG0", "Script-Fehler in Zeile  1: Falsches Argument '0xG0'"},
        {"WRITE-FUSE 0xG0", "Script-Fehler in Zeile  1: Falsches Argument '0xG0'"},
        {"WRITE-LOCK 12abc", "Script-Fehler in Zeile  1: Falsches Argument '12abc'"},
        {"SERIALNUMBER 0", "Script-Fehler in Zeile  1: Falsches Argument '0'"},
        {"SERIALNUMBER 0x100000000", "Script-Fehler in Zeile  1: Falsches Argument '0x100000000'"},
        {"SERIALNUMBER 5 0x10 5", "Script-Fehler in Zeile  1: Falsches Argument '5'"},
        {"SERIALNUMBER 5 0x10 0x2", "Script-Fehler in Zeile  1: Falsches Argument '0x2'"},
        {"READ-CALIBRATION 0x3FG", "Script-Fehler in Zeile  1: Falsches Argument '0x3FG'"},
        {"READ-CALIBRATION 0 DATA x", "Script-Fehler in Zeile  1: Falsches Argument 'x'"},
        {"FILLBUFFER 0xFF 0x10", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"FILLBUFFER 0xFF", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"FILLBUFFER 0xFF 0x10 0x10", "Script-Fehler in Zeile  1: Falsches Argument '0x10'"},
        {"FILLBUFFER 0xFF -1 0x10", "Script-Fehler in Zeile  1: Falsches Argument '-1'"},
        {"FILLBUFFER 0x1AB 0 0x10", "Script-Fehler in Zeile  1: Falsches Argument '0x1AB'"},
        {"CALL", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"DELAY", "Script-Fehler in Zeile  1: Fehlendes Argument"},
        {"DELAY 0x10", "Script-Fehler in Zeile  1: Falsches Argument '0x10'"},
    };
    for (const auto& c : cases) {
        for (bool test : {true, false}) {
            FakeHost h;
            h.existing = {"in.hex"};
            // The host supplies the reason for refusing a path, and the script puts that text in
            // place of its own wording.
            h.problems = {{"/dev/zero", "Keine reguläre Datei (Gerät)"}};
            EXPECT_EQ(RunText(h, c.script, test), -50) << c.script;
            // Fatal on purpose: the next line indexes notices[0], which must exist.
            ASSERT_EQ(h.notices.size(), 1u) << c.script;
            EXPECT_EQ(h.notices[0], c.text);
            EXPECT_TRUE(h.calls.empty()) << c.script;
        }
    }
}

TEST(ScriptKeywords, RealPassRunsTheLinesBeforeAnError) {
    FakeHost h;
    EXPECT_EQ(RunText(h, "READ-ALL\r\nBYTESWAP\r\nbogus\r\nRESET\r\n", false), -50);
    EXPECT_EQ(h.calls, (Calls{"Read 7", "ByteSwap"}));
    EXPECT_EQ(h.notices, (Calls{"Script-Fehler in Zeile  3: Falsches Kommando 'bogus'"}));
}

// A fill that starts beyond the buffer as it is when the line runs is an error of its start; an end beyond
// it fills to the buffer's end.
TEST(ScriptKeywords, FillStartBeyondTheBufferIsAnErrorWhenItRuns) {
    FakeHost h;
    // Valid offsets are 0 to 127, so a start of 0x80 (128) is the first one outside. The test pass
    // accepts it, since only the real pass compares the start with the buffer size.
    h.bufferSize = 128;
    EXPECT_EQ(RunText(h, "FILLBUFFER 0x33 0 0xFFFF\nFILLBUFFER 0xFF 0x80 0x90\nRESET\n", true), 0);
    EXPECT_TRUE(h.notices.empty());
    EXPECT_EQ(RunText(h, "FILLBUFFER 0x33 0 0xFFFF\nFILLBUFFER 0xFF 0x80 0x90\nRESET\n", false), -50);
    // The count reaches the host uncut: 0xFFFF + 1 = 65536, although the buffer holds 128 bytes.
    EXPECT_EQ(h.calls, (Calls{"FillBuffer 0 0x33 65536"}));
    EXPECT_EQ(h.notices, (Calls{"Script-Fehler in Zeile  2: Falsches Argument '0x80'"}));
}

TEST(ScriptKeywords, AFailingCommandEndsTheRunWithItsCode) {
    FakeHost h;
    // The host's own code comes back unchanged, not turned into the -50 of a script error, and
    // RESET is not run.
    h.results["Write"] = -13;
    EXPECT_EQ(RunText(h, "WRITE-ALL\nRESET\n", false), -13);
    EXPECT_EQ(h.calls, (Calls{"Write 7"}));
}

TEST(ScriptKeywords, ALongLineStaysOneLine) {
    // The tail of a long line must not become a command of its own, and the next line keeps its number.
    FakeHost h;
    const std::string longPause = "PAUSE \"" + std::string(600, 'x') + " RESET\"\n";
    EXPECT_EQ(RunText(h, longPause + "bogus\n", true), -50);
    EXPECT_EQ(h.notices.at(0), "Script-Fehler in Zeile  2: Falsches Kommando 'bogus'");
    FakeHost r;
    EXPECT_EQ(RunText(r, longPause, false), 0);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].substr(0, 6), "AskYN ");
}

// The format is a setting of the host, not a recorded call, so the test pass changes it even
// though it performs no save.
TEST(ScriptKeywords, SaveFormatIsChosenAlreadyInTheTestPass) {
    FakeHost h;
    EXPECT_EQ(RunText(h, "SAVE-ALL -- csm\n", true), 0);
    EXPECT_EQ(h.fileFormat, 4);
}

// One host serves all three runs, so each run starts from the settings the one before it left.
// That is what lets the absent arguments of the first line be told from the explicit ones later.
TEST(ScriptKeywords, SerialNumberSettings) {
    FakeHost h;
    // Set before the run so that a reset to some default would be noticed; the first script line
    // gives neither a size nor a memory word.
    h.serialInData = true;
    h.serialSize = 2;
    EXPECT_EQ(RunText(h, "SERIALNUMBER 0x123456 0x20\n", false), 0);
    EXPECT_EQ(h.serialValue, 0x123456u);
    EXPECT_EQ(h.serialAddress, 0x20);
    EXPECT_EQ(h.serialSize, 2);     // kept when not given
    EXPECT_TRUE(h.serialInData);    // kept by an absent memory word
    EXPECT_EQ(RunText(h, "SERIALNUMBER 7 0x30 3 PROG LITTLEENDIAN NO\n", false), 0);
    EXPECT_FALSE(h.serialInData);   // "PROG" clears a stored "DATA"
    EXPECT_EQ(h.serialSize, 3);
    EXPECT_EQ(h.serialBigEndian, 0);
    EXPECT_FALSE(h.serialAutoInc);
    EXPECT_EQ(RunText(h, "SERIALNUMBER 7 0x30 3 DATA BIGENDIAN YES\n", false), 0);
    EXPECT_TRUE(h.serialInData);
    EXPECT_EQ(h.serialBigEndian, 1);
    EXPECT_TRUE(h.serialAutoInc);
}

// The serial-number and calibration commands read back what the script stored: a setting that was not
// stored ends the script with the host's failure before the command could use the old one.
TEST(ScriptKeywords, SettingsNotStoredStopTheirCommand) {
    // refused names the one setting that the host declines to store; the line is just long enough
    // to reach it.
    struct Case {
        const char* line;
        const char* refused;
    };
    // Each serial line adds arguments to the one before, so the settings ahead of the refused one
    // are stored and the stop happens at a later step each time.
    const Case cases[] = {
        {"SERIALNUMBER 7\n", "SerialValue"},
        {"SERIALNUMBER 7 0x30\n", "SerialLocation"},
        {"SERIALNUMBER 7 0x30 3 PROG LITTLEENDIAN\n", "SerialFormat"},
        {"SERIALNUMBER 7 0x30 3 PROG LITTLEENDIAN NO\n", "SerialAutoInc"},
        {"READ-CALIBRATION 0x10 DATA 1\n", "CalibLocation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakeHost h;
        h.refuse = c.refused;
        EXPECT_EQ(RunText(h, c.line, false), FakeHost::kNotStored);
        // The streamed at(0) is evaluated only when the check fails, and then the list has an
        // entry, so it cannot throw on an empty list.
        EXPECT_TRUE(h.calls.empty()) << h.calls.at(0);
        // The counter-check: with nothing refused, the same line ends in exactly one call. This
        // shows that the empty list above comes from the refusal and not from a line that does
        // nothing.
        FakeHost stored;
        EXPECT_EQ(RunText(stored, c.line, false), 0);
        EXPECT_EQ(stored.calls.size(), 1u);
    }
}

// Without a third argument the stored size of 2 stays, while the call itself carries 0. The
// address and the memory word are stored all the same.
TEST(ScriptKeywords, CalibrationKeepsTheSize) {
    FakeHost h;
    h.calibSize = 2;
    EXPECT_EQ(RunText(h, "READ-CALIBRATION 0x3FF DATA\n", false), 0);
    EXPECT_EQ(h.calibAddress, 0x3FF);
    EXPECT_EQ(h.calibSize, 2);
    EXPECT_TRUE(h.calibInData);
    EXPECT_EQ(h.calls, (Calls{"ReadCalibration 0"}));
}

// Only a yes goes on to RESET. A no (0) and a closed question (-1) both end the run with -26, the
// user's abort, which differs from a script error's -50.
TEST(ScriptKeywords, PauseBothWays) {
    FakeHost yes;
    EXPECT_EQ(RunText(yes, "PAUSE\nRESET\n", false), 0);
    EXPECT_EQ(yes.calls.size(), 2u);
    FakeHost no;
    no.answer = 0;
    EXPECT_EQ(RunText(no, "PAUSE\nRESET\n", false), -26);
    EXPECT_EQ(no.calls.size(), 1u);
    FakeHost closed;
    closed.answer = -1;
    EXPECT_EQ(RunText(closed, "PAUSE\n", false), -26);
}

// A nonzero exit status becomes the result of the run as it is, so positive results come from
// called programs. Only a program that could not be started is a script error, with -50 and a
// notice that quotes the whole command text, arguments included.
TEST(ScriptKeywords, CallResults) {
    FakeHost ok;
    EXPECT_EQ(RunText(ok, "CALL true\n", false), 0);
    FakeHost fails;
    fails.callStatus = 3;
    EXPECT_EQ(RunText(fails, "CALL false\nRESET\n", false), 3);
    EXPECT_EQ(fails.calls, (Calls{"Call false"}));
    // A program that exits with 99 is a program's result, not a missing program.
    FakeHost ninetyNine;
    ninetyNine.callStatus = 99;
    EXPECT_EQ(RunText(ninetyNine, "CALL prog\n", false), 99);
    EXPECT_TRUE(ninetyNine.notices.empty());
    FakeHost missing;
    missing.callStarts = false;
    EXPECT_EQ(RunText(missing, "CALL \"no-such-program x\"\n", false), -50);
    EXPECT_EQ(missing.notices.at(0), "Script-Fehler in Zeile  1: Datei nicht gefunden 'no-such-program x'");
}

// The second parameter selects the wording: 0 is a wrong command, a higher value an argument, and
// a null text there means that the argument is missing. A fourth parameter replaces the wording,
// and an empty text then leaves no quotes behind. An overlong text is cut so that the message
// stays within 255 characters.
TEST(ScriptErrorText, Forms) {
    EXPECT_EQ(ScriptErrorText(7, 0, "X", nullptr), "Script-Fehler in Zeile  7: Falsches Kommando 'X'");
    EXPECT_EQ(ScriptErrorText(7, 2, "a", nullptr), "Script-Fehler in Zeile  7: Falsches Argument 'a'");
    EXPECT_EQ(ScriptErrorText(7, 1, nullptr, nullptr), "Script-Fehler in Zeile  7: Fehlendes Argument");
    EXPECT_EQ(ScriptErrorText(7, 1, "", "Datei nicht gefunden"), "Script-Fehler in Zeile  7: Datei nicht gefunden");
    EXPECT_LE(ScriptErrorText(1, 1, std::string(400, 'a').c_str(), nullptr).size(), 255u);
}

// ---- whole runs ----

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/scriptrunXXXXXX";
        // A fatal failure in SetUp keeps the test body from running without its directory.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::remove((dir + "/s.e2s").c_str());
        rmdir(dir.c_str());
    }
    // The name is the same each time, so a second call in a test replaces the first script. The
    // temporary stream is closed at the end of its statement, so the text is on disk before the
    // path is returned. Binary mode keeps the line ends as given.
    std::string Script(const std::string& text) {
        const std::string p = dir + "/s.e2s";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string dir;
};

TEST_F(ScriptRun, EmptyScriptSucceedsWithItsNoticeInTheRealPassOnly) {
    FakeHost h;
    h.path = Script("");
    EXPECT_EQ(RunScript(h, true), 0);
    EXPECT_TRUE(h.notices.empty());
    // 2 is the host's level before the run; finding it again afterwards shows that the run puts
    // back what it changed.
    EXPECT_EQ(h.verbose, 2);
    EXPECT_EQ(RunScript(h, false), 0);
    EXPECT_EQ(h.notices, (Calls{"Programmierung erfolgreich"}));
    EXPECT_EQ(h.verbose, 2);
}

TEST_F(ScriptRun, MissingPathOrFileEndsSilentlyAndRestoresTheLevel) {
    FakeHost h;
    // The path is still empty here, which gives -2; a path that names no readable script gives -3.
    EXPECT_EQ(RunScript(h, false), -2);
    h.path = dir + "/gone.e2s";
    EXPECT_EQ(RunScript(h, false), -3);
    EXPECT_TRUE(h.notices.empty());
    EXPECT_EQ(h.verbose, 2);
    // A FIFO or a device (a "LastScript" that became one) ends the same way, never opened: the FIFO's open
    // would wait for a writer, the device never end.
    const std::string fifo = dir + "/pipe.e2s";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        h.path = path;
        // The run goes through forked::Run so that a blocking open is reported as a failure. All
        // conditions are folded into the lambda's return value, because the status is what comes
        // back to be checked.
        const int status =
            forked::Run([&] { return RunScript(h, false) == -3 && h.notices.empty() && h.verbose == 2 ? 0 : 1; });
        EXPECT_EQ(status, 0) << path << ": " << forked::Said(status, "the run waits in an open");
    }
}

TEST_F(ScriptRun, ClosingNotices) {
    // A script error gives two notices, the line's own and then the closing one. An abort by the
    // user has its own text without a code, and any other failure shows its code in brackets.
    const struct {
        const char* text;
        int answer;
        int result;
        Calls notices;
    } cases[] = {
        {"bogus\n", 1, -50, {"Script-Fehler in Zeile  1: Falsches Kommando 'bogus'", "Script-Fehler"}},
        {"PAUSE\n", 0, -26, {"Abbruch durch Benutzer"}},
        {"WRITE-ALL\n", 1, -13, {"Programmierung fehlgeschlagen (-13)"}},
    };
    for (const auto& c : cases) {
        FakeHost h;
        h.path = Script(c.text);
        h.answer = c.answer;
        // Set for each case, but only the WRITE-ALL script reaches it.
        h.results["Write"] = -13;
        EXPECT_EQ(RunScript(h, false), c.result);
        EXPECT_EQ(h.notices, c.notices) << c.text;
        EXPECT_EQ(h.verbose, 2);
    }
}

TEST_F(ScriptRun, CommandsRunAtLevelOneAndAStartWithScriptShowsOnlyFailures) {
    FakeHost h;
    // With this flag the success notice is dropped, while a failure is still reported.
    h.withScript = true;
    h.path = Script("RESET\n");
    EXPECT_EQ(RunScript(h, false), 0);
    EXPECT_TRUE(h.notices.empty());
    h.path = Script("WRITE-ALL\n");
    h.results["Write"] = -13;
    EXPECT_EQ(RunScript(h, false), -13);
    EXPECT_EQ(h.notices, (Calls{"Programmierung fehlgeschlagen (-13)"}));
    // The notice was given while the level was still 1, so the old level is restored only after
    // the closing notice. Restoring it earlier would change the level at which the failure is
    // shown.
    EXPECT_EQ(h.levelsAtNotice, (std::vector<int>{1}));
    EXPECT_EQ(h.verbose, 2);
}

// The closing "Script-Fehler" of the real pass is absent here, and the valid RESET ahead of the
// error leaves no call.
TEST_F(ScriptRun, TestPassShowsOnlyTheErrorItself) {
    FakeHost h;
    h.path = Script("RESET\nbogus\n");
    EXPECT_EQ(RunScript(h, true), -50);
    EXPECT_EQ(h.notices, (Calls{"Script-Fehler in Zeile  2: Falsches Kommando 'bogus'"}));
    EXPECT_TRUE(h.calls.empty());
}

}  // namespace
