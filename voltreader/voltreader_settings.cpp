/*
 * Starts from the built-in defaults and replaces those for which the environment holds a usable
 * value.
 */
#include "voltreader_settings.h"

#include <cstdlib>

namespace {

void OverrideId(int& value, const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return;
  char* end = nullptr;
  const long id = std::strtol(text, &end, 16);
  // The whole text must be hex within 0 to FFFF: 16D0 gives 5840, 16D0x keeps the default.
  if (*end == '\0' && id >= 0 && id <= 0xFFFF) value = static_cast<int>(id);
}

}  // namespace

VoltreaderSettings VoltreaderSettings::FromEnvironment() {
  VoltreaderSettings s;
  OverrideId(s.vendorId, "VOLTREADER_VID");
  OverrideId(s.productId, "VOLTREADER_PID");
  const char* library = std::getenv("VOLTREADER_USB_LIBRARY");
  if (library && *library) s.usbLibrary = library;
  return s;
}
