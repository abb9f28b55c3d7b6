// Kalmisto -s run as its own process on the test display, driven from outside: the exit status, the result on
// standard error, the files the script wrote (checked against GNU objcopy), and script errors answered by
// clicking the notice's OK button where the state dump says it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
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
        dump = dir + "/dump.txt";
        // A calibrated program with a port chosen, so the first window asks nothing.
        std::ofstream(dir + "/e2p.ini") << "BogoMipsX1000=1000\nPortNumber=0\n";
    }
    void TearDown() override {
        kproc::Stop(pid);
        kproc::RemoveDir(dir);
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    void Start(const std::vector<std::string>& args, const std::string& locale = {}, bool asUser = false) {
        pid = kproc::Spawn({dir, dump, dir + "/stderr.txt", false, locale, asUser}, args);
        ASSERT_GT(pid, 0);
    }

    // Waits up to a minute for the end and gives the exit status.
    int Finish() { return Finish(pid); }
    static int Finish(pid_t& child) { return kproc::Finish(child, 6000); }

    // The folder and the settings file belong to the user the program runs as with `asUser`.
    void OwnedByUser(const std::string& path, mode_t mode) {
        ASSERT_TRUE(ordinary_user::Own(path)) << path;
        if (mode != 0) {
            ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
        }
    }

    std::string State() {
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
    std::string dump;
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

// ---- the settings file, as an ordinary user would meet it (nobody, when the tests run as root) ----

using ordinary_user::FileState;

// A run that changes settings (a device chosen, a file saved) with a settings file that cannot be read, a
// read-only one, one in a folder the user may not write, and a link: the window says once what happens to
// the settings, the run itself goes through, and the file keeps its bytes, owner and link (a link's target
// takes the change).
TEST_F(ScriptProgram, SettingsFileTroublesAreToldOnceAndTheFileKept) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> notices;  // in the order the window shows them
        const char* changed;               // the file that takes the change; "" none
    };
    const std::string ini = dir + "/e2p.ini";
    // With the keys the I2C device sets up, nothing is written before the script: a file that cannot be
    // written is met, and told, when the script has run.
    const std::string settings =
        "BogoMipsX1000=1000\nPortNumber=0\nDeviceType=2402\nI2CBaseAddress=0xA0\nI2CBusPageWrite=16\n";
    const Case cases[] = {
        {"left by a run as root, mode 0600",
         [&] {
             Write("e2p.ini", settings);
             // For an ordinary user running the tests, a file of its own it may not read.
             chmod(ini.c_str(), ordinary_user::TestsRunAsRoot() ? 0600 : 0000);
         },
         // The defaults hold for this run: the program is not calibrated and has no port.
         {"\" nicht lesbar (keine Berechtigung):", "Kalibrierung", "Hardware Setup"}, ""},
        {"read-only, mode 0444",
         [&] {
             Write("e2p.ini", settings);
             OwnedByUser(ini, 0444);
         },
         {"\" schreibgesch"}, ""},
        {"in a folder the user may not write",
         [&] {
             Write("e2p.ini", settings);
             OwnedByUser(ini, 0644);
             OwnedByUser(dir, 0555);
         },
         {"\" nicht speicherbar (Ordner nicht beschreibbar)"}, ""},
        {"a link into a dotfiles folder",
         [&] {
             ASSERT_EQ(mkdir((dir + "/dotfiles").c_str(), 0755), 0);
             OwnedByUser(dir + "/dotfiles", 0755);
             Write("dotfiles/e2p.ini", settings);
             OwnedByUser(dir + "/dotfiles/e2p.ini", 0644);
             ASSERT_EQ(symlink("dotfiles/e2p.ini", ini.c_str()), 0);
             OwnedByUser(ini, 0);
         },
         {}, "dotfiles/e2p.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chmod(dir.c_str(), 0755);
        kproc::RemoveDir(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        OwnedByUser(dir, 0755);
        const std::string out = dir + "/out";
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        OwnedByUser(out, 0755);
        dump = out + "/dump.txt";
        Write("run.e2s", "SELECTDEVICE 2416\nCLEARBUFFER\nSAVE-ALL " + out + "/image.bin bin\n");
        c.make();
        const std::string before = FileState(ini);
        Start({"-s", dir + "/run.e2s"}, {}, true);
        for (const std::string& notice : c.notices) AnswerNotice(notice);
        // A second notice would keep the program waiting.
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(ReadFile(out + "/image.bin"), std::string(2048, '\xFF'));
        if (!*c.changed) {
            EXPECT_EQ(FileState(ini), before);
        } else {
            EXPECT_EQ(FileState(ini), before);  // the same link
            const std::string text = ReadFile(dir + "/" + c.changed);
            EXPECT_NE(text.find("DeviceType=2416\n"), std::string::npos) << text;
            EXPECT_NE(text.find("LastFile=" + out + "/image.bin?ALL\n"), std::string::npos) << text;
        }
    }
    chmod(dir.c_str(), 0755);
}

// The serial-number counter cannot be stored (the settings file may be written, its folder not, so no new
// file can be made): the first SERIALNUMBER fails, said in the window, and the run ends non-zero before any
// chip or file gets a number.
TEST_F(ScriptProgram, SerialNumbersWithAnUnstorableCounterEndTheRun) {
    const std::string out = dir + "/out";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    OwnedByUser(out, 0755);
    dump = out + "/dump.txt";
    // With the keys the I2C device sets up, nothing is written before the script: the serial number's notice
    // is the first to tell why.
    Write("e2p.ini", "BogoMipsX1000=1000\nPortNumber=0\nDeviceType=2402\nI2CBaseAddress=0xA0\n"
                     "I2CBusPageWrite=16\nSerialNumberVal=0x100\nSerialNumberSize=2\n");
    OwnedByUser(dir + "/e2p.ini", 0644);
    Write("e2p.ini.lock", "");
    OwnedByUser(dir + "/e2p.ini.lock", 0644);
    Write("two.e2s", "SERIALNUMBER\nSAVE-ALL " + out + "/first.bin bin\nSERIALNUMBER\nSAVE-ALL " + out +
                         "/second.bin bin\n");
    OwnedByUser(dir, 0555);
    const std::string before = FileState(dir + "/e2p.ini");
    Start({"-s", dir + "/two.e2s"}, {}, true);
    const std::string state = AnswerNotice("Seriennummer nicht vergeben");
    EXPECT_NE(state.find("nicht speicherbar (Ordner nicht beschreibbar)"), std::string::npos) << state;
    AnswerNotice("Programmierung fehlgeschlagen (-2)");
    EXPECT_EQ(Finish(), 1);
    EXPECT_NE(Stderr().find("Kalmisto: Script-Ergebnis -2\n"), std::string::npos) << Stderr();
    EXPECT_NE(access((out + "/first.bin").c_str(), F_OK), 0);
    EXPECT_EQ(FileState(dir + "/e2p.ini"), before);
    chmod(dir.c_str(), 0755);
}

// Two programs taking 25 serial numbers each, as an ordinary user, with a lock file they cannot open for
// writing: another user's (the case a shared settings file has), or a folder. The lock is taken read-only
// and the 50 numbers are distinct. With no lock to be had (a dangling link), every SERIALNUMBER fails and
// no number is given out; those two runs go one after the other, since each must be answered in its window.
TEST_F(ScriptProgram, TwoProgramsTakingSerialNumbersGetFiftyOrFail) {
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> make;
        bool held;
    };
    const Case cases[] = {
        {"another user's lock file, mode 0644",
         [](const std::string& lock) {
             std::ofstream(lock).flush();
             // An ordinary user running the tests makes its own one read-only instead.
             chmod(lock.c_str(), ordinary_user::TestsRunAsRoot() ? 0644 : 0444);
         },
         true},
        {"a folder", [](const std::string& lock) { mkdir(lock.c_str(), 0755); }, true},
        {"a dangling link", [](const std::string& lock) { ASSERT_EQ(symlink("/nonexistent/lock", lock.c_str()), 0); },
         false},
    };
    constexpr int kEach = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kproc::RemoveDir(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        OwnedByUser(dir, 0755);
        Write("e2p.ini", "BogoMipsX1000=1000\nPortNumber=0\nDeviceType=2402\nSerialNumberVal=0x1000\n"
                         "SerialNumberSize=4\nSerialNumberAddr=0\n");
        OwnedByUser(dir + "/e2p.ini", 0644);
        c.make(dir + "/e2p.ini.lock");
        for (const char* tag : {"a", "b"}) {
            std::string script;
            for (int i = 0; i < kEach; ++i)
                script += "SERIALNUMBER\nSAVE-ALL " + dir + "/" + tag + std::to_string(i) + ".bin bin\n";
            Write(std::string(tag) + ".e2s", script);
        }
        pid_t both[2] = {-1, -1};
        std::vector<int> status;
        for (int i = 0; i < 2; ++i) {
            const std::string tag = i == 0 ? "a" : "b";
            const kproc::Launch launch{dir, dir + "/dump-" + tag + ".txt", dir + "/stderr-" + tag + ".txt", false, {},
                                       true};
            both[i] = kproc::Spawn(launch, {"-s", dir + "/" + tag + ".e2s"});
            ASSERT_GT(both[i], 0);
            if (!c.held) {
                pid = both[i];
                dump = dir + "/dump-" + tag + ".txt";
                AnswerNotice("Seriennummer nicht vergeben");
                AnswerNotice("Programmierung fehlgeschlagen (-2)");
                pid = -1;
                status.push_back(Finish(both[i]));
            }
        }
        if (c.held)
            for (pid_t& p : both) status.push_back(Finish(p));
        for (pid_t& p : both) kproc::Stop(p);
        std::set<uint32_t> numbers;
        int files = 0;
        for (const char* tag : {"a", "b"})
            for (int i = 0; i < kEach; ++i) {
                const std::string image = ReadFile(dir + "/" + tag + std::to_string(i) + ".bin");
                if (image.size() < 4) continue;
                ++files;
                numbers.insert(static_cast<uint32_t>(static_cast<unsigned char>(image[0])) << 24 |
                               static_cast<uint32_t>(static_cast<unsigned char>(image[1])) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(image[2])) << 8 |
                               static_cast<unsigned char>(image[3]));
            }
        const std::string settings = ReadFile(dir + "/e2p.ini");
        if (c.held) {
            EXPECT_EQ(status, (std::vector<int>{0, 0}));
            EXPECT_EQ(files, 2 * kEach);
            EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * kEach));
            EXPECT_NE(settings.find("SerialNumberVal=0x1032\n"), std::string::npos) << settings;
        } else {
            EXPECT_EQ(status, (std::vector<int>{1, 1}));
            EXPECT_EQ(files, 0);
            EXPECT_NE(settings.find("SerialNumberVal=0x1000\n"), std::string::npos) << settings;
        }
    }
}

}  // namespace
