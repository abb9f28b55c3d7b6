// Device selection: the device menus, the two tool-bar combo boxes and type codes all lead through the
// menu table index_menu_type (catalogue), whose family and type indexes are filled here.
#include "e2app.h"
#include "e2cmdw.h"
#include "e2menus.h"
#include "eeptypes.h"

// Two passes join the menus to the type table. The first collects the family names for the first
// combo box; the second names each submenu item and writes its family and item position into the
// table row with the same menu id. UpdateMenuType, TypeToCbxId and CbxIdToType read those
// positions, so this has to run before they can match a submenu device.
int e2CmdWindow::CbxMenuInit() {
    int k = 0;
    for (; DeviceMenu[k].label && k < kComboListSize; ++k) {
        MenuItem& fam = DeviceMenu[k];
        if (!fam.subMenu) {
            // An entry without a submenu is itself a device, so its name comes from its own type.
            const long type = MenuIdToType(fam.id);
            fam.label = GetEEPTypeString(GetE2PPriType(type), GetE2PSubType(type));
            fam.sensitive &= ~2;
        }
        comboList1[k] = fam.label;
    }
    // The list needs a closing null. If the menu fills all kComboListSize slots, the last name
    // gives way to it.
    comboList1[k < kComboListSize ? k : kComboListSize - 1] = nullptr;
    for (int f = 0; DeviceMenu[f].label; ++f) {
        MenuItem* items = DeviceMenu[f].subMenu;
        if (!items) continue;
        for (int j = 0; items[j].label; ++j) {
            for (IndexMenuType* row = index_menu_type; row->menuId; ++row)
                if (row->menuId == items[j].id) {
                    const char* name = GetEEPTypeString(GetE2PPriType(row->type), GetE2PSubType(row->type));
                    // A null label ends the loops over a menu, so a device without a name gets an
                    // empty string; null would cut off the items after it.
                    items[j].label = name ? name : "";
                    items[j].sensitive &= ~2;
                    row->familyIndex = f;
                    row->typeIndex = j;
                    break;
                }
        }
    }
    return 0;
}

// Type 0 stands for the document's current device. A type missing from the table clears the check
// mark but leaves both combo boxes as they were.
void e2CmdWindow::UpdateMenuType(long type) {
    if (type == 0 && winInfo) type = DeviceType(true);
    // The old mark goes first; in the reverse order, choosing the same device again would end with
    // no mark.
    if (checkedMenuId > 0) SetValue(checkedMenuId, 0, Value);
    const IndexMenuType* found = nullptr;
    for (const IndexMenuType* row = index_menu_type; row->menuId; ++row)
        if (row->type == type) {
            found = row;
            break;
        }
    if (found) {
        checkedMenuId = found->menuId;
        if (checkedMenuId > 0) SetValue(checkedMenuId, 1, Value);
        if (found->familyIndex >= 0 && found->typeIndex >= 0) {
            SetValue(341, found->familyIndex, Selected);
            if (MenuItem* items = DeviceMenu[found->familyIndex].subMenu) {
                int j = 0;
                for (; items[j].label && j < kComboListSize - 1; ++j) comboList2[j] = items[j].label;
                comboList2[j] = nullptr;
                // The new list goes in before the selection, because typeIndex counts within the
                // new family's items.
                SetValue(343, 0, ChangeList);
                SetValue(343, found->typeIndex, Selected);
            }
        }
    } else {
        checkedMenuId = -1;
    }
    const bool pic12 = winInfo && winInfo->GetEEPPriType() == 14;
    SetValue(114, pic12 ? 0 : 1, Sensitive);
    SetValue(329, pic12 ? 1 : 0, Hidden);
    // Both parts must exist: with a split at 8, a size of 10 counts as split, but a size of 8 does
    // not. The menu items are then enabled and the buttons shown.
    const bool split = winInfo && winInfo->GetSplitted() > 0 && winInfo->GetSize() > winInfo->GetSplitted();
    for (int id : kSplitMenuItems) SetValue(id, split ? 1 : 0, Sensitive);
    for (int id : kSplitButtons) SetValue(id, split ? 0 : 1, Hidden);
}

// Whichever way a device was chosen (menu, combo box, type code), the view starts again at the top and the
// choice is remembered for the next start.
int e2CmdWindow::DeviceChanged() {
    ChipIdFromType();
    firstLine = 0;
    editCursor = 0;
    Draw();
    // winInfo is used unchecked here; CmdSelectDevice and SelectComboType have returned -1 before
    // this if it is null.
    winInfo->RecalcCRC();
    UpdateStatusBar();
    App()->SetLastDevType(DeviceType(true));
    return 0;
}

int e2CmdWindow::CmdSelectDevice(long type) {
    if (!winInfo) return -1;
    winInfo->SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    UpdateMenuType(type);
    return DeviceChanged();
}

// A type from the combo boxes (negative: no such row).
int e2CmdWindow::SelectComboType(long type) {
    if (type < 0 || !winInfo) return -1;
    winInfo->SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    // With 0 the type is rebuilt from what winInfo now holds, including the subtype derived from
    // the size when it has none.
    UpdateMenuType(0);
    return DeviceChanged();
}

// A new family starts with its first device, index 0.
int e2CmdWindow::CmdSetDeviceType(int familyIndex) { return SelectComboType(CbxIdToType(familyIndex, 0)); }

// The second box gives only a position, so the family is read from what box 341 has selected.
int e2CmdWindow::CmdSetDeviceSubType(int typeIndex) { return SelectComboType(CbxIdToType(GetValue(341), typeIndex)); }

int e2CmdWindow::TypeToMenuId(long type) {
    for (const IndexMenuType* row = index_menu_type; row->menuId; ++row)
        if (row->type == type) return row->menuId;
    return -1;
}

// Without a match both positions become -1, so the caller keeps no stale ones.
int e2CmdWindow::TypeToCbxId(long type, int& family, int& index) {
    for (const IndexMenuType* row = index_menu_type; row->menuId; ++row)
        if (row->type == type) {
            family = row->familyIndex;
            index = row->typeIndex;
            return 0;
        }
    family = index = -1;
    return -1;
}

// The -1 for an unknown pair is what SelectComboType refuses, leaving the device unchanged.
int e2CmdWindow::CbxIdToType(int family, int index) {
    for (const IndexMenuType* row = index_menu_type; row->menuId; ++row)
        if (row->familyIndex == family && row->typeIndex == index) return static_cast<int>(row->type);
    return -1;
}

// For an unknown id the search stops on the closing row, whose menuId is 0, and that row's type is
// returned.
int e2CmdWindow::MenuIdToType(int menuId) {
    const IndexMenuType* row = index_menu_type;
    for (; row->menuId; ++row)
        if (row->menuId == menuId) break;
    return static_cast<int>(row->type);
}

// The result is 0 whether or not the id was found; an unknown id yields the closing row's
// positions.
int e2CmdWindow::MenuIdToCbxId(int menuId, int& family, int& index) {
    const IndexMenuType* row = index_menu_type;
    for (; row->menuId; ++row)
        if (row->menuId == menuId) break;
    family = row->familyIndex;
    index = row->typeIndex;
    return 0;
}
