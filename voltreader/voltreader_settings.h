// voltreader's settings, read from the environment on every connection attempt:
// VOLTREADER_VID and VOLTREADER_PID (hex), VOLTREADER_USB_LIBRARY (file of the libusb 0.1 library).
#pragma once

#include <string>

struct VoltreaderSettings {
  int vendorId = 0x16D0;
  int productId = 0x0753;
#ifdef _WIN32
  std::string usbLibrary = "libusb0.dll";
#else
  std::string usbLibrary = "libusb-0.1.so.4";
#endif

  static VoltreaderSettings FromEnvironment();
};
