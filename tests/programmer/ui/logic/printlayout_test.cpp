// Print pages: header and summary rows, dump rows per page, page count.
#include <gtest/gtest.h>

#include "printlayout.h"

namespace {

// Each dump row's text carries its index, so "line59" at the top of page two shows that the first
// page ended with row 58.
std::string Line(int l) { return "line" + std::to_string(l); }

TEST(PrintLayout, PagesAndRowsBySize) {
    // Sixteen bytes make a dump row. Page one holds 59 of them and later pages 64, so 65536 bytes
    // give 4096 rows: 59, then 63 full pages (4032), then 5 on page 65.
    const struct {
        long size;
        size_t pages;
        int lastPageDumpRows;
    } cases[] = {{128, 1, 8}, {944, 1, 59}, {945, 2, 1}, {65536, 65, 5}};
    for (const auto& c : cases) {
        PrintSummary s;
        s.size = c.size;
        const auto pages = PrintLayout(s, PrintLines(c.size), Line);
        ASSERT_EQ(pages.size(), c.pages) << c.size;
        // Runs on across the pages without a reset, so a row lost or repeated at a page break
        // shows up as a wrong text.
        int line = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            const PrintPage& page = pages[p];
            EXPECT_EQ(page[0].row, 0);
            EXPECT_EQ(page[0].text, "Seite " + std::to_string(p + 1) + "   ---   Kalmisto");
            const size_t first = p == 0 ? 5 : 1;  // header (and the four summary rows)
            const int firstRow = p == 0 ? 7 : 2;
            for (size_t i = first; i < page.size(); ++i, ++line) {
                EXPECT_EQ(page[i].row, firstRow + static_cast<int>(i - first));
                EXPECT_EQ(page[i].text, Line(line));
            }
            EXPECT_LE(page.back().row, kPrintLastRow);
            if (p + 1 < pages.size()) EXPECT_EQ(page.back().row, kPrintLastRow);
            else EXPECT_EQ(static_cast<int>(page.size() - first), c.lastPageDumpRows) << c.size;
        }
        EXPECT_EQ(line, PrintLines(c.size));
    }
}

TEST(PrintLayout, SummaryRows) {
    PrintSummary s;
    s.chipId = "24C01";
    s.size = 128;
    s.crc = 0xBEEF;
    // The row count is passed apart from s.size, so a single dump row is enough here although 128
    // bytes would fill eight.
    auto pages = PrintLayout(s, 1, Line);
    ASSERT_EQ(pages.size(), 1u);
    const PrintPage& p = pages[0];
    EXPECT_EQ(p[1].row, 2);
    EXPECT_EQ(p[1].text, "File  : Kein Name");
    EXPECT_EQ(p[2].text, "Device: 24C01");
    EXPECT_EQ(p[3].text, "Note  : ");
    EXPECT_EQ(p[4].text, "Size  : 128 Bytes    CRC: BEEF");
    s.fileName = "/tmp/a.hex";
    EXPECT_EQ(PrintLayout(s, 1, Line)[0][1].text, "File  : /tmp/a.hex");
}

// A partial row counts as a whole one, and without dump rows not even the header page is made.
TEST(PrintLayout, NoLinesNoPages) {
    EXPECT_EQ(PrintLines(0), 0);
    EXPECT_EQ(PrintLines(1), 1);
    EXPECT_TRUE(PrintLayout(PrintSummary{}, 0, Line).empty());
}

}  // namespace
