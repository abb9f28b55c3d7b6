/*
 * Turns result codes into the messages shown to the user. ResultText looks the code up in a
 * constant table, adds device details to two of the codes, and falls back to the caller's text or
 * a generic one when there is no row. LoadFailureText does the same job for files that were
 * refused. Both build their text through Format, which other code may use as well.
 */
#include "resulttext.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct Row {
    int code;
    const char* text;  // may hold one %d for the code
    bool retry;
};

// The texts are used as printf formats, so a literal percent sign would have to be doubled.
const Row kRows[] = {
    {0, "Device antwortet nicht", false},
    {-2, "Falsche Parameter", true},
    {-9, "Aktion nicht unterstützt (%d)", false},
    {-11, "Bus-Leitung besetzt oder Hardware-Fehler (%d)", false},
    {-12, "Fehlende Bestätigung vom Device (%d)", false},
    {-13, "Fehlendes Device (%d)", true},
    {-14, "Hardware-Fehler, richtig angeschlossen? (%d)", false},
    {-15, "Hardware-Fehler, richtig angeschlossen? (%d)", false},
    {-16, "Kommunikationsport nicht verfügbar (%d)", false},
    {-17, "I/O-Zugriff verweigert. Administrator-Rechte erforderlich (%d)", false},
    {-18, "Programmer nicht gefunden (%d)", false},
    {-19, "Zeitüberschreitung der Bus-Leitung (%d)", false},
    {-20, "I2CBus Stop Fehler (falsches Timing?) (%d)", false},
    {-21, "Fehler beim schreiben (%d)", false},
    {-22, "Fehler beim Leertest (%d)", false},
    {-23, "Falsches Device, bitte den richtigen Typ wählen (%d)", true},
    {-24, "Falsches oder fehlendes Device (%d)", true},
    {-25, "Kein Zugriff, Device defekt oder gesperrt (%d)", true},
    {-26, "Abbruch durch Benutzer", false},
};

constexpr size_t kMessageLen = 255;

}  // namespace

std::string Format(size_t limit, const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // Output beyond the buffer is already cut at 4095 characters, so a larger limit has no effect;
    // a formatting error gives an empty string.
    std::string s = n < 0 ? std::string() : std::string(buf);
    if (s.size() > limit) s.resize(limit);
    return s;
}

ResultMessage ResultText(int code, const char* msg, const char* detected, const char* signature) {
    for (const Row& r : kRows) {
        if (r.code != code) continue;
        std::string text = Format(kMessageLen, r.text, code);
        // Appended after formatting, so a percent sign in the device text is taken literally. The
        // length is checked again below because the addition can pass the limit.
        if (code == -23 && detected && *detected) text += detected;
        if (code == -24 && signature && *signature) text += signature;
        if (text.size() > kMessageLen) text.resize(kMessageLen);
        return {text, r.retry};
    }
    // Passed as an argument, not as the format, for the same reason.
    if (msg) return {Format(kMessageLen, "%s", msg), false};
    return {Format(kMessageLen, "unbekannter Fehler%d", code), false};
}

std::string LoadFailureText(int refusedAs, int code) {
    // By FileType: E2P, Intel HEX, Motorola S-record; binary refuses nothing by its shape; CSM.
    static const char* const kNames[] = {"E2P", "Intel-HEX", "Motorola-S-Record", nullptr, "CSM"};
    // The range test must come before the table access, as -1 is a normal input; binary, index 3,
    // has no name and gets the general text too.
    if (refusedAs < 0 || refusedAs > 4 || !kNames[refusedAs]) return "Unable to load the file";
    return Format(kMessageLen, "Datei sieht aus wie %s, ist aber fehlerhaft (%d)", kNames[refusedAs], code);
}
