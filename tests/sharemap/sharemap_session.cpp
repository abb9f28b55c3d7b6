#include "sharemap_session.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The icon's front plate; nothing else in Wine's desktop has this colour.
constexpr labwine::Rgb kIconOrange{255, 140, 0};
// Right end of the taskbar at the bottom of the 800x600 desktop, where the tray icons sit.
constexpr labwine::Area kTrayArea{600, 580, 800, 600};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

SharemapSession::SharemapSession() {
  if (!wine_.ok()) return;
  appDir_ = wine_.dir() + "/app";
  fs::create_directories(appDir_);
  // The program and the fake library together, as Windows finds a library beside the program first.
  fs::copy_file(fs::path(LAB_BIN_DIR) / "sharemap.exe", fs::path(appDir_) / "sharemap.exe");
  for (const auto& entry : fs::directory_iterator(fs::path(LAB_TEST_BIN_DIR) / "win"))
    fs::copy_file(entry.path(), fs::path(appDir_) / entry.path().filename());
  logPath_ = wine_.dir() + "/events.log";
  wine_.SetEnv("LAB_WIN_LOG", labwine::WineSession::WinPath(logPath_));
  wine_.SetEnv("WINEDLLOVERRIDES", "mscoree,mshtml=;mpr=n,b");
}

void SharemapSession::WriteSettings(const std::string& ini) {
  fs::path dir = fs::path(wine_.AppDataDir()) / "sharemap";
  fs::create_directories(dir);
  std::ofstream out(dir / "sharemap.ini", std::ios::binary);
  std::istringstream in(ini);
  for (std::string line; std::getline(in, line);) out << line << "\r\n";
}

std::string SharemapSession::Protect(const std::string& password) {
  return Trim(wine_.Run({appDir_ + "/smprotect.exe"}, 30s, password + "\n").out);
}

pid_t SharemapSession::StartSharemap() {
  size_t before = Log().size();
  pid_t pid = wine_.Start({appDir_ + "/sharemap.exe"});
  WaitForLog(before + 18, 30000);
  return pid;
}

pid_t SharemapSession::StartFakeTray(const std::string& windowClass) {
  size_t before = Log().size();
  pid_t pid = wine_.Start({appDir_ + "/smtray.exe", windowClass});
  WaitForLog(before + 1, 20000);
  return pid;
}

std::vector<LogLine> SharemapSession::Log() const {
  std::vector<LogLine> lines;
  std::ifstream in(logPath_);
  for (std::string text; std::getline(in, text);) {
    std::istringstream words(text);
    LogLine line;
    words >> line.tick >> line.kind;
    for (std::string w; words >> w;) {
      if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
      line.fields.push_back(w);
    }
    lines.push_back(line);
  }
  return lines;
}

bool SharemapSession::WaitForLog(size_t count, int timeoutMs) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Log().size() < count) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pause(50);
  }
  return true;
}

void SharemapSession::Mark(const std::string& what) { Probe({"log", what}); }

std::string SharemapSession::Probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{appDir_ + "/smprobe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Trim(wine_.Run(argv, 20s).out);
}

WindowState SharemapSession::State() {
  WindowState s;
  std::istringstream in(Probe({"state"}));
  int visible = 0;
  if (in >> visible >> s.rect.left >> s.rect.top >> s.rect.right >> s.rect.bottom) {
    s.found = true;
    s.visible = visible != 0;
  }
  return s;
}

Rect SharemapSession::ClientRect() {
  Rect r;
  std::istringstream(Probe({"client"})) >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

bool SharemapSession::ChildRect(const std::string& text, std::string* cls, long* style, Rect* r) {
  std::istringstream in(Probe({"child", text}));
  return static_cast<bool>(in >> *cls >> *style >> r->left >> r->top >> r->right >> r->bottom);
}

bool SharemapSession::WaitMenuOpen(Rect* rect) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::istringstream in(Probe({"menu"}));
    int open = 0;
    in >> open;
    if (open) {
      if (rect) in >> rect->left >> rect->top >> rect->right >> rect->bottom;
      return true;
    }
    Pause(100);
  }
  return false;
}

bool SharemapSession::WaitMenuClosed() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (Probe({"menu"}).rfind("0", 0) == 0) return true;
    Pause(100);
  }
  return false;
}

Rect SharemapSession::WaitMoved(const Rect& old) {
  Rect now = old;
  for (int attempt = 0; attempt < 20; ++attempt) {
    now = State().rect;
    if (now.left != old.left || now.top != old.top) break;
    Pause(100);
  }
  return now;
}

bool SharemapSession::TrayIconShown(int* x, int* y) {
  int ix = 0, iy = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    labwine::Screenshot shot = labwine::Screenshot::Take(wine_);
    if (shot.count(kIconOrange, kTrayArea) >= 20 && shot.centre(kIconOrange, kTrayArea, &ix, &iy)) {
      if (x) *x = ix;
      if (y) *y = iy;
      return true;
    }
    Pause(200);
  }
  return false;
}

bool SharemapSession::TrayIconGone() {
  for (int attempt = 0; attempt < 30; ++attempt) {
    if (labwine::Screenshot::Take(wine_).count(kIconOrange, kTrayArea) == 0) return true;
    Pause(200);
  }
  return false;
}

void SharemapSession::Click(int x, int y, int button) {
  wine_.RunX({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  Pause(150);
  wine_.RunX({"xdotool", "click", std::to_string(button)});
  Pause(300);
}

void SharemapSession::Drag(int fromX, int fromY, int toX, int toY) {
  wine_.RunX({"xdotool", "mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"});
  Pause(300);
  // In steps, as a hand would: the move loop follows the pointer.
  wine_.RunX({"xdotool", "mousemove", std::to_string((fromX + toX) / 2), std::to_string((fromY + toY) / 2)});
  Pause(300);
  wine_.RunX({"xdotool", "mousemove", std::to_string(toX), std::to_string(toY)});
  Pause(300);
  wine_.RunX({"xdotool", "mouseup", "1"});
  Pause(300);
}

bool SharemapSession::ShowByTray() {
  int x, y;
  if (!TrayIconShown(&x, &y)) return false;
  Click(x, y, 1);
  for (int i = 0; i < 20; ++i) {
    if (State().visible) return true;
    Pause(100);
  }
  return false;
}
