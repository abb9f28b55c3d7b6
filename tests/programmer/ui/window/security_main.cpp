// The programmer's application needs its settings and the simulated lab PC before it opens, and the display
// before the tests run; listing the tests needs neither.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2app.h"
#include "guirig.h"
#include "interfconv.h"

GuiRig* GuiRig::rig = nullptr;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    static GuiRig rig({std::string("InterfaceType=") + TypeToInterfName(EASYI2C_IO), "PortNumber=1",
                       "BogoMipsX1000=1000", "I2CBusSpeed=TURBO"});
    GuiRig::rig = &rig;
    static e2App app;
    if (!app.Init(argc, argv)) {
        std::fprintf(stderr, "kalmisto_security_gui_test: no X display\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
