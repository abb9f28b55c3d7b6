// Test probe run beside sharemap in the same Wine desktop: reports on its window and sends it the
// messages that the test cannot cause from outside (Wine draws a virtual desktop as one X window).
// One command per run; answers on standard output.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lablog.h"

namespace {

HWND MainWindow() { return FindWindowA("sharemap", "sharemap"); }

struct ChildSearch {
  const char* text;
  HWND found;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM arg) {
  auto* search = reinterpret_cast<ChildSearch*>(arg);
  char text[128] = {};
  GetWindowTextA(child, text, sizeof text);
  if (std::strcmp(text, search->text) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// The message box sharemap shows: a dialog that its window owns, titled like the program.
HWND NoticeBox(HWND main) {
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", L"sharemap")) != nullptr)
    if (GetWindow(box, GW_OWNER) == main && IsWindowVisible(box)) return box;
  return nullptr;
}

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

void PrintRect(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
}

int Run(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "log" && argc > 2) {
    LabLog(argv[2]);
    return 0;
  }
  if (cmd == "menu") {  // is a popup menu open, and where?
    HWND menu = FindWindowA("#32768", nullptr);
    bool open = menu && IsWindowVisible(menu);
    std::printf("%d ", open ? 1 : 0);
    if (open)
      PrintRect(menu);
    else
      std::printf("\n");
    return 0;
  }
  HWND w = MainWindow();
  if (!w) {
    std::printf("none\n");
    return 1;
  }
  if (cmd == "state") {  // visible flag, then the outer rectangle in desktop coordinates
    std::printf("%d ", IsWindowVisible(w) ? 1 : 0);
    PrintRect(w);
  } else if (cmd == "client") {  // client rectangle in desktop coordinates
    RECT r;
    GetClientRect(w, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(w, &tl);
    ClientToScreen(w, &br);
    std::printf("%ld %ld %ld %ld\n", tl.x, tl.y, br.x, br.y);
  } else if (cmd == "child" && argc > 2) {
    ChildSearch search{argv[2], nullptr};
    EnumChildWindows(w, MatchChild, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    char cls[64] = {};
    GetClassNameA(search.found, cls, sizeof cls);
    std::printf("%s %ld ", cls, static_cast<long>(GetWindowLongA(search.found, GWL_STYLE)));
    PrintRect(search.found);
  } else if (cmd == "hittest" && argc > 3) {
    LPARAM at = MAKELPARAM(std::atoi(argv[2]), std::atoi(argv[3]));
    std::printf("%ld\n", static_cast<long>(SendMessageA(w, WM_NCHITTEST, 0, at)));
  } else if (cmd == "syscommand" && argc > 2) {
    WPARAM sc = std::strcmp(argv[2], "minimize") == 0 ? SC_MINIMIZE : SC_CLOSE;
    std::printf("%ld\n", static_cast<long>(SendMessageA(w, WM_SYSCOMMAND, sc, 0)));
  } else if (cmd == "close") {
    std::printf("%ld\n", static_cast<long>(SendMessageA(w, WM_CLOSE, 0, 0)));
  } else if (cmd == "taskbarcreated") {
    UINT msg = RegisterWindowMessageA("TaskbarCreated");
    std::printf("%ld\n", static_cast<long>(SendMessageA(w, msg, 0, 0)));
  } else if (cmd == "notice") {  // the open message box: its outer rectangle, then its text as UTF-8
    HWND box = NoticeBox(w);
    if (!box) return 1;
    PrintRect(box);
    wchar_t text[2048] = {};
    GetDlgItemTextW(box, kMessageBoxTextId, text, 2048);
    std::string utf8 = LabUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::printf("\n");
  } else if (cmd == "noticeok") {  // answers the open message box with its OK button
    HWND box = NoticeBox(w);
    if (!box) return 1;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    std::printf("1\n");
  } else if (cmd == "traydelete") {  // takes sharemap's icon away, as a restarted taskbar would
    NOTIFYICONDATAA nid{};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = w;
    nid.uID = 1001;
    std::printf("%d\n", Shell_NotifyIconA(NIM_DELETE, &nid) ? 1 : 0);
  } else {
    std::fprintf(stderr, "unknown command\n");
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = Run(argc, argv);
  std::fflush(stdout);
  return rc;
}
