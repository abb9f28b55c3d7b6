#pragma once
// sharemap in a Wine session of its own, with the fake network library beside it, the test's settings
// file, and the probe that looks at its window from inside the Wine desktop.
#include <sys/types.h>

#include <string>
#include <vector>

#include "screen.h"
#include "wine_session.h"

struct LogLine {
  unsigned long long tick = 0;  // milliseconds, the same clock for every Windows process
  std::string kind;             // "cancel", "add", "tray", "shell", or what the test logged
  std::vector<std::string> fields;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// sharemap's message box.
struct Notice {
  Rect rect;
  std::string text;  // UTF-8, line ends as "\n"
};

struct WindowState {
  bool found = false;
  bool visible = false;
  Rect rect;
};

class SharemapSession {
 public:
  SharemapSession();
  labwine::WineSession& wine() { return wine_; }
  const std::string& appDir() const { return appDir_; }

  // The settings file, in the ANSI code page's bytes as given, or as UTF-16 (from UTF-8) with its byte-order
  // mark, as Notepad saves "Unicode".
  void WriteSettings(const std::string& ini, bool utf16 = false);
  // The password protected for this prefix's user, as the settings file holds it; foreign: protected so
  // that this user cannot unprotect it, as one made for another user or on another PC.
  std::string Protect(const std::string& password, bool foreign = false);

  pid_t StartSharemap();  // returns once the start-up mapping is done
  pid_t StartFakeTray(const std::string& windowClass);

  std::vector<LogLine> Log() const;
  // Waits until the log has at least `count` lines; false on time-out.
  bool WaitForLog(size_t count, int timeoutMs) const;
  void Mark(const std::string& what);  // a line in the log from the probe, stamped on the Windows clock

  std::string Probe(const std::vector<std::string>& args);
  WindowState State();
  Rect ClientRect();
  bool ChildRect(const std::string& text, std::string* cls, long* style, Rect* rect);
  // Waits a few seconds for the tray menu to be open (or closed); where it is when open.
  bool WaitMenuOpen(Rect* rect = nullptr);
  bool WaitMenuClosed();
  // Waits a few seconds for the window's outer rectangle to differ from `old`.
  Rect WaitMoved(const Rect& old);

  // Whether the tray icon shows in the taskbar (found by the orange of its picture), waiting up to a few
  // seconds for the taskbar to paint it as expected; where it is when shown.
  bool TrayIconShown(int* x = nullptr, int* y = nullptr);
  bool TrayIconGone();
  void Click(int x, int y, int button = 1);
  void Drag(int fromX, int fromY, int toX, int toY);
  // Clicks the tray icon and waits until the window is visible.
  bool ShowByTray();
  // Clicks one of the window's buttons by its text.
  bool ClickButton(const std::string& text);

  // Waits a while for sharemap's message box to show.
  bool WaitNotice(Notice* notice);
  // Answers the message box with OK and waits until it is gone.
  bool AnswerNotice();
  // Saves that part of the screen as build/test-output/sharemap/<name>.png; the file, or "" when not saved.
  std::string Screenshot(const Rect& rect, const std::string& name);

 private:
  labwine::WineSession wine_;
  std::string appDir_, logPath_;
};
