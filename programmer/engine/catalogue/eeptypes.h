// Device-type codes and the chip catalogue: names, sizes, splits and page sizes of every supported chip,
// and the names of the lock and fuse bits of the microcontrollers.
#pragma once

// A type code holds the family (primary type) in bits 16..30 and the sub type in bits 0..14.
long BuildE2PType(int pri, int sub);
int GetE2PPriType(long type);
int GetE2PSubType(long type);

// Rows per family table; unused entries hold code 0, size 0 and a null name.
constexpr int EEP_TABLE_SIZE = 64;
// Size in bytes of the "auto" rows: the real size is still to be found by probing.
constexpr long E2P_AUTO_SIZE = 0xFD00;
// The type selected when nothing else is known ("24XX Auto").
constexpr long E2P_DEFAULT_TYPE = 0x10000;

const long* GetEEPSubTypeVector(int pri);        // the family's 64 codes, null without tables
const char* const* GetEEPSubTypeList(int pri);   // the family's 64 names, null without tables
int GetEEPSubTypeIndex(long type);               // row index of the code, -1 when absent
int GetEEPTypeSize(int pri, int sub);            // size in banks, 0 when absent
int GetEEPTypeSplit(int pri, int sub);           // start of data memory in bytes, 0 when absent
int GetEEPTypeWPageSize(int pri, int sub);       // program write page in bytes, 0 when absent
int GetEEPAddrSize(int pri, int sub);            // address range, -1 when absent
long GetEEPTypeFromSize(int pri, int size);      // code of the first row with that size, -1 when absent
const char* GetEEPTypeString(int pri, int sub);  // display name, null when absent
const char* GetEEPTypeString(long type);
// Name that stands for the type in the settings and in scripts: the display name, except for rows whose
// display name another row has too; null when absent.
const char* GetEEPTypeKeyName(long type);

// Family facts the document needs before a device object exists.
int GetEEPFamilyBankSize(int pri);   // bytes per bank, 0 for families without tables
int GetEEPFamilyDefaultSub(int pri); // sub type selected for sub 0 (0 keeps the "auto" row)

// Lock and fuse bit names. Byte 0 covers bits 31..24 of the lock or fuse word, byte 3 bits 7..0;
// names[0] labels bit 7 of the byte. A mask of 0 means the byte is not shown.
struct EEPFuseByte {
    int mask;
    const char* names[8];
};
struct EEPFuseGroup {
    EEPFuseByte lock[4];
    EEPFuseByte fuse[4];
};
struct EEPFuseRecord {
    long type;                 // 0 in the end record
    const EEPFuseGroup* bits;  // shared by all types with the same bits
};
extern const EEPFuseRecord eep_fusebits[];
int eep_FindFuses(long type); // index into eep_fusebits, -1 when the type has no record

// Device menu table: menu id, type code, and the family and type index that the window fills in.
struct IndexMenuType {
    int menuId;
    long type;
    int familyIndex;
    int typeIndex;
};
extern IndexMenuType index_menu_type[]; // 132 rows and an end row of zeros

// Type code of the first menu row whose key name equals `name` ignoring case and blanks, else of the
// catalogue row that is in no menu with that name; -1 when none.
long GetEEPTypeFromString(const char* name);
