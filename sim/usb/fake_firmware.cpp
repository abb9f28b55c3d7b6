#include "fake_firmware.h"

#include <algorithm>
#include <cerrno>

namespace fakeusb {
namespace {

constexpr int kIn = 0x80;

// AVRUSBBoot-style bootloader: 3 = page size (two bytes, high byte first), 2 = write one page
// at wValue, 1 = leave the bootloader and run the application.
int Bootloader(Device& dev, int requestType, int request, int value,
               const std::vector<uint8_t>& data, std::vector<uint8_t>& reply) {
  switch (request) {
    case 3:
      if (!(requestType & kIn)) return -EPIPE;
      reply = {static_cast<uint8_t>(dev.pageSize >> 8), static_cast<uint8_t>(dev.pageSize & 0xFF)};
      return 2;
    case 2: {
      if (requestType & kIn) return -EPIPE;
      const unsigned address = static_cast<unsigned>(value);
      // The firmware erases and writes whole pages; a write off the end of flash stalls.
      if (address % dev.pageSize != 0 || address + data.size() > dev.flash.size()) return -EPIPE;
      std::copy(data.begin(), data.end(), dev.flash.begin() + address);
      dev.pagesWritten.push_back(address);
      return static_cast<int>(data.size());
    }
    case 1:
      dev.applicationStarted = true;
      return 0;
    default:
      return -EPIPE;
  }
}

// Measuring board: 0x23 sets the converter up (channel in the high byte), 0x0F reads one result
// as a little-endian word.
int Adc(Device& dev, int requestType, int request, int value, std::vector<uint8_t>& reply) {
  if (!(requestType & kIn)) return -EPIPE;
  switch (request) {
    case 0x23:
      ++dev.adcSetups;
      dev.adcSetupValue = static_cast<unsigned>(value);
      reply = {0};
      return 1;
    case 0x0F: {
      const size_t i = std::min(dev.adcNext, dev.adcValues.size() - 1);
      if (dev.adcNext < dev.adcValues.size()) ++dev.adcNext;
      const unsigned v = dev.adcValues[i];
      reply = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
      return 2;
    }
    default:
      return -EPIPE;
  }
}

}  // namespace

int RunVendorRequest(Device& dev, int requestType, int request, int value, int /*index*/,
                     const std::vector<uint8_t>& data, std::vector<uint8_t>& reply, int length) {
  const auto error = dev.faults.requestError.find(request);
  if (error != dev.faults.requestError.end()) return error->second;

  int result = -EPIPE;
  if (dev.kind == Device::Kind::Bootloader) result = Bootloader(dev, requestType, request, value, data, reply);
  else if (dev.kind == Device::Kind::Adc) result = Adc(dev, requestType, request, value, reply);
  if (result < 0) return result;

  if (requestType & kIn) {
    const auto cut = dev.faults.requestShort.find(request);
    if (cut != dev.faults.requestShort.end()) reply.resize(std::min<size_t>(reply.size(), cut->second));
    if (reply.size() > static_cast<size_t>(length)) reply.resize(length);
    result = static_cast<int>(reply.size());
  }
  const auto forced = dev.faults.requestResult.find(request);
  if (forced != dev.faults.requestResult.end()) result = forced->second;
  return result;
}

}  // namespace fakeusb
