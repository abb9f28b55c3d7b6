// voltreader.exe under Wine: it loads "libusb0.dll" from beside itself on every tick, so it reports the
// board missing while the library is not there and shows the simulated board's value once it is, and a
// failed read as a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "screen.h"
#include "wx_wine.h"

namespace fs = std::filesystem;

namespace {

const char kTitle[] = "voltreader";

}  // namespace

TEST(VoltreaderWine, ReportsTheBoardMissingWithoutLibusb0AndShowsItsValueOnceTheLibraryIsThere) {
  WxWine app("voltreader.exe");
  ASSERT_TRUE(app.wine().ok()) << app.wine().error();
  // The measuring board with a manufacturer string (the search reads it) and the converter at 512.
  fs::path scenario = fs::path(app.wine().dir()) / "usb.scenario";
  std::ofstream(scenario) << "bus 001\ndevice 16d0:0753 adc\nmanufacturer Olimex\nadc 512\n";
  app.wine().SetEnv("FAKEUSB_SCENARIO", labwine::WineSession::WinPath(scenario.string()));

  pid_t pid = app.Start();
  WinRect window;
  ASSERT_TRUE(app.WaitForWindow(kTitle, 60000, &window));
  std::string text;
  EXPECT_TRUE(app.WaitForStatus(kTitle, "Olimexino-Board nicht gefunden !", 60000, &text)) << text;
  ASSERT_TRUE(app.Click(kTitle, "Start"));
  EXPECT_TRUE(app.WaitForText(kTitle, "          Olimexino-Board\n           nicht gefunden!", 60000, &text)) << text;

  fs::copy_file(fs::path(LAB_TEST_BIN_DIR) / "winwx" / "libusb0.dll", fs::path(app.appDir()) / "libusb0.dll");
  EXPECT_TRUE(app.WaitForStatus(kTitle, "Olimexino-Board gefunden !", 60000, &text)) << text;
  EXPECT_TRUE(app.WaitForText(kTitle, "      1.802V", 60000, &text)) << text;

  // A few measuring ticks draw the red trace into the black plot.
  const labwine::Area inside{window.left, window.top, window.right, window.bottom};
  EXPECT_TRUE(labwine::WaitUntil(labwine::kWineReaction, [&] {
    return labwine::Screenshot::Take(app.wine()).count({255, 0, 0}, inside) > 5;
  })) << "no red trace in the plot";
  EXPECT_FALSE(app.Screenshot(kTitle, "voltreader").empty());

  // A read that fails is said as such, not shown as 0 V; the next good read shows the value again.
  std::ofstream(scenario) << "bus 001\ndevice 16d0:0753 adc\nmanufacturer Olimex\nadc 512\nfault request 15 error -110\n";
  EXPECT_TRUE(app.WaitForText(kTitle, "             Messfehler\n            (Status -110)", 60000, &text)) << text;
  EXPECT_TRUE(app.WaitForStatus(kTitle, "Messfehler (Status -110) !", 60000, &text)) << text;
  EXPECT_FALSE(app.Screenshot(kTitle, "voltreader-failed-read").empty());
  std::ofstream(scenario) << "bus 001\ndevice 16d0:0753 adc\nmanufacturer Olimex\nadc 512\n";
  EXPECT_TRUE(app.WaitForText(kTitle, "      1.802V", 60000, &text)) << text;

  // Stop ends the measuring, not the search.
  ASSERT_TRUE(app.Click(kTitle, "Stop"));
  fs::remove(fs::path(app.appDir()) / "libusb0.dll");
  std::ofstream(scenario) << "bus 001\n";
  EXPECT_TRUE(app.WaitForStatus(kTitle, "Olimexino-Board nicht gefunden !", 60000, &text)) << text;
  EXPECT_EQ(app.Text(kTitle), "      1.802V");

  ASSERT_TRUE(app.Close(kTitle));
  int exitCode = -1;
  EXPECT_TRUE(app.wine().WaitExit(pid, std::chrono::seconds(60), &exitCode));
  EXPECT_EQ(exitCode, 0);
}
