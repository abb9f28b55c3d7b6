// The print file as a PostScript reader sees it: Ghostscript's text output of the kit's print file, pages and
// rows for images of several sizes, and texts that would break the PostScript strings if not escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "e2awinfo.h"
#include "e2print.h"
#include "eeptypes.h"
#include "vkit/vpsdc.h"

namespace {

// Runs the command through the shell and returns what it wrote to stdout. Reading to end of file
// before pclose means the command has finished when this returns. The exit status is dropped and a
// failed popen gives an empty string, so callers must judge success by other means.
std::string Sh(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Gives each test its own temporary folder for the PostScript file and the rendered pages, and
// removes it afterwards.
class PrintFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/kalmistoprintXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { Sh("rm -rf '" + dir + "'"); }

    // Text of each page as Ghostscript renders it.
    std::vector<std::string> Pages(const std::string& ps) {
        // The %03d makes Ghostscript write one text file per page, numbered from 1. A failed run
        // shows up only as missing pages, so callers check the page count first.
        Sh("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile='" + dir + "/page%03d.txt' '" + ps +
           "' 2>&1");
        std::vector<std::string> pages;
        // The first missing number ends the list, so page files left by an earlier render would be
        // counted too.
        for (int i = 1;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/page%03d.txt", i);
            std::ifstream in(dir + name);
            if (!in) break;
            std::stringstream s;
            s << in.rdbuf();
            pages.push_back(s.str());
        }
        return pages;
    }

    // Counts the lines that hold both ") " and " - ". The page heading does not match, as its
    // dashes stand together as "---".
    static int CountDumpRows(const std::string& page) {
        int n = 0;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);)
            if (line.find(") ") != std::string::npos && line.find(" - ") != std::string::npos) ++n;
        return n;
    }

    std::string dir;
};

TEST_F(PrintFile, PagesAndRowsForImageSizes) {
    if (system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Ghostscript";
    // A row holds 16 bytes, the first page 59 rows and later pages 64. So 944 bytes fill one page
    // exactly, and byte 945 opens a second page with one row. 65536 bytes are 4096 rows: 59 + 63 *
    // 64 + 5, on 65 pages.
    const struct {
        const char* type;
        long devSize;
        size_t pages;
        int firstPageRows, lastPageRows;
    } cases[] = {
        {"2401-A", 128, 1, 8, 8},
        {"2408", 944, 1, 59, 59},
        {"2408", 945, 2, 59, 1},
        {"24512", 65536, 65, 59, 5},
    };
    for (const auto& c : cases) {
        const long type = GetEEPTypeFromString(c.type);
        ASSERT_GT(type, 0) << c.type;
        e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
        doc.SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
        doc.FillBuffer(0, 0x41, 0);
        ASSERT_TRUE(doc.IsBufValid());
        vPSPrinter printer;
        const std::string ps = dir + "/out.ps";
        printer.SetToFile(ps.c_str());
        ASSERT_EQ(PrintImage(printer, doc, c.devSize), PrintResult::Done);
        const auto pages = Pages(ps);
        ASSERT_EQ(pages.size(), c.pages) << c.devSize;
        EXPECT_NE(pages[0].find("Seite 1   ---   Kalmisto"), std::string::npos);
        EXPECT_NE(pages[0].find("File  : Kein Name"), std::string::npos);
        EXPECT_NE(pages[0].find("Size  : " + std::to_string(c.devSize) + " Bytes"), std::string::npos);
        EXPECT_EQ(CountDumpRows(pages.front()), c.firstPageRows) << c.devSize;
        EXPECT_EQ(CountDumpRows(pages.back()), c.lastPageRows) << c.devSize;
        // Only the pages between first and last must be full; with one or two pages the loop does
        // not run.
        for (size_t p = 1; p + 1 < pages.size(); ++p) EXPECT_EQ(CountDumpRows(pages[p]), 64) << p;
        EXPECT_NE(pages.back().find("Seite " + std::to_string(c.pages) + "   ---   Kalmisto"), std::string::npos);
        // Clears the page files so that Pages() cannot count them for the next case.
        for (int i = 1; i <= static_cast<int>(c.pages); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/page%03d.txt", i);
            std::remove((dir + name).c_str());
        }
    }
}

TEST_F(PrintFile, NoteAndNameWithPostScriptSyntaxPrintAsText) {
    if (system("command -v gs >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Ghostscript";
    e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
    const long type = GetEEPTypeFromString("2401-A");
    doc.SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    doc.FillBuffer(0, 0x41, 0);
    // Unescaped, the leading parenthesis would end the PostScript string and showpage would run as
    // an operator, putting out an extra page; hence the check for exactly one page.
    doc.SetComment(") showpage (\\\xE4");
    doc.SetFileNameOnly("/tmp/(a)\\b.hex");
    vPSPrinter printer;
    const std::string ps = dir + "/note.ps";
    printer.SetToFile(ps.c_str());
    ASSERT_EQ(PrintImage(printer, doc, 128), PrintResult::Done);
    const auto pages = Pages(ps);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Note  : ) showpage (\\\xC3\xA4"), std::string::npos) << pages[0];  // txtwrite writes UTF-8
    EXPECT_NE(pages[0].find("File  : /tmp/(a)\\b.hex"), std::string::npos) << pages[0];
}

// Needs no Ghostscript, since only the result codes are compared.
TEST_F(PrintFile, OutputThatCannotBeOpenedOrWrittenIsReported) {
    e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
    const long type = GetEEPTypeFromString("2401-A");
    doc.SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    doc.FillBuffer(0, 0x41, 0);
    vPSPrinter printer;
    printer.SetToFile((dir + "/no/such/folder/out.ps").c_str());
    EXPECT_EQ(PrintImage(printer, doc, 128), PrintResult::CannotOpen);
    // /dev/full opens normally but fails writes with "no space left", which separates WriteFailed
    // from CannotOpen. Where the device is missing, this half is passed over.
    if (access("/dev/full", W_OK) == 0) {
        printer.SetToFile("/dev/full");
        EXPECT_EQ(PrintImage(printer, doc, 128), PrintResult::WriteFailed);
    }
}

}  // namespace
