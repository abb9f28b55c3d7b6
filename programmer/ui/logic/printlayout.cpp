/*
 * Splits a dump into pages of numbered rows, fetching each dump line through the caller's function
 * once and in order. Every page starts with a heading, and the first one adds the file summary.
 */
#include "printlayout.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string Format255(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Longer text is cut at 255 characters by the buffer, so a long note cannot overrun it.
std::string Format255(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

}  // namespace

int PrintLines(long size) { return size <= 0 ? 0 : static_cast<int>((size + kPrintBytesPerLine - 1) / kPrintBytesPerLine); }

std::vector<PrintPage> PrintLayout(const PrintSummary& s, int lines, const DumpLine& dump) {
    std::vector<PrintPage> pages;
    int line = 0;
    while (line < lines) {
        PrintPage page;
        const int number = static_cast<int>(pages.size()) + 1;
        page.push_back({0, Format255("Seite %d   ---   Kalmisto", number)});
        int row = 2;
        if (number == 1) {
            page.push_back({2, Format255("File  : %s", s.fileName.empty() ? "Kein Name" : s.fileName.c_str())});
            page.push_back({3, Format255("Device: %s", s.chipId.c_str())});
            page.push_back({4, Format255("Note  : %s", s.note.c_str())});
            page.push_back({5, Format255("Size  : %ld Bytes    CRC: %04X", s.size, s.crc)});
            row = 7;
        }
        // Page 1 holds 59 dump lines (rows 7 to 65) and later pages 64 (rows 2 to 65): 100 lines
        // make two pages, of 59 and 41.
        for (; row <= kPrintLastRow && line < lines; ++row, ++line) page.push_back({row, dump(line).substr(0, 255)});
        pages.push_back(std::move(page));
    }
    return pages;
}
