/*
 * Translates between adapter names, HInterfaceType values and port-family positions. One static
 * table serves the lookups, each a linear scan that ends at the row with a null name. Positions
 * count within a family and are unrelated to the enum values.
 */
#include "interfconv.h"

#include <strings.h>

namespace {

struct InterfRow {
    int vector; // 0 serial, 1 parallel
    int index;  // position within the port family
    const char* name;
    HInterfaceType type;
};

// A new row goes before the null-name terminator and needs an unused vector and index pair, since
// the first match wins.
const InterfRow index_interface[] = {
    {0, 0, "VeltoAPI", VELTO_API},
    {0, 1, "VeltoI/O", VELTO_IO},
    {0, 2, "JDM-API", JDM_API},
    {1, 0, "AvrISP-API", AVRISP_API},
    {1, 1, "AvrISP-I/O", AVRISP_IO},
    {1, 2, "DT-006-API", DT006_API},
    {1, 3, "DT-006-I/O", DT006_IO},
    {1, 4, "EasyI2C-API", EASYI2C_API},
    {1, 5, "EasyI2C-I/O", EASYI2C_IO},
    {0, 0, nullptr, LAST_HT},
};

const InterfRow* FindType(HInterfaceType type)
{
    for (const InterfRow* r = index_interface; r->name; ++r)
        if (r->type == type)
            return r;
    return nullptr;
}

} // namespace

HInterfaceType NameToInterfType(const char* name)
{
    if (!name)
        return index_interface[0].type;
    for (const InterfRow* r = index_interface; r->name; ++r)
        if (strcasecmp(r->name, name) == 0)
            return r->type;
    return LAST_HT;
}

const char* TypeToInterfName(HInterfaceType type)
{
    const InterfRow* r = FindType(type);
    return r ? r->name : nullptr;
}

// An unknown type also gives 0, the same as the serial family, so callers that need the difference
// must rule it out first.
int TypeToInterfVector(HInterfaceType type)
{
    const InterfRow* r = FindType(type);
    return r ? r->vector : 0;
}

int TypeToInterfIndex(HInterfaceType type)
{
    const InterfRow* r = FindType(type);
    return r ? r->index : 0;
}

// For example, (1, 3) gives DT006_IO, while (0, 3) matches no row and gives LAST_HT.
HInterfaceType VindexToInterfType(int vector, int index)
{
    for (const InterfRow* r = index_interface; r->name; ++r)
        if (r->vector == vector && r->index == index)
            return r->type;
    return LAST_HT;
}
