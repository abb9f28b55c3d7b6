// When the recorders' ticks fall due, in virtual time: tick k at start + k seconds, whatever the ticks take.
#include "tickschedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;
using Clock = TickSchedule::Clock;

// Runs ticks that take the given times, each starting when the schedule said, and returns the start of
// every tick after the first.
std::vector<milliseconds> TickStarts(const std::vector<int>& tickMs, int firstLateMs = 0)
{
    const Clock::time_point start{};
    TickSchedule schedule(milliseconds(1000));
    schedule.Begin(start);
    Clock::time_point now = start + milliseconds(1000 + firstLateMs);
    std::vector<milliseconds> starts;
    for (int took : tickMs) {
        now += milliseconds(took);
        now += milliseconds(schedule.NextDelayMs(now));
        starts.push_back(std::chrono::duration_cast<milliseconds>(now - start));
    }
    return starts;
}

}  // namespace

TEST(TickSchedule, TicksFallOnWholeSecondsAfterStartHoweverLongEachTakes)
{
    struct Case {
        const char* name;
        std::vector<int> tickMs;
        int firstLateMs;
        std::vector<long> startsMs;
    };
    const Case cases[] = {
        {"ticks that take no time", {0, 0, 0}, 0, {2000, 3000, 4000}},
        // A tick that reads the board for 400 ms, or one served 250 ms late, does not push the others back.
        {"ticks that take time", {400, 999, 1}, 0, {2000, 3000, 4000}},
        {"a late first tick", {0, 0}, 250, {2000, 3000}},
        // A tick that ends exactly when the next falls due, or past it, leaves that one out.
        {"a tick as long as a second", {1000, 0}, 0, {3000, 4000}},
        // Held up for 5.3 s: the next tick comes on the next whole second, not five at once.
        {"a program held up", {5300, 0}, 0, {7000, 8000}},
    };
    for (const Case& c : cases) {
        std::vector<milliseconds> expected;
        for (long ms : c.startsMs)
            expected.push_back(milliseconds(ms));
        EXPECT_EQ(TickStarts(c.tickMs, c.firstLateMs), expected) << c.name;
    }
}

TEST(TickSchedule, WaitsAreWholeMillisecondsRoundedUpAndBeginStartsAfresh)
{
    const Clock::time_point start{};
    TickSchedule schedule(milliseconds(1000));
    schedule.Begin(start);
    // 0.4 ms before the next tick: never a wait of 0, which would come too early.
    EXPECT_EQ(schedule.NextDelayMs(start + std::chrono::microseconds(1999600)), 1);

    schedule.Begin(start + milliseconds(60000));  // Stopp, then Start a minute later
    EXPECT_EQ(schedule.NextDelayMs(start + milliseconds(61300)), 700);
}
