// The pages of a printed image, without a printer: which text goes to which row of which page. The window
// draws them through the kit's PostScript device (e2print.cpp).
#pragma once
#include <functional>
#include <string>
#include <vector>

struct PrintRow {
    int row;
    std::string text;
};
using PrintPage = std::vector<PrintRow>;

struct PrintSummary {
    std::string fileName;  // empty: "Kein Name"
    std::string chipId;
    std::string note;
    long size = 0;         // bytes as the status bar shows them
    unsigned crc = 0;
};

constexpr int kPrintLastRow = 65;
constexpr int kPrintBytesPerLine = 16;

// Dump line l (without its line end).
using DumpLine = std::function<std::string(int line)>;

// Pages for `lines` dump lines; no lines give no pages.
std::vector<PrintPage> PrintLayout(const PrintSummary& summary, int lines, const DumpLine& dump);
// Lines for an image of `size` bytes: size / 16, rounded up.
int PrintLines(long size);
