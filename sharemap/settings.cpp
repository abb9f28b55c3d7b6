#include "settings.h"

#include <windows.h>
#include <shlobj.h>

namespace {

struct DefaultShare {
  const char* drive;
  const char* share;
};

// Drive letters in the order in which they are cancelled and mapped.
constexpr DefaultShare kDefaultShares[9] = {
    {"S:", "SERVER"},   {"T:", "SHARE"},  {"M:", "Material"},
    {"N:", "Noten"},    {"O:", "Oeffentlich"}, {"P:", "Fotos"},
    {"U:", "Unterrichtsmaterial"}, {"I:", "Images"}, {"V:", "Videos"},
};

std::string ReadValue(const std::string& path, const char* section, const char* key, const std::string& fallback) {
  char buf[1024];
  GetPrivateProfileStringA(section, key, fallback.c_str(), buf, sizeof buf, path.c_str());
  return buf;
}

Login ReadLogin(const std::string& path, const char* section) {
  Login login;
  login.user = ReadValue(path, section, "User", "");
  login.protectedPassword = ReadValue(path, section, "Password", "");
  return login;
}

std::string WindowsFolderProgram(const char* name) {
  char dir[MAX_PATH];
  UINT n = GetWindowsDirectoryA(dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return std::string("C:\\Windows\\") + name;
  return std::string(dir) + "\\" + name;
}

}  // namespace

std::string SettingsFilePath() {
  char appdata[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata) != S_OK) return {};
  return std::string(appdata) + "\\sharemap\\sharemap.ini";
}

Settings DefaultSettings() {
  Settings s;
  s.serverAddress = "server";
  for (size_t i = 0; i < s.shareTable.size(); ++i) s.shareTable[i] = {kDefaultShares[i].drive, kDefaultShares[i].share};
  // By its full path: a program called explorer.exe elsewhere on the search path must not be started.
  s.shellProgram = WindowsFolderProgram("explorer.exe");
  s.taskbarClass = "Shell_TrayWnd";
  return s;
}

Settings LoadSettings(const std::string& path) {
  Settings s = DefaultSettings();
  if (path.empty()) return s;
  s.serverAddress = ReadValue(path, "Server", "Address", s.serverAddress);
  for (ShareEntry& e : s.shareTable) {
    std::string letter = e.drive.substr(0, 1);
    e.share = ReadValue(path, "Shares", letter.c_str(), e.share);
  }
  s.normalLogin = ReadLogin(path, "NormalLogin");
  s.adminLogin = ReadLogin(path, "AdminLogin");
  s.shellProgram = ReadValue(path, "Shell", "Program", s.shellProgram);
  s.taskbarClass = ReadValue(path, "Shell", "TaskbarClass", s.taskbarClass);
  return s;
}

std::string RemoteName(const std::string& server, const std::string& share) {
  return "\\\\" + server + "\\" + share;
}
