// A program on the kit driven from outside, as end-to-end tests drive the programmer: find the window with
// xdotool, ask for the state dump with SIGUSR1, click by the dumped geometry, choose a menu item.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "fixtures.h"

namespace {

std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

class Outside : public ::testing::Test {
protected:
    void SetUp() override {
        dump = "/tmp/vkit_outside_" + std::to_string(getpid()) + ".txt";
        std::remove(dump.c_str());
        pid = fork();
        if (pid == 0) {
            setenv("VKIT_DUMP", dump.c_str(), 1);
            const std::string prog = std::string(LAB_TEST_BIN_DIR) + "/vkit_demo";
            execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        window = Output("xdotool search --sync --name '^Kalmisto - Demo$' | head -1");
        ASSERT_FALSE(window.empty());
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);  // only when the test did not end it
            waitpid(pid, nullptr, 0);
        }
        std::remove(dump.c_str());
    }
    // Asks the program for its state and waits for the file.
    std::string State() {
        std::remove(dump.c_str());
        kill(pid, SIGUSR1);
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(dump);
            if (in.good()) {
                std::stringstream ss;
                ss << in.rdbuf();
                return ss.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    static void Xdotool(const std::string& args) {
        ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    pid_t pid = -1;
    std::string dump;
    std::string window;
};

}  // namespace

TEST_F(Outside, ClickByDumpedGeometryAndQuitByMenu) {
    std::string state = State();
    ASSERT_NE(state.find("window title=\"Kalmisto - Demo\" xid=0x"), std::string::npos) << state;
    const Rect button = DumpedGeometry(state, "id=334 name=c334");
    ASSERT_GT(button.w, 0) << state;
    Xdotool("mousemove " + std::to_string(button.x + button.w / 2) + " " + std::to_string(button.y + button.h / 2) +
            " click 1");
    state = State();
    EXPECT_NE(state.find("text=\"    Size   128 Bytes     CRC  1234h      \""), std::string::npos) << state;

    // Datei -> Beenden: press on the menu, release on the item.
    const Rect file = DumpedGeometry(state, "menu id=32000 ");
    Xdotool("mousemove " + std::to_string(file.x + file.w / 2) + " " + std::to_string(file.y + file.h / 2) +
            " mousedown 1");
    const Rect quit = DumpedGeometry(State(), "menu id=32108 ");
    ASSERT_GT(quit.w, 0);
    Xdotool("mousemove " + std::to_string(quit.x + quit.w / 2) + " " + std::to_string(quit.y + quit.h / 2) +
            " mouseup 1");
    int status = -1;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    pid = -1;
}
