// A pagewright window with the simulated bus behind it, and what tests read back from both.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cflashmem.h"
#include "communicate.h"
#include "fake_usb.h"
#include "test_shell.h"

class PagewrightTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The whole log, as UTF-8.
  std::string Log() const;
  void ClearLog();
  // Writes text to a file in the test's scratch folder and returns its path.
  std::string WriteFile(const std::string& name, const std::string& text) const;
  void Bus(const std::string& scenario);
  // The vendor-request and string transfers the host made, without opens and closes.
  std::vector<fakeusb::Transfer> Controls() const;

  Communicate* window = nullptr;
  ScratchDir folder{"pagewright-test"};
  const std::string scratch = folder.path();
};

// Pages of a list in list order: address and bytes.
using PageList = std::vector<std::pair<unsigned, std::vector<unsigned char>>>;
PageList Pages(const CFlashmem& image);

// A board that the default settings find: AVRUSBBoot firmware with the given page size.
std::string BootBoard(unsigned pagesize = 64, const std::string& extra = "");

