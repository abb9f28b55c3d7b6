// A small program on the kit, driven from outside by the tests (xdotool, SIGUSR1 and the state dump): a
// window shaped like the programmer's whose "New" button writes into the status bar and whose "Beenden"
// ends the program.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses

#include "fixtures.h"

namespace {
class DemoWindow : public TestWindow {
public:
    DemoWindow() : TestWindow("Kalmisto - Demo") {}
    void WindowCommand(int id, int val, CmdType type) override {
        TestWindow::WindowCommand(id, val, type);
        if (id == 334) SetString(351, "    Size   128 Bytes     CRC  1234h      ");
        if (id == 32108) theApp->Exit();
    }
};
}  // namespace

int main(int argc, char** argv) {
    vApp app("vkitdemo");
    if (!app.Init(argc, argv)) return 2;
    new DemoWindow;
    return app.Run();
}
