/*
 * Builds the settings by laying the values of the ini file over built-in defaults. LoadSettings
 * starts from DefaultSettings and hands each default to ReadValue as the fallback, so a missing
 * file or key changes nothing. The logins are the exception: their user and password fall back to
 * empty.
 */
#include "settings.h"

#include <windows.h>
#include <shlobj.h>

namespace {

struct DefaultShare {
  const wchar_t* drive;
  const wchar_t* share;
};

// Drive letters in the order in which they are cancelled and mapped.
constexpr DefaultShare kDefaultShares[9] = {
    {L"S:", L"SERVER"},   {L"T:", L"SHARE"},  {L"M:", L"Material"},
    {L"N:", L"Noten"},    {L"O:", L"Oeffentlich"}, {L"P:", L"Fotos"},
    {L"U:", L"Unterrichtsmaterial"}, {L"I:", L"Images"}, {L"V:", L"Videos"},
};

constexpr wchar_t kNormalLoginSection[] = L"NormalLogin";
constexpr wchar_t kAdminLoginSection[] = L"AdminLogin";

// The fallback stands in for a missing key only; a key present with nothing after the equals sign
// yields an empty string. Values are cut at 1023 characters, the protected password included.
std::wstring ReadValue(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                       const std::wstring& fallback) {
  wchar_t buf[1024];
  GetPrivateProfileStringW(section, key, fallback.c_str(), buf, sizeof buf / sizeof buf[0], path.c_str());
  return buf;
}

Login ReadLogin(const std::wstring& path, const wchar_t* section) {
  Login login;
  login.section = section;
  login.user = ReadValue(path, section, L"User", L"");
  login.protectedPassword = ReadValue(path, section, L"Password", L"");
  return login;
}

std::wstring WindowsFolderProgram(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, and dir was then not filled.
  if (n == 0 || n >= MAX_PATH) return std::wstring(L"C:\\Windows\\") + name;
  return std::wstring(dir) + L"\\" + name;
}

}  // namespace

std::wstring SettingsFilePath() {
  wchar_t appdata[MAX_PATH];
  // The empty path makes LoadSettings return the plain defaults.
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata) != S_OK) return {};
  return std::wstring(appdata) + L"\\sharemap\\sharemap.ini";
}

Settings DefaultSettings() {
  Settings s;
  s.serverAddress = L"server";
  // Both arrays must keep the same length, nine, as one index runs over both.
  for (size_t i = 0; i < s.shareTable.size(); ++i) s.shareTable[i] = {kDefaultShares[i].drive, kDefaultShares[i].share};
  s.normalLogin.section = kNormalLoginSection;
  s.adminLogin.section = kAdminLoginSection;
  // By its full path: a program called explorer.exe elsewhere on the search path must not be started.
  s.shellProgram = WindowsFolderProgram(L"explorer.exe");
  s.taskbarClass = L"Shell_TrayWnd";
  return s;
}

Settings LoadSettings(const std::wstring& path) {
  Settings s = DefaultSettings();
  if (path.empty()) return s;
  s.serverAddress = ReadValue(path, L"Server", L"Address", s.serverAddress);
  for (ShareEntry& e : s.shareTable) {
    // The key is the bare letter: "S:" is looked up as S under [Shares]. The drive itself is not
    // read from the file.
    std::wstring letter = e.drive.substr(0, 1);
    e.share = ReadValue(path, L"Shares", letter.c_str(), e.share);
  }
  // Replaces the whole login, which is why ReadLogin fills in the section name again.
  s.normalLogin = ReadLogin(path, kNormalLoginSection);
  s.adminLogin = ReadLogin(path, kAdminLoginSection);
  s.shellProgram = ReadValue(path, L"Shell", L"Program", s.shellProgram);
  s.taskbarClass = ReadValue(path, L"Shell", L"TaskbarClass", s.taskbarClass);
  return s;
}

std::wstring RemoteName(const std::wstring& server, const std::wstring& share) {
  return L"\\\\" + server + L"\\" + share;
}
