// brennvik-reader.exe under Wine: the value recorder reads the simulated board through COM1, which the
// Wine prefix maps to the simulator's pseudo-terminal, with Windows' own serial calls. The board answers
// late, after the module's wait, and each answer must still go with its own input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "board_simulator.h"
#include "screen.h"
#include "wx_wine.h"

using namespace std::chrono_literals;

namespace {

const char kTitle[] = "Brennvik Reader";
constexpr unsigned char kReadA = 0x3C, kReadB = 0x3A;

}  // namespace

TEST(ReaderWine, ValueRecorderReadsALateBoardThroughCom1OnceASecondAndDrawsTheCurve) {
  boardsim::BoardSimulator board;
  ASSERT_TRUE(board.start());
  board.setInputs({200, 100, 0x0F});  // 3.92 V and 1.96 V
  board.setAnswerDelay(120ms);        // 20 ms after the module's 100 ms wait

  WxWine app("brennvik-reader.exe");
  ASSERT_TRUE(app.wine().ok()) << app.wine().error();
  ASSERT_TRUE(app.wine().MapComPort("COM1", board.path())) << app.wine().error();

  pid_t pid = app.Start();
  ASSERT_TRUE(app.WaitForWindow("Info", 60000)) << "no splash";
  WinRect window;
  ASSERT_TRUE(app.WaitForWindow(kTitle, 60000, &window)) << "no main window";
  EXPECT_TRUE(board.receivedBytes().empty()) << "the board is read before Start";

  // The first page is the value recorder; its Start is the visible one.
  const auto clicked = boardsim::Clock::now();
  ASSERT_TRUE(app.Click(kTitle, "Start"));
  const size_t kTicks = 5;
  ASSERT_TRUE(board.waitForReceived(4 * kTicks, 60s)) << "five ticks did not reach the board";
  ASSERT_TRUE(app.Click(kTitle, "Stopp"));

  // Each tick opens COM1 once per channel and reads A and B each time: four analog reads, nothing else.
  const std::vector<boardsim::ReceivedByte> got = board.received();
  ASSERT_GE(got.size(), 4 * kTicks);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].value, i % 2 == 0 ? kReadA : kReadB) << "byte " << i;
  // One tick a second from Start: tick k (from 0) comes no earlier than k + 1 seconds after the click, and
  // the ticks keep to that pace (a tick that slept a second after its reads came every 1.7 s). Within a
  // tick each read waits for its late answer before the next command.
  for (size_t tick = 0; tick < kTicks; ++tick) {
    EXPECT_GE(got[tick * 4].time - clicked, std::chrono::seconds(tick + 1)) << "tick " << tick;
    for (size_t k = tick * 4 + 1; k < tick * 4 + 4; ++k) EXPECT_GE(got[k].time - got[k - 1].time, 100ms) << "byte " << k;
  }
  const auto spacing = (got[4 * (kTicks - 1)].time - got[0].time) / (kTicks - 1);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spacing).count(), 1400);

  // "Analog 0" is the first curve: blue. Left of the legend (165 pixels at the canvas's right edge) only
  // the curve is blue, a flat line for the steady input.
  const labwine::Area plot{window.left, window.top, window.right - 170, window.bottom};
  const labwine::Rgb blue{0, 0, 255};
  // The paint after the last tick, with its blink.
  labwine::Screenshot shot = labwine::Screenshot::Take(app.wine());
  EXPECT_TRUE(labwine::WaitUntil(labwine::kWineReaction, [&] {
    shot = labwine::Screenshot::Take(app.wine());
    return shot.count(blue, plot) > 20;
  })) << "no blue curve in the plot";
  int top = plot.y1, bottom = plot.y0;
  for (int y = plot.y0; y < plot.y1; ++y)
    if (shot.count(blue, {plot.x0, y, plot.x1, y + 1}) > 0) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  EXPECT_LE(bottom - top, 3) << "the curve of a steady input is not flat";
  // Its height is analog A's 3.92 V, not B's 1.96 V, which an answer taken by the next read would give:
  // measured between the x axis (the row with the most black) and the 5 V line (the top grey grid row).
  const labwine::Rgb black{0, 0, 0}, grid{180, 180, 180};
  int axis = plot.y0, mostBlack = 0, fiveVolts = -1;
  for (int y = plot.y0; y < plot.y1; ++y) {
    const int blacks = shot.count(black, {plot.x0, y, plot.x1, y + 1});
    if (blacks > mostBlack) {
      mostBlack = blacks;
      axis = y;
    }
    if (fiveVolts < 0 && shot.count(grid, {plot.x0, y, plot.x1, y + 1}) > (plot.x1 - plot.x0) / 2) fiveVolts = y;
  }
  ASSERT_GT(axis, fiveVolts);
  EXPECT_NEAR(5.0 * (axis - (top + bottom) / 2.0) / (axis - fiveVolts), 200 / 255.0 * 5, 0.1);
  EXPECT_FALSE(app.Screenshot(kTitle, "brennvik-reader").empty());

  ASSERT_TRUE(app.Close(kTitle));
  int exitCode = -1;
  EXPECT_TRUE(app.wine().WaitExit(pid, 60s, &exitCode));
  EXPECT_EQ(exitCode, 0);
}
