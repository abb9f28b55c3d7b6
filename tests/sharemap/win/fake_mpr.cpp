// Stand-in for the network provider library: Wine has none, so sharemap's drive mappings are recorded
// in the test's event log instead (wide texts as UTF-8). Passwords are recorded only as a digest of their
// UTF-8 form.
#include <windows.h>
#include <winnetwk.h>

#include <cstdlib>
#include <string>

#include "lablog.h"
#include "password_digest.h"

namespace {

// LAB_MPR_UNREACHABLE set: every call fails as when the server cannot be reached.
bool Unreachable() { return GetEnvironmentVariableA("LAB_MPR_UNREACHABLE", nullptr, 0) > 0; }

// LAB_MPR_FAIL="T:=67,V:=1208": the result of mapping these letters; every other letter maps.
DWORD PlannedFailure(const wchar_t* drive) {
  char plan[512];
  DWORD n = GetEnvironmentVariableA("LAB_MPR_FAIL", plan, sizeof plan);
  if (!drive || n == 0 || n >= sizeof plan) return NO_ERROR;
  std::string letter = LabUtf8(drive) + "=";
  std::string list = std::string(",") + plan;
  size_t at = list.find("," + letter);
  return at == std::string::npos ? NO_ERROR : std::strtoul(list.c_str() + at + 1 + letter.size(), nullptr, 10);
}

constexpr wchar_t kProviderText[] = L"Anbieter meldet: Kontingent erschöpft";

}  // namespace

extern "C" DWORD WINAPI FakeCancelConnection2W(LPCWSTR name, DWORD flags, BOOL force) {
  LabLog("cancel " + LabText(name) + " " + std::to_string(flags) + " " + std::to_string(force));
  return Unreachable() ? ERROR_NO_NETWORK : ERROR_NOT_CONNECTED;
}

extern "C" DWORD WINAPI FakeAddConnection2W(LPNETRESOURCEW resource, LPCWSTR password, LPCWSTR user, DWORD flags) {
  std::string line = "add ";
  if (resource) {
    line += std::to_string(resource->dwType) + " " + LabText(resource->lpLocalName) + " " +
            LabText(resource->lpRemoteName);
  } else {
    line += "- - -";
  }
  line += " " + LabText(user) + " " + (password ? PasswordDigest(LabUtf8(password)) : std::string("-")) + " " +
          std::to_string(flags);
  LabLog(line);
  if (Unreachable()) return ERROR_BAD_NETPATH;
  return resource ? PlannedFailure(resource->lpLocalName) : ERROR_INVALID_PARAMETER;
}

// The text behind ERROR_EXTENDED_ERROR.
extern "C" DWORD WINAPI FakeGetLastErrorW(LPDWORD code, LPWSTR text, DWORD textSize, LPWSTR provider,
                                          DWORD providerSize) {
  if (code) *code = 4711;
  if (text && textSize) lstrcpynW(text, kProviderText, static_cast<int>(textSize));
  if (provider && providerSize) lstrcpynW(provider, L"Testnetz", static_cast<int>(providerSize));
  return NO_ERROR;
}
