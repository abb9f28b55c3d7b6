#pragma once
// How long the Wine tests wait. A Windows program under Wine on a loaded machine (the whole suite runs
// in parallel, and the first Wine test makes the template prefix) can take many seconds for what takes
// a fraction of one when alone, so every wait here is a generous upper bound that only a hang reaches.
#include <chrono>
#include <thread>

namespace labwine {

// One helper program run through Wine (probe, key presser, protect tool).
constexpr std::chrono::milliseconds kWineCall = std::chrono::seconds(90);
// Something on the screen or in a window that the program is expected to do by itself.
constexpr std::chrono::milliseconds kWineReaction = std::chrono::seconds(60);

// Calls `check` until it holds or `timeout` has passed; checks once more at the end.
template <typename Check>
bool WaitUntil(std::chrono::milliseconds timeout, Check check,
               std::chrono::milliseconds step = std::chrono::milliseconds(200)) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
}

}  // namespace labwine
