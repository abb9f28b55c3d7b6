#include "mapping.h"

#include <windows.h>
#include <winnetwk.h>

#include "secret.h"

void MapDrives(const Settings& settings, const Login& login) {
  for (const ShareEntry& e : settings.shareTable) (void)WNetCancelConnection2A(e.drive.c_str(), 0, TRUE);

  Secret password;
  Secret::Unprotect(login.protectedPassword, password);
  const char* user = login.user.empty() ? nullptr : login.user.c_str();
  for (const ShareEntry& e : settings.shareTable) {
    std::string local = e.drive;
    std::string remote = RemoteName(settings.serverAddress, e.share);
    NETRESOURCEA resource{};
    resource.dwType = RESOURCETYPE_DISK;
    resource.lpLocalName = local.data();
    resource.lpRemoteName = remote.data();
    // Flags 0: the mapping is not remembered for later logons.
    (void)WNetAddConnection2A(&resource, password.get(), user, 0);
  }
}
