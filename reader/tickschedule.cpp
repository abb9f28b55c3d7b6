/*
 * Reckons each wait from the fixed start rather than from the last tick, so lateness does not add
 * up.
 */
#include "tickschedule.h"

void TickSchedule::Begin(Clock::time_point now)
{
    start = now;
    ticks = 0;
}

int TickSchedule::NextDelayMs(Clock::time_point now)
{
    ++ticks;
    Clock::time_point due = start + (ticks + 1) * interval;
    if (due <= now) {
        // With start 0 and interval 1000 ms, a first tick ending at 3500 has due 2000, missed 2,
        // and waits 500 ms for 4000.
        const auto missed = (now - due) / interval + 1;
        ticks += missed;
        due += missed * interval;
    }
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}
