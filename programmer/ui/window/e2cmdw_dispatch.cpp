// Command dispatch: one table (dispatchtable.cpp) says which commands the busy flag refuses and which run
// between busy and ready; this file says what each does.
#include <optional>

#include "dispatchtable.h"
#include "e2app.h"
#include "e2cmdw.h"
#include "e2dlg.h"
#include "e2menus.h"
#include "filenames.h"
#include "systemtext.h"

// An id without a table row goes to the base class, and a guarded one is dropped while the
// application is busy; both return before any state has changed. Any other id runs one case of the
// switch, with the row's arg telling apart commands that share an act, and with the id or val used
// where the choice comes from a menu or a combo box.
void e2CmdWindow::WindowCommand(int id, int val, CmdType type) {
    const DispatchRow* row = FindDispatch(id);
    if (!row) {
        vWindow::WindowCommand(id, val, type);
        return;
    }
    e2App* app = App();
    if (row->guarded && app->GetAppBusy()) return;
    // The user's commands (the guarded ones) hold back a close or an exit until they have returned.
    std::optional<e2App::Running> running;
    // The object lives until this function returns, so it also covers SetAppReady and the settings
    // notice at the end.
    if (row->guarded) running.emplace(*app);
    // Commands run inside commands (busy, ready, progress); the outermost one tells the settings' troubles.
    static int depth = 0;
    // The count is shared by all windows. No case may return from here on: a skipped decrement
    // would leave depth above 0, and the settings notice would not appear again.
    ++depth;
    // Busy is set only after the guard above has been passed; set earlier, it would make a guarded
    // command refuse itself.
    if (row->bracketed) app->SetAppBusy();
    const int arg = row->arg;
    switch (row->act) {
    case Act::NewWindow: app->NewWindow(nullptr, "", app->DefaultWidth(), app->DefaultHeight(), nullptr); break;
    case Act::Open: CmdOpen(arg, nullptr, 0, -1); break;
    case Act::Save: CmdSave(arg, nullptr, 0); break;
    case Act::SaveAs: CmdSaveAs(arg, 0); break;
    case Act::Reload: CmdReload(); break;
    case Act::Print: CmdPrint(); break;
    case Act::Close: app->CloseWindow(this); break;
    case Act::Exit: app->Exit(); break;
    case Act::LastFile1: CmdLastFile1(); break;
    case Act::LastFile2: CmdLastFile2(); break;
    case Act::EditNote: CmdEditNote(); break;
    case Act::ToggleEdit:
        editMode = editMode == 0 ? 1 : 0;
        SetValue(120, editMode, Value);
        Draw();
        break;
    // All device items share this act, so the menu id itself picks the type.
    case Act::SelectDevice: CmdSelectDevice(MenuIdToType(id)); break;
    case Act::ComboType: CmdSetDeviceType(val); break;
    case Act::ComboSubType: CmdSetDeviceSubType(val); break;
    case Act::Read: CmdRead(arg); break;
    case Act::Write: CmdWrite(arg, app->GetVerifyAfterWrite()); break;
    case Act::Verify: CmdVerify(arg); break;
    case Act::Erase: CmdErase(arg); break;
    case Act::Reset: CmdReset(); break;
    case Act::SpecialBits: SpecialBits(0); break;
    case Act::Program: CmdProgram(); break;
    case Act::ProgramOptions: ProgramOptions(); break;
    case Act::ReadCalibration: CmdReadCalibration(0); break;
    case Act::OscCalibOptions: OscCalibOption(); break;
    case Act::LoadScript:
        if (OpenScript(nullptr) == 0) {
            const std::string& path = app->ScriptPath();
            app->SetLastScript(path.c_str());
            ShowRunScript(path);
            CmdRunScript(false);
        }
        break;
    case Act::RunScript: {
        const std::string last = app->GetLastScript();
        // A path of 1023 bytes still runs; an empty one or one of 1024 bytes does nothing, without
        // a notice. UpdateFileMenu applies the same limit before it offers the script.
        if (!last.empty() && last.size() < 1024) {
            app->ScriptPath() = last;
            CmdRunScript(false);
        }
        break;
    }
    case Act::ClearBuf: CmdClearBuf(arg); break;
    case Act::FillBuf: CmdFillBuf(); break;
    case Act::DoubleSize: CmdDoubleSize(); break;
    case Act::ByteSwap: CmdByteSwap(); break;
    case Act::SetSerial: CmdSetSerialNumber(); break;
    case Act::SerialOptions: SerialNumberOptions(); break;
    case Act::Setup: {
        e2Dialog setup(this, "I/O-Port-Setup");
        setup.DialogAction("I/O-Port-Setup");
        break;
    }
    case Act::Calibration: CmdCalibration(); break;
    case Act::Help: CmdHelp(); break;
    case Act::About: About(); break;
    case Act::UnderConstruction: ShowNotice("Under construction"); break;
    case Act::GetInfo: CmdGetInfo(); break;
    case Act::ReadSecurity: CmdReadSecurity(true); break;
    case Act::WriteSecurity: CmdWriteSecurity(); break;
    case Act::WriteSpecial: CmdWriteSpecial(); break;
    case Act::CloseProgress: CloseProgress(); break;
    case Act::BusyItems:
        // Any non-zero val enables the whole list and 0 greys it.
        for (int item : kBusyItems) SetValue(item, val ? 1 : 0, Sensitive);
        break;
    case Act::Progress: progressDlg->UpdateDialog(val, nullptr); break;
    }
    // Ready comes before the count drops, so a command sent from within it sees depth 2 on entry,
    // returns to 1 and does not pass for the outermost.
    if (row->bracketed) app->SetAppReady();
    --depth;
    // Not from the kit's own messages, which may come in the middle of a device operation, nor on the way out.
    switch (row->act) {
    // For a close this also means that no member of the window is used after CloseWindow.
    case Act::Close:
    case Act::Exit:
    case Act::CloseProgress:
    case Act::BusyItems:
    case Act::Progress: break;
    default:
        if (depth == 0) TellSettingsTrouble();
    }
}
