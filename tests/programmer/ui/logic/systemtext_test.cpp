// Texts between the program's Latin-1 and the locale's character set: names and script texts shown in the
// window, typed names for the file system, messages for the terminal; invalid and unconvertible input, and
// the C locale. Every byte is written as an escape, so the test reads the same whatever the compiler's
// character sets.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "systemtext.h"

namespace {

const std::string kAscii = "ANSI_X3.4-1968";

TEST(SystemText, ConvertsBothWaysAndReplacesWhatCannotBeConverted) {
    enum Way { Shown, System };
    struct Case {
        const char* charset;
        Way way;
        std::string in;
        std::string out;
    } cases[] = {
        // UTF-8 names and script texts shown in Latin-1
        {"UTF-8", Shown, "Pr\xC3\xBC" "fung.hex", "Pr\xFC" "fung.hex"},
        {"UTF-8", Shown, "N\xC3\xA4" "chsten Chip einsetzen?", "N\xE4" "chsten Chip einsetzen?"},
        {"UTF-8", Shown, "/tmp/a b/x.hex", "/tmp/a b/x.hex"},
        // a name in Latin-1 bytes on a UTF-8 system: each byte that is no character becomes a replacement
        {"UTF-8", Shown, "Gr\xF6\xDF" "e.hex", "Gr??e.hex"},
        // characters that Latin-1 lacks, and a character cut off at the end
        {"UTF-8", Shown, "\xE6\x97\xA5" ".hex \xE2\x82\xAC", "?.hex ?"},
        {"UTF-8", Shown, "ab\xC3", "ab?"},
        {"UTF-8", Shown, std::string("a\0b", 3), std::string("a\0b", 3)},
        // typed names and messages to a UTF-8 system
        {"UTF-8", System, "Gr\xF6\xDF" "e.hex", "Gr\xC3\xB6\xC3\x9F" "e.hex"},
        {"UTF-8", System, "pr\xFC" "fen \xC4\xD6\xDC\xE4\xF6\xFC\xDF",
         "pr\xC3\xBC" "fen \xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
        // the C locale: ASCII passes, the rest is replaced, nothing is cut
        {kAscii.c_str(), System, "pr\xFC" "fen (.e2s)", "pr?fen (.e2s)"},
        {kAscii.c_str(), Shown, "Pr\xC3\xBC" "fung.hex", "Pr??fung.hex"},
        {kAscii.c_str(), Shown, "bild.bin", "bild.bin"},
        // a Latin-1 system needs no conversion; Latin-9 shares most but not all of it
        {"ISO-8859-1", Shown, "Gr\xF6\xDF" "e", "Gr\xF6\xDF" "e"},
        {"ISO-8859-15", Shown, "\xE4 \xA4", "\xE4 ?"},
        {"ISO-8859-15", System, "\xE4 \xA4", "\xE4 ?"},
        // a set nobody knows keeps the ASCII part
        {"NO-SUCH-CHARSET", Shown, "a\xFC" "b", "a?b"},
        {"NO-SUCH-CHARSET", System, "a\xFC" "b", "a?b"},
    };
    for (const Case& c : cases) {
        const std::string got = c.way == Shown ? ShownText(c.in, c.charset) : SystemText(c.in, c.charset);
        EXPECT_EQ(got, c.out) << c.charset << (c.way == Shown ? " shown: " : " system: ") << c.in;
    }
}

TEST(SystemText, ATargetWithTheReplacementCharacterGetsItAndLongTextsComeWhole) {
    EXPECT_EQ(ConvertText("a\xFF" "b", "UTF-8", "UTF-8"), "a\xEF\xBF\xBD" "b");
    std::string latin1, utf8;
    for (int i = 0; i < 3000; ++i) {
        latin1 += "\xFC" "x";
        utf8 += "\xC3\xBC" "x";
    }
    EXPECT_EQ(SystemText(latin1, "UTF-8"), utf8);
    EXPECT_EQ(ShownText(utf8, "UTF-8"), latin1);
}

// The character set comes from the locale the environment names, as setlocale would choose it, while the
// process's own locale stays as it is.
TEST(SystemText, TheCharsetFollowsTheLocale) {
    EXPECT_EQ(LocaleCharset("C"), kAscii);
    EXPECT_EQ(LocaleCharset("POSIX"), kAscii);
    EXPECT_EQ(LocaleCharset("no_SUCH.LOCALE"), kAscii);
    EXPECT_EQ(LocaleCharset("C.UTF-8"), "UTF-8") << "this machine has no C.UTF-8 locale";
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";
    const std::string own = std::setlocale(LC_CTYPE, nullptr);
    for (const char* env : {"C.UTF-8", "C", "POSIX"}) {
        ASSERT_EQ(setenv("LC_ALL", env, 1), 0);
        EXPECT_EQ(LocaleCharset(""), env == std::string("C.UTF-8") ? "UTF-8" : kAscii) << env;
    }
    if (saved) setenv("LC_ALL", before.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), own);
}

}  // namespace
