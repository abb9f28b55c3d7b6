/*
 * Builds the settings once from defaults and environment variables.
 */
#include "pagewright_settings.h"

#include <cstdlib>

namespace {

void Override(std::string& value, const char* name) {
  const char* text = std::getenv(name);
  // An empty variable counts as unset and keeps the default.
  if (text && *text) value = text;
}

}  // namespace

PagewrightSettings PagewrightSettings::FromEnvironment() {
  PagewrightSettings s;
  Override(s.vendorId, "PAGEWRIGHT_VID");
  Override(s.productId, "PAGEWRIGHT_PID");
  Override(s.manufacturer, "PAGEWRIGHT_MANUFACTURER");
  return s;
}

const PagewrightSettings& PagewrightSettings::Get() {
  // Later changes to the environment have no effect.
  static const PagewrightSettings settings = FromEnvironment();
  return settings;
}
