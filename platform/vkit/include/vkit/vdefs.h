// Types and constants shared by every part of the GUI kit: command kinds, how a value is set, attributes,
// the standard ids, key codes and the static description records that windows and dialogs are built from.
#pragma once

enum CmdType {
    C_EndOfList = 0,  // ends a command list
    C_Frame,
    C_Label,
    C_Text,
    C_Icon,
    C_Button,
    C_IconButton,
    C_CheckBox,
    C_RadioButton,
    C_TextIn,
    C_ComboBox,
    C_ProgressBar,
    C_List,  // file list of the file dialog
    C_Menu   // type of commands that come from a menu or an accelerator
};

enum ItemSetType {
    Value = 0,
    Checked = 0,
    Sensitive = 1,
    Selected = 2,
    Hidden = 3,
    ChangeList = 4
};

// Control attributes.
enum : unsigned {
    CA_None = 0,
    CA_MainMsg = 0x0001,        // text replaced by the message passed when the dialog is shown
    CA_DefaultButton = 0x0002,  // Return presses it
    CA_Hidden = 0x0010,
    CA_Percent = 0x0020,        // progress bar shows its value as "NN %"
    CA_Horizontal = 0x1000,     // progress bar runs left to right
    CA_Sunken = 0x0400
};

// Ids with a meaning of their own.
enum {
    M_Cancel = 32150,
    M_OK = 32152,
    M_Line = 32090
};

// Key codes handed to KeyIn: printable Latin-1 and control codes as they are, these special keys as X keysyms.
enum : unsigned {
    vk_BackSpace = 0x08,
    vk_Tab = 0x09,
    vk_Return = 0x0D,
    vk_Escape = 0x1B,
    vk_Home = 0xFF50,
    vk_Left = 0xFF51,
    vk_Up = 0xFF52,
    vk_Right = 0xFF53,
    vk_Down = 0xFF54,
    vk_Page_Up = 0xFF55,
    vk_Page_Down = 0xFF56,
    vk_End = 0xFF57
};

// Modifier bits of KeyIn's shift argument (the X state bits).
enum : unsigned {
    VKM_Shift = 0x1,
    VKM_CapsLock = 0x2,
    VKM_Ctrl = 0x4,
    VKM_Alt = 0x8
};

// One control of a dialog or command pane. The kit reads a list when it builds the widgets and never writes it.
struct CommandObject {
    CmdType kind;        // C_EndOfList ends the list
    int id;              // unique within one list
    int value;           // check state, combo index, progress value
    const char* title;   // label, button text, frame caption, initial text
    void* itemList;      // vIcon* for icons, null-ended const char** for combos and lists,
                         // const char* sizing text for C_Text
    unsigned attrs;      // CA_* flags
    int sensitive;       // bit 0
    int frame;           // id of the containing frame, 0 = top level
    int rightOf;         // id of the control this one is placed right of, 0 = none
    int below;           // id of the control this one is placed below, 0 = none
    int size;            // C_TextIn: width in characters, 0 = natural
    const char* tip;     // tool tip or null
};

// One menu item; an array ends with an item without label.
struct MenuItem {
    const char* label;   // '&' marks the mnemonic and is not shown
    int id;
    int sensitive;       // bit 0 sensitive, bit 1 check mark
    const char* keyLabel;
    int accel;           // accelerator code (Ctrl-R = 18), 0 = none
    MenuItem* subMenu;
    unsigned accelMod;   // modifier bits besides Shift, Ctrl and CapsLock that the key needs
};

// One field of the status bar; an array ends with a field without label.
struct vStatus {
    const char* label;
    int id;
    unsigned attrs;
    int sensitive;
    int width;  // 0 = natural
};
