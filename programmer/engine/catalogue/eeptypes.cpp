// Lookups over the chip catalogue. The tables are data (eepdata.cpp, eepmenu.cpp); the per-family
// 64-entry arrays that callers index are built from the row list once.
#include "eeptypes.h"
#include "eepdata.h"

#include <cctype>

// Masking each part to 15 bits keeps a large sub type out of the family bits. Family 10 with sub
// type 3 gives 0xA0003.
long BuildE2PType(int pri, int sub)
{
    return (static_cast<long>(pri & 0x7FFF) << 16) | (sub & 0x7FFF);
}

int GetE2PPriType(long type)
{
    return static_cast<int>((type >> 16) & 0x7FFF);
}

int GetE2PSubType(long type)
{
    return static_cast<int>(type & 0x7FFF);
}

namespace {

// Index i means the same catalogue row in all three arrays. Entries past the family's last row
// keep code 0 and null pointers.
struct FamilyTables {
    const EEPFamily* family = nullptr;
    long codes[EEP_TABLE_SIZE] = {};
    const char* names[EEP_TABLE_SIZE] = {};
    const EEPRow* rows[EEP_TABLE_SIZE] = {};
};

// Families run from 1 to 19. Each pri in the catalogue data must stay below this limit, because
// the build loops index with it directly.
constexpr int kMaxFamily = 20;

// The static is initialised by the lambda on the first call, so the tables are built once. They
// are never freed, which keeps the arrays handed to callers valid until the program ends.
const FamilyTables* Tables(int pri)
{
    static const auto* all = [] {
        auto* t = new FamilyTables[kMaxFamily];
        for (int f = 0; f < eep_family_count; ++f)
            t[eep_families[f].pri].family = &eep_families[f];
        int used[kMaxFamily] = {};
        for (int r = 0; r < eep_row_count; ++r) {
            const EEPRow& row = eep_rows[r];
            FamilyTables& ft = t[row.pri];
            // Rows take the next free entry of their own family, so they keep their list order
            // even when families are interleaved. A family has room for EEP_TABLE_SIZE rows.
            int i = used[row.pri]++;
            ft.codes[i] = BuildE2PType(row.pri, row.sub);
            ft.names[i] = row.name;
            ft.rows[i] = &row;
        }
        return t;
    }();
    // The range test has to come first, as it guards the array access after it.
    if (pri <= 0 || pri >= kMaxFamily || !all[pri].family)
        return nullptr;
    return &all[pri];
}

const EEPRow* FindRow(int pri, int sub)
{
    const FamilyTables* t = Tables(pri);
    if (!t)
        return nullptr;
    int i = GetEEPSubTypeIndex(BuildE2PType(pri, sub));
    return i < 0 ? nullptr : t->rows[i];
}

} // namespace

const long* GetEEPSubTypeVector(int pri)
{
    const FamilyTables* t = Tables(pri);
    return t ? t->codes : nullptr;
}

const char* const* GetEEPSubTypeList(int pri)
{
    const FamilyTables* t = Tables(pri);
    return t ? t->names : nullptr;
}

int GetEEPSubTypeIndex(long type)
{
    const FamilyTables* t = Tables(GetE2PPriType(type));
    if (!t)
        return -1;
    // Unused entries hold code 0 and cannot match: Tables() has already turned family 0 away, so
    // the code sought is not 0.
    for (int i = 0; i < EEP_TABLE_SIZE; ++i)
        if (t->codes[i] == type)
            return i;
    return -1;
}

int GetEEPTypeSize(int pri, int sub)
{
    const EEPRow* r = FindRow(pri, sub);
    return r ? r->size : 0;
}

int GetEEPTypeSplit(int pri, int sub)
{
    const EEPRow* r = FindRow(pri, sub);
    // The -1 of a family without this column is reported as 0, the same as for an absent row.
    return r && r->split >= 0 ? r->split : 0;
}

int GetEEPTypeWPageSize(int pri, int sub)
{
    const EEPRow* r = FindRow(pri, sub);
    return r && r->wpage >= 0 ? r->wpage : 0;
}

// The family decides which column answers: its own address column, the size column, or none, which
// gives -1 even for a known chip.
int GetEEPAddrSize(int pri, int sub)
{
    const FamilyTables* t = Tables(pri);
    const EEPRow* r = FindRow(pri, sub);
    if (!t || !r)
        return -1;
    switch (t->family->addr) {
    case EEPAddr::Own:
        return r->addrsize;
    case EEPAddr::Size:
        return r->size;
    case EEPAddr::None:
        break;
    }
    return -1;
}

// Where several rows share a size, the earliest in the list wins, so reordering rows can change
// the result.
long GetEEPTypeFromSize(int pri, int size)
{
    const FamilyTables* t = Tables(pri);
    if (!t)
        return -1;
    // Empty entries count as rows of size 0 with code 0, so asking for size 0 gives 0.
    for (int i = 0; i < EEP_TABLE_SIZE; ++i) {
        int s = t->rows[i] ? t->rows[i]->size : 0;
        if (s == size)
            return t->codes[i];
    }
    return -1;
}

const char* GetEEPTypeString(int pri, int sub)
{
    const EEPRow* r = FindRow(pri, sub);
    return r ? r->name : nullptr;
}

const char* GetEEPTypeString(long type)
{
    return GetEEPTypeString(GetE2PPriType(type), GetE2PSubType(type));
}

const char* GetEEPTypeKeyName(long type)
{
    const EEPRow* r = FindRow(GetE2PPriType(type), GetE2PSubType(type));
    return !r ? nullptr : r->keyName ? r->keyName : r->name;
}

int GetEEPFamilyBankSize(int pri)
{
    const FamilyTables* t = Tables(pri);
    return t ? t->family->bankSize : 0;
}

int GetEEPFamilyDefaultSub(int pri)
{
    const FamilyTables* t = Tables(pri);
    return t ? t->family->defaultSub : 0;
}

// The scan stops at the end record, so type 0 gives -1.
int eep_FindFuses(long type)
{
    for (int i = 0; eep_fusebits[i].type != 0; ++i)
        if (eep_fusebits[i].type == type)
            return i;
    return -1;
}

namespace {

// Equal ignoring case and blanks: names stored with their blanks removed ("24XXAuto") still match.
bool SameName(const char* a, const char* b)
{
    // Blanks are skipped before each comparison, trailing ones included: in "24XX Auto" against
    // "24xxauto" the blank is passed over and 'A' meets 'a'.
    for (;;) {
        while (*a == ' ')
            ++a;
        while (*b == ' ')
            ++b;
        if (!*a || !*b)
            return !*a && !*b;
        // The casts are needed because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
        ++a;
        ++b;
    }
}

} // namespace

// The menu is searched first, so its order decides between equal names. A menu row whose type is
// not in the catalogue has no key name and is passed over.
long GetEEPTypeFromString(const char* name)
{
    if (!name)
        return -1;
    for (const IndexMenuType* m = index_menu_type; m->menuId != 0; ++m) {
        const char* n = GetEEPTypeKeyName(m->type);
        if (n && SameName(n, name))
            return m->type;
    }
    // A type in no menu ("PIC168XX Auto") is still stored by name and must come back.
    for (int r = 0; r < eep_row_count; ++r) {
        const EEPRow& row = eep_rows[r];
        const long type = BuildE2PType(row.pri, row.sub);
        if (SameName(row.keyName ? row.keyName : row.name, name)) {
            bool inMenu = false;
            for (const IndexMenuType* m = index_menu_type; m->menuId != 0 && !inMenu; ++m)
                inMenu = m->type == type;
            if (!inMenu)
                return type;
        }
    }
    return -1;
}
