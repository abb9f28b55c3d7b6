#include "mapping.h"

#include <windows.h>
#include <winnetwk.h>

namespace {

// A provider's own error (ERROR_EXTENDED_ERROR) is told only by the provider.
std::wstring ProviderText() {
  DWORD code = 0;
  wchar_t text[256] = {};
  wchar_t provider[64] = {};
  if (WNetGetLastErrorW(&code, text, 256, provider, 64) != NO_ERROR) return {};
  return text;
}

}  // namespace

MappingResult MapDrives(const Settings& settings, const Login& login) {
  // A failed cancel shows in the add that follows it (the letter is still taken), so it is not looked at.
  for (const ShareEntry& e : settings.shareTable) (void)WNetCancelConnection2W(e.drive.c_str(), 0, TRUE);

  MappingResult result;
  Secret password;
  result.password = Secret::Unprotect(login.protectedPassword, password);
  const wchar_t* user = login.user.empty() ? nullptr : login.user.c_str();
  for (const ShareEntry& e : settings.shareTable) {
    std::wstring local = e.drive;
    std::wstring remote = RemoteName(settings.serverAddress, e.share);
    NETRESOURCEW resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = local.data();
    resource.lpRemoteName = remote.data();
    // Flags 0: the mapping is not remembered for later logons.
    DWORD code = WNetAddConnection2W(&resource, password.get(), user, 0);
    if (code == NO_ERROR) continue;
    result.failures.push_back({e.drive, code, code == ERROR_EXTENDED_ERROR ? ProviderText() : std::wstring()});
  }
  return result;
}
