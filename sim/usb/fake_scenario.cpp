// Scenario text for the simulated bus, one statement a line ('#' starts a comment):
//   bus NAME
//   device VVVV:PPPP [plain|bootloader|adc]
//   manufacturer TEXT | product TEXT        string 1 / 2, and the descriptor's index to it
//   string N TEXT | imanufacturer N | iproduct N
//   pagesize N | flashsize N                bootloader firmware
//   adc V1 V2 ...                           measuring firmware: successive converter results
//   fault open | fault string-error CODE | fault string-simple | fault string-type T
//   fault request R error CODE | fault request R short N | fault request R result N
#include "fake_usb.h"

#include <sstream>

namespace fakeusb {
namespace {

std::string RestOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const auto start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : rest.substr(start);
}

bool ReadFault(std::istringstream& in, Faults& f) {
  std::string what;
  in >> what;
  if (what == "open") {
    f.openFails = true;
  } else if (what == "string-error") {
    in >> f.stringError;
  } else if (what == "string-simple") {
    f.simpleStringFails = true;
  } else if (what == "string-type") {
    in >> f.stringType;
  } else if (what == "request") {
    int request = 0, n = 0;
    std::string how;
    in >> request >> how >> n;
    if (how == "error") f.requestError[request] = n;
    else if (how == "short") f.requestShort[request] = n;
    else if (how == "result") f.requestResult[request] = n;
    else return false;
  } else {
    return false;
  }
  return !in.fail();
}

bool ReadStatement(const std::string& word, std::istringstream& in, std::vector<Bus>& buses) {
  if (word == "bus") {
    buses.push_back(Bus{RestOf(in), {}});
    return true;
  }
  if (word == "device") {
    if (buses.empty()) buses.push_back(Bus{"001", {}});
    auto dev = std::make_shared<Device>();
    std::string ids, kind;
    in >> ids >> kind;
    const auto colon = ids.find(':');
    if (colon == std::string::npos) return false;
    dev->vendor = static_cast<uint16_t>(std::stoul(ids.substr(0, colon), nullptr, 16));
    dev->product = static_cast<uint16_t>(std::stoul(ids.substr(colon + 1), nullptr, 16));
    if (kind == "bootloader") dev->kind = Device::Kind::Bootloader;
    else if (kind == "adc") dev->kind = Device::Kind::Adc;
    else if (!kind.empty() && kind != "plain") return false;
    buses.back().devices.push_back(dev);
    return true;
  }
  if (buses.empty() || buses.back().devices.empty()) return false;
  Device& dev = *buses.back().devices.back();
  if (word == "manufacturer") {
    dev.iManufacturer = 1;
    dev.strings[1] = RestOf(in);
  } else if (word == "product") {
    dev.iProduct = 2;
    dev.strings[2] = RestOf(in);
  } else if (word == "string") {
    int index = 0;
    in >> index;
    dev.strings[index] = RestOf(in);
  } else if (word == "imanufacturer") {
    int i = 0;
    in >> i;
    dev.iManufacturer = static_cast<uint8_t>(i);
  } else if (word == "iproduct") {
    int i = 0;
    in >> i;
    dev.iProduct = static_cast<uint8_t>(i);
  } else if (word == "pagesize") {
    in >> dev.pageSize;
  } else if (word == "flashsize") {
    unsigned size = 0;
    in >> size;
    dev.flash.assign(size, 0xFF);
  } else if (word == "adc") {
    dev.adcValues.clear();
    unsigned v = 0;
    while (in >> v) dev.adcValues.push_back(v);
    return !dev.adcValues.empty();
  } else if (word == "fault") {
    return ReadFault(in, dev.faults);
  } else {
    return false;
  }
  return !in.fail();
}

}  // namespace

std::string LoadScenario(const std::string& text) {
  std::vector<Bus> buses;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    bool ok = false;
    try {
      ok = ReadStatement(word, in, buses);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) return line;
  }
  World() = std::move(buses);
  WorldChanged();
  return std::string();
}

}  // namespace fakeusb
