// The programmer's GUI tests run inside one application object, as the program does; every test gets a
// fresh settings file and a fresh window (kfixture.h). Listing the tests needs no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "e2app.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    char dir[] = "/tmp/kalmisto-gui-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    setenv("KALMISTO_INI", (std::string(dir) + "/e2p.ini").c_str(), 1);
    setenv("LAB_NO_REAL_PORTS", "1", 1);
    static e2App app;
    if (!testing::GTEST_FLAG(list_tests) && !app.Init(argc, argv)) {
        std::fprintf(stderr, "kalmisto_gui_test: no X display\n");
        return 1;
    }
    const int r = RUN_ALL_TESTS();
    std::system(("rm -rf " + std::string(dir)).c_str());
    return r;
}
