// Reading Intel HEX files into flash pages: files made by real tools, and the odd cases.
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "pagewright_fixture.h"

namespace {

using Bytes = std::map<unsigned, unsigned char>;

// Pages expected from bytes given in file order: a page appears when its first byte does.
PageList Expected(const std::vector<std::pair<unsigned, unsigned char>>& inOrder, unsigned pagesize) {
  PageList pages;
  for (const auto& [address, byte] : inOrder) {
    // Rounds down to the page start: with 64-byte pages 0x1235 belongs to page 0x1200, at offset
    // 0x35.
    const unsigned start = address - address % pagesize;
    // A linear search over a list, not a map, because the order in which pages were created is
    // part of what the tests compare.
    auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.first == start; });
    if (it == pages.end()) {
      // Bytes that no record sets stay 0xFF, the value of erased flash.
      pages.emplace_back(start, std::vector<unsigned char>(pagesize, 0xFF));
      it = pages.end() - 1;
    }
    // An address given twice keeps its later byte.
    it->second[address - start] = byte;
  }
  return pages;
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::vector<unsigned char> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<unsigned char> out(n);
  for (auto& b : out) b = static_cast<unsigned char>(gen());
  return out;
}

// Reads a file into a fresh CFlashmem and returns its pages. Read also checks the error state, so
// the tests built on it only compare pages and log text.
class HexReadingTest : public PagewrightTest {
 protected:
  PageList Read(const std::string& path, unsigned pagesize, int expectedError = 0) {
    CFlashmem image(pagesize, window);
    // readFromIHEX takes a writable char pointer, hence the copy of the const path.
    std::string name = path;
    image.readFromIHEX(name.data(), window);
    EXPECT_EQ(image.getError(), expectedError) << Log();
    // The error text must be empty exactly when no error is expected.
    EXPECT_EQ(image.getErrorText().empty(), expectedError == 0) << Log();
    EXPECT_EQ(image.getPagecount(), Pages(image).size());
    return Pages(image);
  }
  // The fixed name matters: BadLines expects in.hex in the logged message.
  PageList ReadText(const std::string& hex, unsigned pagesize, int expectedError = 0) {
    return Read(WriteFile("in.hex", hex), pagesize, expectedError);
  }
  // A failed ASSERT leaves only this helper; the calling test goes on and its later comparisons
  // fail too.
  void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
};

// Images written by GNU objcopy and srec_cat: data, start and extended address records,
// gaps between blocks and record lengths that do not divide the page size.
TEST_F(HexReadingTest, FilesFromObjcopyAndSrecCatBecomeTheirPages) {
  // Block A covers 0x1230 to 0x135B and block B 0x1F05 to 0x1F51. Neither starts on a page
  // boundary for the sizes tried, and the pages in between must not appear.
  const auto blockA = RandomBytes(300, 1);
  const auto blockB = RandomBytes(77, 2);
  // The temporary stream is closed at the end of the statement, so the tools started below find
  // the whole file.
  std::ofstream(scratch + "/a.bin", std::ios::binary).write(reinterpret_cast<const char*>(blockA.data()), blockA.size());
  std::ofstream(scratch + "/b.bin", std::ios::binary).write(reinterpret_cast<const char*>(blockB.data()), blockB.size());
  std::vector<std::pair<unsigned, unsigned char>> bytes;
  for (size_t i = 0; i < blockA.size(); ++i) bytes.emplace_back(0x1230 + i, blockA[i]);
  for (size_t i = 0; i < blockB.size(); ++i) bytes.emplace_back(0x1F05 + i, blockB[i]);

  const std::string s = scratch;
  // Records of 13 bytes drift against the page boundaries, so some of them have to be split
  // between two pages.
  Run("srec_cat " + s + "/a.bin -binary -offset 0x1230 " + s + "/b.bin -binary -offset 0x1F05 -o " + s +
      "/srec.hex -intel -Output_Block_Size=13 2>/dev/null");
  Run("objcopy -I binary -O ihex --change-addresses 0x1230 " + s + "/a.bin " + s + "/objA.hex");
  Run("objcopy -I binary -O ihex --change-addresses 0x1F05 " + s + "/b.bin " + s + "/objB.hex");
  // Joining the files puts the end record of the first before the data of the second, so the
  // reader has to carry on past it.
  Run("cat " + s + "/objA.hex " + s + "/objB.hex > " + s + "/objcopy.hex");

  for (unsigned pagesize : {64u, 128u, 32u}) {
    EXPECT_EQ(Read(s + "/srec.hex", pagesize), Expected(bytes, pagesize)) << "srec_cat, page size " << pagesize;
    EXPECT_EQ(Read(s + "/objcopy.hex", pagesize), Expected(bytes, pagesize)) << "objcopy, page size " << pagesize;
  }
}

// One readable file and the bytes it must yield. The name also becomes part of the test's name, so
// it has to be unique and made of letters and digits.
struct HexCase {
  const char* name;
  const char* hex;
  std::vector<std::pair<unsigned, unsigned char>> bytes;  // in file order
};
// Lets the test framework print a case by its name instead of its raw contents.
std::ostream& operator<<(std::ostream& os, const HexCase& c) { return os << c.name; }

class HexCases : public HexReadingTest, public testing::WithParamInterface<HexCase> {};

// A good file must also leave the log empty.
TEST_P(HexCases, GiveTheExpectedPages) {
  EXPECT_EQ(ReadText(GetParam().hex, 64), Expected(GetParam().bytes, 64));
  EXPECT_EQ(Log(), "");
}

// The last byte of a record brings the sum of its bytes to 0 modulo 256. In LowerCase
// 03+00+30+00+02+AB+5C is 0x13C, so the checksum is 0xC4. In the record across two pages, 0x3E and
// 0x3F end page 0 while 0x40 and 0x41 open page 0x40.
INSTANTIATE_TEST_SUITE_P(
    Records, HexCases,
    testing::Values(
        HexCase{"LowerCase", ":0300300002ab5cc4\n:00000001ff\n", {{0x30, 0x02}, {0x31, 0xAB}, {0x32, 0x5C}}},
        HexCase{"DataAfterEndRecordIsRead", ":00000001FF\n:0100400011AE\n", {{0x40, 0x11}}},
        HexCase{"SegmentAndLinearRecordsWithBaseZeroAreAccepted",
                ":020000020000FC\n:0100000022DD\n:020000040000FA\n:0100010033CB\n",
                {{0x00, 0x22}, {0x01, 0x33}}},
        HexCase{"EmptyDataRecordIsSkipped", ":00001000F0\n:0100100044AB\n", {{0x10, 0x44}}},
        HexCase{"BlankLinesLoseNothing", ":0100000055AA\n\r\n\n:010080006619\n\n",
                {{0x00, 0x55}, {0x80, 0x66}}},
        HexCase{"CrLfLineEnds", ":0100000055AA\r\n:00000001FF\r\n", {{0x00, 0x55}}},
        HexCase{"DescendingRecordsKeepCreationOrder", ":01008000017E\n:0100000002FD\n",
                {{0x80, 0x01}, {0x00, 0x02}}},
        HexCase{"RecordAcrossTwoPagesStartsItsPageAtTheRoundedAddress",
                ":04003E00A1A2A3A434\n", {{0x3E, 0xA1}, {0x3F, 0xA2}, {0x40, 0xA3}, {0x41, 0xA4}}},
        HexCase{"RecordEndingAtFFFFIsAccepted", ":02FFFE00B1B29E\n", {{0xFFFE, 0xB1}, {0xFFFF, 0xB2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad line with its message. hex is a std::string because one case is put together at run time.
struct BadCase {
  const char* name;
  std::string hex;
  const char* message;  // after "Fehler: "
};
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

class BadLines : public HexReadingTest, public testing::WithParamInterface<BadCase> {};

// A bad line ends the reading with a message and the error flag; what came before it stays.
TEST_P(BadLines, AreReportedAndKeepEarlierRecords) {
  const auto pages = ReadText(":0100000055AA\n" + GetParam().hex + ":010080006619\n", 64, 1);
  EXPECT_EQ(pages, Expected({{0x00, 0x55}}, 64));
  EXPECT_EQ(Log(), std::string("Fehler: ") + GetParam().message + " der Datei " + scratch + "/in.hex !\n\n");
}

// Each case breaks one rule. In WrongChecksum 01+10+77 is 0x88, so 0x78 would be right and 0x79 is
// not. The overlong line has a correct record followed by 520 blanks, 533 characters in all. The
// segment base 0x1000 stands for address 0x10000, the first beyond 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLines,
    testing::Values(
        BadCase{"NoColon", "010010007778\n", "Ungültiger Datensatz in Zeile 2"},
        BadCase{"BadCountField", ":0G0010007778\n", "Ungültiger Datensatz in Zeile 2"},
        BadCase{"BadDataDigit", ":010010007X78\n", "Ungültiger Datensatz in Zeile 2"},
        BadCase{"TruncatedRecord", ":0400100077\n", "Ungültiger Datensatz in Zeile 2"},
        BadCase{"LineLongerThan523", ":010010007778" + std::string(520, ' ') + "\n",
                "Ungültiger Datensatz in Zeile 2"},
        BadCase{"WrongChecksum", ":010010007779\n", "Falsche Prüfsumme in Zeile 2"},
        // Data above 64 KB would land on the lowest pages: the file cannot go through 16-bit page addresses.
        BadCase{"SegmentBaseNotZero", ":020000021000EC\n", "Erweiterte Adresse über 64 KB in Zeile 2"},
        BadCase{"LinearBaseNotZero", ":020000040001F9\n", "Erweiterte Adresse über 64 KB in Zeile 2"},
        // Its last bytes would go to 0x10000 and up, which no 16-bit page address reaches.
        BadCase{"DataRecordRunningPastFFFF", ":04FFFE00B1B2B3B435\n", "Datensatz reicht über 64 KB hinaus in Zeile 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that stores no data byte has nothing to upload: it is refused at once.
TEST_F(HexReadingTest, FileWithoutDataIsRefused) {
  // Nothing at all, blank lines, an end record alone, and a zero base address with an end record:
  // none of these carries a data byte.
  for (const char* hex : {"", "\n\n", ":00000001FF\n", ":020000040000FA\n:00000001FF\n"}) {
    // The log builds up within a test, so it is emptied before each file.
    ClearLog();
    EXPECT_TRUE(ReadText(hex, 64, 1).empty()) << hex;
    EXPECT_EQ(Log(), "Die Datei enthält keine Daten !\n\n") << hex;
  }
}

// This message names the path and has no "Fehler: " prefix or line number, unlike those for bad
// lines.
TEST_F(HexReadingTest, MissingFileIsReported) {
  const std::string path = scratch + "/fehlt.hex";
  EXPECT_TRUE(Read(path, 64, 1).empty());
  EXPECT_EQ(Log(), "Die Datei " + path + " kann nicht geöffnet werden !\n\n");
}

// Uses one image for both files, which Read cannot do. The second file replaces 0x22 at address 1
// by 0x33, leaves 0x11 at address 0 and adds page 0x40.
TEST_F(HexReadingTest, SecondFileIntoTheSameListMergesAndTheLaterByteWins) {
  CFlashmem image(64, window);
  std::string first = WriteFile("1.hex", ":020000001122CB\n");
  std::string second = WriteFile("2.hex", ":0100010033CB\n:01004000447B\n");
  image.readFromIHEX(first.data(), window);
  image.readFromIHEX(second.data(), window);
  EXPECT_EQ(Pages(image), Expected({{0x00, 0x11}, {0x01, 0x33}, {0x40, 0x44}}, 64));
}

// An empty list prints nothing. Address 0x25 lies in the 16-byte page at 0x20, at offset 5; the
// heading gives that page as decimal 32, the row label as hex 0020.
TEST_F(HexReadingTest, DisplayListsEachPageAddressInDecimalWithItsBytes) {
  CFlashmem image(16, window);
  image.display(window);
  EXPECT_EQ(Log(), "");
  image.insertData(0x25, 0xAB);
  image.display(window);
  EXPECT_EQ(Log(), "Adresse der Seite: 32\n\n0020: FF FF FF FF FF AB FF FF FF FF FF FF FF FF FF FF\n\n");
}

// Conversion stops at the first character that is no hex digit: "1G" yields 1 with one character
// left, ":1" yields 0 with both left.
TEST(Sscanhex, ReturnsTheCharactersNotTaken) {
  struct Case { const char* text; int digits; unsigned value; int rest; };
  for (const Case& c : {Case{"1A2b", 4, 0x1A2B, 0}, Case{"ff", 2, 0xFF, 0}, Case{"1G", 2, 0x1, 1},
                        Case{":1", 2, 0, 2}, Case{"00", 2, 0, 0}}) {
    // Starts at a value no case expects, so a result of 0 proves that the function wrote it.
    unsigned value = 99;
    std::string text = c.text;
    EXPECT_EQ(sscanhex(reinterpret_cast<unsigned char*>(text.data()), &value, c.digits), c.rest) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
