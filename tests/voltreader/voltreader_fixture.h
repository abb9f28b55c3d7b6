// voltreader's USB module with its library setting pointed at the fake bus.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_usb.h"

class FakeBusTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VOLTREADER_USB_LIBRARY", FAKEUSB_PATH, 1);
    Bus("");
  }
  void TearDown() override { unsetenv("VOLTREADER_USB_LIBRARY"); }
  void Bus(const std::string& scenario) {
    ASSERT_EQ(fakeusb::LoadScenario(scenario), "");
    fakeusb::ClearTransfers();
  }
  std::vector<fakeusb::Transfer> Calls(const std::string& call) const {
    std::vector<fakeusb::Transfer> out;
    for (const auto& t : fakeusb::Transfers())
      if (t.call == call) out.push_back(t);
    return out;
  }
};

// The measuring board that the default settings look for.
inline std::string Olimexino(const std::string& adc, const std::string& extra = "") {
  return "device 16d0:0753 adc\nmanufacturer Olimex\nproduct Olimexino\nadc " + adc + "\n" + extra;
}
