/*
 * Plays the user of one program run: input files go into a scratch folder, the program is forked
 * there, and a polling loop watches it until it ends. Each poll asks for a state dump by signal,
 * parses the mapped dialogs out of it and clicks a button in each through xdotool. Answers must be
 * registered before the run, because they decide which button is pressed and whether a dialog
 * counts as expected. The checks afterwards read files from the same folder, so they must come
 * before the Bench is destroyed.
 */
#include "e2ebench.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// A steady clock, so a change of the system time cannot shift the run's time limit or the spacing
// of clicks.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sending SIGUSR1 before the kit has its handler would end the program, so the watchdog asks the kernel first.
bool CatchesUsr1(pid_t pid) {
    // For a process that is gone the file does not open, the loop reads nothing and the answer is
    // no.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            // Signal n is bit n - 1: where SIGUSR1 is 10, a mask of 0x200 gives true.
            return (mask >> (SIGUSR1 - 1)) & 1;
        }
    }
    return false;
}

// text="..." of a dump line (the last quote ends it, so quotes inside survive).
std::string QuotedText(const std::string& line) {
    const size_t at = line.find(" text=\"");
    if (at == std::string::npos) return {};
    const size_t end = line.rfind('"');
    // For ` text="OK"` at the line's start, at is 0 and end is 9, which leaves the two characters
    // from 7. A lone opening quote has end == at + 6 and gives an empty string.
    return end > at + 7 ? line.substr(at + 7, end - at - 7) : std::string();
}

struct DumpDialog {
    std::string title, xid, text;
    struct Button {
        std::string label;
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Button> buttons;
};

// The mapped dialogs of a state dump, without the progress box, which every device command shows.
std::vector<DumpDialog> MappedDialogs(const std::string& state) {
    std::vector<DumpDialog> out;
    std::istringstream in(state);
    // The dialog that owns the indented lines being read; null inside a skipped dialog, so its
    // controls are dropped. It is set again after each push_back, which may move the elements.
    DumpDialog* cur = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("dialog title=\"", 0) == 0) {
            cur = nullptr;
            // 14 is the length of `dialog title="`.
            const size_t q = line.find('"', 14);
            const std::string title = line.substr(14, q - 14);
            if (line.find("mapped=1") == std::string::npos || title == "Status") continue;
            out.push_back({});
            cur = &out.back();
            cur->title = title;
            const size_t x = line.find("xid=");
            cur->xid = line.substr(x + 4, line.find(' ', x) - x - 4);
        } else if (line.rfind("  ", 0) != 0) {
            cur = nullptr;
        } else if (cur && line.find("control kind=2 ") != std::string::npos) {
            // Several text controls become one text, joined by line breaks; answers are searched
            // in this joined form.
            if (!cur->text.empty()) cur->text += "\n";
            cur->text += QuotedText(line);
        } else if (cur && line.find("control kind=5 ") != std::string::npos) {
            DumpDialog::Button b;
            b.label = QuotedText(line);
            const size_t g = line.find("geom=");
            std::sscanf(line.c_str() + g, "geom=%d %d %d %d", &b.x, &b.y, &b.w, &b.h);
            // Hidden or zero-width buttons are left out, so Handle cannot pick one to click.
            if (line.find("hidden=0") != std::string::npos && b.w > 0) cur->buttons.push_back(b);
        }
    }
    return out;
}

}  // namespace

// A file that cannot be opened reads as empty; State and Report rely on that.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// caller goes on.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Image(size_t n, int seed) {
    std::string s(n, '\0');
    // The second term shifts the pattern from one 256-byte block to the next: with seed 3, byte 0
    // is 87 and byte 256 is 100.
    for (size_t i = 0; i < n; i++)
        s[i] = static_cast<char>((i * 7 + (i >> 8) * 13 + static_cast<size_t>(seed) * 29) & 0xFF);
    return s;
}

int Shell(const std::string& cmd) {
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

::testing::AssertionResult Same(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " bytes, expected " << want.size();
    // Equal sizes and unequal contents are settled above, so the loop stops before the end.
    size_t i = 0;
    while (got[i] == want[i]) i++;
    return ::testing::AssertionFailure() << "first difference at " << i << ": "
                                         << int(static_cast<unsigned char>(got[i])) << ", expected "
                                         << int(static_cast<unsigned char>(want[i]));
}

Bench::Bench() {
    // mkdtemp fills in the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/kalmisto-e2e-XXXXXX";
    dir = mkdtemp(tmpl);
    mkdir(Path("lock").c_str(), 0755);
}

Bench::~Bench() {
    if (::testing::Test::HasFailure() && std::getenv("E2E_KEEP")) {
        std::fprintf(stderr, "kept %s\n", dir.c_str());
        return;
    }
    Shell("rm -rf '" + dir + "'");
}

void Bench::Rig(const std::string& body) {
    // The program runs with the scratch folder as its working directory, so the relative report
    // name ends up where Report looks for it.
    Put(Path("rig.txt"), "stem parport " + dir + "/parport\n"
                         "stem serial " + dir + "/" + serialName + "\n"
                         "lockdir " + dir + "/lock\n"
                         "report report.txt\n"
                         "log calls.log\n"
                         "time virtual access-ns 1000\n" + body);
}

void Bench::Settings(const std::string& interfaceType, const std::string& extra) {
    // The device paths repeat the stems that Rig writes; changing serialName between the two calls
    // would make them disagree.
    Put(Path("e2p.ini"), "InterfaceType=" + interfaceType + "\nPortNumber=1\nParportDevName=" + dir +
                             "/parport\nttyDevDir=" + dir + "\nttyDevName=" + serialName + "\n" +
                             (settingsLockDir ? "ttyLockDir=" + dir + "/lock\n" : std::string()) +
                             "LPTPorts=378,278,3BC\nCOMPorts=3F8,2F8,3E8,2E8\nBogoMipsX1000=1000\n" + extra);
}

void Bench::Script(const std::string& text) { Put(Path("s.e2s"), text); }

// The first registered answer that matches wins, so a narrow text must come before a broader one.
void Bench::Expect(const std::string& text, const std::string& button) { answers.push_back({text, button}); }

std::string Bench::State(pid_t pid) {
    const std::string dump = Path("dump.txt");
    // Without the old dump, a non-empty file can only be the answer to this signal.
    std::remove(dump.c_str());
    if (kill(pid, SIGUSR1) != 0) return {};
    // The kit writes the dump from its event loop; a long device operation may hold it a while.
    for (int i = 0; i < 500; ++i) {
        std::string s = Slurp(dump);
        if (!s.empty()) return s;
        siginfo_t info{};
        // WNOWAIT leaves the exit status for waitpid in Run. An ended program stops the wait at
        // once instead of after the full 5 seconds (500 times 10 ms).
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) break;
        Pause(10);
    }
    return {};
}

void Bench::Handle(const std::string& state, std::map<std::string, Click>& clicks, double now) {
    for (const DumpDialog& d : MappedDialogs(state)) {
        // A window the kit shows again with a new text is a new dialog.
        const std::string key = d.xid + "\n" + d.text;
        auto it = clicks.find(key);
        // Recorded once per window and text; later polls find the entry and only repeat the click
        // if needed.
        if (it == clicks.end()) {
            SeenDialog seen{d.title, d.text, false};
            Click c;
            for (const Answer& a : answers) {
                if (d.text.find(a.text) != std::string::npos) {
                    seen.expected = true;
                    c.button = a.button;
                    break;
                }
            }
            dialogs.push_back(seen);
            it = clicks.emplace(key, c).first;
        } else if (now - it->second.at < 2.0) {
            continue;  // the last click is still on its way
        }
        // The expected button, else the one that changes the least: cancel, no, OK, or the first.
        const std::vector<std::string> order = it->second.button.empty()
                                                   ? std::vector<std::string>{"Abbruch", "Nein", "OK"}
                                                   : std::vector<std::string>{it->second.button};
        const DumpDialog::Button* press = nullptr;
        // Labels form the outer loop, so their order beats the button order: with "OK" before
        // "Abbruch" in the window, "Abbruch" is pressed.
        for (const std::string& label : order)
            for (const auto& b : d.buttons)
                if (!press && b.label.find(label) != std::string::npos) press = &b;
        // Also reached when an expected dialog has no button with the wanted label.
        if (!press && !d.buttons.empty()) press = &d.buttons.front();
        if (!press) continue;
        Shell("xdotool mousemove " + std::to_string(press->x + press->w / 2) + " " +
              std::to_string(press->y + press->h / 2) + " click 1");
        it->second.at = now;
    }
}

int Bench::Run() {
    const std::string prog = std::string(LAB_BIN_DIR) + "/Kalmisto";
    const std::string lib = std::string(LAB_BUILD_DIR) + "/lib/libportsim.so";
    dialogs.clear();
    const double start = Now();
    const pid_t pid = fork();
    // The child leaves through _exit, so the test process's exit handlers and buffered output do
    // not run a second time. Status 126 means the folder or stderr could not be set up, 127 that
    // the program did not start.
    if (pid == 0) {
        setenv("KALMISTO_INI", Path("e2p.ini").c_str(), 1);
        setenv("PORTSIM_CONFIG", Path("rig.txt").c_str(), 1);
        setenv("LAB_NO_REAL_PORTS", "1", 1);
        setenv("VKIT_DUMP", Path("dump.txt").c_str(), 1);
        // The two parts are joined as they are, so any separator must be part of the macro. Set in
        // the child only, the preload does not affect the test's own shell commands.
        setenv("LD_PRELOAD", (LAB_SANITIZER_PRELOAD + lib).c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        unsetenv("PORTSIM_OWNER");
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (!freopen(Path("stderr.txt").c_str(), "w", stderr)) _exit(126);
        std::vector<std::string> args = {prog, "-s", Path("s.e2s")};
        // These pointers lead into args, which must stay unchanged until execv; the list has to
        // end with null.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    std::map<std::string, Click> clicks;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (Now() - start > 240) {  // a bound for a hung program, not a pace
            kill(pid, SIGKILL);
            // Collects the killed child, so no zombie stays behind.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "Kalmisto did not end";
            return -1;
        }
        if (CatchesUsr1(pid)) {
            const std::string state = State(pid);
            if (!state.empty()) Handle(state, clicks, Now());
        }
        Pause(100);
    }
    wallSeconds = Now() - start;
    // Death by a signal gives its negative number, such as -11 for SIGSEGV on Linux.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

std::map<std::string, std::string> Bench::Report() const {
    std::map<std::string, std::string> r;
    std::istringstream in(Slurp(Path("report.txt")));
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        // Splits at the first '=', so a value may contain more; a repeated key keeps its last
        // value.
        if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
}

void Bench::ExpectNothingLeftOpen() const {
    // A key absent from the report reads as an empty string and fails the comparison with "0".
    auto r = Report();
    EXPECT_EQ(r["fds_open"], "0");
    EXPECT_EQ(r["claims_held"], "0");
    EXPECT_EQ(r["grants_held"], "0");
}

void Bench::ExpectClean() const {
    auto r = Report();
    // Ends only this function; the calling test goes on.
    ASSERT_FALSE(r.empty()) << "no report";
    EXPECT_EQ(r["clock_hook"], "yes");
    EXPECT_EQ(r["portio_hook"], "yes");
    EXPECT_EQ(r["time"], "virtual");
    EXPECT_EQ(r["violations"], "0");
    ExpectNothingLeftOpen();
    EXPECT_EQ(r["refused"], "0") << Slurp(Path("report.txt"));
    EXPECT_EQ(r["ioperm_refused"], "0");
    EXPECT_EQ(r["dup_refused"], "0");
    EXPECT_EQ(r["child_refused"], "0");
    for (const auto& [key, value] : r) {
        // The length check keeps size - 11 from wrapping. "chip.U1.violations" has 18 characters
        // and its suffix starts at 7, so it counts.
        const bool fault = key.size() > 11 && (key.rfind(".violations") == key.size() - 11 ||
                                               key.find(".timing_violations") != std::string::npos);
        if (key.rfind("chip.", 0) == 0 && fault) {
            EXPECT_EQ(value, "0") << key;
        }
    }
}

// Covers the latest Run only, which clears the list when it starts.
void Bench::ExpectNoSurprise() const {
    for (const SeenDialog& d : dialogs)
        EXPECT_TRUE(d.expected) << "unexpected dialog \"" << d.title << "\": " << d.text;
}

bool Bench::Saw(const std::string& text) const {
    for (const SeenDialog& d : dialogs)
        if (d.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace e2e
