// The USB link to the bootloader board, against the simulated bus.
#include <memory>

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "cbootloader.h"
#include "pagewright_fixture.h"

namespace {

// The ids in these two texts are the ones in the window's fields by default. The log is compared
// with them byte for byte, so spelling and blank lines count.
const std::string kNotFound =
    "Verbindungsfehler !\n\nDie Firmware AVRUSBBoot mit vid=0x16C0 und pid=0x05DC wurde nicht gefunden."
    "\n\nEventuell ist das USB-Board nicht angeschlossen."
    "\n\nBetätigen Sie die Resettaste, um den Bootloader zu aktivieren.\n\n";
const std::string kFound =
    "Die Firmware AVRUSBBoot mit vid=0x16C0 und pid=0x05DC wurde erkannt.\n\n"
    "Bitte wählen Sie zu übertagende Datei aus !\n\n";

// Creating a CBootloader runs the whole search, so the log and the connection state can be checked
// as soon as Search returns. The ids come from the window's text fields, which is why TypeIds must
// run before Search.
class UsbLinkTest : public PagewrightTest {
 protected:
  std::unique_ptr<CBootloader> Search() { return std::make_unique<CBootloader>(window); }
  void TypeIds(const char* vid, const char* pid) {
    static_cast<wxTextCtrl*>(wxWindow::FindWindowByName("vendorId", window))->ChangeValue(vid);
    static_cast<wxTextCtrl*>(wxWindow::FindWindowByName("productId", window))->ChangeValue(pid);
  }
};

// Type 2 reads base 16, type 1 base 2, and type 3 gives 0. A character outside the base still
// counts by its distance from '0': the 'x' in "0x16D0" is 120 - 48 = 72 in the fifth place from
// the right, hence 72 * 0x10000. Likewise "12" in base 2 is 1 * 2 + 2 = 4.
TEST(ConvertToDec, ReadsEveryCharacterAsADigit) {
  struct Case { const char* text; int type; int value; };
  for (const Case& c : {Case{"16D0", 2, 0x16D0}, Case{"16d0", 2, 0x16D0}, Case{"0x16D0", 2, 0x16D0 + 72 * 0x10000},
                        Case{"", 2, 0}, Case{"ff", 3, 0}, Case{"101", 1, 5}, Case{"12", 1, 4}}) {
    // The copy gives the call writable characters; c.text points to a literal.
    std::string text = c.text;
    EXPECT_EQ(ConvertToDec(text.data(), c.type), c.value) << c.text << " type " << c.type;
  }
}

TEST_F(UsbLinkTest, FindsTheBoardAndAsksForItsStringsAsSpecified) {
  Bus(BootBoard());
  auto link = Search();
  EXPECT_EQ(link->getError(), 0);
  EXPECT_TRUE(link->isConnected());
  EXPECT_EQ(Log(), kFound);
  EXPECT_EQ(window->GetFirmwareLabel(), "AVRUSBBoot");
  const auto c = Controls();
  ASSERT_EQ(c.size(), 2u);
  // Standard device-to-host requests (0x80) for a descriptor (6). The high byte of value is the
  // string type 3 and the low byte the string's index, so the two requests ask for 0x0301 and
  // 0x0302, in US English (0x0409).
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(c[i].requestType, 0x80);
    EXPECT_EQ(c[i].request, 6);
    EXPECT_EQ(c[i].value, 0x0301 + i);
    EXPECT_EQ(c[i].index, 0x0409);
    EXPECT_EQ(c[i].length, 256);
    EXPECT_EQ(c[i].timeout, 1000);
  }
  // The link owns the open handle; destroying it must close the device.
  link.reset();
  EXPECT_EQ(fakeusb::OpenHandles(), 0);
}

// One bus and what a search over it leaves behind. The log is compared whole, so a case also fixes
// the order of warnings and final verdict. openAfterSearch is 1 where a board was found, because
// the link keeps its handle, and 0 where the devices tried must have been closed again.
struct SearchCase {
  const char* name;
  std::string bus;
  std::string log;
  bool connected;
  int openAfterSearch;
};
// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }

class SearchCases : public UsbLinkTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchCases, LogAndState) {
  Bus(GetParam().bus);
  auto link = Search();
  EXPECT_EQ(Log(), GetParam().log);
  EXPECT_EQ(link->isConnected(), GetParam().connected);
  EXPECT_EQ(link->getError(), GetParam().connected ? 0 : 1);
  EXPECT_EQ(fakeusb::OpenHandles(), GetParam().openAfterSearch);
}

// Same ids and manufacturer as the bootloader, so the product string alone tells the two apart.
const std::string kUsbAsp = "device 16c0:05dc bootloader\nmanufacturer Bootloader\nproduct USBasp\n";

// A device that fails a step adds a warning, but does not end the search: kNotFound follows when
// nothing else fits, and kFound when a later device does, even on another bus. The manufacturer is
// compared with case. A USBasp is announced at once, but its refusal appears only if no bootloader
// turns up after it.
INSTANTIATE_TEST_SUITE_P(
    Search, SearchCases,
    testing::Values(
        SearchCase{"EmptyBus", "", kNotFound, false, 0},
        SearchCase{"OtherIds", "device 16c0:05dd bootloader\nmanufacturer Bootloader\nproduct AVRUSBBoot\n",
                   kNotFound, false, 0},
        SearchCase{"OpenFails", BootBoard(64, "fault open\n"),
                   "Warnung: Das USB-Gerät kann nicht geöffnet werden: could not open device: Permission denied\n\n" +
                       kNotFound,
                   false, 0},
        SearchCase{"ManufacturerUnreadable", BootBoard(64, "fault string-error -110\n"),
                   "Warnung: Die Geräteherstellerkennung wurde nicht gefunden. "
                   "error sending control message: Connection timed out\n\n" + kNotFound,
                   false, 0},
        SearchCase{"ManufacturerDiffersInCase",
                   "device 16c0:05dc bootloader\nmanufacturer bootloader\nproduct AVRUSBBoot\n", kNotFound, false,
                   0},
        SearchCase{"ProductUnreadable", "device 16c0:05dc bootloader\nmanufacturer Bootloader\niproduct 7\n",
                   "Warning: Die Produktkennung wurde nicht gefunden: "
                   "error sending control message: Broken pipe\n\n" + kNotFound,
                   false, 0},
        SearchCase{"UsbAspIsRecognisedButRefused", kUsbAsp,
                   "Die Firmware USBasp mit vid=0x16C0 und pid=0x05DC wurde erkannt.\n\n"
                   "Diese Firmware kann hier jedoch nicht verwendet werden !\n\n",
                   false, 0},
        SearchCase{"UsbAspThenBootloader", kUsbAsp + BootBoard(),
                   "Die Firmware USBasp mit vid=0x16C0 und pid=0x05DC wurde erkannt.\n\n" + kFound, true, 1},
        SearchCase{"FirstBoardBrokenSecondFound", BootBoard(64, "fault open\n") + "bus 002\n" + BootBoard(),
                   "Warnung: Das USB-Gerät kann nicht geöffnet werden: could not open device: Permission denied\n\n" +
                       kFound,
                   true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbLinkTest, IdsAreShownAsTypedAndReadWithoutPrefix) {
  Bus(BootBoard());
  TypeIds("16c0", "5dc");
  auto link = Search();
  EXPECT_TRUE(link->isConnected());
  // These 63 bytes reach past both ids: the lower-case digits and the missing leading zero of
  // "5dc" are shown as typed, though the number searched for is still 0x05DC.
  EXPECT_EQ(Log().substr(0, 63), "Die Firmware AVRUSBBoot mit vid=0x16c0 und pid=0x5dc wurde erka");
  ClearLog();
  // The prefix makes the vendor id 0x16C0 + 72 * 0x10000, which no device on the bus has. The
  // message puts its own "0x" before the typed text, hence "0x0x16C0".
  TypeIds("0x16C0", "05DC");
  // The new search runs before the assignment destroys the old link, so the first handle is still
  // open during it.
  link = Search();
  EXPECT_FALSE(link->isConnected());
  EXPECT_NE(Log().find("mit vid=0x0x16C0 und pid=0x05DC wurde nicht gefunden."), std::string::npos);
}

TEST_F(UsbLinkTest, LabelLeftAtUsbAspSuppressesTheNotFoundText) {
  Bus(kUsbAsp);
  // This link is destroyed at the end of the statement, so what carries over to the next search is
  // the window's state, not the link's.
  Search();
  Bus("");
  ClearLog();
  auto link = Search();
  EXPECT_EQ(Log(), "Diese Firmware kann hier jedoch nicht verwendet werden !\n\n");
  EXPECT_EQ(link->getError(), 1);
}

TEST_F(UsbLinkTest, StringDescriptorToText) {
  // The result is the number of characters stored, one byte each in Latin-1: "Grüße" gives 5, and
  // the euro sign, which Latin-1 lacks, becomes '?'. A length of 4 leaves room for three
  // characters and the terminating zero. A descriptor of the wrong type gives 0 and empty text,
  // while a failed transfer returns its error code and leaves the buffer alone. The literal is
  // split before "e" because \xdf would otherwise take it as another hex digit.
  struct Case { std::string extra; int length; int result; std::string text; };
  for (const Case& c : {Case{"string 3 Grüße\n", 256, 5, "Gr\xfc\xdf" "e"}, Case{"string 3 a€b\n", 256, 3, "a?b"},
                        Case{"string 3 abcdef\n", 4, 3, "abc"}, Case{"string 3 abc\nfault string-type 2\n", 256, 0, ""},
                        Case{"fault string-error -32\n", 256, -32, "unchanged"}}) {
    Bus(BootBoard(64, c.extra));
    // libusb fills its bus and device lists in these two calls; before them usb_get_busses has
    // nothing of the new scenario to offer.
    usb_find_busses();
    usb_find_devices();
    usb_dev_handle* h = usb_open(usb_get_busses()->devices);
    std::string buf = "unchanged";
    buf.resize(256);
    const int n = usbGetStringAscii(h, 3, 0x0409, buf.data(), c.length);
    EXPECT_EQ(n, c.result) << c.extra;
    EXPECT_EQ(buf.c_str(), c.text) << c.extra;
    usb_close(h);
  }
}

struct PageSizeCase { const char* name; std::string extra; unsigned char result; std::string log; };
std::ostream& operator<<(std::ostream& os, const PageSizeCase& c) { return os << c.name; }

class PageSizeCases : public UsbLinkTest, public testing::WithParamInterface<PageSizeCase> {};

TEST_P(PageSizeCases, AnswerOrMessage) {
  // The extra lines follow "pagesize 128", so a second pagesize line among them takes effect in
  // its place.
  Bus(BootBoard(128, GetParam().extra));
  auto link = Search();
  ClearLog();
  // Drops the string requests of the search, so that the page-size request is the one transfer
  // left to count.
  fakeusb::ClearTransfers();
  EXPECT_EQ(link->getPagesize(window), GetParam().result);
  EXPECT_EQ(Log(), GetParam().log);
  const auto c = Controls();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(std::make_tuple(c[0].requestType, c[0].request, c[0].value, c[0].index, c[0].length, c[0].timeout),
            std::make_tuple(0xC0, 3, 0, 0, 8, 5000));
}

// The result is a single byte, so a page size of 256 comes back as 0 without any message, the same
// value that a short or failed answer gives with one.
INSTANTIATE_TEST_SUITE_P(
    PageSize, PageSizeCases,
    testing::Values(PageSizeCase{"TwoBytes", "", 128, ""},
                    PageSizeCase{"OneByte", "fault request 3 short 1\n", 0,
                                 "Fehler: Falsche Seitengröße in getPageSize: 1\n\n"},
                    PageSizeCase{"TimedOut", "fault request 3 error -110\n", 0,
                                 "Fehler: Falsche Seitengröße in getPageSize: -110\n\n"},
                    PageSizeCase{"Page256", "pagesize 256\n", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbLinkTest, WritePageSendsThePageAndChecksTheCount) {
  Bus(BootBoard(64));
  auto link = Search();
  // The page is aligned down to a multiple of its size: 0x1234 with 64 bytes starts at 0x1200,
  // which is the address the write request must carry.
  CPage page(0x1234, 64);
  for (unsigned i = 0; i < 64; ++i) page.insert(0x1200 + i, static_cast<unsigned char>(i));
  fakeusb::ClearTransfers();
  link->writePage(&page, window);
  EXPECT_EQ(link->getError(), 0);
  auto c = Controls();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(std::make_tuple(c[0].requestType, c[0].request, c[0].value, c[0].index, c[0].length, c[0].timeout),
            std::make_tuple(0x40, 2, 0x1200, 0, 64, 5000));
  EXPECT_EQ(c[0].data, std::vector<uint8_t>(page.getData(), page.getData() + 64));
  const auto board = fakeusb::GetDevice(1);
  EXPECT_EQ(std::vector<uint8_t>(board->flash.begin() + 0x1200, board->flash.begin() + 0x1240), c[0].data);

  // The request is answered, but with 10 instead of 64 bytes. That counts as a write error and yet
  // keeps the connection, so getError and isConnected must be read separately.
  Bus(BootBoard(64, "fault request 2 result 10\n"));
  link = Search();
  ClearLog();
  link->writePage(&page, window);
  EXPECT_EQ(Log(), "Fehler: Speicherfehler auf der Seite: 10\n\n");
  EXPECT_EQ(link->getError(), 1);
  EXPECT_TRUE(link->isConnected());
}

TEST_F(UsbLinkTest, PageAbove16BitsIsRefusedBeforeAnyTransfer) {
  Bus(BootBoard(64));
  auto link = Search();
  // The value field of a control transfer has 16 bits: 0x10000 would be sent as 0 and overwrite
  // the board's first page.
  CPage page(0x10000, 64);
  fakeusb::ClearTransfers();
  ClearLog();
  link->writePage(&page, window);
  EXPECT_TRUE(Controls().empty());
  EXPECT_EQ(Log(), "Fehler: Die Seite mit der Adresse 65536 liegt über 65535 und wird nicht geschrieben !\n\n");
  EXPECT_EQ(link->getError(), 1);
}

TEST_F(UsbLinkTest, StartApplicationReportsAnyNonZeroResult) {
  struct Case { std::string extra; std::string log; };
  // Zero, a positive count and a negative error code: the first leaves the log empty, the other
  // two give the same line.
  for (const Case& c : {Case{"", ""}, Case{"fault request 1 result 8\n", "\nDas Programm wurde gestartet.\n"},
                        Case{"fault request 1 error -110\n", "\nDas Programm wurde gestartet.\n"}}) {
    Bus(BootBoard(64, c.extra));
    auto link = Search();
    ClearLog();
    fakeusb::ClearTransfers();
    link->startApplication(window);
    EXPECT_EQ(Log(), c.log) << c.extra;
    const auto t = Controls();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(std::make_tuple(t[0].requestType, t[0].request, t[0].value, t[0].length, t[0].timeout),
              std::make_tuple(0xC0, 1, 0, 8, 5000));
    if (c.extra.empty()) {
      EXPECT_TRUE(fakeusb::GetDevice(1)->applicationStarted);
    }
  }
}

// Without a board, nothing may reach libusb with a null handle.
TEST_F(UsbLinkTest, OperationsWithoutABoardOnlyReportTheConnectionError) {
  // SetUp left the bus empty, so this link has no device. The three calls below must add one error
  // line each.
  auto link = Search();
  ClearLog();
  fakeusb::ClearTransfers();
  CPage page(0, 64);
  EXPECT_EQ(link->getPagesize(window), 0);
  link->writePage(&page, window);
  link->startApplication(window);
  EXPECT_EQ(Log(), "Verbindungsfehler !\n\nVerbindungsfehler !\n\nVerbindungsfehler !\n\n");
  EXPECT_TRUE(fakeusb::Transfers().empty());
}

}  // namespace
