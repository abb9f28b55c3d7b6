/*
 * Turns a part name from the rig file into a chip model wrapped in a LineChip, whose named
 * memories can be read and written as plain bytes. MakeLineChip walks the table in Rows; a row
 * looks the part up in its family and either declines with null or builds the model and registers
 * its accessors. Those accessors are lambdas that reach into the model, which the same LineChip
 * owns, so they must not be called after the LineChip is gone. The options are checked once a row
 * has accepted the part.
 */
#include "linechips.h"

#include <algorithm>

#include "at89sserialchip.h"
#include "avrserialchip.h"
#include "imbuschip.h"
#include "microwire93c.h"
#include "pic12model.h"
#include "pic16model.h"
#include "sde2506chip.h"
#include "spieeprom25.h"
#include "x2444chip.h"

namespace sim {
namespace {

using Bytes = LineChip::Bytes;

// A cell of 0x3FFF in a vector of 16-bit cells becomes the bytes FF 3F; a vector of bytes is
// copied one to one.
template <class T>
Bytes ToBytes(const std::vector<T>& cells) {
  Bytes b;
  for (T c : cells) {
    b.push_back(static_cast<std::uint8_t>(c & 0xFF));
    if (sizeof(T) > 1) b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return b;
}

// Stops at whichever ends first, the cells or the bytes, and drops half a cell: five bytes laid
// over 16-bit cells set cells 0 and 1 and ignore the fifth byte. Cells beyond the image keep their
// content.
template <class T>
void FromBytes(std::vector<T>& cells, const Bytes& b) {
  const size_t width = sizeof(T);
  for (size_t i = 0; i < cells.size() && (i + 1) * width <= b.size(); i++)
    cells[i] = static_cast<T>(width > 1 ? b[2 * i] | (b[2 * i + 1] << 8) : b[i]);
}

// Adds a memory held in a vector of the model.
template <class T>
void Memory(LineChip& c, const std::string& name, std::vector<T>& cells) {
  // The order of the Memory calls matters, because the first name pushed here becomes the main
  // memory. The two lambdas hold a reference to the model's own vector, which stays valid when the
  // LineChip changes hands because the model lives on the heap.
  c.order.push_back(name);
  c.read[name] = [&cells] { return ToBytes(cells); };
  c.write[name] = [&cells](const Bytes& b) { FromBytes(cells, b); };
}

// LineChip keeps the model under its base type, so the concrete pointer is handed out through
// `out` before ownership moves. The rows need it to reach family-specific fields such as fuses and
// counters.
template <class Model>
LineChip& Start(std::unique_ptr<LineChip>& c, std::unique_ptr<Model> m, Model*& out) {
  c = std::make_unique<LineChip>();
  out = m.get();
  c->model = std::move(m);
  return *c;
}

// An option missing from the rig line yields `def`, so a row need not tell an absent option from a
// given one.
long Option(const std::map<std::string, long>& o, const char* key, long def) {
  auto it = o.find(key);
  return it == o.end() ? def : it->second;
}

// One row per family: the chip-line options it takes, and the chip, null when the part is not of it.
using Make = std::function<std::unique_ptr<LineChip>(const std::string&, const std::map<std::string, long>&)>;
// `options` lists the keys the family accepts; `make` itself does not reject others, MakeLineChip
// does that afterwards.
struct Row {
  std::vector<std::string> options;
  Make make;
};

// Built on the first call and kept from then on. The rows are tried from top to bottom and the
// first that returns a chip wins, so a part name should be known to one row.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        const AvrPart* p = FindAvrPart(part);
        // Returning the still empty pointer is how a row says that the part is not of its family;
        // the search then goes on with the next row.
        if (!p) return c;
        AvrSerialChip* m = nullptr;
        LineChip& l = Start(c, std::make_unique<AvrSerialChip>(*p), m);
        Memory(l, "flash", m->flash);
        Memory(l, "eeprom", m->eeprom);
        // Fuse bytes (low, high, extended) and the lock byte, as the chip holds them (0 = programmed).
        l.order.push_back("fuse");
        l.read["fuse"] = [m] { return Bytes(m->fuse.begin(), m->fuse.end()); };
        // Copies at most as many bytes as there are fuses, so a one-byte image changes the first
        // fuse and leaves the others.
        l.write["fuse"] = [m](const Bytes& b) { std::copy_n(b.begin(), std::min(b.size(), m->fuse.size()), m->fuse.begin()); };
        l.order.push_back("lock");
        l.read["lock"] = [m] { return Bytes{m->lock}; };
        // An empty image leaves the lock byte alone, since there is no b[0] to take.
        l.write["lock"] = [m](const Bytes& b) { if (!b.empty()) m->lock = b[0]; };
        l.violations = [m] { return m->counters.Violations(); };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        const At89sPart* p = FindAt89sPart(part);
        if (!p) return c;
        At89sSerialChip* m = nullptr;
        LineChip& l = Start(c, std::make_unique<At89sSerialChip>(*p), m);
        Memory(l, "flash", m->flash);
        Memory(l, "eeprom", m->eeprom);
        l.violations = [m] { return m->counters.Total(); };
        return c;
      }},
      {{"org"}, [](const std::string& part, const std::map<std::string, long>& o) {
        std::unique_ptr<LineChip> c;
        const Microwire93cPart* p = FindMicrowire93c(part);
        if (!p) return c;
        Microwire93c* m = nullptr;
        // Without an "org" option the part is built with 16.
        LineChip& l = Start(c, std::make_unique<Microwire93c>(*p, static_cast<int>(Option(o, "org", 16))), m);
        Memory(l, "memory", m->Memory());
        l.violations = [m] { return m->protocolViolations + m->timingViolations + m->busyCommands; };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        const SpiEeprom25Part* p = FindSpiEeprom25(part);
        if (!p) return c;
        SpiEeprom25* m = nullptr;
        LineChip& l = Start(c, std::make_unique<SpiEeprom25>(*p), m);
        Memory(l, "memory", m->Memory());
        l.violations = [m] { return m->protocolViolations + m->timingViolations + m->busyCommands; };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        if (part != "X2444" && part != "S2430") return c;
        X2444Chip* m = nullptr;
        // One model serves both parts; the constructor argument is what tells them apart.
        LineChip& l = Start(c, std::make_unique<X2444Chip>(part == "X2444" ? 16 : 8), m);
        Memory(l, "eeprom", m->Eeprom());
        Memory(l, "ram", m->Ram());
        l.violations = [m] { return m->protocolViolations + m->timingViolations + m->busyCommands; };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        const Pic16Part* p = FindPic16(part);
        if (!p) return c;
        Pic16Model* m = nullptr;
        LineChip& l = Start(c, std::make_unique<Pic16Model>(*p), m);
        Memory(l, "program", m->prog);
        Memory(l, "data", m->data);
        l.violations = [m] { return m->protocolViolations + m->timingViolations + m->busyViolations; };
        return c;
      }},
      {{"oscal"}, [](const std::string& part, const std::map<std::string, long>& o) {
        std::unique_ptr<LineChip> c;
        if (part != "PIC12C508" && part != "PIC12C509") return c;
        Pic12Model* m = nullptr;
        const unsigned words = part == "PIC12C508" ? 512 : 1024;
        // The factory calibration word, a MOVLW with the part's value (the rig file's "oscal").
        const auto cal = static_cast<std::uint16_t>(Option(o, "oscal", 0xC80));
        // The default 0xC80 is MOVLW 0x80 in the 12-bit instruction set, and a given "oscal"
        // replaces the whole word, not just its low byte.
        LineChip& l = Start(c, std::make_unique<Pic12Model>(words, cal), m);
        Memory(l, "program", m->prog);
        l.violations = [m] { return m->protocolViolations + m->timingViolations + m->busyViolations + m->otpViolations; };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        if (part != "SDE2506") return c;
        Sde2506Chip* m = nullptr;
        LineChip& l = Start(c, std::make_unique<Sde2506Chip>(), m);
        Memory(l, "memory", m->memory);
        l.violations = [m] { return m->counters.Total(); };
        return c;
      }},
      {{}, [](const std::string& part, const std::map<std::string, long>&) {
        std::unique_ptr<LineChip> c;
        const ImBusPart* p = FindImBusPart(part);
        if (!p) return c;
        ImBusChip* m = nullptr;
        LineChip& l = Start(c, std::make_unique<ImBusChip>(*p), m);
        Memory(l, "memory", m->cells);
        l.violations = [m] { return m->counters.Total(); };
        return c;
      }},
  };
  return rows;
}

}  // namespace

// Null has two meanings that the caller separates through `refused`: left untouched, no row knows
// the part; set, the part is known but does not take that option.
std::unique_ptr<LineChip> MakeLineChip(const std::string& part, const std::map<std::string, long>& options,
                                       std::string* refused) {
  for (const Row& row : Rows()) {
    auto c = row.make(part, options);
    if (!c) continue;
    // Keys come in the map's alphabetical order and the first unknown one ends the call; the chip
    // already built is destroyed on that return.
    for (const auto& [key, value] : options) {
      if (std::find(row.options.begin(), row.options.end(), key) != row.options.end()) continue;
      if (refused) *refused = key;
      return nullptr;
    }
    return c;
  }
  return nullptr;
}

}  // namespace sim
