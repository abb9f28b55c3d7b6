/*
 * Runs the modal dialog for choosing programmer type, port and line polarity, and a progress
 * window that can ask for an abort. DialogAction ticks the polarity boxes and waits;
 * DialogDisplayed loads the application's type and port into members, DialogCommand changes these
 * as the user clicks, and UpdateDialog greys what does not fit. On OK the members go to the
 * application and its settings. Before that only Test touches the application, switching its type
 * for a moment to probe a port.
 */
#include "e2dlg.h"

#include "e2app.h"
#include "smalldlgs.h"

namespace {

#define END_LIST {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr}

// An item's position is the index that VindexToInterfType turns into a type, so the order here and
// in kParallelItems must match that conversion.
const char* kSerialItems[] = {" Velto API ", " Velto I/O ", "   JDM API   ", nullptr};
const char* kParallelItems[] = {" Avr ISP API ", " Avr ISP I/O ", " DT-006 API  ", " DT-006 I/O  ", " EasyI2C API ",
                                " EasyI2C I/O ", nullptr};

// The handlers reckon with these ids: COM port n is button 1008 + n and LPT port n is 1015 + n, so
// LPT2 is 1017. Renumbering a port button means changing DialogCommand and UpdateDialog too.
CommandObject SetupList[] = {
    {C_Label, 364, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Frame, 1003, 0, "COM/LPT Hardware", nullptr, 0, 1, 0, 0, 364, 0, nullptr},
    {C_RadioButton, 1004, 0, " Seriell  ", nullptr, 0, 1, 1003, 0, 0, 0, nullptr},
    {C_Label, 1000, 0, "  ", nullptr, 0, 1, 1003, 1004, 0, 0, nullptr},
    {C_Label, 1001, 0, "  ", nullptr, 0, 1, 1003, 1000, 0, 0, nullptr},
    {C_Label, 1002, 0, "  ", nullptr, 0, 1, 1003, 1001, 0, 0, nullptr},
    {C_RadioButton, 1005, 0, " Parallel  ", nullptr, 0, 1, 1003, 1002, 0, 0, nullptr},
    {C_Frame, 1006, 0, " Hardware-Auswahl ", nullptr, CA_Sunken, 1, 0, 0, 1003, 0, nullptr},
    {C_ComboBox, 1007, 0, " Hardware-Typ ", kSerialItems, 0, 1, 1006, 0, 0, 0, nullptr},
    {C_Frame, 1008, 0, " COM-Port-Auswahl ", nullptr, 0, 1, 1006, 0, 1007, 0, nullptr},
    {C_RadioButton, 1009, 0, " COM1  ", nullptr, 0, 1, 1008, 0, 0, 0, "Wähle Seriellen Port COM1"},
    {C_RadioButton, 1010, 0, " COM2  ", nullptr, 0, 1, 1008, 0, 1009, 0, "Wähle Seriellen Port COM2"},
    {C_RadioButton, 1011, 0, " COM3  ", nullptr, 0, 1, 1008, 1009, 0, 0, "Wähle Seriellen Port COM3"},
    {C_RadioButton, 1012, 0, " COM4  ", nullptr, 0, 1, 1008, 1009, 1009, 0, "Wähle Seriellen Port COM4"},
    {C_Frame, 1013, 0, " Hardware-Auswahl ", nullptr, CA_Sunken, 1, 0, 1006, 1003, 0, nullptr},
    {C_ComboBox, 1014, 0, " Hardware-Typ ", kParallelItems, 0, 1, 1013, 0, 0, 0, nullptr},
    {C_Frame, 1015, 0, " LPT-Port-Auswahl ", nullptr, 0, 1, 1013, 0, 1014, 0, nullptr},
    {C_RadioButton, 1016, 0, " LPT1  ", nullptr, 0, 1, 1015, 0, 0, 0, "Wähle Parallelen Port LPT1"},
    {C_RadioButton, 1017, 0, " LPT2  ", nullptr, 0, 1, 1015, 0, 1016, 0, "Wähle Parallelen Port LPT2"},
    {C_RadioButton, 1018, 0, " LPT3  ", nullptr, 0, 1, 1015, 1016, 0, 0, "Wähle Parallelen Port LPT3"},
    {C_Frame, 1020, 0, " Polaritätswahl der Kontroll-Leitungen", nullptr, 0, 1, 0, 0, 1006, 0, nullptr},
    {C_Label, 1021, 0, " Polaritätswahl der Kontroll-Leitungen", nullptr, 0, 1, 1020, 0, 0, 0, nullptr},
    {C_CheckBox, 1022, 0, " Invertiere Reset ", nullptr, 0, 1, 1020, 0, 1021, 0, nullptr},
    {C_CheckBox, 1023, 0, " Invertiere SCKL  ", nullptr, 0, 1, 1020, 0, 1022, 0, nullptr},
    {C_CheckBox, 1024, 0, " Invertiere D-IN  ", nullptr, 0, 1, 1020, 1022, 1021, 0, nullptr},
    {C_CheckBox, 1025, 0, " Invertiere D-OUT ", nullptr, 0, 1, 1020, 1022, 1022, 0, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 1020, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 1020, 0, nullptr},
    {C_Button, 1026, 0, "  Test ", nullptr, 0, 1, 0, M_OK, 1020, 0, nullptr},
    END_LIST,
};

CommandObject ProgressList[] = {
    {C_Label, 364, 0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_ProgressBar, 398, 0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", nullptr, 0x1020, 1, 0, 0, 364, 0, nullptr},
    {C_Button, M_Cancel, 0, " Abbruch ", nullptr, 0, 1, 0, 0, 398, 0, nullptr},
    END_LIST,
};

// Polarity bit of each check box.
const struct {
    int id;
    unsigned char bit;
} kPolarityBoxes[] = {{1022, 0x02}, {1023, 0x01}, {1024, 0x04}, {1025, 0x08}};

}  // namespace

e2Dialog::e2Dialog(vBaseWindow* p, const char* title)
    : vModalDialog(p, title), parent(p), interfType(App()->GetInterfaceType()), port(App()->GetPort()) {}

e2Dialog::~e2Dialog() = default;

int e2Dialog::DialogAction(const char* message) {
    e2App* app = App();
    const unsigned char pol = app->GetPolarity();
    for (const auto& b : kPolarityBoxes) SetCommandObject(b.id, (pol & b.bit) ? 1 : 0, SetupList);
    AddCommands(SetupList);
    const int id = ShowModalDialog(message);
    if (id != M_OK) return 0;
    unsigned char out = pol;
    // Starting from the old value keeps bits that have no box. With 0x03 before and only 1023 and
    // 1024 ticked, 0x02 is cleared, 0x01 stays and 0x04 is added, giving 0x05.
    for (const auto& b : kPolarityBoxes) out = GetValue(b.id) ? (out | b.bit) : (out & ~b.bit);
    app->SetPolarity(out);
    // A port that was never set (-1 on a fresh settings file) or does not exist never reaches the
    // application; the dialog showed and stores the port it offered instead.
    if (interfType != app->GetInterfaceType()) {
        // The old port is closed while its own type is still set. The new one is then set even if
        // the number is the same, since port 2 means COM2 for one kind and LPT2 for the other.
        app->ClosePort();
        app->SetInterfaceType(interfType);
        if (port > 0) app->SetPort(port);
    } else if (port != app->GetPort() && port > 0) {
        app->SetPort(port);
    }
    app->SetParInterfType(interfType);
    app->SetParPortNo(port);
    app->SetPolarityControl(out);
    return 1;
}

int e2Dialog::Test(int p, int mode) const {
    e2App* app = App();
    if (p == 0) p = port;
    if (interfType == app->GetInterfaceType()) return app->TestPort(p, mode);
    const HInterfaceType old = app->GetInterfaceType();
    app->SetInterfaceType(interfType);
    const int r = app->TestPort(p, mode);
    // DialogAction detects a changed type by comparing with the application's, so a type left
    // behind by a probe would make it skip ClosePort and SetInterfaceType.
    app->SetInterfaceType(old);
    return r;
}

void e2Dialog::DialogDisplayed() {
    interfType = App()->GetInterfaceType();
    port = App()->GetPort();
    UpdateDialog(1, 0);
}

// With init set, kind is derived from interfType and the selections are written as well; otherwise
// the caller gives kind, 0 serial or 1 parallel, and the port ticks stay as they are.
void e2Dialog::UpdateDialog(int init, int kind) {
    if (init) kind = TypeToInterfVector(interfType);
    const bool parallel = kind == 1;
    if (init) {
        // Only ports that exist are ticked; an unset or impossible port shows the kind's default.
        const int limit = parallel ? kParallelPorts : kSerialPorts;
        // Without this a serial type with port -1 would address 1008 - 1 = 1007, the combo box,
        // instead of a port button.
        if (port < 1 || port > limit) port = parallel ? lptPort : comPort;
        (parallel ? lptPort : comPort) = port;
        SetValue(parallel ? 1014 : 1007, TypeToInterfIndex(interfType), Value);
        // Both groups get their tick, the greyed one too, so it already shows the port that a
        // later change of kind will take up.
        SetValue(1015 + lptPort, 1, Value);
        SetValue(1008 + comPort, 1, Value);
    }
    SetValue(parallel ? 1005 : 1004, 1, Value);
    if (parallel) {
        // Each refresh probes the ports of the active kind with interfType, so callers must set
        // that member first. Ports that fail the test are greyed.
        for (int n = 1; n <= kParallelPorts; ++n) SetValue(1015 + n, Test(n, 1) == 0, Sensitive);
        SetValue(1014, 1, Sensitive);
        for (int n = 1; n <= kSerialPorts; ++n) SetValue(1008 + n, 0, Sensitive);
        SetValue(1007, 0, Sensitive);
    } else {
        for (int n = 1; n <= kSerialPorts; ++n) SetValue(1008 + n, Test(n, 1) == 0, Sensitive);
        SetValue(1007, 1, Sensitive);
        for (int n = 1; n <= kParallelPorts; ++n) SetValue(1015 + n, 0, Sensitive);
        SetValue(1014, 0, Sensitive);
    }
}

void e2Dialog::DialogCommand(int id, int value, CmdType type) {
    switch (id) {
    case 1004:
    case 1005:
        if (value) {
            const int kind = id == 1004 ? 0 : 1;
            interfType = VindexToInterfType(kind, GetValue(kind ? 1014 : 1007));
            // Each kind remembers its own port: after COM3, a switch to parallel takes lptPort,
            // and going back finds 3 in comPort again.
            port = kind ? lptPort : comPort;
            UpdateDialog(0, kind);
        }
        break;
    case 1007:
        interfType = VindexToInterfType(0, value);
        UpdateDialog(0, 0);
        if (interfType == JDM_API) vNoticeDialog(this, "Notice").Notice("JDM-API wird nicht unterstützt");
        break;
    case 1014:
        interfType = VindexToInterfType(1, value);
        UpdateDialog(0, 1);
        break;
    case 1009: case 1010: case 1011: case 1012:
        if (value) port = comPort = id - 1008;
        // COM2 has id 1010, giving 2. A command with value 0 is ignored, so a button being
        // switched off cannot overwrite the new choice.
        break;
    case 1016: case 1017: case 1018:
        if (value) port = lptPort = id - 1015;
        break;
    case 1026: {
        vNoticeDialog note(this, "Notice");
        if (interfType == JDM_API)
            note.Notice("JDM-API wird nicht unterstützt");
        else
            note.Notice(Test(0, 0) != 0 ? "Test Fehler" : "Test Ok");
        break;
    }
    default:
        vModalDialog::DialogCommand(id, value, type);
    }
}

// ---------------------------------------------------------------- progress

e2ProgressDialog::e2ProgressDialog(vBaseWindow* parent, const char* title) : vDialog(parent, title) {
    AddCommands(ProgressList);
}

void e2ProgressDialog::ShowDialog(const char* msg) {
    if (msg) message = msg;
    vDialog::ShowDialog(message.c_str());
}

// A null msg only moves the bar; a new text closes and reopens the window, because the message is
// handed over when it is shown.
void e2ProgressDialog::UpdateDialog(int v, const char* msg) {
    value = v;
    SetValue(398, v, Value);
    if (msg) {
        CloseDialog();
        ShowDialog(msg);
    }
}

void e2ProgressDialog::DialogCommand(int id, int v, CmdType type) {
    // Nothing is stopped here: the flag only asks for an abort, and the base class still gets the
    // command.
    if (id == M_Cancel) App()->SetAbortFlag(1);
    vDialog::DialogCommand(id, v, type);
}
