/*
 * Builds the simulated machine from the text of a rig file and writes its results out again.
 * Configure splits the text into lines and ParseLine acts on each at once, so ports must come
 * before the chips on them, and chips before the faults and dumps that name them. Data on a port
 * passes through a cable to either the port's shared I2C wire or one line chip, and `chips`
 * records both kinds under one name. Bad input surfaces as a RigError, to which Configure adds the
 * line number. After a run, WriteDumps saves the requested memories and Report prints the
 * counters.
 */
#include "rig.h"

#include "at17prom.h"
#include "minimal2401.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Base 0 lets the prefix decide: "0x10" is 16 and "010" is 8. A word with a tail such as "12k"
// converts only in part, so `used` differs from its length and it ends in the same error as a word
// that does not convert or overflows.
long Number(const std::string& w, const std::string& what) {
  try {
    size_t used = 0;
    long v = std::stol(w, &used, 0);
    if (used == w.size()) return v;
  } catch (const std::exception&) {
  }
  throw RigError(what + ": not a number: " + w);
}

// A number that must lie in [lo, hi]: the models keep them in ints, bytes and address arithmetic, where a
// value beyond the range would wrap into another one instead of being refused.
long Number(const std::string& w, const std::string& what, long lo, long hi) {
  // Both bounds are inclusive.
  const long v = Number(w, what);
  if (v < lo || v > hi)
    throw RigError(what + ": " + w + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

constexpr long kMaxPort = 255;              // lpt<n>, com<n>
constexpr long kMaxNs = 1000L * 1000 * 1000;  // waits and access costs: at most a second

// The whole content of a file the rig names, or the error with its name.
std::vector<std::uint8_t> ReadWhole(const std::string& file) {
  // With an error code the status call does not throw for a missing file; such a path passes both
  // checks below and is reported by the failed open, with its errno text.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) throw RigError("cannot read " + file + ": it is a folder");
  // A FIFO would hold the simulation in its open, a device such as /dev/zero never end.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw RigError("cannot read " + file + ": it is no regular file");
  std::ifstream f(file, std::ios::binary);
  if (!f) throw RigError("cannot read " + file + ": " + std::strerror(errno));
  // Catches failures during the read too, such as running out of memory on a huge file, so the
  // caller sees a RigError that names the file.
  try {
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  } catch (const std::exception& e) {
    throw RigError("cannot read " + file + ": " + e.what());
  }
}

// Port numbers and addresses in the file are hexadecimal only where they say so ("0x378"), or as bases.
long Base(const std::string& w) {
  // Base 16 accepts the prefix but does not need it: "378" and "0x378" both give 0x378. Zero and
  // anything from 0x10000 up are refused.
  try {
    size_t used = 0;
    long v = std::stol(w, &used, 16);
    if (used == w.size() && v > 0 && v < 0x10000) return v;
  } catch (const std::exception&) {
  }
  throw RigError("base: not a port address: " + w);
}

// "out.bin" with base "/rigs" becomes "/rigs/out.bin"; an absolute path stays as it is.
std::string Resolve(const std::string& base, const std::string& file) {
  if (file.empty() || file[0] == '/' || base.empty()) return file;
  return base + "/" + file;
}

// A port number as the rig file writes it: decimal digits without a leading zero, so that every port has one
// spelling. "00", "0x0", "+0" or "-0" would pass a number conversion and put a chip on a port that no line of
// the file set up, behind no cable.
int PortIndex(const std::string& digits, const std::string& what) {
  // The digits are checked before Number sees them, because its base 0 would read "010" as octal
  // 8. What passes is still held to 0..kMaxPort, so "256" is refused.
  const bool decimal = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!decimal || (digits.size() > 1 && digits[0] == '0')) throw RigError(what + ": not a port number: " + digits);
  return static_cast<int>(Number(digits, what, 0, kMaxPort));
}

// Strips the kind and leaves the rest to PortIndex: "lpt1" gives 1, while a bare "lpt" or a name
// of another kind throws.
int PortNumber(const std::string& port, const char* kind) {
  const size_t n = std::strlen(kind);
  if (port.compare(0, n, kind) != 0 || port.size() == n) throw RigError("not a port: " + port);
  return PortIndex(port.substr(n), "port");
}

}  // namespace

// A second call with the same number keeps the existing port object and registers it with the back
// end again. The back end gets a bare pointer; `lpts` owns the port.
ParallelPort& Rig::AddLpt(int n, int base) {
  auto& p = lpts[n];
  if (!p) p = std::make_unique<ParallelPort>(clock);
  backend.AddParallel(n, base, p.get());
  return *p;
}

// Without a target the cable leads to the port's I2C wire, which is created here if nothing has
// asked for it yet. AddLineChip may redirect it later through cableOf.
AdapterCable& Rig::AddCable(int n, AdapterKind kind, AdapterLines* target) {
  auto it = lpts.find(n);
  if (it == lpts.end()) throw RigError("cable on lpt" + std::to_string(n) + ", which is not there");
  cables.emplace_back(kind, target ? target : &Wire("lpt" + std::to_string(n)));
  // The port and cableOf both keep the address of the element in `cables`, so that container must
  // not move its elements when it grows.
  it->second->Connect(&cables.back());
  cableOf["lpt" + std::to_string(n)] = &cables.back();
  return cables.back();
}

// The serial twin of AddLpt, with `coms` as the owner.
SerialPort& Rig::AddCom(int n, int base) {
  auto& p = coms[n];
  if (!p) p = std::make_unique<SerialPort>(clock);
  backend.AddSerial(n, base, p.get());
  return *p;
}

// Same scheme as AddCable for the serial side: the port must exist, the default target is its I2C
// wire, and the addresses of elements in `veltos` are kept.
VeltoCable& Rig::AddVelto(int n, AdapterLines* target) {
  auto it = coms.find(n);
  if (it == coms.end()) throw RigError("cable on com" + std::to_string(n) + ", which is not there");
  veltos.emplace_back(target ? target : &Wire("com" + std::to_string(n)));
  it->second->Connect(&veltos.back());
  veltoOf["com" + std::to_string(n)] = &veltos.back();
  return veltos.back();
}

// Created on first use under the port's name, so cables, chips and line faults reach the same wire
// whichever of them comes first in the rig file.
I2cWire& Rig::Wire(const std::string& port) {
  auto& w = wires[port];
  if (!w) w = std::make_unique<I2cWire>();
  return *w;
}

// The wire gets a bare pointer and `devices` takes ownership, so a chip must stay in `devices` as
// long as its wire is in use. Several chips may share one wire.
I2cDevice& Rig::Attach(const std::string& port, std::unique_ptr<I2cDevice> chip) {
  Wire(port).Attach(chip.get());
  devices.push_back(std::move(chip));
  return *devices.back();
}

namespace {
// I2C parts outside the 24Cxx table: the 24C01 without a device address (the programmer's "2401-B"), and the
// AT17 configuration EEPROMs in their programming mode (programming address 0xA6).
struct OtherI2cPart {
  const char* part;
  // Also the sign by which AddChip picks the Minimal2401 model instead of an At17Prom.
  int size;  // 0: the minimal-addressing 24C01
};
const OtherI2cPart kOtherI2cParts[] = {{"X24C01", 0},         {"AT17LV65", 8192},   {"AT17LV128", 16384},
                                       {"AT17LV256", 32768},  {"AT17LV512", 65536}, {"AT17LV010", 131072}};

// Compares the whole name exactly; null means that the part is not in this small table.
const OtherI2cPart* FindOtherI2c(const std::string& part) {
  for (const OtherI2cPart& p : kOtherI2cParts)
    if (part == p.part) return &p;
  return nullptr;
}

// Decides which way a chip line goes: AddChip for these parts, AddLineChip for the rest.
bool IsI2cPart(const std::string& part) { return FindEeprom24(part) || FindOtherI2c(part); }
}  // namespace

// Looks in the small table first and then among the 24Cxx parts. `pins` matters for the latter
// alone; ParseLine refuses the key for the others before it gets here.
Eeprom24& Rig::AddChip(const std::string& name, const std::string& part, const std::string& port, int pins) {
  std::unique_ptr<Eeprom24> chip;
  if (const OtherI2cPart* other = FindOtherI2c(part)) {
    if (other->size == 0) chip = std::make_unique<Minimal2401>();
    else chip = std::make_unique<At17Prom>(other->size, 0xA6);
  } else {
    const Eeprom24Spec* spec = FindEeprom24(part);
    if (!spec) throw RigError("unknown part " + part);
    // Three device-address bits, the block bits among them: the pins are the ones left over.
    const int choices = std::max(1, 8 / spec->blocks);
    // A part with 2 blocks uses one of the three address bits for them, so 8 / 2 leaves pins 0..3;
    // with 8 blocks just pins 0 remains.
    if (pins < 0 || pins >= choices)
      throw RigError("pins: " + std::to_string(pins) + " does not fit " + part);
    chip = std::make_unique<Eeprom24>(*spec, pins);
  }
  // Taken before the move, which empties `chip`; the object itself stays where it is, so the
  // reference remains good.
  Eeprom24& ref = *chip;
  Attach(port, std::move(chip));
  // A record has either `model` (I2C) or `line` set and the other null. Read, Write, Report and
  // the parser choose their branch by testing `model`.
  chips.push_back(Chip{name, part, port, &ref, nullptr, {}});
  return ref;
}

// Hangs a chip directly on a cable's lines, in place of the I2C wire. The checks come before
// anything is stored or redirected, so a refused chip leaves the rig unchanged.
LineChip& Rig::AddLineChip(const std::string& name, const std::string& part, const std::string& port,
                           const std::map<std::string, long>& options) {
  std::string refused;
  auto chip = MakeLineChip(part, options, &refused);
  // Tested before the null check, because MakeLineChip returns null in both cases and the error
  // would otherwise call a known part unknown.
  if (!refused.empty()) throw RigError(part + " takes no " + refused);
  if (!chip) throw RigError("unknown part " + part);
  // A cable has one target, so a second line chip would take the first one's place; I2C chips are
  // not counted here.
  for (const Chip& c : chips)
    if (c.line && c.port == port) throw RigError(port + " already leads to " + c.name);
  // The cable must already have been added, hence the port's line with its cable has to precede
  // the chip's line in the rig file.
  if (auto it = cableOf.find(port); it != cableOf.end()) it->second->SetTarget(chip->model.get());
  else if (auto v = veltoOf.find(port); v != veltoOf.end()) v->second->SetTarget(chip->model.get());
  else throw RigError(part + " needs a cable on " + port);
  // Moving the owner does not move the model on the heap, so the pointer just given to the cable
  // stays valid.
  lineChips.push_back(std::move(chip));
  chips.push_back(Chip{name, part, port, nullptr, lineChips.back().get(), {}});
  return *lineChips.back();
}

// An unknown memory gives an empty result, not an error. An I2C chip has a single memory, called
// "memory".
std::vector<std::uint8_t> Rig::Chip::Read(const std::string& memory) const {
  if (model) return memory == "memory" ? model->Memory() : std::vector<std::uint8_t>{};
  auto it = line->read.find(memory);
  return it == line->read.end() ? std::vector<std::uint8_t>{} : it->second();
}

// False means that the chip has no such memory. Bytes past its end are dropped, and a short image
// changes the start and leaves the rest.
bool Rig::Chip::Write(const std::string& memory, const std::vector<std::uint8_t>& bytes) {
  if (model) {
    if (memory != "memory") return false;
    auto& mem = model->Memory();
    std::copy_n(bytes.begin(), std::min(bytes.size(), mem.size()), mem.begin());
    return true;
  }
  auto it = line->write.find(memory);
  if (it == line->write.end()) return false;
  it->second(bytes);
  return true;
}

// A malformed name such as "lpt" or "lpt01" makes PortNumber throw, which counts as "no such port"
// here.
bool Rig::HasPort(const std::string& name) const {
  try {
    if (name.rfind("lpt", 0) == 0) return lpts.count(PortNumber(name, "lpt")) > 0;
    if (name.rfind("com", 0) == 0) return coms.count(PortNumber(name, "com")) > 0;
  } catch (const RigError&) {
  }
  return false;
}

// Null when no chip has the name. ParseLine relies on this to refuse duplicates, so the first
// match is the sole one for chips it added.
Rig::Chip* Rig::FindChip(const std::string& name) {
  for (auto& c : chips)
    if (c.name == name) return &c;
  return nullptr;
}

void Rig::ConfigureFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWhole(path);
  // The folder of the rig file becomes the base for relative paths in it: "/rigs/a.rig" gives
  // "/rigs", and a bare "a.rig" gives ".".
  const size_t slash = path.rfind('/');
  Configure(std::string(bytes.begin(), bytes.end()), slash == std::string::npos ? "." : path.substr(0, slash));
}

// Lines take effect one by one, so when one throws, those before it have already changed the rig.
void Rig::Configure(const std::string& text, const std::string& baseDir) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    // Cuts the comment from the first '#' on, which means a file name in the rig cannot contain
    // one. Without a '#', find returns npos and the whole line stays.
    line = line.substr(0, line.find('#'));
    std::istringstream ws(line);
    std::vector<std::string> words;
    for (std::string w; ws >> w;) words.push_back(w);
    if (words.empty()) continue;
    try {
      ParseLine(words, baseDir);
    } catch (const RigError& e) {
      throw RigError("rig line " + std::to_string(number) + ": " + e.what());
    }
  }
}

// The first word selects the kind of line. Order between lines matters, as many branches look up
// what earlier lines have added.
void Rig::ParseLine(const std::vector<std::string>& w, const std::string& baseDir) {
  // The count includes the keyword, so need(3) asks for two words after it.
  auto need = [&](size_t n) {
    if (w.size() < n) throw RigError("too few words for " + w[0]);
  };
  const std::string& key = w[0];
  if (key == "stem") {
    need(3);
    if (w[1] == "parport") backend.parallelStem = w[2];
    else if (w[1] == "serial") backend.serialStem = w[2];
    else throw RigError("unknown stem " + w[1]);
  } else if (key == "lockdir") {
    need(2);
    lockDir = Resolve(baseDir, w[1]);
  } else if (key == "lpt" || key == "com") {
    need(4);
    const int n = PortIndex(w[1], key);
    if (w[2] != "base") throw RigError("expected base after " + key + " " + w[1]);
    const int base = static_cast<int>(Base(w[3]));
    // The port has to exist before the options are read, because AddCable and AddVelto look it up.
    if (key == "lpt") AddLpt(n, base);
    else AddCom(n, base);
    // Both stay null until a "cable" word has been read; "invert", "loop" and "nopresence" before
    // it, or with the wrong kind of port, end as unexpected words.
    AdapterCable* cable = nullptr;
    VeltoCable* velto = nullptr;
    for (size_t i = 4; i < w.size(); i++) {
      // Words that take a value also test that one follows, so a "cable" at the end of the line
      // falls through to the error at the bottom.
      if (w[i] == "cable" && i + 1 < w.size()) {
        const std::string& kind = w[++i];
        if (key == "com") {
          if (kind != "velto") throw RigError("unknown serial cable " + kind);
          velto = &AddVelto(n);
        } else if (kind == "avrisp") cable = &AddCable(n, AdapterKind::AvrIsp);
        else if (kind == "dt006") cable = &AddCable(n, AdapterKind::Dt006);
        else if (kind == "easyi2c") cable = &AddCable(n, AdapterKind::EasyI2c);
        else throw RigError("unknown cable " + kind);
      } else if (w[i] == "invert" && i + 1 < w.size() && cable) {
        // A comma list that adds up bits: "clock,datain" sets INV_CLOCK and INV_DATAIN and leaves
        // the others as they were.
        std::istringstream lines(w[++i]);
        for (std::string l; std::getline(lines, l, ',');) {
          if (l == "clock") cable->inverters |= INV_CLOCK;
          else if (l == "dataout") cable->inverters |= INV_DATAOUT;
          else if (l == "control") cable->inverters |= INV_CONTROL;
          else if (l == "datain") cable->inverters |= INV_DATAIN;
          else throw RigError("unknown line " + l);
        }
      } else if (w[i] == "loop" && i + 1 < w.size() && cable) {
        const std::string& which = w[++i];
        if (which == "a") cable->loopA = true;
        else if (which == "b") cable->loopB = true;
        else throw RigError("unknown loop " + which);
      } else if (w[i] == "nopresence" && velto) {
        velto->presenceLoop = false;
      } else {
        throw RigError("unexpected " + w[i]);
      }
    }
  } else if (key == "chip") {
    need(5);
    if (w[3] != "on") throw RigError("expected on after chip " + w[1] + " " + w[2]);
    if (FindChip(w[1])) throw RigError("chip " + w[1] + " named twice");
    const std::string& port = w[4];
    // A name that does not start with "lpt" is parsed as a serial port, so any other word throws
    // from PortNumber.
    if (port.rfind("lpt", 0) == 0 ? !lpts.count(PortNumber(port, "lpt")) : !coms.count(PortNumber(port, "com")))
      throw RigError("chip on " + port + ", which is not there");
    int pins = 0;
    std::vector<std::string> keys;                           // as given, to check against the part's kind
    std::vector<std::pair<std::string, std::string>> loads;  // memory ("" main), file
    std::map<std::string, long> options;
    // -1 stands for "not given", since 0 is a valid value for fill, security and endurance.
    long fill = -1, stretch = 0, security = -1, endurance = -1;
    bool strict = false;
    // The options are first collected and then applied, so their order on the line does not
    // matter, except among loads, which are laid down in the order given.
    for (size_t i = 5; i < w.size(); i++) {
      const bool more = i + 1 < w.size();
      keys.push_back(w[i]);
      if (w[i] == "pins" && more) pins = static_cast<int>(Number(w[++i], "pins", 0, 7));
      else if (w[i] == "load" && more) loads.emplace_back("", Resolve(baseDir, w[++i]));
      else if (w[i].rfind("load-", 0) == 0 && more) {
        // "load-eeprom" names the memory "eeprom"; a plain "load" stores an empty name, which
        // stands for the main memory below.
        const std::string memory = w[i].substr(5);
        loads.emplace_back(memory, Resolve(baseDir, w[++i]));
      }
      else if (w[i] == "fill" && more) fill = Number(w[++i], "fill", 0, 0xFF);
      else if (w[i] == "stretch-ns" && more) stretch = Number(w[++i], "stretch-ns", 0, kMaxNs);
      else if (w[i] == "strict") strict = true;
      else if (w[i] == "security" && more) security = Number(w[++i], "security", 0, 0xFF);
      else if (w[i] == "endurance" && more) endurance = Number(w[++i], "endurance", 0, 0x0F);
      else if (w[i] == "org" && more) {
        // The range alone would let 9 to 15 through, so the two legal values are tested as well.
        options["org"] = Number(w[++i], "org", 8, 16);
        if (options["org"] != 8 && options["org"] != 16) throw RigError("org: 8 or 16, not " + w[i]);
      }
      else if (w[i] == "oscal" && more) options["oscal"] = Number(w[++i], "oscal", 0, 0xFFF);
      else throw RigError("unexpected " + w[i]);
    }
    // A key the part's kind does not take would be ignored and pass for one that works: refused. Address
    // pins exist on the 24Cxx parts only (not on the X24C01 or the AT17s, nor on the parts on the cable's
    // lines); clock stretching and strict timing are I2C matters; org and oscal belong to the line parts'
    // rows (MakeLineChip); the 24C65's registers are checked below.
    const bool i2c = IsI2cPart(w[2]);
    // An unknown part counts as not I2C here; if its keys pass, AddLineChip reports it as unknown.
    auto takes = [&](const std::string& k) {
      if (k == "pins") return FindEeprom24(w[2]) != nullptr;
      if (k == "stretch-ns" || k == "strict") return i2c;
      if (k == "org" || k == "oscal") return !i2c;
      return true;
    };
    for (const std::string& k : keys)
      if (!takes(k)) throw RigError(w[2] + " takes no " + k);
    Chip* chip = nullptr;
    if (i2c) {
      Eeprom24& e = AddChip(w[1], w[2], port, pins);
      e.stretchNs = static_cast<SimTime>(stretch);
      if (strict) e.UseStandardModeTiming();
      if ((security >= 0 || endurance >= 0) && !e.HasConfiguration())
        throw RigError(w[2] + " has no security or high-endurance register");
      // The byte is split into halves: 0x35 calls SetSecurity(3, 5).
      if (security >= 0) e.SetSecurity(static_cast<int>(security >> 4), static_cast<int>(security & 0x0F));
      if (endurance >= 0) e.SetHighEnduranceBlock(static_cast<int>(endurance));
    } else {
      if (security >= 0 || endurance >= 0) throw RigError(w[2] + " has no security or high-endurance register");
      AddLineChip(w[1], w[2], port, options);
    }
    // The Add calls return the model, but filling and loading by memory name need the record in
    // `chips`.
    chip = FindChip(w[1]);
    // Runs before the loads, so that an image shorter than the memory leaves the fill value behind
    // it. The size is counted in bytes, so 512 cells of 16 bits take 1024 fill bytes.
    if (fill >= 0) {
      const size_t n = chip->Read(chip->MainMemory()).size();
      chip->Write(chip->MainMemory(), std::vector<std::uint8_t>(n, static_cast<std::uint8_t>(fill)));
    }
    for (const auto& [memory, file] : loads) {
      const std::vector<std::uint8_t> bytes = ReadWhole(file);
      // An image laid over the memory as it is: a short file leaves the rest.
      std::vector<std::uint8_t> now = chip->Read(memory.empty() ? chip->MainMemory() : memory);
      std::copy_n(bytes.begin(), std::min(bytes.size(), now.size()), now.begin());
      // For an unknown memory Read gave an empty image, and it is Write's false that turns the
      // mistake into an error.
      if (!chip->Write(memory.empty() ? chip->MainMemory() : memory, now))
        throw RigError(w[2] + " has no memory " + memory);
    }
  } else if (key == "fault") {
    need(3);
    // Chip names are looked up before port names, so a chip that carries a port's name receives
    // the fault itself.
    if (w[1] == "ioperm" && w[2] == "refuse") {
      backend.refuseIoperm = true;
    } else if (Chip* c = FindChip(w[1])) {
      need(4);
      if (w[2] == "endurance-stuck" && c->model && c->model->HasConfiguration()) {
        c->model->StickHighEndurance(static_cast<int>(Number(w[3], "endurance-stuck", 0, 0x0F)));
      } else {
        need(5);
        if (w[2] != "stuck" || !c->model) throw RigError("unknown fault " + w[2] + " of " + c->part);
        // The address limit follows from the model's memory: with 256 bytes the valid range is
        // 0..255.
        const long size = static_cast<long>(c->model->Memory().size());
        c->model->Stick(static_cast<int>(Number(w[3], "address", 0, size - 1)),
                        static_cast<std::uint8_t>(Number(w[4], "value", 0, 0xFF)));
      }
    } else if (w[2] != "sda-stuck-low" && w[2] != "scl-stuck-low" && w[2] != "refuse-claim") {
      // The kind of fault is checked before the port, so a misspelt fault is reported as such even
      // on a port that exists.
      throw RigError("unknown fault " + w[1] + " " + w[2]);
    } else if (!HasPort(w[1])) {
      // Any other name would get a wire of its own that no cable drives: the fault would do nothing.
      throw RigError("fault on " + w[1] + ", which is neither a chip nor a port of the rig");
    } else if (w[2] == "sda-stuck-low") {
      // Wire creates the wire if no cable has used it yet; one attached later finds the fault
      // already set.
      Wire(w[1]).sdaStuckLow = true;
    } else if (w[2] == "scl-stuck-low") {
      Wire(w[1]).sclStuckLow = true;
    } else {
      backend.refuseClaim = true;  // the driver refuses claims on every port alike
    }
  } else if (key == "time") {
    need(2);
    if (w[1] == "real") {
      realTime = true;
    } else if (w[1] == "virtual") {
      // The last "time" line decides the mode. A plain "time virtual" leaves the access cost as it
      // is.
      realTime = false;
      if (w.size() >= 4 && w[2] == "access-ns") clock.accessCostNs = static_cast<SimTime>(Number(w[3], "access-ns", 0, kMaxNs));
      else if (w.size() != 2) throw RigError("unexpected " + w[2]);
    } else {
      throw RigError("unknown time mode " + w[1]);
    }
  } else if (key == "violations") {
    need(2);
    if (w[1] == "fatal") backend.fatalViolations = true;
    else if (w[1] == "count") backend.fatalViolations = false;
    else throw RigError("unknown violations mode " + w[1]);
  } else if (key == "dump") {
    need(3);
    Chip* c = FindChip(w[1]);
    if (!c) throw RigError("dump of unknown chip " + w[1]);
    // With three words the last is the file and the main memory is meant; with four, as in "dump
    // u1 eeprom out.bin", the memory comes first.
    const std::string memory = w.size() > 3 ? w[2] : c->MainMemory();
    // Checked while parsing, because Read would return nothing for an unknown name and the dump
    // would become an empty file.
    if (c->model ? memory != "memory" : !c->line->read.count(memory))
      throw RigError(c->part + " has no memory " + memory);
    c->dumps.emplace_back(memory, Resolve(baseDir, w.size() > 3 ? w[3] : w[2]));
  } else if (key == "report") {
    need(2);
    reportFile = Resolve(baseDir, w[1]);
  } else if (key == "log") {
    need(2);
    logFile = Resolve(baseDir, w[1]);
  } else {
    throw RigError("unknown item " + key);
  }
}

// A failed dump does not stop the remaining ones; the result is false if at least one failed.
bool Rig::WriteDumps() {
  bool ok = true;
  for (const Chip& c : chips) {
    for (const auto& [memory, file] : c.dumps) {
      // Written aside and renamed, so a reader never sees half an image.
      const std::string tmp = file + ".part";
      const std::vector<std::uint8_t> mem = c.Read(memory);
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(mem.data()), static_cast<std::streamsize>(mem.size()));
      // Closed before the test, since buffered data may fail to reach the disk only at this point.
      // After a failure the rename is skipped and the previous image stays in place.
      f.close();
      if (!f || std::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
    }
  }
  return ok;
}

// Prints key=value lines, first for the whole rig and then per chip under "chip.<name>.".
// "accesses" is the sum of port I/O and ioctls, so 10 and 5 give 15.
void Rig::Report(std::ostream& out) const {
  out << "time=" << (realTime ? "real" : "virtual") << "\n"
      << "virtual_ns=" << clock.Now() << "\n"
      << "port_io=" << backend.portIo << "\n"
      << "ioctls=" << backend.ioctls << "\n"
      << "accesses=" << backend.portIo + backend.ioctls << "\n"
      << "violations=" << backend.violations << "\n"
      << "fds_open=" << backend.OpenFds() << "\n"
      << "claims_held=" << backend.ClaimsHeld() << "\n"
      << "grants_held=" << backend.GrantsHeld() << "\n";
  for (const Chip& c : chips) {
    out << "chip." << c.name << ".part=" << c.part << "\n";
    // I2C chips report write cycles and timing violations, plus the register values if they have
    // them; a line chip gives one total from its `violations` function.
    if (c.model)
      out << "chip." << c.name << ".write_cycles=" << c.model->WriteCycles() << "\n"
          << "chip." << c.name << ".timing_violations=" << c.model->timingViolations << "\n";
    if (c.model && c.model->HasConfiguration())
      out << "chip." << c.name << ".security_start=" << c.model->SecurityStart() << "\n"
          << "chip." << c.name << ".security_blocks=" << c.model->SecurityBlocks() << "\n"
          << "chip." << c.name << ".endurance_block=" << c.model->HighEnduranceBlock() << "\n";
    else if (!c.model)
      out << "chip." << c.name << ".violations=" << c.line->violations() << "\n";
  }
}

}  // namespace sim
