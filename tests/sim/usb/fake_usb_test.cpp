// The simulated bus itself: scenario text, the scenario file for programs run outside a test,
// and the bootloader firmware's flash.
#include <gtest/gtest.h>
#include <usb.h>

#include <cstdlib>
#include <fstream>

#include "fake_usb.h"

namespace {

// Checks the simulated bus through the libusb calls a program would make, with scenarios given as
// text or through a file named in the environment. Each test that talks to a board scans with
// usb_find_busses, then usb_find_devices, before it opens the first device. The count below walks
// the same linked lists, bus by bus, so it shows what the last scan left there.
int DeviceCount() {
  int n = 0;
  for (usb_bus* bus = usb_get_busses(); bus; bus = bus->next)
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next) ++n;
  return n;
}

TEST(FakeUsb, ScenarioErrorsNameTheLine) {
  // LoadScenario returns the rejected line word for word, here the second although the first is
  // good, and an empty string when it accepts everything.
  EXPECT_EQ(fakeusb::LoadScenario("device 1:2 adc\nfault request 3 louder 1\n"), "fault request 3 louder 1");
  EXPECT_EQ(fakeusb::LoadScenario("manufacturer x\n"), "manufacturer x");
  EXPECT_EQ(fakeusb::LoadScenario("device 12 adc\n"), "device 12 adc");
  EXPECT_EQ(fakeusb::LoadScenario("# nothing\n\nbus 001\ndevice 1:2\n"), "");
}

TEST(FakeUsb, ScenarioFileIsReadAgainWhenItChanges) {
  const std::string path = testing::TempDir() + "/fakeusb-scenario";
  std::ofstream(path) << "device 16d0:0753 adc\nadc 1 2 3\n";
  setenv("FAKEUSB_SCENARIO", path.c_str(), 1);
  usb_find_busses();
  usb_find_devices();
  EXPECT_EQ(DeviceCount(), 1);
  usb_dev_handle* h = usb_open(usb_get_busses()->devices);
  char reply[8];
  ASSERT_EQ(usb_control_msg(h, 0xC0, 0x0F, 1, 0, reply, 8, 5000), 2);
  usb_find_busses();  // unchanged file: the board keeps its state
  ASSERT_EQ(usb_control_msg(h, 0xC0, 0x0F, 1, 0, reply, 8, 5000), 2);
  // The first read took 1 from the list 1 2 3. Had the second scan reloaded the file, this would
  // be 1 again.
  EXPECT_EQ(reply[0], 2);
  usb_close(h);

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // scan.
  std::ofstream(path) << "device 16d0:0753 adc\nbus 002\ndevice 16c0:05dc bootloader\n";
  usb_find_busses();
  usb_find_devices();
  EXPECT_EQ(DeviceCount(), 2);
  unsetenv("FAKEUSB_SCENARIO");
  std::remove(path.c_str());
}

TEST(FakeUsb, BootloaderWritesWholePagesInsideItsFlash) {
  ASSERT_EQ(fakeusb::LoadScenario("device 16c0:05dc bootloader\npagesize 32\nflashsize 128\n"), "");
  usb_find_busses();
  usb_find_devices();
  usb_dev_handle* h = usb_open(usb_get_busses()->devices);
  char page[32];
  for (int i = 0; i < 32; ++i) page[i] = static_cast<char>(i);
  EXPECT_EQ(usb_control_msg(h, 0x40, 2, 64, 0, page, 32, 5000), 32);
  EXPECT_LT(usb_control_msg(h, 0x40, 2, 16, 0, page, 32, 5000), 0);   // not a page start
  // 128 is a multiple of 32, so only the flash size can rule it out: the last page starts at 96.
  EXPECT_LT(usb_control_msg(h, 0x40, 2, 128, 0, page, 32, 5000), 0);  // beyond the flash
  const auto board = fakeusb::GetDevice(1);
  EXPECT_EQ(board->flash[64], 0);
  EXPECT_EQ(board->flash[95], 31);
  // The bytes on either side of page 64..95 stay erased.
  EXPECT_EQ(board->flash[63], 0xFF);
  EXPECT_EQ(board->flash[96], 0xFF);
  EXPECT_EQ(board->pagesWritten, std::vector<unsigned>{64});
  char size[8];
  ASSERT_EQ(usb_control_msg(h, 0xC0, 3, 0, 0, size, 8, 5000), 2);
  // The page size comes back high byte first.
  EXPECT_EQ(size[1], 32);
  usb_close(h);
}

}  // namespace
