/*
 * Holds the helpers that look up and change entries of a control list, and the small modal dialogs
 * built on such lists. The dialogs share one pattern: add a static list, put the starting values
 * in, run ShowModalDialog, and read the fields only when OK ended it. Most starting values are set
 * on the dialog after AddCommands, while the program options are written into the list before it.
 * Numbers typed by the user pass through ReadField and ParseNumber, or are returned as text for
 * the caller to judge.
 */
#include "smalldlgs.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "e2app.h"
#include "e2icons.h"
#include "fillrange.h"
#include "resulttext.h"

// ---------------------------------------------------------------- command-list functions

namespace {
// Linear search that returns the first entry with the id, so a duplicate further down is never
// reached. A null list or an unknown id gives nullptr, which the setters report as 0.
CommandObject* FindEntry(int id, CommandObject* list) {
    for (CommandObject* c = list; c && c->kind != C_EndOfList; ++c)
        if (c->id == id) return c;
    return nullptr;
}
#define END_LIST {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr}
}  // namespace

// Changes the list itself and not a dialog on screen; since the lists are static, the new value
// stays for the next dialog that uses it.
int SetCommandObject(int id, int value, CommandObject* list) {
    CommandObject* c = FindEntry(id, list);
    if (!c) return 0;
    c->value = value;
    return 1;
}

int GetCommandObject(int id, CommandObject* list) {
    CommandObject* c = FindEntry(id, list);
    // A missing entry and an entry whose value is 0 give the same result, so 0 does not prove that
    // the id exists.
    return c ? c->value : 0;
}

int SetCommandSensitive(int id, int sensitive, CommandObject* list) {
    CommandObject* c = FindEntry(id, list);
    if (!c) return 0;
    // Only the lowest bit counts: 1 enables the control, 0 disables it, and 2 would disable it
    // too.
    c->sensitive = sensitive & 1;
    return 1;
}

int SetCommandHidden(int id, bool hidden, CommandObject* list) {
    CommandObject* c = FindEntry(id, list);
    if (!c) return 0;
    // Touches the hidden bit alone, so other attributes such as CA_Sunken or CA_DefaultButton
    // survive hiding and showing.
    c->attrs = hidden ? (c->attrs | CA_Hidden) : (c->attrs & ~static_cast<unsigned>(CA_Hidden));
    return 1;
}

// Covers the ids firstId to firstId + count - 1. Unknown ids are skipped, and the result is 1 as
// soon as one of them was found; a count of 0 gives 0.
int SetCommandArrayHidden(int firstId, int count, bool hidden, CommandObject* list) {
    int found = 0;
    for (int i = 0; i < count; ++i) found |= SetCommandHidden(firstId + i, hidden, list);
    return found;
}

int SetCommandLabel(int id, const char* text, CommandObject* list) {
    CommandObject* c = FindEntry(id, list);
    if (!c) return 0;
    // Stores the pointer, not a copy, so the text must live as long as the list may be used.
    c->title = text;
    return 1;
}

int SetCBelow(int, int, CommandObject*) { return 0; }

// Base 0 lets the prefix decide between hexadecimal, octal and decimal. Parsing stops at the first
// character that does not fit, so 12xy gives 12, and null or text without a number gives 0.
long ParseNumber(const char* text) { return text ? std::strtol(text, nullptr, 0) : 0; }

// Reads at most size characters. The buffer has one more for the terminator, and returning through
// c_str() drops the unused zero bytes, which would otherwise count towards the string's length.
std::string ReadField(const vDialog& d, int id, int size) {
    std::string buf(static_cast<size_t>(size) + 1, '\0');
    d.GetTextIn(id, &buf[0], size + 1);
    return buf.c_str();
}

// ---------------------------------------------------------------- retry

namespace {
// Cancel is the default button here, so the Enter key does not repeat the operation by accident.
CommandObject RetryList[] = {
    {C_Label, 364, 0, " ", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Button, M_Cancel, 0, " Abbruch ", nullptr, CA_DefaultButton, 1, 0, 0, 364, 0, nullptr},
    {C_Button, M_OK, 0, " Wiederholen ", nullptr, 0, 1, 0, M_Cancel, 364, 0, nullptr},
    {C_Button, retryModalDialog::IgnoreId, 0, " Ignorieren ", nullptr, 0, 1, 0, M_OK, 364, 0, nullptr},
    END_LIST,
};
}  // namespace

retryModalDialog::retryModalDialog(vBaseWindow* parent, const char* message, const char* title)
    : vModalDialog(parent, title), text(message ? message : "") {
    // The list has to be added first, because SetString addresses label 364, which exists in the
    // dialog only from then on.
    AddCommands(RetryList);
    SetString(364, text.c_str());
}

// Only the ignore button means "again without the type check": a dialog ended by the window manager or by
// code must not start the operation again with the check switched off.
int retryModalDialog::AnswerFor(int id) {
    // M_OK is the repeat button and gives 1, the ignore button gives 2, and every other id, cancel
    // included, gives 0.
    if (id == M_OK) return 1;
    if (id == IgnoreId) return 2;
    return 0;
}

void retryModalDialog::DialogCommand(int id, int value, CmdType type) {
    vModalDialog::DialogCommand(id, value, type);
    // Ignore is not one of the standard closing ids, so the dialog is closed explicitly after the
    // base class has seen the command.
    if (id == IgnoreId) CloseDialog();
}

int retryModalDialog::retryAction() {
    const int id = ShowModalDialog("");
    return AnswerFor(id);
}

// ---------------------------------------------------------------- about

namespace {
const char kAboutTitle[] = "Kalmisto - Serieller Device-Programmierer\n    Version  2.08c Beta  Mar 16 2015";
const char kCredit1[] = "Programmiert Seriell- und Parallel-Port-Adapter\nfür I2C-, Microwire-, SPI-EEPROMs und Mikrocontroller.";
const char kCredit2[] = "Die Laborversion dieser Schule.";
// Buttons 361 and 362 are handled in DialogCommand, the first for help and the second for the box
// about the library.
CommandObject AboutList[] = {
    {C_Text, 355, 0, kAboutTitle, nullptr, CA_Sunken, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 354, 0, "About", nullptr, CA_Sunken, 1, 0, 0, 355, 0, nullptr},
    {C_Icon, 353, 0, "Kalmisto", &iconKalmisto, 0, 1, 354, 0, 0, 0, nullptr},
    {C_Text, 356, 0, kCredit1, nullptr, 0, 1, 354, 353, 0, 0, nullptr},
    {C_Text, 357, 0, kCredit2, nullptr, 0, 1, 354, 353, 356, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 354, 0, nullptr},
    {C_Button, 361, 0, "  Hilfe ", nullptr, 0, 1, 0, M_OK, 354, 0, nullptr},
    {C_Button, 362, 0, "Über V lib", nullptr, 0, 1, 0, 361, 354, 0, nullptr},
    END_LIST,
};
CommandObject VAboutList[] = {
    {C_Frame, 358, 0, "V GUI", nullptr, CA_Sunken, 1, 0, 0, 0, 0, nullptr},
    {C_Icon, 359, 0, "V GUI", &iconVlogo, 0, 1, 358, 0, 0, 0, nullptr},
    {C_Text, 360, 0,
     "Dieses Programm benutzt die V Bibliothek.\nHier eine eigene Nachbildung auf Xt und den Athena-Widgets.",
     nullptr, CA_Sunken, 1, 358, 359, 0, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 358, 0, nullptr},
    END_LIST,
};
}  // namespace

AboutModalDialog::AboutModalDialog(vBaseWindow* parent, const char* title) : vModalDialog(parent, title) {
    AddCommands(AboutList);
}

// Help does not open anything here: it sets the flag and replays the click as OK, so AboutAction
// can return 2 once the dialog has closed. The library button instead runs a second modal dialog
// on top, with this one as parent, and returns to the still open about box when that ends.
void AboutModalDialog::DialogCommand(int id, int value, CmdType type) {
    if (id == 361) {
        help = true;
        vModalDialog::DialogCommand(id, value, type);
        vModalDialog::DialogCommand(M_OK, value, type);
    } else if (id == 362) {
        vModalDialog v(this, "Über V Library");
        v.AddCommands(VAboutList);
        v.ShowModalDialog("");
    } else {
        vModalDialog::DialogCommand(id, value, type);
    }
}

int AboutModalDialog::AboutAction(const char* message) {
    // Reset on each run, or an earlier help click would make a later plain OK return 2.
    help = false;
    const int id = ShowModalDialog(message ? message : "");
    if (id != M_OK) return 0;
    return help ? 2 : 1;
}

// ---------------------------------------------------------------- fill

namespace {
// CA_MainMsg marks the label whose text is replaced by the message given to ShowModalDialog, so
// the X is only a filler.
CommandObject FillList[] = {
    {C_Label, 1000, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 1001, 0, "Fülle Puffer", nullptr, 0, 1, 0, 0, 1000, 0, nullptr},
    {C_Label, 1002, 0, " Von   ", nullptr, 0, 1, 1001, 0, 0, 0, nullptr},
    {C_Label, 1003, 0, " Bis   ", nullptr, 0, 1, 1001, 0, 1002, 0, nullptr},
    {C_Label, 1004, 0, " Wert  ", nullptr, 0, 1, 1001, 0, 1003, 0, nullptr},
    {C_TextIn, 1005, 0, "", nullptr, 0, 1, 0, 1001, 1000, kFillFieldChars, "From address"},
    {C_TextIn, 1006, 0, "", nullptr, 0, 1, 0, 1001, 1005, kFillFieldChars, "To address"},
    {C_TextIn, 1007, 0, "", nullptr, 0, 1, 0, 1001, 1006, kFillFieldChars, "Byte value"},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 1001, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 1001, 0, nullptr},
    END_LIST,
};
}  // namespace

// A negative argument means no preset: start falls back to 0, end to 0xFFFFFF and value to 0xFF.
// Addresses are padded to at least four digits, so 255 appears as 0x00FF.
FillDialog::FillDialog(vBaseWindow* parent, long start, long end, int value, const char* title)
    : vModalDialog(parent, title) {
    AddCommands(FillList);
    SetString(1005, Format(32, "0x%04lX", start < 0 ? 0 : start).c_str());
    SetString(1006, Format(32, "0x%04lX", end < 0 ? 0xFFFFFF : end).c_str());
    SetString(1007, Format(32, "0x%02X", value < 0 ? 0xFF : value).c_str());
}

// One character more than a field takes is read, so an entry that is too long is refused by the caller
// rather than cut to what fits.
int FillDialog::fillAction(const char* message) {
    const int id = ShowModalDialog(message ? message : "");
    // After any ending but OK the stored fields stay as they were; after OK they hold the raw
    // text, which is not parsed here.
    if (id != M_OK) return 0;
    for (int i = 0; i < 3; ++i) fields[i] = ReadField(*this, 1005 + i, kFillFieldChars + 1);
    return 1;
}

// ---------------------------------------------------------------- program options

namespace {
// The ten boxes 5002 to 5011 stand for bits 0 to 9 of the option mask. progAction computes id from
// bit, so the ids must stay consecutive and in this order, and a further box needs both loops
// extended.
CommandObject ProgOptList[] = {
    {C_Label, 5000, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 5001, 0, "Fuses", nullptr, 0, 1, 0, 0, 5000, 0, nullptr},
    {C_CheckBox, 5002, 0, "Dateien wiederherstellen", nullptr, 0, 1, 5001, 0, 0, 0, nullptr},
    {C_CheckBox, 5003, 0, "Lese Programmspeicher (FLASH)", nullptr, 0, 1, 5001, 0, 5002, 0, nullptr},
    {C_CheckBox, 5004, 0, "Lese Datenspeicher (EEPROM)", nullptr, 0, 1, 5001, 0, 5003, 0, nullptr},
    {C_CheckBox, 5005, 0, "Byte-Tausch", nullptr, 0, 1, 5001, 0, 5004, 0, nullptr},
    {C_CheckBox, 5006, 0, "Setze Seriennummer", nullptr, 0, 1, 5001, 0, 5005, 0, nullptr},
    {C_CheckBox, 5007, 0, "Lese Kalibrierungsbyte für Oszillator", nullptr, 0, 1, 5001, 0, 5006, 0, nullptr},
    {C_CheckBox, 5008, 0, "Löschen", nullptr, 0, 1, 5001, 0, 5007, 0, nullptr},
    {C_CheckBox, 5009, 0, "Schreibe Programmspeicher (FLASH)", nullptr, 0, 1, 5001, 0, 5008, 0, nullptr},
    {C_CheckBox, 5010, 0, "Schreibe Datenspeicher (EEPROM)", nullptr, 0, 1, 5001, 0, 5009, 0, nullptr},
    {C_CheckBox, 5011, 0, "Schreibe Security- und Konfigurationsbits", nullptr, 0, 1, 5001, 0, 5010, 0, nullptr},
    {C_Label, 5018, 0, " ", nullptr, 0, 1, 0, 0, 5001, 0, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 5018, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 5018, 0, nullptr},
    END_LIST,
};
}  // namespace

progOptionDialog::progOptionDialog(vBaseWindow* parent, const char* title) : vModalDialog(parent, title) {}

int progOptionDialog::progAction(const char* message) {
    const long mask = App()->GetProgramOptions();
    // Each box is set on every run, since the static list still holds the previous values. A mask
    // of 0x81, for instance, checks 5002 for bit 0 and 5009 for bit 7.
    for (int i = 0; i < 10; ++i) SetCommandObject(5002 + i, (mask >> i) & 1, ProgOptList);
    AddCommands(ProgOptList);
    const int id = ShowModalDialog(message ? message : "");
    if (id == M_Cancel) return 0;
    // The mask is rebuilt from zero, so bits above 9 in the old options are not carried over.
    long out = 0;
    for (int i = 0; i < 10; ++i)
        if (GetValue(5002 + i)) out |= 1L << i;
    // Only OK stores the options; a dialog ended in some other way leaves the application's mask
    // alone.
    if (id != M_OK) return 0;
    App()->SetProgramOptions(out);
    return 1;
}

// ---------------------------------------------------------------- byte and text edit

namespace {
// This list and the next use the same ids for prompt and input, which does not clash because each
// dialog adds just one of them. They differ in the width of the field, 12 against 60.
CommandObject ByteList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 0, 364, 12, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 366, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 366, 0, nullptr},
    END_LIST,
};
CommandObject TextList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 0, 364, 60, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 366, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 366, 0, nullptr},
    END_LIST,
};
}  // namespace

// Only the low byte is shown: 0x1A5 appears as 0xA5 and -1 as 0xFF. The text is kept in a member
// that exists before the constructor body passes its pointer on.
ByteEditDialog::ByteEditDialog(vBaseWindow* parent, int value, const char* title)
    : vModalDialog(parent, title), text(Format(16, "0x%02X", value & 0xFF)) {
    AddCommands(ByteList);
    SetString(366, text.c_str());
}

// value is changed only after OK. The base follows the prefix, so 0xA5, 165 and 0245 all yield
// 165.
int ByteEditDialog::EditAction(const char* prompt, int& value) {
    if (ShowModalDialog(prompt) != M_OK) return 0;
    value = static_cast<int>(ParseNumber(ReadField(*this, 366, 32).c_str()));
    return 1;
}

// A null text starts the field empty; building a std::string from a null pointer would be
// undefined.
TextEditDialog::TextEditDialog(vBaseWindow* parent, const char* t, const char* title)
    : vModalDialog(parent, title), text(t ? t : "") {
    AddCommands(TextList);
    SetString(366, text.c_str());
}

int TextEditDialog::EditAction(const char* prompt, std::string& result, int size) {
    if (ShowModalDialog(prompt) != M_OK) return 0;
    // size caps the number of characters returned, independent of the visible field width; without
    // OK, result keeps its old content.
    result = ReadField(*this, 366, size);
    return 1;
}

// ---------------------------------------------------------------- note

#include "e2menus.h"

// Uses the Notes list from e2menus.h, which must contain the ids 366 for the chip id and 368 for
// the comment.
NoteDialog::NoteDialog(vBaseWindow* parent, const char* chipId, const char* comment, const char* title)
    : vModalDialog(parent, title) {
    AddCommands(Notes);
    SetString(366, chipId ? chipId : "");
    SetString(368, comment ? comment : "");
}

// Reports only whether OK ended the dialog; the texts of the two fields are not read back here.
int NoteDialog::NoteAction(const char* message) { return ShowModalDialog(message) == M_OK ? 1 : 0; }

// ---------------------------------------------------------------- device information

namespace {
CommandObject InfoList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Label, 370, 0, "", nullptr, 0, 1, 0, 0, 364, 0, nullptr},
    {C_Label, 371, 0, "", nullptr, 0, 1, 0, 0, 370, 0, nullptr},
    {C_Label, 372, 0, "", nullptr, 0, 1, 0, 0, 371, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 372, 0, nullptr},
    END_LIST,
};
}  // namespace

// The strings are moved into members first, and the labels are then filled from l1 to l3, because
// the parameters may be empty after the move. The derived dialogs only format three lines and
// leave the rest to this class.
InfoLinesDialog::InfoLinesDialog(vBaseWindow* parent, std::string first, std::string second, std::string third,
                                 const char* title)
    : vModalDialog(parent, title), l1(std::move(first)), l2(std::move(second)), l3(std::move(third)) {
    AddCommands(InfoList);
    SetString(370, l1.c_str());
    SetString(371, l2.c_str());
    SetString(372, l3.c_str());
}

int InfoLinesDialog::infoAction(const char* message) { return ShowModalDialog(message) == M_OK; }

// The CRC is cut to 16 bits so that it always prints as four digits: 0x1ABCD shows as ABCDh.
e24xx_infoModalDialog::e24xx_infoModalDialog(vBaseWindow* parent, int rollOver, unsigned crc, long size,
                                             const char* title)
    : InfoLinesDialog(parent, Format(64, " Größe:           %ld Byte", size),
                      Format(64, " Bank Roll-over:  %d", rollOver),
                      Format(64, " CRC:             %04Xh", crc & 0xFFFF), title) {}

// Same layout for devices with separate program and data memory, so both sizes are listed in place
// of the roll-over line.
other_infoModalDialog::other_infoModalDialog(vBaseWindow* parent, long progSize, long dataSize, unsigned crc,
                                             const char* title)
    : InfoLinesDialog(parent, Format(64, " Programmspeicher: %ld Byte", progSize),
                      Format(64, " Datenspeicher:    %ld Byte", dataSize),
                      Format(64, " CRC:              %04Xh", crc & 0xFFFF), title) {}
