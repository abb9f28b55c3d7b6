// The kit must be open before the tests run; listing the tests needs no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "vkit/vapp.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The state dump is switched on by the environment before the kit opens.
    const std::string dump = "/tmp/vkit_dump_" + std::to_string(getpid()) + ".txt";
    setenv("VKIT_DUMP", dump.c_str(), 1);
    static vApp app("vkittest");
    if (!testing::GTEST_FLAG(list_tests) && !app.Init(argc, argv)) {
        std::fprintf(stderr, "vkit_gui_test: no X display\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
