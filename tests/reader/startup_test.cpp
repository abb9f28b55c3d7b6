// Start-up of the real program on the test display: splash, then the centred main window.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "test_shell.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The visible window with exactly this title, or "".
std::string FindWindow(const std::string& title)
{
    std::string id = Shell("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -n1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

std::string WaitForWindow(const std::string& title, int maxMs)
{
    for (int waited = 0; waited < maxMs; waited += 50) {
        if (std::string id = FindWindow(title); !id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// Waits until the window shows more than its background: its controls have been painted.
bool WaitForPaint(const std::string& id, int maxMs)
{
    for (int waited = 0; waited < maxMs; waited += 50) {
        if (std::atoi(Shell("import -window " + id + " -format %k info: 2>/dev/null").c_str()) > 2)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::map<std::string, int> Geometry(const std::string& id)
{
    std::map<std::string, int> values;
    const std::string shell = Shell("xdotool getwindowgeometry --shell " + id);
    for (size_t start = 0; start < shell.size();) {
        size_t end = shell.find('\n', start);
        const std::string line = shell.substr(start, end - start);
        if (size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        start = end == std::string::npos ? shell.size() : end + 1;
    }
    return values;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The reader, started and stopped by this test alone (by its pid); its standard error goes to a file of its own.
class ReaderProcess {
public:
    ReaderProcess()
    {
        setenv("BRENNVIK_PORT", "/nonexistent/brennvik-test-port", 1);
        const std::string program = std::string(LAB_BIN_DIR) + "/brennvik-reader";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ReaderProcess()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string Errors() const { return FileText(errors.path()); }

    struct ErrorFile {
        ScratchDir dir{"reader-startup"};
        std::string path() const { return dir.path() + "/stderr"; }
    } errors;  // made before the constructor starts the program
    pid_t pid = -1;
};

// Starts the reader and waits for its splash.
class ReaderStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(reader.pid, 0);
        splash = WaitForWindow("Info", 10000);
        ASSERT_FALSE(splash.empty());
        splashShown = Clock::now();
    }

    ReaderProcess reader;
    std::string splash;
    Clock::time_point splashShown;
};

}  // namespace

TEST_F(ReaderStartup, SplashClosesAfterThreeSecondsThenTheMainWindowShowsCentred)
{
    EXPECT_TRUE(FindWindow("Brennvik Reader").empty());

    const std::string main = WaitForWindow("Brennvik Reader", 10000);
    ASSERT_FALSE(main.empty());
    EXPECT_GE(Seconds(Clock::now() - splashShown), 2.6);
    EXPECT_TRUE(FindWindow("Info").empty());

    // 600 x 400 asked for, grown to the minimum size, in the middle of the screen.
    std::map<std::string, int> frame = Geometry(main);
    int screenWidth = 0, screenHeight = 0;
    ASSERT_EQ(std::sscanf(Shell("xdotool getdisplaygeometry").c_str(), "%d %d", &screenWidth, &screenHeight), 2);
    EXPECT_EQ(frame["WIDTH"], 670);
    EXPECT_EQ(frame["HEIGHT"], 450);
    EXPECT_NEAR(frame["X"], (screenWidth - 670) / 2, 1);
    EXPECT_NEAR(frame["Y"], (screenHeight - 450) / 2, 1);
    // The window manager is told that the window cannot be made smaller.
    EXPECT_NE(Shell("xprop -id " + main + " WM_NORMAL_HINTS").find("minimum size: 670 by 450"), std::string::npos);

    ASSERT_TRUE(WaitForPaint(main, 10000));
    // Both pages were built and laid out without a word from GTK.
    EXPECT_EQ(ToolkitWarnings(reader.Errors()), "") << reader.Errors();
    const std::string shot = std::string(LAB_BUILD_DIR) + "/test-artifacts/reader-start.png";
    Shell("mkdir -p '" + std::string(LAB_BUILD_DIR) + "/test-artifacts' && import -window " + main + " '" + shot + "'");
}

TEST_F(ReaderStartup, OkClosesTheSplashAtOnce)
{
    ASSERT_TRUE(WaitForPaint(splash, 10000)) << "the splash never showed its button";

    // The OK button sits at the bottom of the box, in the middle, with a border of 10 pixels.
    std::map<std::string, int> box = Geometry(splash);
    const int x = box["X"] + box["WIDTH"] / 2, y = box["Y"] + box["HEIGHT"] - 25;
    Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    const std::string main = WaitForWindow("Brennvik Reader", 10000);
    ASSERT_FALSE(main.empty());
    EXPECT_LT(Seconds(Clock::now() - splashShown), 2.5);
}
