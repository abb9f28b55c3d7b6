// The real Kalmisto under Xvfb, driven from outside like a user: xdotool for the mouse and the keyboard,
// the kit's state dump (SIGUSR1 into $VKIT_DUMP) to see what is on the screen. Every wait polls the dump.
#include <gtest/gtest.h>

#include "e2awinfo.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kalmistoproc.h"
#include "test_shell.h"

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

using kproc::ReadFile;

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kalmisto-outside-XXXXXX";
        dir = mkdtemp(tmpl);
        dump = dir + "/dump.txt";
    }
    void TearDown() override {
        kproc::Stop(pid);
        kproc::RemoveDir(dir);
    }

    void Start(const std::vector<std::string>& ini, const std::vector<std::string>& args,
               const std::string& locale = {}) {
        {
            std::ofstream f(dir + "/e2p.ini");
            for (const std::string& l : ini) f << l << "\n";
        }
        pid = kproc::Spawn({dir, dump, dir + "/stderr.txt", true, locale}, args);
        ASSERT_GT(pid, 0);
        // The dump signal is safe only once the kit is up; by then it has a window on the screen. A program that
        // never shows one (held in an open, say) fails the test instead of holding it.
        ASSERT_EQ(std::system("timeout 120 xdotool search --sync --onlyvisible --name '^(Kalmisto|.ber Kalmisto)' "
                              ">/dev/null"),
                  0);
    }

    // The program's state; empty when it does not answer.
    std::string State() {
        std::remove(dump.c_str());
        kill(pid, SIGUSR1);
        for (int i = 0; i < 300 && kill(pid, 0) == 0; ++i) {
            struct stat st {};
            if (stat(dump.c_str(), &st) == 0) return ReadFile(dump);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    // Polls the state until `ok` holds (up to about 15 s); returns the last state.
    std::string WaitFor(const std::function<bool(const std::string&)>& ok) {
        std::string s;
        for (int i = 0; i < 300 && kill(pid, 0) == 0; ++i) {
            s = State();
            if (ok(s)) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "state never came:\n" << s;
        return s;
    }
    static bool Has(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }
    // The label of a menu item as the window shows it.
    static std::string Label(const std::string& s, int id) {
        const size_t at = s.find("menu id=" + std::to_string(id) + " ");
        const size_t l = at == std::string::npos ? at : s.find(" label=\"", at);
        if (l == std::string::npos) return "<no item>";
        return s.substr(l + 8, s.find("\"\n", l) - (l + 8));
    }

    // The lines of one window or dialog, from its header line to the next one.
    static std::string Section(const std::string& state, const std::string& header) {
        const size_t at = state.find(header);
        if (at == std::string::npos) return {};
        size_t end = at;
        while ((end = state.find('\n', end + 1)) != std::string::npos)
            if (end + 2 < state.size() && state.compare(end + 1, 2, "  ") != 0) break;
        return state.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    static Rect Geometry(const std::string& text, const std::string& key, const char* field = "geom=") {
        Rect r;
        const size_t at = text.find(key);
        if (at == std::string::npos) return r;
        const size_t g = text.find(field, at);
        if (g == std::string::npos) return r;
        std::sscanf(text.c_str() + g + std::strlen(field), "%d %d %d %d", &r.x, &r.y, &r.w, &r.h);
        return r;
    }
    static void Xdotool(const std::string& args) {
        ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null").c_str()), 0) << args;
    }
    static std::string At(const Rect& r) {
        return "mousemove --sync " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
    }
    void Click(const Rect& r) {
        ASSERT_GT(r.w, 0);
        Xdotool(At(r) + " click 1");
    }
    // Press on a menu (or combo box), release on the item that the open menu shows.
    void Choose(const Rect& opener, const std::function<Rect(const std::string&)>& item) {
        ASSERT_GT(opener.w, 0);
        Xdotool(At(opener) + " mousedown 1");
        Rect r;
        WaitFor([&](const std::string& s) {
            r = item(s);
            return r.w > 0;
        });
        Xdotool(At(r) + " mouseup 1");
    }
    void DismissAbout() {
        const std::string s = WaitFor([](const std::string& s) { return Has(s, "dialog title=\"Über Kalmisto\""); });
        Click(Geometry(Section(s, "dialog title=\"Über Kalmisto\""), "id=32152 "));
        WaitFor([](const std::string& s) { return Has(s, "window title=\"Kalmisto - ") && !Has(s, "mapped=1\n  control kind=3 id=355"); });
    }
    // Datei -> Beenden, with `s` the state the menu is taken from; the exit status, -1 when the program did not
    // end by itself (TearDown stops it then).
    int QuitByMenu(const std::string& s) {
        Choose(Geometry(s, "menu id=32000 "), [](const std::string& s) { return Geometry(s, "menu id=32108 "); });
        return kproc::Finish(pid, 500);
    }
    void Screenshot(const std::string& name) {
        const std::string out = std::string(LAB_BUILD_DIR) + "/test-output/kalmisto";
        std::system(("mkdir -p " + out + " && import -window root " + out + "/" + name + ".png 2>/dev/null").c_str());
    }

    std::string dir, dump;
    pid_t pid = -1;
};

const std::vector<std::string> kIni = {"BogoMipsX1000=1000", "PortNumber=1", "InterfaceType=EasyI2C-API",
                                       "DeviceType=2402"};

}  // namespace

TEST_F(Program, OpensTheFileGivenOnTheCommandLineAndSavesItAsIntelHex) {
    std::vector<unsigned char> bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(255 - i);
    {
        std::ofstream f(dir + "/bild.bin", std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Start(kIni, {"bild.bin"});
    DismissAbout();
    std::string s = WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/bild.bin\""); });
    // Up with its file: the start said nothing of its toolkit on standard error.
    EXPECT_EQ(ToolkitWarnings(ReadFile(dir + "/stderr.txt")), "") << ReadFile(dir + "/stderr.txt");
    EXPECT_TRUE(Has(s, "row 0 \"  000000) FF FE FD FC FB FA F9 F8 - F7 F6 F5 F4 F3 F2 F1 F0    ")) << s;
    EXPECT_TRUE(Has(s, "name=" + dir + "/bild.bin")) << s;
    EXPECT_TRUE(Has(s, "text=\"    Size   256 Bytes")) << s;
    Screenshot("outside_main_window");

    // Datei -> Speichere Device Datei unter...
    Choose(Geometry(s, "menu id=32000 "), [](const std::string& s) { return Geometry(s, "menu id=32104 "); });
    s = WaitFor([](const std::string& s) { return Has(s, "dialog title=\"File Select\" xid=0x") && Has(Section(s, "dialog title=\"File Select\""), "mapped=1"); });
    // Filter "*.hex" (entry 1 of 8), the name, Return.
    const std::string fs = Section(s, "dialog title=\"File Select\"");
    Choose(Geometry(fs, "id=5 name=c5 "), [](const std::string& s) {
        Rect p = Geometry(Section(s, "dialog title=\"File Select\""), "id=5 name=c5 ", "popup=");
        if (p.w <= 0 || p.h <= 0) return Rect{};
        return Rect{p.x, p.y + p.h * 1 / 8, p.w, p.h / 8};
    });
    s = WaitFor([](const std::string& s) { return Has(Section(s, "dialog title=\"File Select\""), "shown=\"*.hex\""); });
    Click(Geometry(Section(s, "dialog title=\"File Select\""), "id=7 name=c7 "));
    Xdotool("key ctrl+a ctrl+k");  // the field proposes the current name: start afresh
    Xdotool("type --delay 20 neu");
    Xdotool("key Return");
    s = WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/neu.hex\""); });
    const std::string hex = ReadFile(dir + "/neu.hex");
    ASSERT_FALSE(hex.empty());
    EXPECT_EQ(hex.substr(0, 43), ":10000000FFFEFDFCFBFAF9F8F7F6F5F4F3F2F1F078");
    {
        // What the engine itself writes for this image.
        e2AppWinInfo ref(nullptr, nullptr, nullptr, nullptr);
        ref.SetEEProm(1, 2);
        ref.SetFileName((dir + "/bild.bin").c_str());
        ASSERT_GT(ref.Load(), 0);
        ref.SetFileBuf(INTEL);
        ref.SetFileName((dir + "/ref.hex").c_str());
        ASSERT_GT(ref.Save(), 0);
    }
    EXPECT_EQ(hex, ReadFile(dir + "/ref.hex"));
    // The program ends by its menu with status 0.
    EXPECT_EQ(QuitByMenu(s), 0);
}

// A FIFO or a device named on the command line is named in a notice and never opened (a FIFO's open would
// wait for a writer for good, /dev/zero never end); the program goes on with an empty window and ends by its
// menu as always.
TEST_F(Program, AFifoOrDeviceOnTheCommandLineIsNamedAndTheProgramGoesOn) {
    const std::string fifo = dir + "/pipe.hex";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string file, text, shot;
    } cases[] = {
        {fifo, "Keine reguläre Datei (FIFO): " + fifo, "outside_fifo_on_the_command_line"},
        {"/dev/zero", "Keine reguläre Datei (Gerät): /dev/zero", "outside_device_on_the_command_line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Start(kIni, {c.file});
        DismissAbout();
        std::string s = WaitFor([&](const std::string& s) {
            const std::string notice = Section(s, "dialog title=\"Notice\"");
            return Has(notice, "mapped=1") && Has(notice, c.text);
        });
        Screenshot(c.shot);
        Click(Geometry(Section(s, "dialog title=\"Notice\""), "id=32152 "));
        s = WaitFor([](const std::string& s) {
            return Has(s, "window title=\"Kalmisto - Kein Name\"") && !Has(Section(s, "dialog title=\"Notice\""), "mapped=1");
        });
        EXPECT_TRUE(Has(s, "text=\"    Size ")) << s;  // the window answers and shows its status line
        EXPECT_EQ(QuitByMenu(s), 0);
    }
}

// The system speaks UTF-8, the window Latin-1: names are shown converted, opened in their own bytes (also a
// name that UTF-8 cannot read, as an older settings file may hold), and a typed name is created in UTF-8.
TEST_F(Program, NamesOfAUtf8SystemShowInTheWindowAndATypedNameReachesTheDiskInUtf8) {
    const std::string utf8 = "Pr\xC3\xBC" "fung.bin", latin1 = "Gr\xF6\xDF" "e.bin";
    std::ofstream(dir + "/" + utf8, std::ios::binary) << std::string(256, '\x11');
    std::ofstream(dir + "/" + latin1, std::ios::binary) << std::string(256, '\x22');
    std::vector<std::string> ini = kIni;
    ini.push_back("LastFile=" + dir + "/" + latin1 + "?ALL");
    Start(ini, {utf8}, "C.UTF-8");
    DismissAbout();
    std::string s = WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/Pr\xFC" "fung.bin\""); });
    EXPECT_TRUE(Has(s, "name=" + dir + "/" + utf8 + "\n")) << s;
    EXPECT_EQ(Label(s, 132), dir + "/Pr\xFC" "fung.bin");
    EXPECT_EQ(Label(s, 133), dir + "/Gr??e.bin");

    // The previous file, from the settings, opens under the bytes it has on disk.
    Xdotool(At(Geometry(s, "menu id=32000 ")) + " mousedown 1");
    Rect item;
    WaitFor([&](const std::string& s) {
        item = Geometry(s, "menu id=133 ");
        return item.w > 0;
    });
    Screenshot("outside_utf8_recent_files");
    Xdotool(At(item) + " mouseup 1");
    s = WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/Gr??e.bin\""); });
    EXPECT_TRUE(Has(s, "name=" + dir + "/" + latin1 + "\n")) << s;
    EXPECT_TRUE(Has(s, "row 0 \"  000000) 22 22 22 22")) << s;

    // "Speichere Device Datei unter...": a name typed with an umlaut, filter "*.hex".
    Choose(Geometry(s, "menu id=32000 "), [](const std::string& s) { return Geometry(s, "menu id=32104 "); });
    s = WaitFor([](const std::string& s) { return Has(s, "dialog title=\"File Select\" xid=0x") && Has(Section(s, "dialog title=\"File Select\""), "mapped=1"); });
    Choose(Geometry(Section(s, "dialog title=\"File Select\""), "id=5 name=c5 "), [](const std::string& s) {
        Rect p = Geometry(Section(s, "dialog title=\"File Select\""), "id=5 name=c5 ", "popup=");
        if (p.w <= 0 || p.h <= 0) return Rect{};
        return Rect{p.x, p.y + p.h * 1 / 8, p.w, p.h / 8};
    });
    s = WaitFor([](const std::string& s) { return Has(Section(s, "dialog title=\"File Select\""), "shown=\"*.hex\""); });
    EXPECT_TRUE(Has(Section(s, "dialog title=\"File Select\""), "text=\"Gr??e.bin\"")) << s;
    Click(Geometry(Section(s, "dialog title=\"File Select\""), "id=7 name=c7 "));
    Xdotool("key ctrl+a ctrl+k");
    Xdotool("type --delay 20 Gr");
    Xdotool("key udiaeresis");
    Xdotool("type --delay 20 n");
    Xdotool("key Return");
    s = WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/Gr\xFC" "n.hex\""); });
    EXPECT_EQ(ReadFile(dir + "/Gr\xC3\xBC" "n.hex").substr(0, 11), ":1000000022");
    EXPECT_NE(access((dir + "/Gr\xFC" "n.hex").c_str(), F_OK), 0) << "created in Latin-1";

    // The same name again is taken: the question names it as the window shows names; "Nein" goes back to the
    // file dialog, whose "Abbruch" leaves the file as it was.
    std::ofstream(dir + "/Gr\xC3\xBC" "n.hex") << "alt\n";
    Choose(Geometry(s, "menu id=32000 "), [](const std::string& s) { return Geometry(s, "menu id=32104 "); });
    s = WaitFor([](const std::string& s) { return Has(Section(s, "dialog title=\"File Select\""), "mapped=1"); });
    EXPECT_TRUE(Has(Section(s, "dialog title=\"File Select\""), "text=\"Gr\xFC" "n.hex\"")) << s;
    Click(Geometry(Section(s, "dialog title=\"File Select\""), "id=7 name=c7 "));
    Xdotool("key Return");
    s = WaitFor([](const std::string& s) { return Has(Section(s, "dialog title=\"Yes or No\""), "mapped=1"); });
    EXPECT_TRUE(Has(Section(s, "dialog title=\"Yes or No\""),
                    "Die Datei \\\"" + dir + "/Gr\xFC" "n.hex\\\" existiert bereits. \xDC" "berschreiben?"))
        << s;
    Screenshot("outside_overwrite_question");
    Click(Geometry(Section(s, "dialog title=\"Yes or No\""), "id=32153 "));
    s = WaitFor([](const std::string& s) {
        return Has(Section(s, "dialog title=\"File Select\""), "mapped=1") && !Has(s, "title=\"Yes or No\"");
    });
    Click(Geometry(Section(s, "dialog title=\"File Select\""), "id=32150 "));
    WaitFor([](const std::string& s) { return !Has(Section(s, "dialog title=\"File Select\""), "mapped=1"); });
    EXPECT_EQ(ReadFile(dir + "/Gr\xC3\xBC" "n.hex"), "alt\n");
}

// In the C locale nothing but ASCII can be shown, yet every name still opens.
TEST_F(Program, UnderTheCLocaleANonAsciiNameStillOpens) {
    const std::string utf8 = "Pr\xC3\xBC" "fung.bin";
    std::ofstream(dir + "/" + utf8, std::ios::binary) << std::string(256, '\x33');
    Start(kIni, {utf8}, "C");
    DismissAbout();
    const std::string s =
        WaitFor([&](const std::string& s) { return Has(s, "window title=\"Kalmisto - " + dir + "/Pr??fung.bin\""); });
    EXPECT_TRUE(Has(s, "name=" + dir + "/" + utf8 + "\n")) << s;
    EXPECT_TRUE(Has(s, "row 0 \"  000000) 33 33 33 33")) << s;
    EXPECT_EQ(Label(s, 132), dir + "/Pr??fung.bin");
}

// A file named on the command line that holds no data byte (an Intel HEX end record alone) is refused as the
// open dialog's choice would be: a notice naming it, the window "Kein Name" over an empty buffer, and the
// recent-file list as it was, so no later write goes out under its name.
TEST_F(Program, AFileThatStoresNothingIsNotTakenAtStart) {
    std::ofstream(dir + "/ende.hex") << ":00000001FF\n";
    std::ofstream(dir + "/vorher.bin") << std::string(256, '\x44');
    std::vector<std::string> ini = kIni;
    ini.push_back("LastFile=" + dir + "/vorher.bin?ALL");
    Start(ini, {"ende.hex"});
    DismissAbout();
    std::string s = WaitFor([](const std::string& s) { return Has(Section(s, "dialog title=\"Notice\""), "mapped=1"); });
    EXPECT_TRUE(Has(Section(s, "dialog title=\"Notice\""), "Unable to load the file: " + dir + "/ende.hex")) << s;
    Screenshot("outside_start_file_refused");
    Click(Geometry(Section(s, "dialog title=\"Notice\""), "id=32152 "));
    s = WaitFor([](const std::string& s) { return !Has(s, "dialog title=\"Notice\" xid=0x0") && !Has(Section(s, "dialog title=\"Notice\""), "mapped=1"); });
    EXPECT_TRUE(Has(s, "window title=\"Kalmisto - Kein Name\"")) << s;
    EXPECT_TRUE(Has(s, "changed=0 valid=1 ")) << s;
    EXPECT_EQ(s.find("name=" + dir + "/ende.hex"), std::string::npos) << s;
    EXPECT_TRUE(Has(s, "row 0 \"  000000) FF FF FF FF")) << s;
    EXPECT_EQ(Label(s, 132), dir + "/vorher.bin");
    EXPECT_NE(ReadFile(dir + "/e2p.ini").find("LastFile=" + dir + "/vorher.bin?ALL"), std::string::npos)
        << ReadFile(dir + "/e2p.ini");
}

TEST_F(Program, HelpHandsThePageToTheBrowserAsOneArgumentWithoutAShell) {
    const std::string stub = dir + "/browser.sh", log = dir + "/browser.log", canary = dir + "/canary";
    std::ofstream(stub) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << log << ".tmp\nmv "
                        << log << ".tmp " << log << "\n";
    chmod(stub.c_str(), 0755);
    const std::string page = "file:///hilfe/\"index\".html; touch " + canary + " $(touch " + canary + ")";
    std::vector<std::string> ini = kIni;
    ini.push_back("HtmlBrowseApp=" + stub);
    ini.push_back("HelpPage=" + page);
    Start(ini, {});
    DismissAbout();
    const std::string s = WaitFor([](const std::string& s) { return Has(s, "window title=\"Kalmisto - Kein Name\""); });
    Choose(Geometry(s, "menu id=116 "), [](const std::string& s) { return Geometry(s, "menu id=118 "); });
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        got = ReadFile(log);
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(got, "[" + page + "]\n");
    EXPECT_NE(access(canary.c_str(), F_OK), 0);
}

// What the program prints, with `env` set before it, and its exit status.
int RunKalmisto(const std::string& env, const std::string& args, std::string& out) {
    const std::string cmd = env + " " + std::string(LAB_BIN_DIR) + "/Kalmisto " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    return WEXITSTATUS(pclose(p));
}

TEST(ProgramUsage, WrongArgumentsGiveTheUsageTextAndStatusTwo) {
    std::string out;
    EXPECT_EQ(RunKalmisto("", "eins zwei", out), 2);
    EXPECT_NE(out.find("Aufruf: Kalmisto [-s SCRIPT] [DATEI]"), std::string::npos) << out;
}

// The usage text in the terminal's character set; the option as the user typed it.
TEST(ProgramUsage, TheUsageTextFollowsTheLocale) {
    std::string utf8, ascii;
    EXPECT_EQ(RunKalmisto("LC_ALL=C.UTF-8", "-\xC3\xBC", utf8), 2);
    EXPECT_EQ(RunKalmisto("LC_ALL=C", "-h", ascii), 0);
    EXPECT_NE(utf8.find("Kalmisto: unbekannte Option -\xC3\xBC\n"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("Script (.e2s) pr\xC3\xBC" "fen, ausf\xC3\xBC" "hren"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("ge\xC3\xB6" "ffnet"), std::string::npos) << utf8;
    EXPECT_EQ(utf8.find('\xFC'), std::string::npos) << "Latin-1 on a UTF-8 terminal";
    EXPECT_NE(ascii.find("Script (.e2s) pr?fen, ausf?hren"), std::string::npos) << ascii;
}
