/*
 * Builds the main window's panes, shows its notices, questions and progress box, and keeps the
 * title and status bar in step with the document. Construction leaves a window without a document;
 * the document then links itself in and calls PostInit, which fills the view, so methods reached
 * earlier must cope with a null winInfo. Notices and yes/no questions go through a few small
 * helpers that the device commands use as well. The progress box is created once and reused, and
 * the application is told which window currently shows it.
 */
#include "e2cmdw.h"

#include "e2app.h"
#include "e2cnv.h"
#include "e2dlg.h"
#include "e2menus.h"
#include "eeptypes.h"
#include "filenames.h"
#include "resulttext.h"
#include "scripttok.h"
#include "settingstext.h"
#include "smalldlgs.h"
#include "systemtext.h"
#include "vkit/vfont.h"
#include "vkit/vprocess.h"
#include "vkit/vtest.h"

// These belong to the class, so a window opened later starts with the values last set.
long e2CmdWindow::fillStart = 0;
long e2CmdWindow::fillEnd = 0xFFFF;
int e2CmdWindow::fillValue = 0xFF;

e2CmdWindow::e2CmdWindow(const char* name, int width, int height) : vCmdWindow(name, width, height) {
    CbxMenuInit();
    menuPane = new vMenuPane(StandardMenu);
    AddPane(menuPane);
    toolBarPane = new vCommandPane(ToolBar);
    AddPane(toolBarPane);
    toolBarPane2 = new vCommandPane(ToolBar2);
    AddPane(toolBarPane2);
    textPane = new e2TextCanvasPane(this);
    AddPane(textPane);
    statusPane = new vStatusPane(StatBar);
    AddPane(statusPane);
    progressDlg = new e2ProgressDialog(this, "Status");
    ShowWindow();
    checkedMenuId = -1;
    // There is no document yet, so the device type used last chooses the menu state; PostInit sets
    // it again.
    UpdateMenuType(App()->GetLastDevType());
    textPane->DrawTextCursor(-1, -1);
    firstLine = 0;
    editCursor = 0;
    // The callback holds a bare pointer to this window, so the destructor has to remove it.
    vTest::AddDumpSection(this, [this](std::string& out) { DumpState(out); });
}

e2CmdWindow::~e2CmdWindow() {
    vTest::RemoveDumpSection(this);
    // App() is a dynamic_cast and can give null, hence the checks. Forgetting the progress window
    // keeps e2App::SetProgress from sending command 398 to a deleted window.
    if (App() && App()->GetProgressWindow() == this) App()->SetProgressWindow(nullptr);
    if (App()) App()->WindowGone(this);
    delete winInfo;
    winInfo = nullptr;
    delete menuPane;
    delete textPane;
    delete toolBarPane;
    delete toolBarPane2;
    delete statusPane;
    delete progressDlg;
}

// The leading :: is needed: without it the member would call itself without end.
e2App* e2CmdWindow::App() const { return ::App(); }

void e2CmdWindow::DumpState(std::string& out) const {
    out += "kalmisto window=" + std::string(Title()) + "\n";
    out += "kalmisto verbose=" + std::to_string(verbose) + " edit=" + std::to_string(editMode) +
           " cursor=" + std::to_string(editCursor) + " first=" + std::to_string(firstLine) + "\n";
    // Before a document is linked the dump simply lacks this line. The CRC is padded to four
    // digits, so 0x1A appears as 001A.
    if (winInfo) {
        const char* n = winInfo->GetFileName();
        out += "kalmisto doc size=" + std::to_string(winInfo->GetSize()) + " crc=" +
               Format(8, "%04X", winInfo->GetCRC()) + " changed=" + (winInfo->IsBufChanged() ? "1" : "0") +
               " valid=" + (winInfo->IsBufValid() ? "1" : "0") + " type=" + Format(16, "0x%lX", winInfo->GetEEPType()) +
               " name=" + (n ? n : "") + "\n";
    }
}

void e2CmdWindow::PostInit() {
    vFont font(1, 10, 8, 8, 0, 0);
    textPane->SetFont(font);
    UpdateStrFromBuf();
    SetTitle();
    firstLine = 0;
    editCursor = 0;
    Draw();
    UpdateMenuType(0);
    ChipIdFromType();
    UpdateStatusBar();
    UpdateFileMenu();
    // An unreadable settings file explains the notices that follow.
    TellSettingsTrouble();
    // Both point to the items as the "&Setup" menu names them.
    if (App()->GetBogoMips() == 0)
        ShowNotice("Sie müssen Kalibrierung im Setup-Menü ausführen\nbevor Sie irgendwelche Lese/Schreib-Vorgänge "
                   "starten");
    if (App()->GetParPortNo() < 0)
        ShowNotice("Sie müssen Hardware Setup im Setup-Menü ausführen\nbevor Sie irgendwelche Lese/Schreib-Vorgänge "
                   "starten");
}

// The chip id names the selected type; an automatic type is named after the size found.
void e2CmdWindow::ChipIdFromType() {
    if (!winInfo) return;
    const int pri = winInfo->GetEEPPriType();
    int sub = winInfo->GetEEPSubType();
    // Only the local copy changes; the document's own sub type stays 0.
    if (sub == 0) sub = GetE2PSubType(GetEEPTypeFromSize(pri, winInfo->GetNoOfBank()));
    UpdateStrFromStr(GetEEPTypeString(pri, sub), nullptr);
}

void e2CmdWindow::About() {
    int r;
    {
        // The inner block destroys the dialog before CmdHelp runs, which may show a notice of its
        // own.
        AboutModalDialog about(this, "Über Kalmisto");
        r = about.AboutAction("");
    }
    if (r == 2) CmdHelp();
}

// The title is dropped. A null text becomes an empty one, because a std::string must not be built
// from null.
void e2CmdWindow::Notice(const char*, const char* text) { ShowNotice(text ? text : ""); }

void e2CmdWindow::ShowNotice(const std::string& text) {
    vNoticeDialog note(this, "Notice");
    note.Notice(text.c_str());
}

std::string e2CmdWindow::SettingsTrouble() {
    return SettingsTroubleText(App()->TakeTroubles(), App()->GetProfilePath());
}

void e2CmdWindow::TellSettingsTrouble() {
    const std::string text = SettingsTrouble();
    if (!text.empty()) ShowNotice(text);
}

// A dismissed question (-1) counts as no, so callers can test the result as a plain truth value.
int e2CmdWindow::AskYN(const char* text) {
    vYNReplyDialog yn(this, "Yes or No");
    return yn.AskYN(text) > 0;
}

// Compare this result with a number: -1 for a cancelled question would also pass as true.
int e2CmdWindow::AskYesNoCancel(const std::string& text, bool offerCancel) {
    vYNReplyDialog yn(this, "Yes or No", offerCancel);
    return yn.AskYN(text.c_str());
}

// The browser starts directly with its own arguments and the page as one more: no text of a setting or a
// page address ever reaches a command interpreter. A browser that cannot start is named with the setting
// that chooses it, or Help would do nothing without a word.
int e2CmdWindow::CmdHelp() {
    const std::string browser = App()->GetHtmlBrowseApp();
    std::vector<std::string> argv = ScriptTokenize(browser.c_str());
    // The page is added only behind a program name; with an empty setting it would itself become
    // the program to start.
    if (!argv.empty()) argv.push_back(App()->HelpPage());
    if (argv.empty() || vStartDetached(argv) != 0) {
        // A long command is cut, never the name of the setting.
        const std::string command = browser.size() > 150 ? browser.substr(0, 150) + "..." : browser;
        ShowNotice("Der Browser \"" + ShownText(command) + "\" lässt sich nicht starten.\nBitte die Einstellung "
                   "\"HtmlBrowseApp\" prüfen.");
    }
    return 0;
}

void e2CmdWindow::SetTitle() {
    const char* name = winInfo ? winInfo->GetFileName() : nullptr;
    // The temporary string from ShownText lives until the whole statement ends, so its pointer
    // stays valid while TitleText reads it.
    vWindow::SetTitle(TitleText(name ? ShownText(name).c_str() : nullptr).c_str());
}

// 0 means no document or a size still automatic; CmdWrite uses this to decide whether to name the
// chip anew.
int e2CmdWindow::GetDevSize() const {
    if (!winInfo) return 0;
    const long size = winInfo->GetSize();
    return size == E2P_AUTO_SIZE ? 0 : static_cast<int>(size);
}

int e2CmdWindow::IsBufChanged() const { return winInfo && winInfo->IsBufChanged() ? 1 : 0; }

void e2CmdWindow::UpdateStatusBar() {
    if (winInfo) {
        SetString(351, StatusSizeLine(GetDevSize(), winInfo->GetCRC(), winInfo->IsBufChanged()).c_str());
        char id[e2AppWinInfo::kIdLen + 1];
        SetString(345, winInfo->GetStringID(id));
    } else {
        SetString(345, " ");
    }
}

void e2CmdWindow::ShowProgress(const char* title) {
    App()->SetProgressWindow(this);
    // Back to 0 before showing, or the box would open with the last operation's percentage.
    progressDlg->UpdateDialog(0, nullptr);
    progressDlg->ShowDialog(title);
}

void e2CmdWindow::CloseProgress() {
    progressDlg->CloseDialog();
    // Another window may have registered itself meanwhile; its entry must stay.
    if (App()->GetProgressWindow() == this) App()->SetProgressWindow(nullptr);
}

bool e2CmdWindow::ProgressShown() const { return progressDlg->IsDisplayed(); }
