// The programmer's main window: menu bar, two tool bars, the hex view of the document's buffer and the
// status bar. The document links itself in (SetDocument) and calls PostInit; the window owns the document
// from then on. Commands arrive at WindowCommand (e2cmdw_dispatch.cpp); device commands are in
// e2cmdw_device.cpp, device selection in e2cmdw_select.cpp, file commands in e2cmdw_file.cpp and the hex view
// in e2cmdw_view.cpp.
#pragma once
#include <functional>
#include <string>

#include "e2awinfo.h"
#include "vkit/vcmdpane.h"
#include "vkit/vmenu.h"
#include "vkit/vwindow.h"

class e2TextCanvasPane;
class e2ProgressDialog;
class e2App;

class e2CmdWindow : public vCmdWindow, public e2DocWindow {
public:
    e2CmdWindow(const char* name, int width, int height);
    ~e2CmdWindow() override;

    // ---- what the document asks of its window ----
    void SetDocument(e2AppWinInfo* doc) override { winInfo = doc; }
    void PostInit() override;
    void About() override;
    void Notice(const char* title, const char* text) override;

    // ---- the kit's window ----
    void KeyIn(unsigned key, unsigned shift) override;
    void WindowCommand(int id, int val, CmdType type) override;
    using vWindow::SetTitle;
    void SetTitle();

    // ---- main window (4.101) ----
    int CmdHelp();
    void UpdateStatusBar();
    int GetDevSize() const;
    int IsBufChanged() const;
    int PlaySoundMsg(bool) { return 0; }

    // ---- device commands ----
    int OnError(int err, const char* msg = nullptr);
    int CmdRead(int type);
    int CmdWrite(int type, bool verify);
    int CmdVerify(int type);
    int CmdErase(int type);
    int CmdReset();
    int CmdReadCalibration(int index);
    int CmdProgram();
    int CmdGetInfo();
    int CmdCalibration();

    // ---- device selection ----
    int CbxMenuInit();
    void UpdateMenuType(long type);
    int CmdSetDeviceType(int familyIndex);
    int CmdSetDeviceSubType(int typeIndex);
    int CmdSelectDevice(long type);
    static int TypeToMenuId(long type);
    static int TypeToCbxId(long type, int& family, int& index);
    static int CbxIdToType(int family, int index);
    static int MenuIdToType(int menuId);
    static int MenuIdToCbxId(int menuId, int& family, int& index);

    // ---- file commands ----
    int CmdOpen(int type, const char* name, long reloc, int clear);
    int OpenFile(const char* name, bool nameInNotice = false);
    int OpenAtStart(const char* name);
    int CmdSave(int type, const char* name, long reloc);
    int CmdSaveAs(int type, long reloc);
    int SaveFile(int askName);
    int CmdLastFile1();
    int CmdLastFile2();
    int CmdReload();
    int CmdEditNote();
    void UpdateFileMenu();
    // The run-script item names `path` (the file system's bytes) as the window shows names.
    void ShowRunScript(const std::string& path);
    void UpdateStrFromBuf();
    void UpdateStrFromStr(const char* id, const char* comment);
    const char* GetFileName() const;
    // The save question before the window goes: true when it may go, its buffer saved or given up with
    // "Nein"; false when the question was cancelled or dismissed, or the save did not happen.
    bool SaveBeforeClose();

    // ---- hex view and buffer editing ----
    void Draw(int rows = 0, int cols = 0);
    long CoordToIndex(int row, int col) const;
    void IndexToCoord(long index, int& row, int& col) const;
    void NextLine();
    void PrevLine();
    void NextPage();
    void PrevPage();
    void FirstPage();
    void LastPage();
    void ScrollV(int percent);
    void CharEdit(int row, int col);
    int CmdClearBuf(int type);
    int CmdFillBuf();

    // ---- security, fuses, calibration and serial number (e2cmdw_security.cpp) ----
    int SpecialBits(int arg);
    int ProgramOptions();
    int OscCalibOption();
    int CmdDoubleSize();
    int CmdByteSwap();
    int CmdSetSerialNumber();
    int SerialNumberOptions();
    int CmdReadSecurity(bool showDialog);
    int CmdWriteSecurity();
    int CmdWriteSpecial();
    int CmdWriteLock();
    int CmdReadLock();
    int CmdReadSpecial();
    // A serial-number or calibration setting that did not reach the settings file: the step that relies on
    // it fails with this notice (and what the settings file said) and a non-zero result.
    int SettingNotStored(const char* what);
    // Its `what` for the two groups of settings, whether a dialog or a script stored them.
    static constexpr const char* kSerialNotStored = "Seriennummer-Einstellungen nicht gespeichert";
    static constexpr const char* kCalibrationNotStored = "Kalibrierungs-Einstellungen nicht gespeichert";

    // ---- the settings file's troubles (e2cmdw.cpp): told once each, when no command runs or holds its lock
    std::string SettingsTrouble();
    void TellSettingsTrouble();

    // ---- printing (e2print.cpp) ----
    int CmdPrint();
    void Print();

    // ---- scripts (e2script.cpp) ----
    int OpenScript(const char* name);
    int CmdRunScript(bool test);
    int ScriptError(int line, int kind, const char* arg, const char* msg);

    // ---- state, for the application, tests and the state dump ----
    e2AppWinInfo* GetDocument() const { return winInfo; }
    e2TextCanvasPane* TextPane() const { return textPane; }
    e2ProgressDialog* ProgressDialog() const { return progressDlg; }
    vMenuPane* MenuPane() const { return menuPane; }
    int GetFirstLine() const { return firstLine; }
    int GetEditMode() const { return editMode; }
    int GetEditCursor() const { return editCursor; }
    int GetVerbose() const { return verbose; }
    void SetVerbose(int v) { verbose = v; }
    int GetCheckedMenuId() const { return checkedMenuId; }
    // Device operations that returned 0 ("did nothing") are failures for the program sequence and scripts.
    int LastDeviceResult() const { return lastDeviceResult; }
    void DumpState(std::string& out) const;

    // Fill parameters shared by all windows.
    static long fillStart, fillEnd;
    static int fillValue;

private:
    friend class e2TextCanvasPane;
    e2App* App() const;
    int AskYN(const char* text);
    // 1 yes, 0 no, -1 cancelled or dismissed; `offerCancel` adds the button " Abbruch ".
    int AskYesNoCancel(const std::string& text, bool offerCancel = true);
    void ShowNotice(const std::string& text);
    void ShowProgress(const char* title);
    void CloseProgress();
    bool ProgressShown() const;
    void ChipIdFromType();
    long DeviceType(bool sizeFallback) const;
    int DeviceChanged();
    int SelectComboType(long type);
    int BitsTransfer(const char* title, const char* fallback, const std::function<int()>& op);
    int BitsWrite(const char* title, const char* fallback, const std::function<int()>& op, bool asked);
    // One device operation under the progress box, run again for as long as the error dialog asks; `done`
    // names the results that need no error handling, `after` sees every result first.
    enum class Pump { NotAtAll, BeforeReport, EvenUnreported };
    int AttemptLoop(const char* title, const char* fallback, bool (*done)(int), Pump pump,
                    const std::function<int()>& op, const std::function<void(int)>& after);
    bool RetryAfter(int answer);
    int ReportFailure(int r, const char* mismatch, int mismatchCode, const char* fallback);
    bool SaveBeforeLoss(const char* question);
    bool MayGoAfter(int answer);
    int OpenRecentFile(bool previous);
    int LoadInto(int type, const char* name, long reloc, int clear, bool nameInNotice);
    int SaveWith(int type, long reloc, const char* name, int askName);
    int Rows() const;
    void ScrollTo(int line);

    vMenuPane* menuPane = nullptr;
    e2TextCanvasPane* textPane = nullptr;
    vCommandPane* toolBarPane = nullptr;
    vCommandPane* toolBarPane2 = nullptr;
    vStatusPane* statusPane = nullptr;
    e2ProgressDialog* progressDlg = nullptr;
    e2AppWinInfo* winInfo = nullptr;
    int firstLine = 0;
    int checkedMenuId = -1;
    int editMode = 0;
    int editCursor = 0;
    int verbose = 2;
    int lastDeviceResult = 1;
};
