// USB link to a board running the AVRUSBBoot bootloader: finding it, its page size, writing
// pages and starting the application. Every outcome goes to the window's log.
#pragma once

#include <usb.h>
#include <wx/panel.h>

class Communicate;
class CPage;

class CBootloader : public wxPanel {
 public:
  // Searches the buses for the board with the IDs typed into the window and opens it.
  explicit CBootloader(Communicate* window);
  ~CBootloader() override;

  // The board's flash page size in bytes; 0 when there is no board or no proper answer.
  unsigned char getPagesize(Communicate* window);
  void writePage(CPage* page, Communicate* window);
  void startApplication(Communicate* window);

  int getError() const { return error; }
  bool isConnected() const { return handle != nullptr; }

 private:
  int error = 0;
  usb_dev_handle* handle = nullptr;
};

// Value of text read as base-2 (type 1) or hexadecimal (type 2) digits; 0 for other types.
// No character is refused: each counts by its code, so a "0x" prefix gives another number.
int ConvertToDec(char* text, int type);

// Fetches string descriptor index in language langid as 8-bit text (non-Latin-1 units become
// '?'). Returns the number of characters, or the negative libusb error.
int usbGetStringAscii(usb_dev_handle* dev, int index, int langid, char* buf, int buflen);
