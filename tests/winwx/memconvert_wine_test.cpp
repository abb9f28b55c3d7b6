// memconvert.exe under Wine: a file chosen in its open dialog is converted to the very bytes the Linux
// build's conversion writes, in place of the image an earlier conversion left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "memimage.h"
#include "wx_wine.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char kTitle[] = "memconvert";

}  // namespace

TEST(MemconvertWine, ConvertsTheFileChosenInItsDialogLikeTheLinuxBuild) {
  WxWine app("memconvert.exe");
  ASSERT_TRUE(app.wine().ok()) << app.wine().error();

  // 3 full lines and a short one, every nibble value, and a folder name that must not change.
  fs::path folder = fs::path(app.wine().dir()) / "Messung.bin.d";
  fs::create_directories(folder);
  std::string bytes;
  for (int i = 0; i < 29; ++i) bytes += static_cast<char>((i * 37 + 0xA5) & 0xFF);
  bytes += '\0';
  std::ofstream(folder / "probe.bin", std::ios::binary) << bytes;
  // An image of an earlier conversion, which the new one replaces whole.
  std::ofstream(folder / "probe.pro", std::ios::binary) << "v2.0 raw\r\n00 \r\n";
  fs::path reference = fs::path(app.wine().dir()) / "linux.pro";
  ASSERT_TRUE(WriteMemImage((folder / "probe.bin").string(), reference.string()));

  pid_t pid = app.Start();
  // The splash comes first and closes itself; then the window.
  ASSERT_TRUE(app.WaitForWindow("Info", 60000)) << "no splash";
  EXPECT_FALSE(app.Screenshot("Info", "aboutapp").empty());  // the about box the reader shares
  ASSERT_TRUE(app.WaitForWindow(kTitle, 60000)) << "no main window";
  EXPECT_TRUE(app.WaitForWindowGone("Info", 60000));
  std::string memo;
  EXPECT_TRUE(app.WaitForText(kTitle, "Binärdatei auswählen.\n", 60000, &memo)) << memo;

  ASSERT_TRUE(app.Click(kTitle, "Öffnen"));
  ASSERT_TRUE(app.ChooseFile("Datei öffnen", (folder / "probe.bin").string()));
  EXPECT_TRUE(app.WaitForText(kTitle, "Binärdatei auswählen.\nprobe.binausgewählt.\nBereit zum konvertieren.",
                              60000, &memo))
      << memo;

  ASSERT_TRUE(app.Click(kTitle, "Konvertieren"));
  EXPECT_TRUE(app.WaitForText(kTitle, "Datei probe.pro erstellt.\n\nKonvertierung erfolgreich !", 60000, &memo))
      << memo;
  EXPECT_FALSE(app.Screenshot(kTitle, "memconvert").empty());
  ASSERT_TRUE(fs::exists(folder / "probe.pro"));
  EXPECT_EQ(ReadAll(folder / "probe.pro"), ReadAll(reference));
  EXPECT_EQ(ReadAll(folder / "probe.bin"), bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2) << "a file left beside the image";

  ASSERT_TRUE(app.Close(kTitle));
  int exitCode = -1;
  EXPECT_TRUE(app.wine().WaitExit(pid, std::chrono::seconds(60), &exitCode));
  EXPECT_EQ(exitCode, 0);
}
