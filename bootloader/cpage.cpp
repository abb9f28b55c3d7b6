/*
 * Holds one page's bytes, puts single bytes in at their full address and writes the page to the
 * log as a hex dump.
 */
#include "cpage.h"

#include <cstdio>
#include <string>

#include "communicate.h"

// Address 0x1234 with 128-byte pages gives a page starting at 0x1200.
CPage::CPage(unsigned int address, unsigned int pagesize)
    : pageaddress_(address - address % pagesize), data_(pagesize, 0xFF) {}

void CPage::insert(unsigned int address, unsigned char byte) {
  // An address below the page wraps to a huge offset, so the one comparison refuses both sides.
  const unsigned int offset = address - pageaddress_;
  if (offset < data_.size()) data_[offset] = byte;
}

int CPage::getPagesize(Communicate*) const { return static_cast<int>(data_.size()); }

void CPage::display(Communicate* window) const {
  std::string text;
  char cell[16];
  for (size_t i = 0; i < data_.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(cell, sizeof cell, "%04X:", static_cast<unsigned>(pageaddress_ + i));
      text += cell;
    }
    std::snprintf(cell, sizeof cell, " %02X", data_[i]);
    text += cell;
    if (i % 16 == 15 || i + 1 == data_.size()) text += '\n';
  }
  text += '\n';
  window->AppendLog(text);
}
