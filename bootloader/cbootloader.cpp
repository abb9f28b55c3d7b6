/*
 * Finds the bootloader board over libusb and exchanges vendor control requests with it. The
 * constructor does the whole search: a device must match the typed IDs, then the configured
 * manufacturer string, then the product name, and the first full match stays open in handle until
 * the destructor closes it. The other methods work on that handle and only log a message when it
 * is null. A failed search or page write sets error, which is not cleared afterwards, so recovery
 * takes a new object.
 */
#include "cbootloader.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "communicate.h"
#include "cpage.h"
#include "pagewright_settings.h"
#include "pagewright_texts.h"
#include "usb_string_text.h"

namespace text = pagewright_text;

namespace {

constexpr int kLanguage = 0x0409;
constexpr int kStringTimeout = 1000;
constexpr int kVendorTimeout = 5000;
constexpr int kVendorIn = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_ENDPOINT_IN;
constexpr int kVendorOut = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_ENDPOINT_OUT;
enum BootRequest { kStartApplication = 1, kWritePage = 2, kPageSize = 3 };

}  // namespace

// Adds up the digits from the right, each weight being base times the last: "16C0" as type 2 gives
// 0 + 12*16 + 6*256 + 1*4096 = 5824. An empty text gives 0.
int ConvertToDec(char* text, int type) {
  if (type != 1 && type != 2) return 0;
  const int base = type == 1 ? 2 : 16;
  const size_t length = std::strlen(text);
  // Unsigned arithmetic so that long texts wrap instead of overflowing; the weight equals
  // pow(base, k) for every place that fits an int.
  unsigned int result = 0;
  unsigned int weight = 1;
  for (size_t k = 0; k < length; ++k, weight *= base) {
    const char c = text[length - 1 - k];
    int digit = c - '0';
    if (type == 2 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (type == 2 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    // A character below '0' makes digit negative; the cast turns that into a wrapping unsigned
    // value, so the sum stays defined.
    result += static_cast<unsigned int>(digit) * weight;
  }
  return static_cast<int>(result);
}

int usbGetStringAscii(usb_dev_handle* dev, int index, int langid, char* buf, int buflen) {
  unsigned char buffer[256];
  // The descriptor type goes in the high byte of wValue and the index in the low one, so string 2
  // is asked for as 0x0302.
  const int rval = usb_control_msg(dev, USB_ENDPOINT_IN, USB_REQ_GET_DESCRIPTOR, (USB_DT_STRING << 8) + index,
                                   langid, reinterpret_cast<char*>(buffer), sizeof buffer, kStringTimeout);
  if (rval < 0) return rval;
  return UsbStringText(buffer, rval, buf, buflen);
}

CBootloader::CBootloader(Communicate* window) {
  error = 0;
  // libusb needs this order: usb_get_busses() below lists only what the two scans have found, so
  // each new object sees the boards attached at that moment.
  usb_init();
  usb_find_busses();
  usb_find_devices();
  const std::string& manufacturer = PagewrightSettings::Get().manufacturer;
  char buffer[256];
  for (struct usb_bus* bus = usb_get_busses(); bus; bus = bus->next) {
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
      std::string vidText = window->GetVendorIdText();
      std::string pidText = window->GetProductIdText();
      if (dev->descriptor.idVendor != ConvertToDec(vidText.data(), 2) ||
          dev->descriptor.idProduct != ConvertToDec(pidText.data(), 2))
        continue;
      usb_dev_handle* h = usb_open(dev);
      if (!h) {
        window->AppendLog(std::string(text::kOpenFailed) + usb_strerror() + text::kLineEnd);
        continue;
      }
      // Only a failed transfer gives a negative result; a reply that is no string descriptor gives
      // an empty text and goes on to the comparison.
      if (usbGetStringAscii(h, dev->descriptor.iManufacturer, kLanguage, buffer, sizeof buffer) < 0) {
        window->AppendLog(std::string(text::kNoManufacturer) + usb_strerror() + text::kLineEnd);
        usb_close(h);
        continue;
      }
      if (manufacturer != buffer) {
        usb_close(h);
        continue;
      }
      if (usbGetStringAscii(h, dev->descriptor.iProduct, kLanguage, buffer, sizeof buffer) < 0) {
        window->AppendLog(std::string(text::kNoProduct) + usb_strerror() + text::kLineEnd);
        usb_close(h);
        continue;
      }
      window->AppendLog(std::string(text::kFirmware) + buffer + text::kWithVid + vidText + text::kAndPid + pidText +
                        text::kRecognised);
      // Set before the name is checked, so the label also shows firmware that is then turned down;
      // the test after the loops relies on that.
      window->SetFirmwareLabel(buffer);
      if (std::strcmp(buffer, "AVRUSBBoot") == 0) {
        window->AppendLog(text::kChooseFile);
        // Ownership passes to the object here; the other paths that opened h close it themselves.
        handle = h;
        return;
      }
      usb_close(h);
    }
  }
  // The label still names the last firmware recognised above, or what it showed before.
  const bool usbasp = window->GetFirmwareLabel() == "USBasp";
  if (!usbasp) window->AppendLog(text::kConnectionError);
  handle = nullptr;
  if (!usbasp) {
    window->AppendLog(std::string(text::kNotFound1) + window->GetVendorIdText() + text::kAndPid +
                      window->GetProductIdText() + text::kNotFound2 + text::kNotFound3 + text::kNotFound4);
  } else {
    window->AppendLog(text::kUnusableFirmware);
  }
  error = 1;
}

CBootloader::~CBootloader() {
  if (handle) usb_close(handle);
}

unsigned char CBootloader::getPagesize(Communicate* window) {
  if (!handle) {
    window->AppendLog(text::kConnectionError);
    return 0;
  }
  char buffer[8] = {};
  const int n = usb_control_msg(handle, kVendorIn, kPageSize, 0, 0, buffer, sizeof buffer, kVendorTimeout);
  // The size is the second byte of a two-byte reply: 00 80 gives 128.
  if (n == 2) return static_cast<unsigned char>(buffer[1]);
  // Not a page size at all: the low byte of an error code must not pass for one.
  window->AppendLog(std::string(text::kBadPageSize) + std::to_string(n) + text::kLineEnd);
  return 0;
}

void CBootloader::writePage(CPage* page, Communicate* window) {
  if (!handle) {
    window->AppendLog(text::kConnectionError);
    return;
  }
  const unsigned int address = page->getPageaddress();
  // wValue has 16 bits: a higher address would land on the lowest pages of the flash.
  if (address > 0xFFFF) {
    window->AppendLog(std::string(text::kPageBeyond16Bit1) + std::to_string(address) + text::kPageBeyond16Bit2);
    error = 1;
    return;
  }
  // The whole page goes out in one transfer, including the 0xFF bytes the file never set.
  const int n = usb_control_msg(handle, kVendorOut, kWritePage, static_cast<int>(address), 0,
                                reinterpret_cast<char*>(page->getData()), page->getPagesize(window), kVendorTimeout);
  // A short transfer counts as a failure too: 64 bytes taken of a 128-byte page set error, and
  // Upload stops there.
  if (n != page->getPagesize(window)) {
    window->AppendLog(std::string(text::kWriteFailed) + std::to_string(n) + text::kLineEnd);
    error = 1;
  }
}

void CBootloader::startApplication(Communicate* window) {
  if (!handle) {
    window->AppendLog(text::kConnectionError);
    return;
  }
  char buffer[8] = {};
  const int n = usb_control_msg(handle, kVendorIn, kStartApplication, 0, 0, buffer, sizeof buffer, kVendorTimeout);
  if (n != 0) window->AppendLog(text::kStarted);
}
