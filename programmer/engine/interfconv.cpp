/*
 * Translates between adapter types, names and (vector, index) pairs by linear search of one table.
 * The searches stop at the row with the null name, so that row must stay last.
 */
#include "interfconv.h"

#include <strings.h>

const InterfaceRow index_interface[] = {
    {0, 0, "VeltoAPI", SIPROG_API},
    {0, 1, "VeltoI/O", SIPROG_IO},
    {0, 2, "JDM-API", JDM_API},
    {1, 0, "AvrISP-API", AVRISP},
    {1, 1, "AvrISP-I/O", AVRISP_IO},
    {1, 2, "DT-006-API", DT006_API},
    {1, 3, "DT-006-I/O", DT006_IO},
    {1, 4, "EasyI2C-API", EASYI2C_API},
    {1, 5, "EasyI2C-I/O", EASYI2C_IO},
    {0, 0, nullptr, LAST_HT},
};

namespace {
// LAST_HT yields null too, as the loop ends before its row.
const InterfaceRow* RowOf(HInterfaceType type) {
  for (const InterfaceRow* r = index_interface; r->name; ++r)
    if (r->type == type) return r;
  return nullptr;
}
}  // namespace

HInterfaceType NameToInterfType(const char* name) {
  // A null name selects the first row, SIPROG_API; an unknown or empty one gives LAST_HT.
  if (!name) return index_interface[0].type;
  for (const InterfaceRow* r = index_interface; r->name; ++r)
    if (strcasecmp(r->name, name) == 0) return r->type;
  return LAST_HT;
}

const char* TypeToInterfName(HInterfaceType type) {
  const InterfaceRow* r = RowOf(type);
  return r ? r->name : nullptr;
}

int TypeToInterfVector(HInterfaceType type) {
  const InterfaceRow* r = RowOf(type);
  // 0 is also the serial family, so an unknown type looks the same here; TypeToInterfName tells
  // them apart by its null.
  return r ? r->vector : 0;
}

int TypeToInterfIndex(HInterfaceType type) {
  const InterfaceRow* r = RowOf(type);
  return r ? r->index : 0;
}

// (1, 2) gives DT006_API; (0, 3) matches no row and gives LAST_HT.
HInterfaceType VindexToInterfType(int vector, int index) {
  for (const InterfaceRow* r = index_interface; r->name; ++r)
    if (r->vector == vector && r->index == index) return r->type;
  return LAST_HT;
}
