/*
 * Checks the CRC routines against fixed values and against each other, and the waits against real
 * and simulated time. The file CRC must equal the memory CRC over the same bytes. The simulated
 * clock is installed for the whole process, so its test also removes it.
 */
#include "crc.h"
#include "waitfunc.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

TEST(Crc, CheckValues)
{
    struct Case {
        std::vector<unsigned char> data;
        unsigned short crc;
    };
    const std::string check = "123456789";
    const Case cases[] = {
        {{}, 0x0000},
        {std::vector<unsigned char>(check.begin(), check.end()), 0x31C3}, // published CRC-16/XMODEM check
        {std::vector<unsigned char>(4, 0x00), 0x0000},
        {std::vector<unsigned char>(4, 0xFF), 0x99CF},
        {{'A'}, 0x58E5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mcalc_crc(c.data.data(), static_cast<long>(c.data.size())), c.crc);
}

TEST(Crc, FileCrcMatchesMemoryCrcAndRewinds)
{
    for (size_t tail : {size_t{0}, size_t{1}, size_t{5000}}) {
        testutil::Bytes b(152 + tail);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<unsigned char>(i * 7);
        const std::string path = testutil::TempPath("crc.bin");
        testutil::WriteBytes(path, b);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // Length 0 means up to the end of the file, here 0, 1 or 5000 bytes; with none left the
        // CRC is 0.
        EXPECT_EQ(fcalc_crc(f, 152, 0), mcalc_crc(b.data() + 152, static_cast<long>(tail)));
        // The position returns to the start offset of the range, not to the start of the file.
        EXPECT_EQ(std::ftell(f), 152);
        EXPECT_EQ(fcalc_crc(f, 10, 20), mcalc_crc(b.data() + 10, 20));
        EXPECT_EQ(std::ftell(f), 10);
        std::fclose(f);
    }
}

TEST(Wait, WaitsAtLeastAsLongAsAsked)
{
    using namespace std::chrono;
    Wait w;
    auto t0 = steady_clock::now();
    w.WaitUsec(100);
    auto t1 = steady_clock::now();
    w.WaitMsec(5);
    auto t2 = steady_clock::now();
    w.WaitUsec(0);
    // Only lower bounds are checked, since the scheduler may stretch a wait.
    EXPECT_GE(duration_cast<microseconds>(t1 - t0).count(), 100);
    EXPECT_GE(duration_cast<microseconds>(t2 - t1).count(), 5000);
}

namespace {
class CountingClock : public WaitClock {
public:
    long long now = 0;
    long long NowUsec() override { return now; }
    void DelayUsec(long long us) override { now += us; }
};
} // namespace

TEST(Wait, InstalledClockTakesEveryWait)
{
    CountingClock virt;
    EXPECT_EQ(Wait::SetClock(&virt), nullptr);
    Wait w;
    w.WaitMsec(200);
    w.WaitUsec(7);
    w.WaitUsec(0);
    w.WaitMsec(-3);
    // 200 ms give 200000 us, plus 7; the zero and negative waits add nothing.
    EXPECT_EQ(virt.now, 200007);
    EXPECT_EQ(&Wait::Clock(), &virt);
    // The clock is a local object, so it must be uninstalled before it goes out of scope.
    EXPECT_EQ(Wait::SetClock(nullptr), &virt);
    EXPECT_NE(&Wait::Clock(), &virt);
}
