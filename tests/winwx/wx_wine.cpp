/*
 * Works a Windows program from a Linux test by running the probe as a second Wine process for each
 * look or action and judging its exit code and output. The constructor fills the program folder,
 * Start launches the program from it, and the other calls go through Probe. No window handle is
 * kept between calls, so each run finds its window anew by title. The waits repeat such runs until
 * one fits or the time is up.
 */
#include "wx_wine.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "screen.h"

namespace fs = std::filesystem;

WxWine::WxWine(const std::string& program) : program_(program) {
  // appDir_ stays empty after a failed session, so check wine().ok() before Start.
  if (!wine_.ok()) return;
  appDir_ = wine_.dir() + "/app";
  fs::create_directories(appDir_);
  fs::copy_file(fs::path(LAB_BIN_DIR) / program, fs::path(appDir_) / program);
  fs::copy_file(fs::path(LAB_TEST_BIN_DIR) / "winwx" / "wxprobe.exe", fs::path(appDir_) / "wxprobe.exe");
  // The probe's arguments carry umlauts; Wine reads them in the locale's character set.
  wine_.SetEnv("LC_ALL", "C.UTF-8");
}

pid_t WxWine::Start() { return wine_.Start({appDir_ + "/" + program_}); }

labwine::Result WxWine::Probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{appDir_ + "/wxprobe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return wine_.Run(argv, labwine::kWineCall);
}

bool WxWine::WaitForWindow(const std::string& title, int timeoutMs, WinRect* rect) {
  return labwine::WaitUntil(std::chrono::milliseconds(timeoutMs), [&] {
    labwine::Result r = Probe({"window", title});
    std::istringstream in(r.out);
    int visible = 0;
    WinRect found;
    // For a missing window the probe prints "none", which fails the first extraction and means
    // another try; *rect is written only on success.
    if (!(in >> visible >> found.left >> found.top >> found.right >> found.bottom) || !visible) return false;
    if (rect) *rect = found;
    return true;
  });
}

bool WxWine::WaitForWindowGone(const std::string& title, int timeoutMs) {
  // Exactly 1, not just non-zero: the probe returns 2 for bad arguments, which must not pass for a
  // closed window.
  return labwine::WaitUntil(std::chrono::milliseconds(timeoutMs),
                            [&] { return Probe({"window", title}).exitCode == 1; });
}

bool WxWine::Click(const std::string& title, const std::string& control) {
  // True means the click was posted, not yet handled, so callers wait for its effect.
  return Probe({"click", title, control}).exitCode == 0;
}

std::string WxWine::ProbeText(const std::string& command, const std::string& title) {
  std::string text = Probe({command, title}).out;
  // Text-mode output can turn an edit control's "\r\n" into "\r\r\n"; dropping every '\r' leaves
  // "\n".
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

std::string WxWine::Text(const std::string& title) { return ProbeText("text", title); }
std::string WxWine::Status(const std::string& title) { return ProbeText("status", title); }

bool WxWine::WaitForProbeText(const std::string& command, const std::string& title, const std::string& expected,
                              int timeoutMs, std::string* last) {
  // `last` must not be null. After a time-out it holds the final text, "none\n" if the window was
  // missing.
  return labwine::WaitUntil(std::chrono::milliseconds(timeoutMs), [&] {
    *last = ProbeText(command, title);
    return *last == expected;
  });
}

bool WxWine::WaitForText(const std::string& title, const std::string& expected, int timeoutMs, std::string* last) {
  return WaitForProbeText("text", title, expected, timeoutMs, last);
}

bool WxWine::WaitForStatus(const std::string& title, const std::string& expected, int timeoutMs,
                           std::string* last) {
  return WaitForProbeText("status", title, expected, timeoutMs, last);
}

bool WxWine::ChooseFile(const std::string& dialogTitle, const std::string& unixPath) {
  if (!WaitForWindow(dialogTitle, 60000)) return false;
  return Probe({"choose", dialogTitle, labwine::WineSession::WinPath(unixPath)}).exitCode == 0 &&
         WaitForWindowGone(dialogTitle, 60000);
}

bool WxWine::Close(const std::string& title) { return Probe({"close", title}).exitCode == 0; }

std::string WxWine::Screenshot(const std::string& title, const std::string& name) {
  WinRect r;
  if (!WaitForWindow(title, 60000, &r)) return "";
  return labwine::SaveScreenArea(wine_, {r.left, r.top, r.right, r.bottom},
                                 std::string(LAB_BUILD_DIR) + "/test-output/winwx", name);
}
