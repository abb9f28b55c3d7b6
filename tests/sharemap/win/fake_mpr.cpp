// Stand-in for the network provider library: Wine has none, so sharemap's drive mappings are recorded
// in the test's event log instead. Passwords are recorded only as a digest.
#include <windows.h>
#include <winnetwk.h>

#include "lablog.h"
#include "password_digest.h"

namespace {

// LAB_MPR_UNREACHABLE set: every call fails as when the server cannot be reached.
bool Unreachable() { return GetEnvironmentVariableA("LAB_MPR_UNREACHABLE", nullptr, 0) > 0; }

}  // namespace

extern "C" DWORD WINAPI FakeCancelConnection2A(LPCSTR name, DWORD flags, BOOL force) {
  LabLog("cancel " + LabText(name) + " " + std::to_string(flags) + " " + std::to_string(force));
  return Unreachable() ? ERROR_NO_NETWORK : ERROR_NOT_CONNECTED;
}

extern "C" DWORD WINAPI FakeAddConnection2A(LPNETRESOURCEA resource, LPCSTR password, LPCSTR user, DWORD flags) {
  std::string line = "add ";
  if (resource) {
    line += std::to_string(resource->dwType) + " " + LabText(resource->lpLocalName) + " " +
            LabText(resource->lpRemoteName);
  } else {
    line += "- - -";
  }
  line += " " + LabText(user) + " " + (password ? PasswordDigest(password) : std::string("-")) + " " +
          std::to_string(flags);
  LabLog(line);
  return Unreachable() ? ERROR_BAD_NETPATH : NO_ERROR;
}
