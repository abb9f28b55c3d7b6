// sharemap: a tray tool that maps the school server's shares to nine drive letters, with the normal login
// at start and, from its small window, with the administrator login ("Ein") or the normal one ("Aus").
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "mapping.h"
#include "mapping_notice.h"
#include "resource.h"
#include "settings.h"
#include "shell_restart.h"

void minimize();
void restore();

namespace {

constexpr char kClassName[] = "sharemap";
constexpr char kTitle[] = "sharemap";
constexpr UINT kTrayId = 1001;
constexpr UINT kTrayMessage = WM_USER + 1;
constexpr UINT kQuitCommand = 1002;

HWND hwndMain;
HWND hwndEin, hwndAus, hwndHeading, hwndNote;
HMENU hMenu;
NOTIFYICONDATAA notifyIconData;
UINT WM_TASKBARCREATED;
Settings settings;

HMENU CreateTrayMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, kQuitCommand, "Beenden");
  return menu;
}

HWND CreateChild(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HINSTANCE inst) {
  HWND child = CreateWindowA(cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, hwndMain, nullptr,
                             inst, nullptr);
  // The default GUI font: the system font does not fit "Schreibzugriff auf Server" into 185 pixels.
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

// Drives that are missing without a word send the teacher looking for a fault elsewhere. A message box
// rather than a tray balloon: it stays until it is read, and after "Ein" or "Aus" the restarted taskbar
// may not yet be there to show a balloon.
void Tell(const Login& login, const MappingResult& result) {
  std::wstring notice = MappingNotice(login, result);
  if (!notice.empty()) MessageBoxW(hwndMain, notice.c_str(), L"sharemap", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

void OnButton(HWND button) {
  RestartShell(settings);
  const Login& login = button == hwndEin ? settings.adminLogin : settings.normalLogin;
  MappingResult result = MapDrives(settings, login);
  Shell_NotifyIconA(NIM_ADD, &notifyIconData);
  if (hMenu) DestroyMenu(hMenu);
  hMenu = CreateTrayMenu();
  Tell(login, result);
}

void OnTray(WPARAM id, LPARAM mouse) {
  if (id != kTrayId) return;
  SetForegroundWindow(hwndMain);
  if (mouse == WM_LBUTTONUP) {
    restore();
  } else if (mouse == WM_RBUTTONUP) {
    POINT at;
    GetCursorPos(&at);
    SetForegroundWindow(hwndMain);
    UINT cmd = TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, hwndMain, nullptr);
    // Lets the menu close properly when the user clicks elsewhere.
    SendMessageA(hwndMain, WM_NULL, 0, 0);
    if (cmd == kQuitCommand) {
      Shell_NotifyIconA(NIM_DELETE, &notifyIconData);
      PostQuitMessage(0);
    }
  }
}

}  // namespace

void minimize() { ShowWindow(hwndMain, SW_HIDE); }

void restore() { ShowWindow(hwndMain, SW_SHOW); }

void InitNotifyIconData() {
  std::memset(&notifyIconData, 0, sizeof notifyIconData);
  // The first version of the record, at this build's word size.
  notifyIconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
  notifyIconData.hWnd = hwndMain;
  notifyIconData.uID = kTrayId;
  notifyIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  notifyIconData.uCallbackMessage = kTrayMessage;
  notifyIconData.hIcon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_SHAREMAP), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  std::strncpy(notifyIconData.szTip, kTitle, 63);
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TASKBARCREATED && WM_TASKBARCREATED != 0) {
    // A new taskbar knows no icons: add ours again, or the program could no longer be reached or ended.
    Shell_NotifyIconA(NIM_ADD, &notifyIconData);
    if (!IsWindowVisible(hwnd)) {
      minimize();
      return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcA(hwnd, message, wParam, lParam);
      return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_CLOSE:
      minimize();
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_CLOSE) {
        minimize();
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == 0 && lParam != 0) {
        HWND source = reinterpret_cast<HWND>(lParam);
        if (source == hwndEin || source == hwndAus) {
          OnButton(source);
          return 0;
        }
      }
      break;
    case kTrayMessage:
      OnTray(wParam, lParam);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  settings = LoadSettings(SettingsFilePath());
  WM_TASKBARCREATED = RegisterWindowMessageA("TaskbarCreated");

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProcedure;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_SHAREMAP));
  wc.hIconSm = static_cast<HICON>(LoadImageA(hInstance, MAKEINTRESOURCEA(IDI_SHAREMAP), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExA(&wc)) return 0;

  // Not shown: the program starts with only its tray icon.
  hwndMain = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                             CW_USEDEFAULT, 223, 125, HWND_DESKTOP, nullptr, hInstance, nullptr);

  InitNotifyIconData();
  Shell_NotifyIconA(NIM_ADD, &notifyIconData);
  hMenu = CreateTrayMenu();

  hwndHeading = CreateChild("STATIC", "Schreibzugriff auf Server", 0, 28, 10, 185, 16, hInstance);
  hwndNote = CreateChild("STATIC", "Laufwerke neu verbinden:", 0, 18, 35, 185, 16, hInstance);
  hwndEin = CreateChild("BUTTON", "Ein", BS_DEFPUSHBUTTON, 6, 65, 100, 25, hInstance);
  hwndAus = CreateChild("BUTTON", "Aus", BS_DEFPUSHBUTTON, 111, 65, 100, 25, hInstance);

  Tell(settings.normalLogin, MapDrives(settings, settings.normalLogin));

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
