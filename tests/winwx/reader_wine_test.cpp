// brennvik-reader.exe under Wine: the value recorder reads the simulated board through COM1, which the
// Wine prefix maps to the simulator's pseudo-terminal, with Windows' own serial calls.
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

TEST(ReaderWine, ValueRecorderReadsBothAnalogInputsTwicePerTickThroughCom1AndDrawsTheCurve) {
  boardsim::BoardSimulator board;
  ASSERT_TRUE(board.start());
  board.setInputs({200, 100, 0x0F});  // 3.92 V and 1.96 V

  WxWine app("brennvik-reader.exe");
  ASSERT_TRUE(app.wine().ok()) << app.wine().error();
  ASSERT_TRUE(app.wine().MapComPort("COM1", board.path())) << app.wine().error();

  pid_t pid = app.Start();
  ASSERT_TRUE(app.WaitForWindow("Info", 60000)) << "no splash";
  WinRect window;
  ASSERT_TRUE(app.WaitForWindow(kTitle, 60000, &window)) << "no main window";
  EXPECT_TRUE(board.receivedBytes().empty()) << "the board is read before Start";

  // The first page is the value recorder; its Start is the visible one.
  ASSERT_TRUE(app.Click(kTitle, "Start"));
  ASSERT_TRUE(board.waitForReceived(8, 60s)) << "two ticks did not reach the board";
  ASSERT_TRUE(app.Click(kTitle, "Stopp"));

  // Each tick opens COM1 once per channel and reads A and B each time: four analog reads, nothing else.
  const std::vector<boardsim::ReceivedByte> got = board.received();
  ASSERT_GE(got.size(), 8u);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].value, i % 2 == 0 ? kReadA : kReadB) << "byte " << i;
  // A tick sleeps a second after its reads, so ticks lie at least that far apart; within a tick the
  // module's 100 ms waits for the answers separate the reads (less the delivery jitter of the terminal).
  for (size_t tick = 1; tick * 4 < got.size(); ++tick) {
    EXPECT_GE(got[tick * 4].time - got[tick * 4 - 1].time, 1000ms) << "tick " << tick;
    for (size_t k = tick * 4 - 3; k < tick * 4; ++k) EXPECT_GE(got[k].time - got[k - 1].time, 50ms) << "byte " << k;
  }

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
  EXPECT_FALSE(app.Screenshot(kTitle, "brennvik-reader").empty());

  ASSERT_TRUE(app.Close(kTitle));
  int exitCode = -1;
  EXPECT_TRUE(app.wine().WaitExit(pid, 60s, &exitCode));
  EXPECT_EQ(exitCode, 0);
}
