// Control side of the simulated USB bus: the libusb 0.1 calls in fake_libusb.cpp answer from the
// devices described here. Tests reach it in-process; programs run outside a test read a scenario
// file named by FAKEUSB_SCENARIO (re-read on every bus rescan, so a test can change it between ticks)
// and, if FAKEUSB_LOG names a file, append every call to it: device, call, bmRequestType, bRequest,
// wValue, wIndex, wLength, time-out, result and the data bytes in hex, separated by blanks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fakeusb {

// What one device does wrong on purpose.
struct Faults {
  bool openFails = false;            // usb_open returns null
  int stringError = 0;               // GET_DESCRIPTOR(string) fails with this code (negative), 0 = works
  bool simpleStringFails = false;    // usb_get_string_simple fails, so callers must fall back
  int stringType = 3;                // descriptor type byte sent in string replies
  std::map<int, int> requestError;   // vendor bRequest -> negative result
  std::map<int, int> requestShort;   // vendor bRequest -> number of reply bytes actually sent
  std::map<int, int> requestResult;  // vendor bRequest -> result count reported regardless of data
};

// One device on the bus, with the firmware behind it.
struct Device {
  enum class Kind { Plain, Bootloader, Adc };
  Kind kind = Kind::Plain;
  uint16_t vendor = 0;
  uint16_t product = 0;
  uint8_t iManufacturer = 0;
  uint8_t iProduct = 0;
  std::map<int, std::string> strings;  // index -> text in UTF-8, sent as UTF-16LE
  Faults faults;

  // Bootloader firmware: flash image and what the host asked of it.
  unsigned pageSize = 64;
  std::vector<uint8_t> flash = std::vector<uint8_t>(8192, 0xFF);
  std::vector<unsigned> pagesWritten;  // wValue of each page write, in order
  bool applicationStarted = false;

  // Measuring firmware: successive converter results (the last one repeats) and the set-up it got.
  std::vector<unsigned> adcValues{0};
  size_t adcNext = 0;
  int adcSetups = 0;
  unsigned adcSetupValue = 0;
};

// One call that reached a device, as the host sent it.
struct Transfer {
  int device = 0;  // 1-based position in the scenario
  std::string call;  // "control", "string_simple", "open", "close"
  int requestType = 0, request = 0, value = 0, index = 0, length = 0, timeout = 0;
  std::vector<uint8_t> data;  // host-to-device data, or the reply bytes sent
  int result = 0;
};

struct Bus {
  std::string name;
  std::vector<std::shared_ptr<Device>> devices;
};

// Replaces the whole bus by the scenario text (see fake_scenario.cpp for the format).
// Returns an empty string, or the first line that could not be read.
std::string LoadScenario(const std::string& text);
// Device n (1-based, in scenario order), or null.
std::shared_ptr<Device> GetDevice(int n);
std::vector<Transfer> Transfers();
void ClearTransfers();
int OpenHandles();
// Number of times the host rescanned the bus (usb_find_busses).
int Rescans();

// Used by the scenario reader and the libusb front.
std::vector<Bus>& World();
void WorldChanged();

}  // namespace fakeusb
