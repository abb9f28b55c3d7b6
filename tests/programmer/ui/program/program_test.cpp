// Kalmisto -s run as its own process on the test display, driven from outside: the exit status, the result on
// standard error, the files the script wrote (checked against GNU objcopy), and script errors answered by
// clicking the notice's OK button where the state dump says it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "kalmistoproc.h"
#include "test_shell.h"

namespace {

using kproc::ReadFile;

class ScriptProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
        char tmpl[] = "/tmp/kalmistoscriptXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // A calibrated program with a port chosen, so the first window asks nothing.
        std::ofstream(dir + "/e2p.ini") << "BogoMipsX1000=1000\nPortNumber=0\n";
    }
    void TearDown() override {
        kproc::Stop(pid);
        kproc::RemoveDir(dir);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    void Start(const std::vector<std::string>& args, const std::string& locale = {}) {
        pid = kproc::Spawn({dir, dir + "/dump.txt", dir + "/stderr.txt", false, locale}, args);
        ASSERT_GT(pid, 0);
    }

    // Waits for the end (a bound, not a pace: a busy machine only makes it slower) and gives the exit status.
    int Finish() {
        int status = 0;
        pid_t r = 0;
        for (int i = 0; i < 6000 && (r = waitpid(pid, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (r != pid) return -1;  // still running: TearDown ends it
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string State() {
        const std::string dump = dir + "/dump.txt";
        std::remove(dump.c_str());
        kill(pid, SIGUSR1);
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(dump);
            if (in.good()) {
                std::stringstream ss;
                ss << in.rdbuf();
                if (!ss.str().empty()) return ss.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // Waits for the notice (or another dialog), checks its text and presses its OK (or "Ja") button like a
    // person at the screen; gives the state it saw.
    std::string AnswerNotice(const std::string& text, const std::string& title = "Notice") {
        std::string state;
        EXPECT_FALSE(CommandOutput("timeout 120 xdotool search --sync --name '^" + title + "$' | head -1").empty());
        size_t at = std::string::npos;
        for (int i = 0; i < 100 && at == std::string::npos; ++i) {
            state = State();
            at = state.find("title=\"" + title + "\"");
            if (at == std::string::npos || state.find("name=c32152", at) == std::string::npos) {
                at = std::string::npos;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        EXPECT_NE(at, std::string::npos) << state;
        if (at == std::string::npos) return state;
        EXPECT_NE(state.find(text, at), std::string::npos) << state;
        int x = 0, y = 0, w = 0, h = 0;
        const size_t ok = state.find("name=c32152", at);
        std::sscanf(state.c_str() + state.find("geom=", ok), "geom=%d %d %d %d", &x, &y, &w, &h);
        EXPECT_GT(w, 0) << state;
        EXPECT_EQ(std::system(("xdotool mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 2) +
                               " click 1").c_str()),
                  0);
        return state;
    }

    std::string Stderr() { return ReadFile(dir + "/stderr.txt"); }

    std::string dir;
    pid_t pid = -1;
};

TEST_F(ScriptProgram, ConvertsIntelHexToSRecordAndBinaryLikeObjcopy) {
    std::string image;
    for (int i = 0; i < 256; ++i) image += static_cast<char>((i * 37 + 11) & 0xFF);
    Write("img.bin", image);
    ASSERT_EQ(std::system(("objcopy -I binary -O ihex '" + dir + "/img.bin' '" + dir + "/img.hex'").c_str()), 0);
    Write("rec.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + dir + "/args.txt'\n");
    ASSERT_EQ(chmod((dir + "/rec.sh").c_str(), 0755), 0);
    Write("convert.e2s", "# Intel HEX in, S-record and binary out\n"
                         "SELECTDEVICE 2402\n"
                         "load-all " + dir + "/img.hex\n"
                         "SAVE-ALL " + dir + "/out.s19 mot-srec\r\n"
                         "SAVE-ALL " + dir + "/out.bin BIN\n"
                         "CALL \"" + dir + "/rec.sh a;b $(id) 'q'\"\n");
    Start({"-s", dir + "/convert.e2s"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis 0\n"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFile(dir + "/out.bin"), image);
    ASSERT_EQ(std::system(("objcopy -I srec -O binary '" + dir + "/out.s19' '" + dir + "/back.bin'").c_str()), 0);
    EXPECT_EQ(ReadFile(dir + "/back.bin"), image);
    // Every argument reached the program as it stood: no shell split or ran anything.
    EXPECT_EQ(ReadFile(dir + "/args.txt"), "a;b|$(id)|'q'|");
}

// A script that leaves the buffer changed ends the program all the same: nobody may be at the screen to answer
// a save question.
TEST_F(ScriptProgram, AChangedBufferAtTheEndAsksNothing) {
    Write("fill.e2s", "SELECTDEVICE 2402\nFILLBUFFER 0x55 0 15\n");
    Start({"-s", dir + "/fill.e2s"});
    EXPECT_EQ(Finish(), 0);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis 0\n"), std::string::npos) << Stderr();
}

TEST_F(ScriptProgram, UnknownKeywordOnLineNineFailsTheTestPass) {
    Write("img.hex", ":00000001FF\n");
    Write("bad.e2s", "# 1\n# 2\nSELECTDEVICE 2402\n\n# 5\nCLEARBUFFER\nSAVE-ALL " + dir +
                         "/never.bin bin\n# 8\nBOGUS 1 2\n");
    Start({"-s", dir + "/bad.e2s"});
    AnswerNotice("Script-Fehler in Zeile  9: Falsches Kommando 'BOGUS'");
    EXPECT_EQ(Finish(), 1);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis -50\n"), std::string::npos) << Stderr();
    // The test pass did nothing: the save on line 7 never ran.
    EXPECT_NE(access((dir + "/never.bin").c_str(), F_OK), 0);
}

TEST_F(ScriptProgram, ProgramThatCannotStartIsAScriptError) {
    Write("call.e2s", "CALL \"/no/such/program x\"\n");
    Start({"-s", dir + "/call.e2s"});
    AnswerNotice("Script-Fehler in Zeile  1: Datei nicht gefunden '/no/such/program x'");
    EXPECT_EQ(Finish(), 1);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis -50\n"), std::string::npos) << Stderr();
}

// A UTF-8 system: the script, its texts and the names in it are UTF-8. The question and the title read right
// in the window, the files keep their UTF-8 names on disk.
TEST_F(ScriptProgram, Utf8ScriptWithUmlautsOnAUtf8System) {
    const std::string image(256, '\x5A');
    Write("Bild-\xC3\xA4.bin", image);
    Write("N\xC3\xA4" "chster.e2s", "SELECTDEVICE 2402\n"
                                  "LOAD-ALL " + dir + "/Bild-\xC3\xA4.bin\n"
                                  "PAUSE \"N\xC3\xA4" "chsten Chip einsetzen?\"\n"
                                  "SAVE-ALL " + dir + "/Gr\xC3\xB6\xC3\x9F" "e.bin bin\n");
    Start({"-s", dir + "/N\xC3\xA4" "chster.e2s"}, "C.UTF-8");
    const std::string state = AnswerNotice("N\xE4" "chsten Chip einsetzen?", "Yes or No");
    EXPECT_NE(state.find("window title=\"Kalmisto - " + dir + "/Bild-\xE4.bin\""), std::string::npos) << state;
    EXPECT_EQ(Finish(), 0);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis 0\n"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFile(dir + "/Gr\xC3\xB6\xC3\x9F" "e.bin"), image);
}

TEST_F(ScriptProgram, AMissingUtf8NameIsNamedRightInTheErrorNotice) {
    Write("fehlt.e2s", "LOAD-ALL " + dir + "/Pr\xC3\xBC" "fung.hex\n");
    Start({"-s", dir + "/fehlt.e2s"}, "C.UTF-8");
    AnswerNotice("Script-Fehler in Zeile  1: Datei nicht gefunden '" + dir + "/Pr\xFC" "fung.hex'");
    EXPECT_EQ(Finish(), 1);
}

TEST_F(ScriptProgram, UsageErrors) {
    Start({"-s"});
    EXPECT_EQ(Finish(), 2);
    Start({"-s", "/" + std::string(1100, 'a') + ".e2s"});
    EXPECT_EQ(Finish(), 2);
    // A script that is missing, or a folder, is named on standard error before any window opens.
    for (const std::string& script : {dir + "/fehlt.e2s", dir}) {
        Start({"-s", script});
        EXPECT_EQ(Finish(), 2) << script;
        EXPECT_NE(Stderr().find(script), std::string::npos) << Stderr();
        EXPECT_EQ(Stderr().find("Script-Ergebnis"), std::string::npos) << Stderr();
    }
}

// A FIFO or a device named in LOAD-ALL fails the test pass with a notice naming it (never opened: a FIFO's open
// would wait for a writer for good, /dev/zero never end), and the program goes on to its end; a FIFO named as
// the script itself is a usage error like a missing one.
TEST_F(ScriptProgram, AFifoOrDeviceToLoadIsNamedAndTheRunEnds) {
    const std::string fifo = dir + "/pipe.hex";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string file, text;
    } cases[] = {
        {fifo, "Script-Fehler in Zeile  2: Keine regul\xE4re Datei (FIFO) '" + fifo + "'"},
        {"/dev/zero", "Script-Fehler in Zeile  2: Keine regul\xE4re Datei (Ger\xE4t) '/dev/zero'"},
    };
    for (const auto& c : cases) {
        Write("load.e2s", "SELECTDEVICE 2402\nLOAD-ALL " + c.file + "\nSAVE-ALL " + dir + "/out.bin bin\n");
        Start({"-s", dir + "/load.e2s"});
        AnswerNotice(c.text);
        EXPECT_EQ(Finish(), 1) << c.file;
        EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis -50\n"), std::string::npos) << Stderr();
        EXPECT_NE(access((dir + "/out.bin").c_str(), F_OK), 0);
    }
    Start({"-s", fifo});
    EXPECT_EQ(Finish(), 2);
    EXPECT_NE(Stderr().find(fifo), std::string::npos) << Stderr();
    EXPECT_EQ(Stderr().find("Script-Ergebnis"), std::string::npos) << Stderr();
}

// A load that stored nothing ends the run with exit 1 before the next line: nothing is saved.
TEST_F(ScriptProgram, LoadThatStoredNothingEndsTheRun) {
    Write("end.hex", ":00000001FF\n");
    Write("load.e2s", "SELECTDEVICE 2402\nLOAD-ALL " + dir + "/end.hex\nSAVE-ALL " + dir + "/out.bin bin\n");
    Start({"-s", dir + "/load.e2s"});
    AnswerNotice("Unable to load the file");
    AnswerNotice("Programmierung fehlgeschlagen (-42)");
    EXPECT_EQ(Finish(), 1);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis -42\n"), std::string::npos) << Stderr();
    EXPECT_NE(access((dir + "/out.bin").c_str(), F_OK), 0);
}

}  // namespace
