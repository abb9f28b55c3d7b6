// Parts of the kit that need no display: process start, PostScript output, icon data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <X11/keysym.h>

#include "keys.h"
#include "vkit/vdefs.h"
#include "vkit/vicon.h"
#include "vkit/vprocess.h"
#include "vkit/vpsdc.h"

namespace {

// A file that cannot be opened gives an empty string, so the caller's comparison fails rather than
// this helper.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The process id keeps test programs running at the same time off each other's files. An empty
// TMPDIR counts as unset.
std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vkit_" + std::to_string(getpid()) + "_" + name;
}

// Runs a command and returns what it printed.
std::string Output(const std::string& cmd) {
    std::string out;
    // Only standard output is caught, so callers add 2>&1 to see error messages. The exit status
    // is dropped at pclose; a caller that needs it has the shell print it.
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

// Blanks, tabs and line ends separate arguments, and quotes hold one together. An unclosed quote
// runs to the end of the line, a quoted nothing is still an argument, and an empty line has none.
// A semicolon is an ordinary character.
TEST(CommandLine, SplitsLikeTheScriptTokenizer) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a\r\n", {"prog", "a"}},
        {"prog \"two words\" x", {"prog", "two words", "x"}},
        {"prog \"unclosed rest", {"prog", "unclosed rest"}},
        {"prog \"\"", {"prog", ""}},
        {"", {}},
        {"prog ; rm -rf x", {"prog", ";", "rm", "-rf", "x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(vSplitCommandLine(c.line), c.args) << c.line;
}

TEST(Execute, ReturnsTheExitStatusWithoutAShell) {
    EXPECT_EQ(vExecute("true"), 0);
    EXPECT_EQ(vExecute("false"), 1);
    EXPECT_EQ(vExecute("sh -c \"exit 3\""), 3);
    // 99 stands for a program that could not be started, and an empty line counts as one.
    EXPECT_EQ(vExecute("/no/such/program"), 99);
    EXPECT_EQ(vExecute(""), 99);
    // The inner sh replaces $$ with its own process id and so kills itself. Death by a signal is
    // reported as 128 plus its number: SIGTERM is 15, which gives 143.
    EXPECT_EQ(vExecute("sh -c \"kill -TERM $$\""), 128 + 15);
    // Whether the program started at all is told apart from a program that ends with 99 itself.
    bool started = true;
    // The flag is true before this call and false before the next one, so both calls must really
    // set it to pass.
    EXPECT_EQ(vExecute("/no/such/program", started), 99);
    EXPECT_FALSE(started);
    EXPECT_EQ(vExecute("sh -c \"exit 99\"", started), 99);
    EXPECT_TRUE(started);

    // A quoted argument with blanks arrives as one; shell syntax in the line stays plain text.
    const std::string out = TempPath("args");
    const std::string script = TempPath("args.sh");
    const std::string marker = TempPath("marker");
    // The script writes each argument followed by a bar, which makes the argument limits visible.
    // The stream is a temporary, so the file is closed at the end of this statement; Linux refuses
    // to run a file that is still open for writing.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" > " << out << "\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    EXPECT_EQ(vExecute((script + " \"a b\" c ;touch " + marker).c_str()), 0);
    // There is no blank after the semicolon, so ;touch arrives as one argument and the marker path
    // as the next.
    EXPECT_EQ(Slurp(out), "a b|c|;touch|" + marker + "|");
    EXPECT_FALSE(std::ifstream(marker).good()) << "the line went through a shell";
    std::remove(script.c_str());
    std::remove(out.c_str());
}

// Bytes outside printable ASCII become a backslash and three octal digits: 0xC4 is 196, or 3 * 64
// + 0 * 8 + 4, hence \304. A tab is padded to \011, since with fewer digits a digit following in
// the text could be read as part of the code.
TEST(PostScript, EscapesParenthesesBackslashesAndLatin1) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"(a)", "\\(a\\)"},
        {"back\\slash", "back\\\\slash"},
        {"\xC4\xD6\xDC\xDF", "\\304\\326\\334\\337"},
        {"tab\tx", "tab\\011x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vPostScriptDC::Escape(c.in), c.out) << c.in;
}

// Ghostscript renders the file and gives back its text: the document is valid PostScript and the texts
// (with the characters that need escaping and the umlauts) come out as they went in.
TEST(PostScript, GhostscriptReadsThePagesBack) {
    const std::string path = TempPath("print.ps");
    vPSPrinter printer;
    printer.SetToFile(path.c_str());
    vPostScriptDC dc;
    dc.SetPrinter(printer);
    ASSERT_NE(dc.BeginPrinting(), 0);
    dc.SetTranslate(36, 36);
    int ascent = 0, descent = 0;
    dc.TextHeight(ascent, descent);
    const int line = ascent + descent;
    ASSERT_GT(line, 0);
    // Rows count from 0, so the 66th starts at 65 * line and ends at 66 * line; the 36 is the
    // offset set by SetTranslate. The text drawn at row 65 below checks the same limit in the
    // output.
    EXPECT_LE(66 * line + 36, vPostScriptDC::kPageHeight) << "66 rows must fit a page";
    dc.BeginPage();
    dc.DrawText(0, 0, "Seite 1   ---   Kalmisto");
    dc.DrawText(0, 2 * line, "Note  : (Klammer) \\Rück\\ Größe");
    dc.DrawText(0, 65 * line, "letzte Zeile");
    dc.EndPage();
    dc.BeginPage();
    dc.DrawText(0, 0, "Seite 2   ---   Kalmisto");
    dc.EndPage();
    dc.EndPrinting();
    EXPECT_TRUE(dc.Ok());

    const std::string ps = Slurp(path);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the header.
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 2"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
    // The loop variable must be unsigned: where char is signed, bytes from 0x80 up would be
    // negative and pass the check.
    for (unsigned char ch : ps) ASSERT_LT(ch, 0x80) << "raw 8-bit byte in the PostScript text";

    // The dash as output file sends the extracted text to standard output, where Output can catch
    // it together with any error messages.
    const std::string text = Output("gs -q -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- " + path + " 2>&1");
    EXPECT_NE(text.find("Seite 1   ---   Kalmisto"), std::string::npos) << text;
    // txtwrite hands text back as UTF-8.
    EXPECT_NE(text.find("Note  : (Klammer) \\R\xC3\xBC" "ck\\ Gr\xC3\xB6\xC3\x9F" "e"), std::string::npos) << text;
    EXPECT_NE(text.find("letzte Zeile"), std::string::npos) << "row 65 fell off the page";
    EXPECT_NE(text.find("Seite 2"), std::string::npos);
    std::remove(path.c_str());
}

TEST(PostScript, DocumentWithoutPagesAndUnwritableTarget) {
    const std::string path = TempPath("empty.ps");
    vPSPrinter printer;
    printer.SetToFile(path.c_str());
    {
        vPostScriptDC dc;
        dc.SetPrinter(printer);
        ASSERT_NE(dc.BeginPrinting(), 0);
        dc.EndPrinting();
    }
    EXPECT_NE(Slurp(path).find("%%Pages: 0"), std::string::npos);
    // The shell prints the exit status of gs because Output does not return it. Comparing the
    // whole output also demands that gs prints no message.
    EXPECT_EQ(Output("gs -q -dBATCH -dNOPAUSE -dNODISPLAY " + path + " 2>&1; echo rc=$?"), "rc=0\n");
    std::remove(path.c_str());

    // BeginPrinting reports 0 both when the file cannot be created and when no printer was set.
    vPSPrinter nowhere;
    nowhere.SetToFile("/no/such/folder/x.ps");
    vPostScriptDC dc;
    dc.SetPrinter(nowhere);
    EXPECT_EQ(dc.BeginPrinting(), 0);
    vPostScriptDC unset;
    EXPECT_EQ(unset.BeginPrinting(), 0);
}

TEST(Icon, DecodesColourMappedAndBitmapData) {
    // 3 colours, 2 x 2 pixels.
    const unsigned char rgb[] = {2, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 1, 2, 0};
    // The leading 2 is the highest index, the next nine bytes are red, green and blue, and the
    // last four are the pixels 0, 1, 2, 0. Pixels come out row by row as 0xRRGGBB.
    vIcon icon(rgb, 2, 2, 8);
    EXPECT_EQ(icon.Pixels(), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000}));

    const unsigned char bad[] = {0, 1, 2, 3, 0, 1};  // index 1 with one colour
    // One index outside the map makes the whole icon empty; the valid pixel before it is not kept.
    EXPECT_TRUE(vIcon(bad, 1, 2, 8).Pixels().empty());

    // 10 x 2 bitmap, least significant bit first, rows padded to two bytes.
    const unsigned char bits[] = {0x01, 0x02, 0x80, 0x00};
    // The height comes before the width in the constructor: 2 rows of 10 pixels.
    vIcon bitmap(bits, 2, 10, 1);
    const std::vector<uint32_t> px = bitmap.Pixels();
    ASSERT_EQ(px.size(), 20u);
    // A set bit is black and a clear one white. In row 0, 0x01 sets column 0, and 0x02 in the
    // second byte sets column 8 + 1 = 9. Row 1 starts at the third byte, where 0x80 sets column 7;
    // its padding bits yield no pixels, so there are 20 in all.
    EXPECT_EQ(px[0], 0x000000u);
    EXPECT_EQ(px[1], 0xFFFFFFu);
    EXPECT_EQ(px[9], 0x000000u);
    EXPECT_EQ(px[10 + 7], 0x000000u);
    EXPECT_EQ(px[10 + 8], 0xFFFFFFu);
}

// What KeyIn receives for a key: special keys as keysyms, Return as 0x0D, text keys as their Latin-1 code.
TEST(Keys, TranslatesKeysymsForKeyIn) {
    // The text decides where there is one: Ctrl-R comes as 0x12 and is delivered as 18, not as the
    // letter. F5 has no text and keeps its keysym. A modifier pressed alone is not delivered.
    struct Case {
        unsigned long keysym;
        const char* text;
        unsigned state;
        bool delivered;
        unsigned key;
    } cases[] = {
        {XK_Return, "\r", 0, true, 0x0D},      {XK_KP_Enter, "\r", 0, true, 0x0D},
        {XK_Tab, "\t", 0, true, 0x09},         {XK_Escape, "\x1b", 0, true, 0x1B},
        {XK_Home, "", 0, true, vk_Home},       {XK_End, "", 0, true, vk_End},
        {XK_Prior, "", 0, true, vk_Page_Up},   {XK_Next, "", 0, true, vk_Page_Down},
        {XK_r, "\x12", VKM_Ctrl, true, 18},    {XK_adiaeresis, "\xE4", 0, true, 0xE4},
        {XK_A, "A", VKM_Shift, true, 'A'},     {XK_F5, "", 0, true, XK_F5},
        {XK_Shift_L, "", 0, false, 0},         {XK_Control_L, "", VKM_Ctrl, false, 0},
    };
    for (const Case& c : cases) {
        unsigned key = 0, shift = 0;
        const int len = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(kit::TranslateKeysym(c.keysym, c.text, len, c.state, key, shift), c.delivered) << c.keysym;
        // For a key that is not delivered only the return value counts, so key and shift are left
        // unchecked.
        if (c.delivered) {
            EXPECT_EQ(key, c.key) << c.keysym;
            EXPECT_EQ(shift, c.state) << c.keysym;
        }
    }
}
