/*
 * Runs sharemap in a Wine session of its own, acts on it as a user would and reports what came of
 * it. The constructor lays out the program directory and the environment; settings and further
 * variables belong before StartSharemap, so that the new process finds them. Results come from the
 * event log, from the answers of a probe program and from screenshots searched for the icon's
 * colour. Input goes through xdotool in screen coordinates. Clicks do not wait for their effect,
 * so the Wait methods poll until it shows or the time is up.
 */
#include "sharemap_session.h"

#include <algorithm>
#include <cstdio>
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

// Cuts line ends and blanks at the end only; leading blanks stay.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// UTF-8 to UTF-16 little-endian bytes (the test's own texts, so well-formed).
std::string Utf16le(const std::string& utf8) {
  std::string out;
  auto unit = [&out](unsigned u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For "€" (E2
    // 82 AC) more is 2 and the mask 0x0F, so cp goes 0x2, 0x82, 0x20AC, written as the bytes AC
    // 20.
    int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + more;
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which gives
      // D83D and DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

}  // namespace

SharemapSession::SharemapSession() {
  // Without Wine both paths stay empty and nothing is copied; the caller has to check wine().ok()
  // before using the session.
  if (!wine_.ok()) return;
  appDir_ = wine_.dir() + "/app";
  fs::create_directories(appDir_);
  // The program and the fake library together, as Windows finds a library beside the program first.
  fs::copy_file(fs::path(LAB_BIN_DIR) / "sharemap.exe", fs::path(appDir_) / "sharemap.exe");
  for (const auto& entry : fs::directory_iterator(fs::path(LAB_TEST_BIN_DIR) / "win"))
    fs::copy_file(entry.path(), fs::path(appDir_) / entry.path().filename());
  logPath_ = wine_.dir() + "/events.log";
  wine_.SetEnv("LAB_WIN_LOG", labwine::WineSession::WinPath(logPath_));
  // The empty entry turns off mscoree and mshtml; "n,b" makes Wine prefer the mpr library copied
  // beside the program to its own, without which no mapping would be logged.
  wine_.SetEnv("WINEDLLOVERRIDES", "mscoree,mshtml=;mpr=n,b");
}

void SharemapSession::WriteSettings(const std::string& ini, bool utf16) {
  fs::path dir = fs::path(wine_.AppDataDir()) / "sharemap";
  fs::create_directories(dir);
  std::string text;
  std::istringstream in(ini);
  // Each line gets a Windows line end, also a last one given without "\n".
  for (std::string line; std::getline(in, line);) text += line + "\r\n";
  std::ofstream out(dir / "sharemap.ini", std::ios::binary);
  out << (utf16 ? "\xFF\xFE" + Utf16le(text) : text);
}

std::string SharemapSession::Protect(const std::string& password, bool foreign) {
  std::vector<std::string> argv{appDir_ + "/smprotect.exe"};
  if (foreign) argv.push_back("--foreign");
  // The password goes in by standard input, so blanks in it need no quoting.
  return Trim(wine_.Run(argv, labwine::kWineCall, password + "\n").out);
}

pid_t SharemapSession::StartSharemap() {
  // Counted from the lines already there, so a second start in the same session waits for its own
  // 18: nine cancels and nine adds.
  size_t before = Log().size();
  pid_t pid = wine_.Start({appDir_ + "/sharemap.exe"});
  WaitForLog(before + 18, 90000);
  return pid;
}

pid_t SharemapSession::StartFakeTray(const std::string& windowClass) {
  size_t before = Log().size();
  pid_t pid = wine_.Start({appDir_ + "/smtray.exe", windowClass});
  WaitForLog(before + 1, 60000);
  return pid;
}

// A log not yet created reads as no lines. Fields are split at blanks, and quotes come off only
// when one word has both, so a quoted empty text becomes an empty field.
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

// The count is of the whole log, so callers add what they expect to the size they took beforehand.
bool SharemapSession::WaitForLog(size_t count, int timeoutMs) const {
  return labwine::WaitUntil(std::chrono::milliseconds(timeoutMs), [&] { return Log().size() >= count; }, 50ms);
}

void SharemapSession::Mark(const std::string& what) { Probe({"log", what}); }

std::string SharemapSession::Probe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{appDir_ + "/smprobe.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  labwine::Result r = wine_.Run(argv, labwine::kWineCall);
  // Said on the test's output, so that a failure further on shows whether the probe hung or died.
  if (!r.finished) std::fprintf(stderr, "probe %s: no end within its time\n", args.empty() ? "" : args[0].c_str());
  return Trim(r.out);
}

WindowState SharemapSession::State() {
  WindowState s;
  std::istringstream in(Probe({"state"}));
  int visible = 0;
  // Only a complete answer of five numbers counts as a window found.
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
  return labwine::WaitUntil(labwine::kWineReaction, [&] {
    std::istringstream in(Probe({"menu"}));
    int open = 0;
    in >> open;
    if (open && rect) in >> rect->left >> rect->top >> rect->right >> rect->bottom;
    return open != 0;
  }, 100ms);
}

bool SharemapSession::WaitMenuClosed() {
  // An empty answer, as from a probe that died, does not pass for a closed menu.
  return labwine::WaitUntil(labwine::kWineReaction, [&] { return Probe({"menu"}).rfind("0", 0) == 0; }, 100ms);
}

// A change of size alone does not end the wait. On time-out the last rectangle seen is returned,
// with the old corner.
Rect SharemapSession::WaitMoved(const Rect& old) {
  Rect now = old;
  labwine::WaitUntil(labwine::kWineReaction, [&] {
    now = State().rect;
    return now.left != old.left || now.top != old.top;
  }, 100ms);
  return now;
}

bool SharemapSession::TrayIconShown(int* x, int* y) {
  int ix = 0, iy = 0;
  if (!labwine::WaitUntil(labwine::kWineReaction, [&] {
        labwine::Screenshot shot = labwine::Screenshot::Take(wine_);
        // A few orange pixels are not enough, so a half-painted icon is waited for; TrayIconGone
        // in turn wants none at all.
        return shot.count(kIconOrange, kTrayArea) >= 20 && shot.centre(kIconOrange, kTrayArea, &ix, &iy);
      }))
    return false;
  if (x) *x = ix;
  if (y) *y = iy;
  return true;
}

bool SharemapSession::TrayIconGone() {
  return labwine::WaitUntil(labwine::kWineReaction,
                            [&] { return labwine::Screenshot::Take(wine_).count(kIconOrange, kTrayArea) == 0; });
}

void SharemapSession::Click(int x, int y, int button) {
  wine_.RunX({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  Pause(150);
  wine_.RunX({"xdotool", "click", std::to_string(button)});
  Pause(300);
}

void SharemapSession::Drag(int fromX, int fromY, int toX, int toY) {
  // The button stays down from here to the mouseup. From (100,100) to (250,220) the stop halfway
  // is (175,160).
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
  return labwine::WaitUntil(labwine::kWineReaction, [&] { return State().visible; }, 100ms);
}

// The click lands on the screen, so the window must be visible first, as after ShowByTray.
bool SharemapSession::ClickButton(const std::string& text) {
  std::string cls;
  long style = 0;
  Rect b;
  if (!ChildRect(text, &cls, &style, &b)) return false;
  Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  return true;
}

bool SharemapSession::WaitNotice(Notice* notice) {
  return labwine::WaitUntil(labwine::kWineReaction, [&] {
    std::istringstream in(Probe({"notice"}));
    Rect r;
    std::string rest;
    // The first line holds the rectangle, all after it is the text. The caller's notice is written
    // only once both were read.
    if (!(in >> r.left >> r.top >> r.right >> r.bottom) || !std::getline(in, rest)) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    notice->rect = r;
    notice->text = Trim(text);
    return true;
  }, 200ms);
}

bool SharemapSession::AnswerNotice() {
  if (Probe({"noticeok"}) != "1") return false;
  return labwine::WaitUntil(labwine::kWineReaction, [&] { return Probe({"notice"}).empty(); }, 200ms);
}

std::string SharemapSession::Screenshot(const Rect& r, const std::string& name) {
  return labwine::SaveScreenArea(wine_, {r.left, r.top, r.right, r.bottom},
                                 std::string(LAB_BUILD_DIR) + "/test-output/sharemap", name);
}
