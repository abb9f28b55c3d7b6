// Test probe run in the same Wine desktop as a wxWidgets program: finds its windows and controls by their
// texts, reports on them and works them with the messages a user's clicks would cause (Wine draws its
// virtual desktop as one X window, so the test cannot reach the controls from outside).
// One command per run; texts in and out are UTF-8.
//
//   wxprobe window TITLE              "visible left top right bottom" of the top-level window, or "none"
//   wxprobe click TITLE TEXT          clicks the visible button (or check box) TEXT of that window
//   wxprobe text TITLE                the text of the window's first visible edit control
//   wxprobe status TITLE              the text of the first field of the window's status bar
//   wxprobe choose TITLE PATH         types PATH into the file dialog TITLE and presses its OK button
//   wxprobe close TITLE               asks the window to close
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], n, nullptr, nullptr);
  return out;
}

// Asks the window itself (an edit control's text lives only there), but gives up on a program that is
// busy in a long handler rather than hang.
std::wstring TextOf(HWND w) {
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &n)) return L"";
  std::wstring text(n + 1, L'\0');
  if (!SendMessageTimeoutW(w, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 5000, &n))
    return L"";
  text.resize(n);
  return text;
}

// Titles and button labels, which the system keeps with the window: no message to a busy program.
std::wstring TitleOf(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

std::wstring ClassOf(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return cls;
}

struct Search {
  std::wstring text;      // wanted window text, or with `cls` set: wanted class
  bool editOnly = false;  // only edit controls
  std::wstring cls;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND w, LPARAM arg) {
  auto* s = reinterpret_cast<Search*>(arg);
  if (IsWindowVisible(w) && TitleOf(w) == s->text) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND w, LPARAM arg) {
  auto* s = reinterpret_cast<Search*>(arg);
  if (!IsWindowVisible(w)) return TRUE;
  if (!s->cls.empty()) {
    if (ClassOf(w) != s->cls) return TRUE;
    s->found = w;
    return FALSE;
  }
  if (s->editOnly) {
    std::wstring cls = ClassOf(w);
    if (cls == L"Edit" || cls.compare(0, 8, L"RichEdit") == 0 || cls.compare(0, 8, L"RICHEDIT") == 0) {
      s->found = w;
      return FALSE;
    }
    return TRUE;
  }
  if (TitleOf(w) == s->text) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND TopLevel(const std::wstring& title) {
  Search s{title, false, L""};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND Child(HWND parent, const std::wstring& text, bool editOnly = false, const std::wstring& cls = L"") {
  Search s{text, editOnly, cls};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

int Run(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::wstring cmd = argv[1];
  HWND w = TopLevel(argv[2]);
  if (!w) {
    std::printf("none\n");
    return 1;
  }
  if (cmd == L"window") {
    RECT r;
    GetWindowRect(w, &r);
    std::printf("1 %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
  } else if (cmd == L"click" && argc > 3) {
    HWND button = Child(w, argv[3]);
    if (!button) return 1;
    // Posted, not sent: the click may open a modal dialog, which must not hold up the probe.
    PostMessageW(button, BM_CLICK, 0, 0);
  } else if (cmd == L"text") {
    HWND edit = Child(w, L"", true);
    if (!edit) return 1;
    std::printf("%s", Utf8(TextOf(edit)).c_str());
  } else if (cmd == L"status") {
    HWND bar = Child(w, L"", false, STATUSCLASSNAMEW);
    if (!bar) return 1;
    std::printf("%s", Utf8(TextOf(bar)).c_str());
  } else if (cmd == L"choose" && argc > 3) {
    // The file name box of the common open dialog (a combo box with an edit field, or a plain edit).
    HWND name = GetDlgItem(w, 0x47c);
    if (!name) name = GetDlgItem(w, 0x480);
    if (!name) return 1;
    SetWindowTextW(name, argv[3]);
    PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, IDOK)));
  } else if (cmd == L"close") {
    PostMessageW(w, WM_CLOSE, 0, 0);
  } else {
    return 2;
  }
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  int rc = argv ? Run(argc, argv) : 2;
  std::fflush(stdout);
  LocalFree(argv);
  return rc;
}
