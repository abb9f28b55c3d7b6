// The converter's user texts, UTF-8; turned into wxString with wxString::FromUTF8.
#pragma once

namespace memconvert_text {
inline constexpr char kTitle[] = "memconvert";
inline constexpr char kChooseFile[] = "Binärdatei auswählen.\n";
// Follows the chosen file name directly, without a blank.
inline constexpr char kChosen[] = "ausgewählt.\nBereit zum konvertieren.";
inline constexpr char kCreatedBefore[] = "Datei ";
inline constexpr char kCreatedAfter[] = " erstellt.\n\nKonvertierung erfolgreich !";
inline constexpr char kFailed[] = "Konvertierung fehlgeschlagen !";
inline constexpr char kOpenTitle[] = "Datei öffnen";
inline constexpr char kOpenWildcard[] = "Binärdatei (*.bin)|*.bin";
inline constexpr char kOpen[] = "Öffnen";
inline constexpr char kConvert[] = "Konvertieren";
inline constexpr char kAbout[] = "Über ...";
}  // namespace memconvert_text
