// Finding the Olimexino board and measuring, through the library bound at run time.
#include <tuple>

#include "olimexino_usb.h"
#include "voltreader_fixture.h"

namespace {

using Packet = std::tuple<int, int, int, int, int, int>;
// As one tuple, a whole request is compared in a single EXPECT_EQ, and a failure prints all six
// fields in this order.
Packet SetupOf(const fakeusb::Transfer& t) {
  return {t.requestType, t.request, t.value, t.index, t.length, t.timeout};
}

class MeasurementTest : public FakeBusTest {
 protected:
  void TearDown() override {
    // The board is closed while the library setting still names the fake bus; the base TearDown
    // removes that setting.
    DisconnectBoard();
    FakeBusTest::TearDown();
  }
  // One measurement as the window makes it; returns the value and what went to stdout.
  std::pair<unsigned, std::string> Measure() {
    // An ASSERT cannot stand here, since it returns without a value; after a failed connect the
    // measurement therefore still runs.
    EXPECT_NE(ConnectBoard(), nullptr);
    // Connecting makes calls of its own. They are dropped here, so the tests find only the
    // requests of the measurement in the log.
    fakeusb::ClearTransfers();
    testing::internal::CaptureStdout();
    const unsigned raw = MeasureAdc();
    return {raw, testing::internal::GetCapturedStdout()};
  }
};

TEST_F(MeasurementTest, TwoVendorRequestsGiveTheLittleEndianWord) {
  Bus(Olimexino("1023 512"));
  EXPECT_EQ(Measure(), std::make_pair(1023u, std::string()));
  const auto c = Calls("control");
  ASSERT_EQ(c.size(), 2u);
  // 0xC0 marks a vendor request to the device that reads data back. 0x23 is the request 35 and
  // 0x0F the request 15 that the fault lines name in decimal.
  EXPECT_EQ(SetupOf(c[0]), Packet(0xC0, 0x23, 0x0007, 0, 8, 5000));
  EXPECT_EQ(SetupOf(c[1]), Packet(0xC0, 0x0F, 0x0001, 0, 8, 5000));
  // Low byte first: 0xFF + 0x03 * 256 = 255 + 768 = 1023.
  EXPECT_EQ(c[1].data, (std::vector<uint8_t>{0xFF, 0x03}));
  // The bus is not loaded again, so this second measurement takes the next number of the adc line,
  // and the setup count below reaches 2.
  EXPECT_EQ(Measure().first, 512u);
  EXPECT_EQ(fakeusb::GetDevice(1)->adcSetups, 2);
  EXPECT_EQ(fakeusb::GetDevice(1)->adcSetupValue, 0x0007u);
}

TEST_F(MeasurementTest, FailedOrShortReadPrintsTheStatusAndGivesZero) {
  struct Case { std::string fault; std::string out; int status; };
  // The value needs two bytes, so a transfer of 1 or 0 bytes fails just like a negative status,
  // and the status is reported as it came.
  for (const Case& c : {Case{"fault request 15 error -110\n", "> tbStatus: -110\n> Connection error!\n", -110},
                        Case{"fault request 15 short 1\n", "> tbStatus: 1\n> Connection error!\n", 1},
                        Case{"fault request 15 short 0\n", "> tbStatus: 0\n> Connection error!\n", 0}}) {
    Bus(Olimexino("700", c.fault));
    EXPECT_EQ(Measure(), std::make_pair(0u, c.out)) << c.fault;
    EXPECT_TRUE(LastMeasureFailed()) << c.fault;  // the window tells this 0 from a measured one
    EXPECT_EQ(LastTransferStatus(), c.status) << c.fault;
  }
  // A measured 0 returns the same number as a failure. Only the flag tells them apart, and a good
  // read must clear it after the failures above.
  Bus(Olimexino("0"));
  EXPECT_EQ(Measure().first, 0u);
  EXPECT_FALSE(LastMeasureFailed());
}

TEST_F(MeasurementTest, FailedSetupRequestIsIgnored) {
  // Request 35 is the setup (0x23) that precedes the read. Its error neither stops the read nor
  // prints anything.
  Bus(Olimexino("700", "fault request 35 error -32\n"));
  EXPECT_EQ(Measure(), std::make_pair(700u, std::string()));
}

TEST_F(MeasurementTest, ConnectClosesThePreviousHandleEveryTime) {
  Bus(Olimexino("1"));
  for (int i = 0; i < 3; ++i) EXPECT_NE(ConnectBoard(), nullptr);
  EXPECT_EQ(fakeusb::OpenHandles(), 1);
  // Three connects close twice: the second and third each give up the handle before them, and the
  // last one stays open until DisconnectBoard.
  EXPECT_EQ(Calls("close").size(), 2u);
  DisconnectBoard();
  EXPECT_EQ(fakeusb::OpenHandles(), 0);
}

struct SearchCase {
  // It becomes the last part of the test's name, so it may hold only letters, digits and
  // underscores and must differ from case to case.
  const char* name;
  std::string bus;
  int connectedDevice;  // 0: none
};
std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }

class SearchCases : public MeasurementTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchCases, FirstDeviceThatOpensAndAnswersWins) {
  Bus(GetParam().bus);
  usb_dev_handle* h = ConnectBoard();
  if (!GetParam().connectedDevice) {
    EXPECT_EQ(h, nullptr);
    // A search that finds nothing must not leave a handle open either.
    EXPECT_EQ(fakeusb::OpenHandles(), 0);
    return;
  }
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(fakeusb::OpenHandles(), 1);
  // A device tried before may have been opened too, so the last open names the winner; the count
  // of one above shows that the rejected one was closed again.
  EXPECT_EQ(Calls("open").back().device, GetParam().connectedDevice);
}

// Same manufacturer as the board but another product ID (0754, not 0753), so a search by
// manufacturer alone would wrongly take it.
const std::string kOther = "device 16d0:0754 adc\nmanufacturer Olimex\n";

INSTANTIATE_TEST_SUITE_P(
    Search, SearchCases,
    testing::Values(SearchCase{"Empty", "", 0}, SearchCase{"OtherIdsOnly", kOther, 0},
                    SearchCase{"WithoutManufacturerString", "device 16d0:0753 adc\n", 1},
                    SearchCase{"AfterOtherDevice", kOther + Olimexino("1"), 2},
                    SearchCase{"FirstWillNotOpen", Olimexino("1", "fault open\n") + Olimexino("2"), 2},
                    SearchCase{"FirstDoesNotAnswer",
                               Olimexino("1", "fault string-simple\nfault string-error -110\n") + Olimexino("2"), 2},
                    SearchCase{"TwoGoodBoards", Olimexino("1") + "bus 002\n" + Olimexino("2"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementTest, OpenDeviceByIdErrorCodes) {
  usb_dev_handle* h = nullptr;
  Bus(Olimexino("1", "fault open\n"));
  ConnectBoard();  // binds the library
  // 1 means that a device matched but would not open, 3 that none matched; neither touches the
  // handle.
  EXPECT_EQ(OpenDeviceById(&h, 0x16D0, 0x0753), 1);
  EXPECT_EQ(OpenDeviceById(&h, 0x1234, 0x0753), 3);
  EXPECT_EQ(h, nullptr);
  Bus(kOther);
  EXPECT_EQ(OpenDeviceById(&h, 0, 0), 0);  // an ID of 0 matches any device
  ASSERT_NE(h, nullptr);
  // This handle was opened by the test and not by ConnectBoard, so the test closes it itself.
  usb_close(h);
}

TEST_F(MeasurementTest, StringFallsBackToTheDescriptorRequest) {
  Bus(Olimexino("1", "fault string-simple\nstring 5 Grüße\n"));
  usb_dev_handle* h = ConnectBoard();
  ASSERT_NE(h, nullptr);
  fakeusb::ClearTransfers();
  char text[256];
  EXPECT_EQ(QueryStringAscii(h, 5, text, sizeof text), 5);
  // The text comes back in Latin-1, one byte per character: 0xFC and 0xDF. The literal is split
  // because the e would otherwise be read as a further hex digit of \xdf.
  EXPECT_EQ(std::string(text), "Gr\xfc\xdf" "e");
  const auto c = Calls("control");
  ASSERT_EQ(c.size(), 1u);
  // The standard USB request for a descriptor: 0x0305 is type 3 (string) with index 5, and 0x0409
  // is the language, US English.
  EXPECT_EQ(SetupOf(c[0]), Packet(0x80, 6, 0x0305, 0x0409, 256, 5000));
  // Of the four bytes one is kept for the closing NUL, so three characters fit.
  EXPECT_EQ(QueryStringAscii(h, 5, text, 4), 3);

  Bus(Olimexino("1", "fault string-simple\nfault string-type 2\n"));
  h = ConnectBoard();
  ASSERT_NE(h, nullptr);  // a reply of the wrong type is an empty text, not a failure
  EXPECT_EQ(QueryStringAscii(h, 1, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), "");
}

TEST_F(MeasurementTest, MissingLibraryFindsNoBoard) {
  Bus(Olimexino("1"));
  ASSERT_NE(ConnectBoard(), nullptr);
  // The setting changes while a board is connected: the next attempt must close that board and not
  // go on with the library already bound.
  setenv("VOLTREADER_USB_LIBRARY", "/nonexistent/libusb-0.1.so.4", 1);
  fakeusb::ClearTransfers();
  EXPECT_EQ(ConnectBoard(), nullptr);
  EXPECT_EQ(fakeusb::Transfers().size(), 1u);  // only the close of the earlier board
  setenv("VOLTREADER_USB_LIBRARY", FAKEUSB_PATH, 1);
  EXPECT_NE(ConnectBoard(), nullptr);  // picked up again at the next attempt
}

TEST_F(MeasurementTest, IdsAreSettings) {
  Bus("device 1234:abcd adc\n");
  EXPECT_EQ(ConnectBoard(), nullptr);
  // The IDs are read as hexadecimal without a prefix, in either case: ABCD finds the device abcd.
  setenv("VOLTREADER_VID", "1234", 1);
  setenv("VOLTREADER_PID", "ABCD", 1);
  EXPECT_NE(ConnectBoard(), nullptr);
  // TearDown removes only the library setting; left in place, these two would make later tests in
  // this process search for the wrong board.
  unsetenv("VOLTREADER_VID");
  unsetenv("VOLTREADER_PID");
}

}  // namespace
