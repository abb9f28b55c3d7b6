// Real clock: a busy loop on the monotonic clock. Sleeping would hand the CPU away for far longer than the
// few microseconds a bit needs; spinning keeps the line timing as short as asked.
#include "waitfunc.h"

#include "portsimhooks.h"

#include <chrono>

namespace {

class MonotonicClock : public WaitClock {
public:
    long long NowUsec() override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void DelayUsec(long long us) override
    {
        using namespace std::chrono;
        if (us <= 0)
            return;
        const auto end = steady_clock::now() + microseconds(us);
        while (steady_clock::now() < end) {
        }
    }
};

MonotonicClock realClock;
WaitClock* current = nullptr; // chosen at first use: a preloaded simulation's virtual clock, else the real one

// What stands when no clock is installed: under a preloaded simulation its virtual clock, so the models and
// the waits share one time.
WaitClock& DefaultClock()
{
    static WaitClock* const def = hw::Portsim().clock ? hw::Portsim().clock : &realClock;
    return *def;
}

WaitClock& Current()
{
    if (!current)
        current = &DefaultClock();
    return *current;
}

} // namespace

WaitClock* Wait::SetClock(WaitClock* clock)
{
    WaitClock* old = &Current();
    current = clock ? clock : &DefaultClock();
    return old == &realClock ? nullptr : old;
}

WaitClock& Wait::Clock()
{
    return Current();
}

void Wait::WaitUsec(int us)
{
    if (us > 0)
        Current().DelayUsec(us);
}

void Wait::WaitMsec(int ms)
{
    if (ms > 0)
        Current().DelayUsec(static_cast<long long>(ms) * 1000);
}
