// Cells of the serial EEPROMs that are organised as 8-bit bytes or 16-bit words (93Cxx ORG pin, X2444 and
// S2430): a 16-bit word stands in the memory array as two bytes, high byte first, as the programmer's
// image holds it.
#ifndef SIM_ORGWORDS_H
#define SIM_ORGWORDS_H

#include <cstdint>
#include <vector>

namespace sim {

inline int OrgWordAt(const std::vector<std::uint8_t>& mem, int org, int w) {
  if (org == 8) return mem[static_cast<size_t>(w)];
  return (mem[static_cast<size_t>(2 * w)] << 8) | mem[static_cast<size_t>(2 * w + 1)];
}

inline void PutOrgWord(std::vector<std::uint8_t>& mem, int org, int w, int value) {
  if (org == 8) {
    mem[static_cast<size_t>(w)] = static_cast<std::uint8_t>(value);
  } else {
    mem[static_cast<size_t>(2 * w)] = static_cast<std::uint8_t>(value >> 8);
    mem[static_cast<size_t>(2 * w + 1)] = static_cast<std::uint8_t>(value);
  }
}

}  // namespace sim

#endif
