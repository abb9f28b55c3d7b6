// One end-to-end run of the real Kalmisto binary: a scratch folder with its settings file, a rig file for the
// preloaded port simulation and a script; the program started with -s under the preload; a watchdog that
// reads the program's state dumps, answers the dialogs a case expects and records (and closes) any other.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Every case runs the program on the test display; without one (ctest outside the test runner) it is skipped.
class Case : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test display";
    }
};

std::string Slurp(const std::string& path);
void Put(const std::string& path, const std::string& bytes);
// A deterministic image without long runs of one value, so a missed page shows.
std::string Image(size_t n, int seed);
// Runs a shell command line and gives its exit status.
int Shell(const std::string& cmd);
// Byte images compared without printing them whole.
::testing::AssertionResult Same(const std::string& got, const std::string& want);

struct SeenDialog {
    std::string title, text;
    bool expected = false;
};

class Bench {
public:
    Bench();
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // The rig file: stems, lock folder, report and virtual time are added here; `body` holds ports and chips.
    void Rig(const std::string& body);
    // The settings file for an adapter kind ("EasyI2C-API", ...) on LPT1 or COM1; `extra` adds key=value lines.
    void Settings(const std::string& interfaceType, const std::string& extra = "");
    void Script(const std::string& text);

    // A dialog whose text holds `text` is answered with the button whose label holds `button`.
    void Expect(const std::string& text, const std::string& button);

    // Starts the program with the script, watches it to its end and gives its exit status (-1: it had to be
    // killed). `dialogs` then holds what this run showed.
    int Run();

    std::map<std::string, std::string> Report() const;
    // What every run must show: the hooks taken, virtual time, no violations, nothing left open, nothing
    // refused, every chip free of violations.
    void ExpectClean() const;
    // No descriptor, ppdev claim or port grant still held at exit: also what a failed run must show.
    void ExpectNothingLeftOpen() const;
    // No dialog came that the case did not expect.
    void ExpectNoSurprise() const;
    bool Saw(const std::string& text) const;

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string Stderr() const { return Slurp(Path("stderr.txt")); }

    std::string dir;
    // The serial device name of the rig and the settings ("ttyDevName"), and whether the settings name the
    // scratch lock folder ("ttyLockDir"; else the program's built-in one). Set before Rig and Settings.
    std::string serialName = "ttyS";
    bool settingsLockDir = true;
    std::vector<SeenDialog> dialogs;
    double wallSeconds = 0;

private:
    struct Answer {
        std::string text, button;
    };
    struct Click {
        std::string button;  // empty: not expected, closed with the mildest button
        double at = 0;
    };
    std::string State(pid_t pid);
    void Handle(const std::string& state, std::map<std::string, Click>& clicks, double now);

    std::vector<Answer> answers;
};

}  // namespace e2e
