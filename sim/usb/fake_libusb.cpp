// The libusb 0.1 calls our USB tools make, answered by the simulated devices of fake_usb.h.
#include <usb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fake_firmware.h"
#include "fake_usb.h"

// Answers the libusb 0.1 calls from device models instead of hardware, with one State object
// behind them. A bus scan may reload the scenario file, then RebuildBusList turns the world into
// the linked bus and device structures a host walks; before the first scan usb_busses is null.
// usb_open maps such a structure back to its model, and the handle carries that model to the
// control and string calls. Calls made on a handle end up in the transfer log with their result,
// so a test can check both the traffic and the state left in the model.
struct usb_dev_handle {
  std::shared_ptr<fakeusb::Device> model;
  struct usb_device* device;
  int number;
};

// Global variables are not name-mangled, so this is the library's C symbol.
struct usb_bus* usb_busses = nullptr;

namespace fakeusb {
namespace {

struct State {
  std::vector<Bus> world;
  // Starts true so that the first scan builds the lists. RebuildBusList clears it, WorldChanged
  // sets it again.
  bool changed = true;
  // Structures handed to the host; earlier generations stay alive because a host may hold
  // pointers into them across a rescan. They are rebuilt only when the world changes.
  std::vector<std::unique_ptr<usb_bus>> buses;
  std::vector<std::unique_ptr<struct usb_device>> devices;
  // Model and 1-based number for each structure handed out. Entries of earlier generations are
  // kept, so a host that opens a pointer from before a rescan still reaches the device it saw
  // then.
  std::map<const struct usb_device*, std::pair<std::shared_ptr<Device>, int>> models;
  std::vector<Transfer> log;
  std::string scenarioText;
  std::string lastError = "no error";
  int openHandles = 0;
  int rescans = 0;
};

// The state is created on first use, so it is ready even when a call comes from another file's
// static initialisation.
State& S() {
  static State s;
  return s;
}

// Appends a fresh generation of structures rather than editing the old one. With no change it
// returns early, and the host's pointers stay the current ones.
void RebuildBusList() {
  State& s = S();
  if (!s.changed) return;
  s.changed = false;
  usb_bus* prevBus = nullptr;
  usb_bus* first = nullptr;
  int number = 0;
  for (const Bus& b : s.world) {
    s.buses.push_back(std::make_unique<usb_bus>());
    usb_bus* bus = s.buses.back().get();
    // Zeroing leaves next, devices and the other pointers null, which is what ends the lists for a
    // host walking them.
    std::memset(bus, 0, sizeof *bus);
    std::snprintf(bus->dirname, sizeof bus->dirname, "%s", b.name.c_str());
    bus->prev = prevBus;
    if (prevBus) prevBus->next = bus;
    else first = bus;
    prevBus = bus;
    struct usb_device* prevDev = nullptr;
    int devnum = 0;
    for (const auto& model : b.devices) {
      s.devices.push_back(std::make_unique<struct usb_device>());
      struct usb_device* dev = s.devices.back().get();
      std::memset(dev, 0, sizeof *dev);
      std::snprintf(dev->filename, sizeof dev->filename, "%03d", ++devnum);
      dev->bus = bus;
      dev->devnum = static_cast<uint8_t>(devnum);
      dev->descriptor.bLength = USB_DT_DEVICE_SIZE;
      dev->descriptor.bDescriptorType = USB_DT_DEVICE;
      dev->descriptor.bcdUSB = 0x0110;
      dev->descriptor.bDeviceClass = USB_CLASS_VENDOR_SPEC;
      dev->descriptor.bMaxPacketSize0 = 8;
      dev->descriptor.idVendor = model->vendor;
      dev->descriptor.idProduct = model->product;
      dev->descriptor.iManufacturer = model->iManufacturer;
      dev->descriptor.iProduct = model->iProduct;
      dev->descriptor.bNumConfigurations = 1;
      dev->prev = prevDev;
      if (prevDev) prevDev->next = dev;
      else bus->devices = dev;
      prevDev = dev;
      // The number runs on across buses, in the order GetDevice counts, while devnum restarts at 1
      // on each bus. The first device of a second bus, after two on the first, has devnum 1 and
      // number 3.
      s.models[dev] = {model, ++number};
    }
  }
  usb_busses = first;
}

// Takes the code as a negative errno, as the calls return it, and negates it for strerror.
void SetError(const char* what, int code) {
  S().lastError = std::string(what) + ": " + std::strerror(-code);
}

void ReloadScenarioFile() {
  const char* path = std::getenv("FAKEUSB_SCENARIO");
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // a file being replaced: keep the bus as it was
  std::ostringstream text;
  text << in.rdbuf();
  // Loading creates new Device objects, so an unchanged file must not be loaded again: flash
  // contents, converter position and counters would be lost at each rescan.
  if (text.str() == S().scenarioText) return;
  S().scenarioText = text.str();
  LoadScenario(S().scenarioText);
}

// Code points of a UTF-8 text, as the UTF-16 units a string descriptor carries (BMP only).
std::vector<uint16_t> Utf16Units(const std::string& text) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned cp = c;
    int extra = 0;
    // The lead byte gives the number of continuation bytes and keeps its own payload bits. For C3
    // BC the lead leaves 3 with one byte to follow, and (3 << 6) | 0x3C gives 0xFC.
    if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
    else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
    ++i;
    // The size check ends a sequence that the text cuts short.
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (text[i] & 0x3F);
    units.push_back(static_cast<uint16_t>(cp > 0xFFFF ? 0xFFFD : cp));
  }
  return units;
}

// GET_DESCRIPTOR(string) as the device answers it: bLength, type, UTF-16LE units.
int StringDescriptor(Device& dev, int index, std::vector<uint8_t>& reply) {
  // Comes before the index is looked at, so the fault also hits the language list at index 0.
  if (dev.faults.stringError) return dev.faults.stringError;
  std::vector<uint16_t> units;
  if (index == 0) {
    // Index 0 holds the list of language IDs, not text; 0x0409 is US English.
    units = {0x0409};
  } else {
    const auto it = dev.strings.find(index);
    if (it == dev.strings.end()) return -EPIPE;
    units = Utf16Units(it->second);
    // bLength is a single byte: 126 units give 2 + 252 = 254, while 127 would give 256 and wrap to
    // 0.
    if (units.size() > 126) units.resize(126);
  }
  reply = {static_cast<uint8_t>(2 + 2 * units.size()), static_cast<uint8_t>(dev.faults.stringType)};
  for (uint16_t u : units) {
    reply.push_back(static_cast<uint8_t>(u & 0xFF));
    reply.push_back(static_cast<uint8_t>(u >> 8));
  }
  return static_cast<int>(reply.size());
}

// For a program run outside a test: one line per call, appended to the file FAKEUSB_LOG names.
void AppendToLogFile(const Transfer& t) {
  const char* path = std::getenv("FAKEUSB_LOG");
  if (!path || !*path) return;
  // Opened and closed for each call, so another process can read the line as soon as the call has
  // returned.
  std::ofstream out(path, std::ios::app);
  out << t.device << ' ' << t.call << ' ' << t.requestType << ' ' << t.request << ' ' << t.value << ' ' << t.index
      << ' ' << t.length << ' ' << t.timeout << ' ' << t.result << ' ';
  static const char* const kHex = "0123456789abcdef";
  for (uint8_t b : t.data) out << kHex[b >> 4] << kHex[b & 15];
  out << '\n';
}

// The file line is written first because the move empties the transfer.
void Log(Transfer t) {
  AppendToLogFile(t);
  S().log.push_back(std::move(t));
}

}  // namespace

// Hands out the live list. Whoever alters it must call WorldChanged, or the next scan keeps the
// old structures.
std::vector<Bus>& World() { return S().world; }
void WorldChanged() { S().changed = true; }

// Counts through the buses in order; 0, a negative number or one past the last device gives null.
std::shared_ptr<Device> GetDevice(int n) {
  int i = 0;
  for (const Bus& b : S().world)
    for (const auto& d : b.devices)
      if (++i == n) return d;
  return nullptr;
}

std::vector<Transfer> Transfers() { return S().log; }
void ClearTransfers() { S().log.clear(); }
int OpenHandles() { return S().openHandles; }
int Rescans() { return S().rescans; }

}  // namespace fakeusb

using fakeusb::S;

extern "C" {

void usb_init(void) {}

void usb_set_debug(int) {}

int usb_find_busses(void) {
  ++S().rescans;
  fakeusb::ReloadScenarioFile();
  // Read before the rebuild, which clears the flag. The result is the number of buses after a
  // change and 0 otherwise.
  const bool changed = S().changed;
  fakeusb::RebuildBusList();
  return changed ? static_cast<int>(S().world.size()) : 0;
}

int usb_find_devices(void) {
  fakeusb::RebuildBusList();
  return 0;
}

struct usb_bus* usb_get_busses(void) { return usb_busses; }

usb_dev_handle* usb_open(struct usb_device* dev) {
  // A structure that was never handed out is logged as device 0 and fails just like a device with
  // the open fault.
  const auto it = S().models.find(dev);
  const int number = it == S().models.end() ? 0 : it->second.second;
  fakeusb::Transfer t;
  t.device = number;
  t.call = "open";
  if (it == S().models.end() || it->second.first->faults.openFails) {
    fakeusb::SetError("could not open device", -EACCES);
    t.result = -EACCES;
    fakeusb::Log(t);
    return nullptr;
  }
  fakeusb::Log(t);
  ++S().openHandles;
  // The handle shares ownership of the model, so it keeps working after a new scenario has
  // replaced the world.
  return new usb_dev_handle{it->second.first, dev, number};
}

int usb_close(usb_dev_handle* dev) {
  // A null handle is neither logged nor counted, which keeps openHandles matched to successful
  // opens.
  if (!dev) return -EINVAL;
  fakeusb::Transfer t;
  t.device = dev->number;
  t.call = "close";
  fakeusb::Log(t);
  --S().openHandles;
  delete dev;
  return 0;
}

struct usb_device* usb_device(usb_dev_handle* dev) { return dev ? dev->device : nullptr; }

int usb_control_msg(usb_dev_handle* dev, int requesttype, int request, int value, int index,
                    char* bytes, int size, int timeout) {
  fakeusb::Transfer t;
  t.call = "control";
  t.requestType = requesttype;
  t.request = request;
  t.value = value;
  t.index = index;
  t.length = size;
  t.timeout = timeout;
  if (!dev) {
    // The real library dereferences the handle; here it is logged so tests can see it happened.
    t.result = -EINVAL;
    fakeusb::Log(t);
    fakeusb::SetError("error sending control message", -EINVAL);
    return -EINVAL;
  }
  t.device = dev->number;
  fakeusb::Device& model = *dev->model;
  const bool in = requesttype & USB_ENDPOINT_IN;
  std::vector<uint8_t> out, reply;
  if (!in && size > 0) out.assign(bytes, bytes + size);
  int result;
  // For string requests the high byte of value is the descriptor type and the low byte the index:
  // 0x0302 asks for string 2. Other standard requests stall with -EPIPE.
  if ((requesttype & 0x60) == USB_TYPE_STANDARD && request == USB_REQ_GET_DESCRIPTOR &&
      (value >> 8) == USB_DT_STRING && in) {
    result = fakeusb::StringDescriptor(model, value & 0xFF, reply);
    // A device sends no more than the host asked for, so the reply is cut to size. bLength inside
    // it still tells the full length.
    if (result > size) result = size;
    if (result >= 0) reply.resize(result);
  } else if ((requesttype & 0x60) == USB_TYPE_VENDOR) {
    result = fakeusb::RunVendorRequest(model, requesttype, request, value, index, out, reply, size);
  } else {
    result = -EPIPE;
  }
  if (in && result >= 0) {
    // Bounded by the bytes really in the reply, not by result, because a requestResult fault can
    // report a count larger than the data.
    const size_t n = std::min<size_t>(reply.size(), size > 0 ? size : 0);
    if (n) std::memcpy(bytes, reply.data(), n);
    t.data = reply;
  } else {
    t.data = out;
  }
  t.result = result;
  fakeusb::Log(t);
  if (result < 0) fakeusb::SetError("error sending control message", result);
  return result;
}

int usb_get_string_simple(usb_dev_handle* dev, int index, char* buf, size_t buflen) {
  if (!dev) return -EINVAL;
  fakeusb::Transfer t;
  t.device = dev->number;
  t.call = "string_simple";
  t.value = index;
  t.length = static_cast<int>(buflen);
  std::vector<uint8_t> reply;
  int result = dev->model->faults.simpleStringFails ? -EPIPE
                                                     : fakeusb::StringDescriptor(*dev->model, index, reply);
  // Applies the type check to the reply, so a stringType fault other than 3 turns up here as -EIO,
  // whereas usb_control_msg passes the same bytes through.
  if (result >= 0 && reply.size() >= 2 && reply[1] != USB_DT_STRING) result = -EIO;
  if (result >= 0) {
    size_t n = 0;
    // Starts behind the two header bytes and keeps one place for the terminator. Units outside
    // ASCII become '?', and the returned length leaves the terminator out.
    for (size_t i = 2; i + 1 < reply.size() && n + 1 < buflen; i += 2)
      buf[n++] = reply[i + 1] || reply[i] > 0x7F ? '?' : static_cast<char>(reply[i]);
    if (buflen) buf[n] = 0;
    result = static_cast<int>(n);
  } else {
    fakeusb::SetError("error sending control message", result);
  }
  t.result = result;
  fakeusb::Log(t);
  return result;
}

char* usb_strerror(void) {
  static std::string text;
  // Copied into a static string so that the returned pointer survives later errors; it holds until
  // the next usb_strerror call.
  text = S().lastError;
  return text.data();
}

}  // extern "C"
