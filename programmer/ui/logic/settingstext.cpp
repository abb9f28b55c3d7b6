/*
 * Builds the messages about settings that cannot be read or stored. The single form joins the
 * shown file name, the reason from the errno value and what it means for the user's changes; the
 * list form strings such texts together.
 */
#include "settingstext.h"

#include <cerrno>

#include "resulttext.h"
#include "systemtext.h"

namespace {

// The reason in a few words; what no word here names is told by its number.
std::string Reason(const Profile::Trouble& t) {
    switch (t.error) {
    case EACCES:
    case EPERM:
        // The same error is worded by what failed: a store points to the folder, other trouble to
        // the permission.
        return t.kind == Profile::Trouble::NotStored ? "Ordner nicht beschreibbar" : "keine Berechtigung";
    case EROFS: return "Dateisystem schreibgeschützt";
    case EISDIR: return "ist ein Ordner";
    case ELOOP: return "zu viele Links";
    case EIO: return "Ein-/Ausgabefehler";
    case ENOSPC: return "Datenträger voll";
    case EDQUOT: return "Kontingent erschöpft";
    default: return Format(40, "Systemfehler %d", t.error);
    }
}

}  // namespace

std::string SettingsTroubleText(const Profile::Trouble& t, const std::string& path) {
    const std::string file = "Einstellungen \"" + ShownText(path) + "\" ";
    switch (t.kind) {
    case Profile::Trouble::Unreadable:
        return file + "nicht lesbar (" + Reason(t) +
               "):\nStandardwerte für diesen Lauf, Änderungen werden nicht gespeichert";
    case Profile::Trouble::ReadOnly: return file + "schreibgeschützt:\nÄnderungen werden nicht gespeichert";
    // Leaves the switch for the final return, which thus also answers a kind that no case names.
    case Profile::Trouble::NotStored: break;
    }
    return file + "nicht speicherbar (" + Reason(t) + "):\nÄnderungen werden nicht gespeichert";
}

std::string SettingsTroubleText(const std::vector<Profile::Trouble>& troubles, const std::string& path) {
    std::string text;
    // The newline goes between texts only, so none leads or trails.
    for (const Profile::Trouble& t : troubles) text += (text.empty() ? "" : "\n") + SettingsTroubleText(t, path);
    return text;
}
