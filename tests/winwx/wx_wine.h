#pragma once
// A wxWidgets program for Windows in a Wine session of its own: the .exe copied into a folder with the
// test's helpers beside it, and the probe (win/wxprobe.cpp) that finds and works its windows by their texts.
#include <sys/types.h>

#include <string>

#include "wine_session.h"

struct WinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class WxWine {
 public:
  // Copies bin/<program> and the probe into the session's program folder.
  explicit WxWine(const std::string& program);
  labwine::WineSession& wine() { return wine_; }
  const std::string& appDir() const { return appDir_; }

  pid_t Start();
  // Waits until a visible top-level window has this title; its outer rectangle in desktop pixels.
  bool WaitForWindow(const std::string& title, int timeoutMs, WinRect* rect = nullptr);
  bool WaitForWindowGone(const std::string& title, int timeoutMs);
  bool Click(const std::string& title, const std::string& control);
  // The text of the window's first edit control, line ends as "\n".
  std::string Text(const std::string& title);
  std::string Status(const std::string& title);
  // Waits until Text(title) (or Status(title)) equals `expected`; the last text seen in *last.
  bool WaitForText(const std::string& title, const std::string& expected, int timeoutMs, std::string* last);
  bool WaitForStatus(const std::string& title, const std::string& expected, int timeoutMs, std::string* last);
  bool ChooseFile(const std::string& dialogTitle, const std::string& unixPath);
  bool Close(const std::string& title);

  // Saves the window's picture as build/test-output/winwx/<name>.png and prints where.
  std::string Screenshot(const std::string& title, const std::string& name);

 private:
  labwine::Result Probe(const std::vector<std::string>& args);
  std::string ProbeText(const std::string& command, const std::string& title);
  bool WaitForProbeText(const std::string& command, const std::string& title, const std::string& expected,
                        int timeoutMs, std::string* last);
  labwine::WineSession wine_;
  std::string program_, appDir_;
};
