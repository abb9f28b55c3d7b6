// Chip models that hang on the adapter's lines directly (SPI, Microwire, the PIC serial mode, the SDE2506 and
// IM bus), as the rig file names them: the part, its memories as byte images, and its fault count. One row
// per family in linechips.cpp.
#ifndef SIM_LINECHIPS_H
#define SIM_LINECHIPS_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adapterlines.h"

namespace sim {

struct LineChip {
  using Bytes = std::vector<std::uint8_t>;
  std::unique_ptr<AdapterLines> model;
  // Memories by name; the first in `order` is the chip's main memory. Cells wider than a byte are two bytes,
  // low byte first.
  std::vector<std::string> order;
  std::map<std::string, std::function<Bytes()>> read;
  std::map<std::string, std::function<void(const Bytes&)>> write;  // as much as fits, from address 0
  std::function<long()> violations;
};

// Options from the chip line: "org" (93Cxx: 8 or 16), "oscal" (PIC12C508/509). Null for a part no row knows,
// and for an option the part's row does not take, which `refused` then names (an option that would be
// ignored must not pass for one that works).
std::unique_ptr<LineChip> MakeLineChip(const std::string& part, const std::map<std::string, long>& options,
                                       std::string* refused = nullptr);

}  // namespace sim

#endif
