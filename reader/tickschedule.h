// When a recorder's ticks fall due: tick k at start + k × interval, however long the ticks before it took,
// so that sample numbers stay seconds on the time axis.
#pragma once

#include <chrono>

class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit TickSchedule(std::chrono::milliseconds interval) : interval(interval) {}

    // The recorder starts at `now`: its first tick falls due one interval later.
    void Begin(Clock::time_point now);

    // Called as a tick ends: the wait from `now` until the next tick, in whole milliseconds rounded up (at
    // least 1). Ticks whose time has passed already (the program was held up) are left out, not made up in
    // a burst.
    int NextDelayMs(Clock::time_point now);

private:
    std::chrono::milliseconds interval;
    Clock::time_point start{};
    long long ticks = 0;  // ticks whose due time has come, served or left out
};
