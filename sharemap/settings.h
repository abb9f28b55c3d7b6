#pragma once
// The per-user settings of sharemap: server, share table, the two logins and the shell to restart.
// Read from "%APPDATA%\sharemap\sharemap.ini"; every value that is missing there keeps its default.
// Texts are kept as Windows' wide text from the file to the calls that use them, so no character is lost
// to the ANSI code page on the way.
#include <array>
#include <string>

struct ShareEntry {
  std::wstring drive;  // local name, "S:"
  std::wstring share;  // share name on the server
};

// Passwords stay as stored (a data-protection blob in hex) until the moment they are used.
struct Login {
  std::wstring section;            // where it is kept in the settings file, "AdminLogin"
  std::wstring user;               // empty: the logged-on user's name
  std::wstring protectedPassword;  // empty: the logged-on user's password
};

struct Settings {
  std::wstring serverAddress;
  std::array<ShareEntry, 9> shareTable;  // the drive letters and their order are fixed, the shares settable
  Login normalLogin;
  Login adminLogin;
  std::wstring shellProgram;  // started hidden after the taskbar's process was ended
  std::wstring taskbarClass;  // window class that identifies the shell's process
};

std::wstring SettingsFilePath();
Settings DefaultSettings();
Settings LoadSettings(const std::wstring& path);

// "\\server\share"
std::wstring RemoteName(const std::wstring& server, const std::wstring& share);
