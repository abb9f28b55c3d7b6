/*
 * Turns the outcome of one mapping run into the German text shown to the user. Each failure code
 * becomes a sentence in Why, and FailureLines uses that sentence as the key to gather the letters
 * that share it. A paragraph about the stored password follows when it could not be used, even if
 * no letter failed. Nothing is kept between calls.
 */
#include "mapping_notice.h"

#include <windows.h>

#include <utility>

namespace {

struct Reason {
  DWORD code;
  const wchar_t* text;
};

// The results a drive mapping meets in a school network, in the words of the program. Others are told in
// the system's own words.
constexpr Reason kReasons[] = {
    {ERROR_ACCESS_DENIED, L"Zugriff verweigert"},
    {ERROR_BAD_NETPATH, L"Server nicht gefunden oder nicht erreichbar"},
    {ERROR_BAD_NET_NAME, L"Freigabe auf dem Server nicht gefunden"},
    {ERROR_ALREADY_ASSIGNED, L"Laufwerksbuchstabe schon belegt"},
    {ERROR_DEVICE_ALREADY_REMEMBERED, L"Laufwerksbuchstabe schon belegt"},
    {ERROR_INVALID_PASSWORD, L"Kennwort falsch"},
    {ERROR_BAD_DEVICE, L"Laufwerksbuchstabe ungültig"},
    {ERROR_NO_NET_OR_BAD_PATH, L"Netzwerk oder Server nicht erreichbar"},
    {ERROR_SESSION_CREDENTIAL_CONFLICT, L"Mit dem Server besteht schon eine Verbindung unter anderem Benutzernamen"},
    {ERROR_NO_NETWORK, L"Kein Netzwerk"},
    {ERROR_NETWORK_UNREACHABLE, L"Netzwerk nicht erreichbar"},
    {ERROR_LOGON_FAILURE, L"Anmeldung abgelehnt: Benutzername oder Kennwort falsch"},
    {ERROR_PASSWORD_EXPIRED, L"Kennwort abgelaufen"},
    {ERROR_ACCOUNT_DISABLED, L"Benutzerkonto deaktiviert"},
    {ERROR_ACCOUNT_LOCKED_OUT, L"Benutzerkonto gesperrt"},
    {ERROR_BAD_USERNAME, L"Benutzername ungültig"},
    {ERROR_EXTENDED_ERROR, L"Fehler des Netzwerkanbieters"},
};

// Windows allocates the message buffer itself, so the address of the pointer is passed in and the
// buffer is released with LocalFree. A code the system has no message for gives an empty string,
// which Why replaces.
std::wstring SystemText(DWORD code) {
  wchar_t* text = nullptr;
  // Inserts are ignored because a system message may hold placeholders such as %1, and no
  // arguments are supplied for them.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  // System messages usually end in a full stop and a line break; both go, because Why appends the
  // code on the same line.
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' ' ||
                             result.back() == L'.'))
    result.pop_back();
  return result;
}

std::wstring OwnText(DWORD code) {
  for (const Reason& r : kReasons)
    if (r.code == code) return r.text;
  // Empty tells Why to go on to the system's text.
  return {};
}

// The most specific text wins: the provider's, then the table's, then the system's, then a fixed
// phrase. Code 5 without provider text gives "Zugriff verweigert (Fehler 5)".
std::wstring Why(const MappingFailure& f) {
  std::wstring text = f.providerText;
  if (text.empty()) text = OwnText(f.code);
  if (text.empty()) text = SystemText(f.code);
  if (text.empty()) text = L"Unbekannter Fehler";
  return text + L" (Fehler " + std::to_wstring(f.code) + L")";
}

// "S:, T: – why", one line per reason, in the order the letters were mapped.
std::wstring FailureLines(const std::vector<MappingFailure>& failures) {
  // A vector searched in sequence keeps the reasons in the order they first occurred; a map would
  // sort them by wording.
  std::vector<std::pair<std::wstring, std::wstring>> lines;  // why, letters
  for (const MappingFailure& f : failures) {
    std::wstring why = Why(f);
    // If S: and M: fail with code 5 and T: between them with 53, the first line reads "S:, M:" and
    // the second "T:". The code is part of the key, so two codes with the same table text still
    // get separate lines.
    auto line = lines.begin();
    while (line != lines.end() && line->first != why) ++line;
    if (line == lines.end())
      lines.emplace_back(why, f.drive);
    else
      line->second += L", " + f.drive;
  }
  std::wstring text;
  for (const auto& line : lines) text += L"\n" + line.second + L" – " + line.first;
  return text;
}

// Names the section and the file so that the reader can find the entry; the user name appears only
// if one is set.
std::wstring WhosePassword(const Login& login) {
  std::wstring where = L"[" + login.section + L"] in sharemap.ini";
  return login.user.empty() ? L"Das gespeicherte Kennwort (" + where + L")"
                            : L"Das gespeicherte Kennwort für „" + login.user + L"“ (" + where + L")";
}

std::wstring PasswordText(const Login& login, Secret::State state) {
  switch (state) {
    case Secret::State::Unreadable:
      return WhosePassword(login) +
             L" lässt sich nicht entschlüsseln: Es wurde für einen anderen Benutzer oder einen anderen PC "
             L"gespeichert und muss für diesen Benutzer auf diesem PC neu erstellt werden. Die Verbindung "
             L"wurde ohne dieses Kennwort versucht.";
    case Secret::State::NotProtected:
      return WhosePassword(login) +
             L" ist nicht geschützt gespeichert und wird nicht verwendet. Die Verbindung wurde ohne dieses "
             L"Kennwort versucht.";
    // Neither state needs a word: no password was stored, or the stored one could be decrypted.
    case Secret::State::Absent:
    case Secret::State::Usable:
      break;
  }
  return {};
}

}  // namespace

std::wstring MappingNotice(const Login& login, const MappingResult& result) {
  std::wstring text;
  if (!result.failures.empty())
    text = L"Diese Laufwerke konnten nicht verbunden werden:" + FailureLines(result.failures);
  std::wstring password = PasswordText(login, result.password);
  // The blank line separates the two paragraphs, so it is added only when failures come first.
  if (!password.empty()) text += (text.empty() ? L"" : L"\n\n") + password;
  return text;
}
