/*
 * Reaches the board through a USB library whose functions are looked up at run time. ConnectBoard
 * closes the old handle, rebinds the library and searches the buses, keeping the result in
 * currentHandle. MeasureAdc then sends a setup request and a read request on that handle, so it
 * needs a ConnectBoard that found the board. Both requests write lastStatus and share replyBuffer,
 * so after a measurement the status is that of the read.
 */
#include "olimexino_usb.h"

#include <windows.h>

#include <cstdio>

#include "usb_string_text.h"
#include "voltreader_settings.h"

namespace {

// Milliseconds: an unanswered request can block the caller for five seconds.
constexpr int kTimeout = 5000;
constexpr int kLanguage = 0x0409;
// Device to host for both requests: the setup's reply also goes to replyBuffer, until the read
// overwrites it.
constexpr int kVendorIn = USB_TYPE_VENDOR | USB_RECIP_DEVICE | USB_ENDPOINT_IN;
constexpr int kRequestSetup = 0x23;
constexpr int kRequestRead = 0x0F;

usb_dev_handle* currentHandle = nullptr;
unsigned char replyBuffer[8];
int lastStatus = 0;
HMODULE library = nullptr;

// The library's entry points; null while unbound.
struct Entries {
  void (*init)() = nullptr;
  int (*findBusses)() = nullptr;
  int (*findDevices)() = nullptr;
  usb_bus* (*getBusses)() = nullptr;
  usb_dev_handle* (*open)(struct usb_device*) = nullptr;
  int (*close)(usb_dev_handle*) = nullptr;
  int (*getStringSimple)(usb_dev_handle*, int, char*, size_t) = nullptr;
  int (*controlMsg)(usb_dev_handle*, int, int, int, int, char*, int, int) = nullptr;
} lib;

// A name the library lacks leaves its entry null, which the wrappers below check before calling.
template <typename F>
void Bind(F& entry, const char* name) {
  // Through the generic function pointer: Windows' FARPROC returns a value, so a direct cast warns.
  entry = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Loaded again on every connection attempt, so a library installed meanwhile is found. The
// previous load is released after the new one, which keeps the library from unloading.
void BindLibrary() {
  HMODULE previous = library;
  library = LoadLibraryA(VoltreaderSettings::FromEnvironment().usbLibrary.c_str());
  if (previous) FreeLibrary(previous);
  // Clears the old pointers before the early return, so that after a failed load the wrappers give
  // -2 or null instead of jumping into a library that may be gone.
  lib = Entries();
  if (!library) return;
  Bind(lib.init, "usb_init");
  Bind(lib.findBusses, "usb_find_busses");
  Bind(lib.findDevices, "usb_find_devices");
  Bind(lib.getBusses, "usb_get_busses");
  Bind(lib.open, "usb_open");
  Bind(lib.close, "usb_close");
  Bind(lib.getStringSimple, "usb_get_string_simple");
  Bind(lib.controlMsg, "usb_control_msg");
  if (lib.init) lib.init();
}

// Every call goes through these: an unbound function gives -2 or null.
int FindBusses() { return lib.findBusses ? lib.findBusses() : -2; }
int FindDevices() { return lib.findDevices ? lib.findDevices() : -2; }
usb_bus* GetBusses() { return lib.getBusses ? lib.getBusses() : nullptr; }
usb_dev_handle* Open(struct usb_device* dev) { return lib.open ? lib.open(dev) : nullptr; }
int Close(usb_dev_handle* h) { return lib.close ? lib.close(h) : -2; }
int GetStringSimple(usb_dev_handle* h, int index, char* buf, size_t len) {
  return lib.getStringSimple ? lib.getStringSimple(h, index, buf, len) : -2;
}
int ControlMsg(usb_dev_handle* h, int type, int request, int value, int index, char* bytes, int size, int timeout) {
  return lib.controlMsg ? lib.controlMsg(h, type, request, value, index, bytes, size, timeout) : -2;
}

}  // namespace

usb_dev_handle* ConnectBoard() {
  // Comes before the rebinding, so that the old handle is closed through the binding that opened
  // it.
  DisconnectBoard();
  BindLibrary();
  const VoltreaderSettings settings = VoltreaderSettings::FromEnvironment();
  usb_dev_handle* handle = nullptr;
  OpenDeviceById(&handle, settings.vendorId, settings.productId);
  currentHandle = handle;
  return currentHandle;
}

void DisconnectBoard() {
  if (currentHandle) Close(currentHandle);
  currentHandle = nullptr;
}

int OpenDeviceById(usb_dev_handle** handle, int vendorId, int productId) {
  FindBusses();
  FindDevices();
  int error = 3;
  for (usb_bus* bus = GetBusses(); bus; bus = bus->next) {
    for (struct usb_device* dev = bus->devices; dev; dev = dev->next) {
      if ((vendorId && dev->descriptor.idVendor != vendorId) || (productId && dev->descriptor.idProduct != productId))
        continue;
      usb_dev_handle* h = Open(dev);
      if (!h) {
        // The search goes on, and a later match can still return 0.
        error = 1;
        continue;
      }
      // The manufacturer string is read only to see whether the device answers; the text is
      // dropped. A device that names no such string is accepted once opened.
      if (dev->descriptor.iManufacturer) {
        char text[256];
        if (QueryStringAscii(h, dev->descriptor.iManufacturer, text, sizeof text) < 0) {
          Close(h);
          error = 1;
          continue;
        }
      }
      *handle = h;
      return 0;
    }
  }
  return error;
}

// Falls back to its own descriptor request when the library's helper fails or is unbound. For
// index 1 the request value is 0x0301: descriptor type 3 in the high byte, the index in the low
// one.
int QueryStringAscii(usb_dev_handle* handle, int index, char* buf, int buflen) {
  const int simple = GetStringSimple(handle, index, buf, static_cast<size_t>(buflen));
  if (simple >= 0) return simple;
  unsigned char reply[256];
  const int n = ControlMsg(handle, USB_ENDPOINT_IN, USB_REQ_GET_DESCRIPTOR, (USB_DT_STRING << 8) + index, kLanguage,
                           reinterpret_cast<char*>(reply), sizeof reply, kTimeout);
  if (n < 0) return n;
  return UsbStringText(reply, n, buf, buflen);
}

int SetupAdc(usb_dev_handle* handle, int channel) {
  // The channel fills the high byte: channel 0 sends 7, channel 1 sends 263.
  lastStatus = ControlMsg(handle, kVendorIn, kRequestSetup, (channel & 0xFF) * 256 + 7, 0,
                          reinterpret_cast<char*>(replyBuffer), sizeof replyBuffer, kTimeout);
  return lastStatus;
}

unsigned int ReadAdcWord(usb_dev_handle* handle, int selector) {
  lastStatus = ControlMsg(handle, kVendorIn, kRequestRead, selector & 0xFF, 0, reinterpret_cast<char*>(replyBuffer),
                          sizeof replyBuffer, kTimeout);
  // Low byte first: the bytes 0xFF, 0x03 give 3 * 256 + 255 = 1023.
  return replyBuffer[1] * 256u + replyBuffer[0];
}

unsigned int MeasureAdc() {
  SetupAdc(currentHandle, 0);
  const unsigned int raw = ReadAdcWord(currentHandle, 1);
  if (LastMeasureFailed()) {
    std::printf("> tbStatus: %d\n", lastStatus);
    std::printf("> Connection error!\n");
    std::fflush(stdout);
    return 0;
  }
  // Reached after a good read only; a failed one returns without the pause.
  Sleep(100);
  return raw;
}

// Fewer than the two value bytes would leave an old value in the buffer: that is a failed read too.
bool LastMeasureFailed() { return lastStatus < 2; }

int LastTransferStatus() { return lastStatus; }
