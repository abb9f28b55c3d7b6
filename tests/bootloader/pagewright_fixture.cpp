/*
 * Gives a test a window over an empty simulated bus, and destroys that window again with one idle
 * pass. Tests load a scenario, act through the window or a link of their own, then read back the
 * log text and the recorded control transfers. Loading a scenario also empties the transfer
 * record, so what a test counts begins at its latest scenario.
 */
#include "pagewright_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <wx/app.h>
#include <wx/textctrl.h>

void PagewrightTest::SetUp() {
  // With an empty scratch path, WriteFile would build "/name" and write to the root folder.
  ASSERT_FALSE(scratch.empty());
  Bus("");
  window = new Communicate("pagewright");
}

void PagewrightTest::TearDown() {
  window->Destroy();
  wxTheApp->ProcessIdle();  // frames are deleted at idle time; the board link goes with it
}

std::string PagewrightTest::Log() const { return std::string(window->GetLog()->GetValue().utf8_str()); }

void PagewrightTest::ClearLog() { window->GetLog()->Clear(); }

std::string PagewrightTest::WriteFile(const std::string& name, const std::string& text) const {
  const std::string path = scratch + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void PagewrightTest::Bus(const std::string& scenario) {
  ASSERT_EQ(fakeusb::LoadScenario(scenario), "");
  fakeusb::ClearTransfers();
}

std::vector<fakeusb::Transfer> PagewrightTest::Controls() const {
  std::vector<fakeusb::Transfer> out;
  for (const auto& t : fakeusb::Transfers())
    if (t.call == "control") out.push_back(t);
  return out;
}

PageList Pages(const CFlashmem& image) {
  PageList pages;
  for (CPage* p = image.getFirstpage(); p; p = p->getNext())
    pages.emplace_back(p->getPageaddress(),
                       std::vector<unsigned char>(p->getData(), p->getData() + p->getPagesize(nullptr)));
  return pages;
}

std::string BootBoard(unsigned pagesize, const std::string& extra) {
  return "bus 001\ndevice 16c0:05dc bootloader\nmanufacturer Bootloader\nproduct AVRUSBBoot\npagesize " +
         std::to_string(pagesize) + "\n" + extra;
}
