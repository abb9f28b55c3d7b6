// Busy waits for the bit-level buses. All waiting goes through one clock; the simulation installs a
// virtual clock in its place so that waits advance simulated time instead of spinning.
#pragma once

// The clock behind every Wait. Times are microseconds since an arbitrary start.
class WaitClock {
public:
    virtual ~WaitClock() = default;
    virtual long long NowUsec() = 0;
    // Returns after at least `us` microseconds of this clock's time.
    virtual void DelayUsec(long long us) = 0;
};

class Wait {
public:
    Wait() = default;
    virtual ~Wait() = default;

    void WaitUsec(int us); // at least us microseconds, busy; 0 or less returns at once
    void WaitMsec(int ms); // at least ms milliseconds, busy; no GUI events are handled meanwhile

    // Installs the clock that all waits use (null: the real monotonic clock again) and returns the one
    // it replaces. The caller keeps ownership.
    static WaitClock* SetClock(WaitClock* clock);
    static WaitClock& Clock();
};
