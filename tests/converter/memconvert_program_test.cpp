// The memconvert program as a user drives it: splash, choosing a file in the file dialog,
// converting, and the texts the memo shows on the way. The memo is read back by selecting
// and copying it, as a user could.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "child_process.h"
#include "test_shell.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Output of a shell command; every command here is built from fixed text and our own temporary paths.
std::string Sh(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string VisibleWindow(const std::string& title)
{
    std::string id = Sh("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -1");
    return id.substr(0, id.find('\n'));
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class MemconvertProgram : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("memconvert-program-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Window-relative click, at the window's place on the screen (no window manager moves it).
    void ClickAt(int x, int y)
    {
        Sh("xdotool mousemove " + std::to_string(x_ + x) + " " + std::to_string(y_ + y) + " click 1");
    }
    std::string Memo()
    {
        ClickAt(100, 30);
        Sh("xdotool sleep 0.2 key ctrl+a ctrl+c sleep 0.3");
        return Sh("xclip -o -selection clipboard");
    }
    bool Choose(const fs::path& file)
    {
        ClickAt(55, 97);
        if (!WaitFor([] { return !VisibleWindow("Datei öffnen").empty(); }))
            return false;
        // Typed paths get changed by the chooser's completion; a pasted one arrives whole.
        Sh("printf %s '" + file.string() + "' | xclip -selection clipboard -loops 1 >/dev/null 2>&1");
        Sh("xdotool key ctrl+l sleep 0.3 key ctrl+v sleep 0.3 key Return");
        return WaitFor([] { return VisibleWindow("Datei öffnen").empty(); });
    }
    void Convert()
    {
        ClickAt(160, 97);
    }

    fs::path dir_;
    int x_ = 0, y_ = 0;
};

TEST_F(MemconvertProgram, SplashThenChooseAndConvert)
{
    const std::string input = std::string("0123456789") + '\xAB';
    std::ofstream(dir_ / "data.bin", std::ios::binary) << input;
    std::ofstream(dir_ / "DATA.BIN", std::ios::binary) << input;

    const auto start = Clock::now();
    ChildProcess program({LAB_BIN_DIR "/memconvert"});
    // A generous bound: on a machine busy with other test runs the program takes a while to show.
    ASSERT_TRUE(WaitFor([] { return !VisibleWindow("Info").empty(); }, 30000)) << "no splash";
    std::string window;
    ASSERT_TRUE(WaitFor([&] { return !(window = VisibleWindow("memconvert")).empty(); }));
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - start).count(), 2.9);
    EXPECT_TRUE(VisibleWindow("Info").empty()) << "the splash closes before the window shows";

    const std::string geometry = Sh("xdotool getwindowgeometry --shell " + window);
    ASSERT_EQ(sscanf(geometry.c_str() + geometry.find("X="), "X=%d\nY=%d", &x_, &y_), 2) << geometry;
    EXPECT_NE(geometry.find("WIDTH=325\nHEIGHT=150"), std::string::npos) << geometry;

    EXPECT_EQ(Memo(), "Binärdatei auswählen.\n");
    // Up and painted: the start said nothing of its toolkit on standard error.
    EXPECT_EQ(ToolkitWarnings(program.ErrorsSoFar()), "") << program.ErrorsSoFar();
    ASSERT_TRUE(Choose(dir_ / "data.bin"));
    EXPECT_EQ(Memo(), "Binärdatei auswählen.\ndata.binausgewählt.\nBereit zum konvertieren.");
    Convert();
    EXPECT_EQ(Memo(), "Datei data.pro erstellt.\n\nKonvertierung erfolgreich !");
    EXPECT_EQ(ReadFile(dir_ / "data.pro"), "v2.0 raw\r\n30 31 32 33 34 35 36 37 \r\n38 39 AB \r\n");

    // Upper-case ".BIN" has no output name of its own: refused, the input left as it was.
    ASSERT_TRUE(Choose(dir_ / "DATA.BIN"));
    EXPECT_EQ(Memo(), "Binärdatei auswählen.\nDATA.BINausgewählt.\nBereit zum konvertieren.");
    Convert();
    EXPECT_EQ(Memo(), "Konvertierung fehlgeschlagen !");
    EXPECT_EQ(ReadFile(dir_ / "DATA.BIN"), input);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 3);
}

}  // namespace
