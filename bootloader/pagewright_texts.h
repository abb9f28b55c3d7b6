// Every message pagewright writes to its log, in one place. The texts are ISO 8859-1 (Latin-1):
// umlauts are written as escapes and split off from following hex-like letters.
#pragma once

namespace pagewright_text {

// Reading the HEX file.
constexpr const char* kCannotOpen1 = "Die Datei ";
// A hex escape takes in every hex digit after it, so \xf6 and "ffnet" must be separate literals.
constexpr const char* kCannotOpen2 = " kann nicht ge\xf6" "ffnet werden !\n\n";
constexpr const char* kPageAddress = "Adresse der Seite: ";
// The reason comes first, then the line number, kOfFile, the file name and kBangEnd; kBadChecksum,
// kBeyond64K and kDataBeyond64K are completed the same way.
constexpr const char* kBadRecord = "Fehler: Ung\xfcltiger Datensatz in Zeile ";
constexpr const char* kBadChecksum = "Fehler: Falsche Pr\xfc" "fsumme in Zeile ";
constexpr const char* kBeyond64K = "Fehler: Erweiterte Adresse \xfc" "ber 64 KB in Zeile ";
constexpr const char* kDataBeyond64K = "Fehler: Datensatz reicht \xfc" "ber 64 KB hinaus in Zeile ";
constexpr const char* kOfFile = " der Datei ";
constexpr const char* kBangEnd = " !\n\n";
constexpr const char* kNoData = "Die Datei enth\xe4lt keine Daten !\n\n";

// Searching the board.
constexpr const char* kOpenFailed = "Warnung: Das USB-Ger\xe4t kann nicht ge\xf6" "ffnet werden: ";
constexpr const char* kNoManufacturer = "Warnung: Die Ger\xe4teherstellerkennung wurde nicht gefunden. ";
constexpr const char* kNoProduct = "Warning: Die Produktkennung wurde nicht gefunden: ";
// One message is built from kFirmware, the product string, kWithVid, the vendor ID, kAndPid, the
// product ID and kRecognised.
constexpr const char* kFirmware = "Die Firmware ";
constexpr const char* kWithVid = " mit vid=0x";
constexpr const char* kAndPid = " und pid=0x";
constexpr const char* kRecognised = " wurde erkannt.\n\n";
constexpr const char* kChooseFile = "Bitte w\xe4hlen Sie zu \xfc" "bertagende Datei aus !\n\n";
constexpr const char* kConnectionError = "Verbindungsfehler !\n\n";
// The typed IDs go in on either side of kAndPid, then kNotFound2 to kNotFound4 follow directly.
constexpr const char* kNotFound1 = "Die Firmware AVRUSBBoot mit vid=0x";
constexpr const char* kNotFound2 = " wurde nicht gefunden.";
constexpr const char* kNotFound3 = "\n\nEventuell ist das USB-Board nicht angeschlossen.";
constexpr const char* kNotFound4 = "\n\nBet\xe4tigen Sie die Resettaste, um den Bootloader zu aktivieren.\n\n";
// Logged when the search fails while the firmware label reads USBasp.
constexpr const char* kUnusableFirmware = "Diese Firmware kann hier jedoch nicht verwendet werden !\n\n";
constexpr const char* kLineEnd = "\n\n";

// Talking to the board.
constexpr const char* kBadPageSize = "Fehler: Falsche Seitengr\xf6\xdf" "e in getPageSize: ";
// The number added is the transfer's result, a byte count or a negative error code, not a page
// address.
constexpr const char* kWriteFailed = "Fehler: Speicherfehler auf der Seite: ";
constexpr const char* kPageBeyond16Bit1 = "Fehler: Die Seite mit der Adresse ";
constexpr const char* kPageBeyond16Bit2 = " liegt \xfc" "ber 65535 und wird nicht geschrieben !\n\n";
constexpr const char* kStarted = "\nDas Programm wurde gestartet.\n";

// The window's own steps.
constexpr const char* kPageSizeZero =
    "Fehler: Das Board meldet die Seitengr\xf6\xdf" "e 0. Es wird keine Datei gelesen und nichts \xfc" "bertragen !\n\n";
constexpr const char* kNoFileLoaded = "Es ist keine Datei geladen !\n\n";
// Follows the repeated reason for the refusal, which ends in a blank line of its own.
constexpr const char* kNotUploaded = "Die Datei wird nicht \xfc" "bertragen !\n\n";
// Logged only after a new search, when the board's page size differs from the one the image was
// cut for.
constexpr const char* kPageSizeChanged =
    "Die Seitengr\xf6\xdf" "e des Boards passt nicht zur geladenen Datei. Bitte laden Sie die Datei neu !\n\n";
constexpr const char* kUploadAborted = "Die \xdc" "bertragung wurde abgebrochen.\n\n";
// The count of pages written goes between the two parts; an aborted upload logs no count.
constexpr const char* kUploaded1 = "Es wurden ";
constexpr const char* kUploaded2 = " Seiten \xfc" "bertragen.\n\n";

}  // namespace pagewright_text
