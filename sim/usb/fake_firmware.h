// The firmware behind a simulated device: what it answers to vendor requests.
#pragma once

#include "fake_usb.h"

namespace fakeusb {

// Runs one vendor request against the device. For device-to-host requests the reply goes into
// reply (at most length bytes); host-to-device data comes in data. Returns the transfer result:
// bytes moved, or a negative errno as libusb 0.1 gives it.
int RunVendorRequest(Device& dev, int requestType, int request, int value, int index,
                     const std::vector<uint8_t>& data, std::vector<uint8_t>& reply, int length);

}  // namespace fakeusb
