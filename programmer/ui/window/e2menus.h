// The main window's static descriptions: menu bar, device submenus, both tool bars, status bar, the note
// dialog's list and the two combo-box lists. Data only; the window builds its panes from them.
#pragma once
#include "vkit/vdefs.h"

extern MenuItem StandardMenu[];
extern MenuItem DeviceMenu[];  // 13 family holders, each with its submenu of device items
extern CommandObject ToolBar[];
extern CommandObject ToolBar2[];
extern vStatus StatBar[];
extern CommandObject Notes[];

constexpr int kComboListSize = 128;
extern const char* comboList1[kComboListSize];  // family labels (341)
extern const char* comboList2[kComboListSize];  // device names of the selected family (343)

// Tool-bar items that follow the busy state (command 102).
extern const int kBusyItems[10];
// Menu items and tool buttons of the program/data variants (shown only for chips with both memories).
extern const int kSplitMenuItems[10];
extern const int kSplitButtons[8];
