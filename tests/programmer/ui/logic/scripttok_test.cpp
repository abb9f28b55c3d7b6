// Script lines into tokens, numbers in their two forms, whole lines from the file.
#include <gtest/gtest.h>

#include <sstream>

#include "scriptnum.h"
#include "scriptrun.h"
#include "scripttok.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(ScriptTokenize, Table) {
    // A quote counts only at the start of a token: there its closing partner ends the token, so
    // "ab"cd gives two, while in ab"cd" the quotes stay as plain characters. A backslash and n
    // inside quotes become a line break followed by a blank.
    const struct {
        const char* line;
        Tokens want;
    } cases[] = {
        {"LOAD-ALL  a.hex\t0x10\n", {"LOAD-ALL", "a.hex", "0x10"}},
        {"PAUSE \"two words\"\n", {"PAUSE", "two words"}},
        {"PAUSE \"a\\nb\"\n", {"PAUSE", "a\n b"}},
        // An unclosed quote runs to the end of the line and keeps its line end.
        {"PAUSE \"open end\n", {"PAUSE", "open end\n"}},
        {"X \"ab\"cd\n", {"X", "ab", "cd"}},
        {"X ab\"cd\"\n", {"X", "ab\"cd\""}},
        {"READ-ALL\r\n", {"READ-ALL"}},
        {"   \t\r\n", {}},
        {"  # not a comment\n", {"#", "not", "a", "comment"}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptTokenize(c.line), c.want) << c.line;
}

// Tokens past the limit of 32 are dropped without an error: t0 to t31 stay, t32 to t39 are lost.
TEST(ScriptTokenize, FortyTokensKeepThirtyTwo) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += "t" + std::to_string(i) + " ";
    const Tokens t = ScriptTokenize(line);
    ASSERT_EQ(t.size(), 32u);
    EXPECT_EQ(t.back(), "t31");
}

TEST(ScriptNumber, AutomaticBase) {
    // The prefix picks the base, so 037 is 3 * 8 + 7 = 31 and 089 fails because 8 is no octal
    // digit. Signs, leading blanks and trailing characters are refused, as is any value above
    // 0xFFFFFFFF.
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0x1F", true, 31},      {"0X1f", true, 31},        {"037", true, 31},        {"31", true, 31},
        {"0", true, 0},          {"0xFFFFFFFF", true, 0xFFFFFFFFu},
        {"4294967295", true, 0xFFFFFFFFu},
        {"-1", false, 0},        {"0x", false, 0},           {"abc", false, 0},        {"", false, 0},
        {"0xG0", false, 0},      {"12abc", false, 0},        {"089", false, 0},        {"0x100000000", false, 0},
        {"12345678901", false, 0},  // eleven digits: beyond 32 bits
        {"+5", false, 0},        {" 5", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t v = 12345;
        EXPECT_EQ(ParseScriptNumber(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; what v holds after a refusal is left open.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ScriptNumber, DecimalOnly) {
    uint32_t v = 0;
    // A leading zero does not mean octal here, so "010" is ten and not eight.
    EXPECT_TRUE(ParseScriptDecimal("010", v));
    EXPECT_EQ(v, 10u);
    EXPECT_FALSE(ParseScriptDecimal("0x10", v));
    EXPECT_FALSE(ParseScriptDecimal("", v));
    EXPECT_FALSE(ParseScriptDecimal("12345678901", v));
}

TEST(ScriptLines, WholeLinesOfAnyLengthWithTheirEnds) {
    const std::string longLine = "PAUSE \"" + std::string(2000, 'x') + "\" READ-ALL";
    std::istringstream in(longLine + "\nlast");
    std::string line;
    ASSERT_TRUE(ReadScriptLine(in, line));
    EXPECT_EQ(line, longLine + "\n");
    ASSERT_TRUE(ReadScriptLine(in, line));
    // The last line comes back although no line end follows it; only the next call reports the
    // end.
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ReadScriptLine(in, line));
}

}  // namespace
