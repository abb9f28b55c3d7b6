#pragma once
// The per-user settings of sharemap: server, share table, the two logins and the shell to restart.
// Read from "%APPDATA%\sharemap\sharemap.ini"; every value that is missing there keeps its default.
#include <array>
#include <string>

struct ShareEntry {
  std::string drive;  // local name, "S:"
  std::string share;  // share name on the server
};

// Passwords stay as stored (a data-protection blob in hex) until the moment they are used.
struct Login {
  std::string user;               // empty: the logged-on user's name
  std::string protectedPassword;  // empty: the logged-on user's password
};

struct Settings {
  std::string serverAddress;
  std::array<ShareEntry, 9> shareTable;  // the drive letters and their order are fixed, the shares settable
  Login normalLogin;
  Login adminLogin;
  std::string shellProgram;  // started hidden after the taskbar's process was ended
  std::string taskbarClass;  // window class that identifies the shell's process
};

std::string SettingsFilePath();
Settings DefaultSettings();
Settings LoadSettings(const std::string& path);

// "\\server\share"
std::string RemoteName(const std::string& server, const std::string& share);
