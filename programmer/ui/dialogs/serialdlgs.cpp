/*
 * Runs the settings dialogs for the serial number and the oscillator calibration byte. Each action
 * method corrects its arguments, adds a static control list, fills the controls, shows the dialog
 * and, unless it is cancelled, writes the controls back through the reference arguments.
 * DialogCommand steps in while the dialog is open: the serial dialog checks its input before OK
 * may close it, and the calibration dialog fetches the byte from the device on request.
 */
#include "serialdlgs.h"

#include <cstdio>
#include <string>

#include "e2awinfo.h"
#include "resulttext.h"
#include "scriptnum.h"
#include "serialnum.h"
#include "smalldlgs.h"

namespace {

// Closes a control list; a search through the list stops at this kind and not at a count.
#define END_LIST {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr}

// Ids 1008, 1011 and 1014 are the address, size and value fields, 1012 and 1013 the two options,
// 1016 and 1017 the byte order. SerNumAction and DialogCommand use these numbers directly, so they
// must change together.
CommandObject SerNumList[] = {
    {C_Frame, 1001, 0, "Serial Number", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Label, 1002, 0, " Addresse ", nullptr, 0, 1, 1001, 0, 0, 0, nullptr},
    {C_Label, 1005, 0, " Größe    ", nullptr, 0, 1, 1001, 0, 1002, 0, nullptr},
    {C_Label, 1006, 0, " Wert     ", nullptr, 0, 1, 1001, 0, 1005, 0, nullptr},
    {C_TextIn, 1008, 0, "", nullptr, 0, 1, 0, 1001, 0, 10, "Speicher-Addressen"},
    {C_TextIn, 1011, 0, "", nullptr, 0, 1, 0, 1001, 1008, 10, "Größe in Bytes"},
    {C_TextIn, 1014, 0, "", nullptr, 0, 1, 0, 1001, 1011, 10, "Nächster benutzter Wert"},
    {C_CheckBox, 1012, 0, "Datenspeicher-Offset", nullptr, 0, 1, 0, 0, 1001, 0,
     "Verwenden Sie die Addresse relativ zum Datenspeicher anstelle des Programmspeichers"},
    {C_CheckBox, 1013, 0, "Autoinkrementalmodus", nullptr, 0, 1, 0, 0, 1012, 0,
     "Erhöhe die Seriennummer nach jeder 'Setze Seriennummer'-Operation"},
    {C_Frame, 1015, 0, " Format   ", nullptr, 0, 1, 0, 0, 1013, 0, nullptr},
    {C_Label, 1007, 0, " Format   ", nullptr, 0, 1, 1015, 0, 0, 0, nullptr},
    {C_RadioButton, 1016, 0, "Little endian", nullptr, 0, 1, 1015, 0, 1007, 0, "Höherwertiges Byte an hohe Adresse"},
    {C_RadioButton, 1017, 0, "Big endian", nullptr, 0, 1, 1015, 1016, 1007, 0,
     "Höherwertiges Byte an niedrige Adresse"},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 1015, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 1015, 0, nullptr},
    END_LIST,
};

// The value field 1014 is insensitive: the user does not type the byte, it comes from the caller
// or from the read button 5001.
CommandObject OscCalibList[] = {
    {C_Frame, 1001, 0, "Osc.Calibration", nullptr, 0, 1, 0, 0, 0, 0, nullptr},
    {C_Label, 1002, 0, " Addresse ", nullptr, 0, 1, 1001, 0, 0, 0, nullptr},
    {C_Label, 1006, 0, " Wert     ", nullptr, 0, 1, 1001, 0, 1002, 0, nullptr},
    {C_TextIn, 1008, 0, "", nullptr, 0, 1, 0, 1001, 0, 10, "Speicher-Addressen"},
    {C_TextIn, 1014, 0, "", nullptr, 0, 0, 0, 1001, 1008, 10, "Kalibrierungsbyte für Oszillator"},
    {C_CheckBox, 1012, 0, "Datenspeicher-Offset", nullptr, 0, 1, 0, 0, 1001, 0,
     "Verwenden Sie die Addresse relativ zum Datenspeicher anstelle des Programmspeichers"},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 1012, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 1012, 0, nullptr},
    {C_Button, 5001, 0, " Lesen ", nullptr, 0, 1, 0, M_OK, 1012, 0, "Lese Kalibrierungsbyte für Oszillator"},
    END_LIST,
};

// The address, size and value fields take up to ten characters.
std::string Field(const vDialog& d, int id) { return ReadField(d, id, 10); }

// The prefix picks the base: 0x10 gives 16, 010 gives 8 and 10 gives 10; text without a number
// gives 0.
long AutoBase(const std::string& text) { return ParseNumber(text.c_str()); }

}  // namespace

SerNumDialog::SerNumDialog(vBaseWindow* parent, const char* title) : vModalDialog(parent, title) {}

int SerNumDialog::SerNumAction(long& address, bool& inData, bool& autoInc, FmtEndian& format, int& size,
                               unsigned& value) {
    // The corrections are made in the caller's variables, so they remain even after a cancel. A
    // size of 9, for example, becomes 4.
    if (address < 0) address = 0;
    if (size < 0 || size > 4) size = 4;
    // A counter never set reads 0, which OK refuses: the dialog starts at the first number it accepts.
    if (value == 0) value = 1;
    AddCommands(SerNumList);
    // The 0x prefix matters, because AutoBase reads the text back with the base taken from it: 256
    // is shown as 0x0100 and returns as 256.
    SetString(1008, Format(32, "0x%04lX", address).c_str());
    SetString(1011, Format(32, "%d", size).c_str());
    SetString(1014, Format(32, "%lu", static_cast<unsigned long>(value)).c_str());
    SetValue(1012, inData ? 1 : 0, Value);
    SetValue(1013, autoInc ? 1 : 0, Value);
    // The two radio buttons are set as opposites, so exactly one is on; any format but little
    // endian shows as big endian.
    SetValue(1016, format == FMT_LITTLE_ENDIAN ? 1 : 0, Value);
    SetValue(1017, format == FMT_LITTLE_ENDIAN ? 0 : 1, Value);
    const int id = ShowModalDialog("");
    // Leaves before the fields are read, so a cancel does not carry over what was typed.
    if (id == M_Cancel) return 0;
    address = AutoBase(Field(*this, 1008));
    size = static_cast<int>(AutoBase(Field(*this, 1011)));
    uint32_t v = 0;
    // The result needs no check after OK, since DialogCommand has already refused text that does
    // not parse.
    ParseScriptNumber(Field(*this, 1014), v);
    value = v;
    format = GetValue(1016) ? FMT_LITTLE_ENDIAN : FMT_BIG_ENDIAN;
    inData = GetValue(1012) != 0;
    autoInc = GetValue(1013) != 0;
    return id == M_OK ? 1 : 0;
}

// The settings refuse 0; a value that is no number must not turn into the previous one unnoticed. A size
// the step cannot place is refused here, not only when the number is set.
void SerNumDialog::DialogCommand(int id, int value, CmdType type) {
    // The checks come before the base call, because that call lets OK end the dialog; returning
    // early keeps it open with the user's text. A value of 0 parses but is still refused.
    if (id == M_OK) {
        uint32_t v = 0;
        if (!ParseScriptNumber(Field(*this, 1014), v) || v == 0) {
            vNoticeDialog note(this, "Notice");
            note.Notice("Seriennummer muss eine Zahl von 1 bis 4294967295 sein");
            return;
        }
        uint32_t size = 0;
        if (!ParseScriptNumber(Field(*this, 1011), size) || !SerialSizeFits(size)) {
            vNoticeDialog note(this, "Notice");
            note.Notice(kSerialSizeText);
            return;
        }
    }
    vModalDialog::DialogCommand(id, value, type);
}

OscCalibDialog::OscCalibDialog(vBaseWindow* parent, e2AppWinInfo* doc, const char* title)
    : vModalDialog(parent, title), doc(doc) {}

int OscCalibDialog::OscCalibAction(long& address, bool& inData, unsigned char& value) {
    if (address < 0) address = 0;
    AddCommands(OscCalibList);
    SetString(1008, Format(32, "0x%04lX", address).c_str());
    SetString(1014, Format(32, "%d", value).c_str());
    SetValue(1012, inData ? 1 : 0, Value);
    const int id = ShowModalDialog("");
    if (id == M_Cancel) return 0;
    address = AutoBase(Field(*this, 1008));
    // Both notations come back here, the decimal one set above and the hexadecimal one set by the
    // read button. Only the low eight bits are kept, so 0x1A3 would give 0xA3.
    value = static_cast<unsigned char>(AutoBase(Field(*this, 1014)) & 0xFF);
    inData = GetValue(1012) != 0;
    return id == M_OK ? 1 : 0;
}

void OscCalibDialog::DialogCommand(int id, int value, CmdType type) {
    if (id == 5001) {
        // Without a document there is nothing to read from, so a negative code takes the same
        // error path as a failed read.
        const int r = doc ? doc->ReadOscCalibration(0) : -9;
        if (r < 0) {
            // An error code is no calibration byte: say what went wrong and keep the value the user sees.
            vNoticeDialog note(this, "Notice");
            note.Notice(ResultText(r, nullptr, "", "").text.c_str());
            return;
        }
        SetString(1014, Format(32, "0x%02X", static_cast<unsigned>(r)).c_str());
        // The click is fully handled here and not passed on, so the dialog stays open and the user
        // can still accept or cancel the byte.
        return;
    }
    vModalDialog::DialogCommand(id, value, type);
}
