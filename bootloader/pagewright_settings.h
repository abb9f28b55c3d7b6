// pagewright's settings: values the board's firmware fixes, overridable from the environment
// (PAGEWRIGHT_VID, PAGEWRIGHT_PID, PAGEWRIGHT_MANUFACTURER).
#pragma once

#include <string>

struct PagewrightSettings {
  std::string vendorId = "16C0";   // initial text of the vendor-ID field (hex digits)
  std::string productId = "05DC";  // initial text of the product-ID field
  // expectedManufacturer, compared in full: set it to the string the board's firmware reports.
  std::string manufacturer = "Bootloader";

  static const PagewrightSettings& Get();
  static PagewrightSettings FromEnvironment();
};
