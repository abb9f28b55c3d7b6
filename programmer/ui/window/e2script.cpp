// The window's side of the script runner: it lends the runner its commands (WindowScriptHost), chooses a
// script with the file dialog and reports script errors. The runner itself is in scriptrun.cpp.
#include <cstdio>

#include "e2app.h"
#include "e2cmdw.h"
#include "eeptypes.h"
#include "filenames.h"
#include "scripthost.h"
#include "scriptrun.h"
#include "vkit/vdialog.h"
#include "vkit/vfilesel.h"
#include "vkit/vprocess.h"
#include "waitfunc.h"

namespace {

// Adapts the window and the application to the interface the script runner calls. Most methods
// forward to the window command of the same purpose, so a script step behaves like the menu
// command. It keeps only references, so both objects must outlive it; CmdRunScript creates one per
// run.
class WindowScriptHost : public ScriptHost {
public:
    WindowScriptHost(e2CmdWindow& w, e2App& app) : w(w), app(app) {}

    std::string ScriptPath() override { return app.ScriptPath(); }
    bool StartedWithScript() override { return app.StartedWithScript(); }
    int GetVerbose() override { return w.GetVerbose(); }
    void SetVerbose(int level) override { w.SetVerbose(level); }
    void Notice(const std::string& text) override { w.Notice("Notice", text.c_str()); }
    int AskYN(const std::string& question) override {
        vYNReplyDialog yn(&w, "Yes or No");
        return yn.AskYN(question.c_str());
    }
    long TypeFromName(const std::string& name) override { return GetEEPTypeFromString(name.c_str()); }
    // The leading :: is required: without it the name would find this method again and recurse
    // without end.
    std::string FileProblem(const std::string& path) override { return ::FileProblem(path); }

    int SelectDevice(long type) override { return w.CmdSelectDevice(type); }
    int Open(int type, const char* file, long offset, int clear) override { return w.CmdOpen(type, file, offset, clear); }
    // Without a document this does nothing and reports nothing, as do the fuse and lock bit
    // setters below.
    void SetFileFormat(int fileType) override {
        if (w.GetDocument()) w.GetDocument()->SetFileBuf(fileType);
    }
    int Save(int type, const char* file) override { return w.CmdSave(type, file, 0); }
    int SaveAs(int type) override { return w.CmdSaveAs(type, 0); }
    int Read(int type) override { return w.CmdRead(type); }
    int Write(int type, bool verify) override { return w.CmdWrite(type, verify); }
    int Verify(int type) override { return w.CmdVerify(type); }
    int Erase(int type) override { return w.CmdErase(type); }
    int Reset() override { return w.CmdReset(); }

    void SetFuseBits(uint32_t bits) override {
        if (w.GetDocument()) w.GetDocument()->SetFuseBits(bits);
    }
    void SetLockBits(uint32_t bits) override {
        if (w.GetDocument()) w.GetDocument()->SetLockBits(bits);
    }
    int WriteSpecial() override { return w.CmdWriteSpecial(); }
    int WriteLock() override { return w.CmdWriteLock(); }
    int ReadSpecial() override { return w.CmdReadSpecial(); }
    int ReadLock() override { return w.CmdReadLock(); }
    int SpecialBits() override { return w.SpecialBits(0); }

    // The serial-number and calibration steps read back what is stored: a setting not stored fails them.
    int SetSerialValue(uint32_t value) override {
        // The value passes through int, so numbers above 0x7FFFFFFF arrive as negative ones with
        // the same bits.
        return Stored(app.SetSerialNumVal(static_cast<int>(value)), kSerial);
    }
    void GetSerialLocation(long& address, int& size, bool& inData) override {
        app.GetSerialNumAddress(address, size, inData);
    }
    int SetSerialLocation(unsigned long address, int size, bool inData) override {
        return Stored(app.SetSerialNumAddress(address, size, inData), kSerial);
    }
    int SetSerialFormat(int bigEndian) override {
        // Any nonzero value selects big endian, not just 1.
        return Stored(app.SetSerialNumFormat(bigEndian ? FMT_BIG_ENDIAN : FMT_LITTLE_ENDIAN), kSerial);
    }
    int SetSerialAutoInc(bool on) override { return Stored(app.SetSerialNumAutoInc(on), kSerial); }
    int SetSerialNumber() override { return w.CmdSetSerialNumber(); }
    void GetCalibLocation(long& address, int& size, bool& inData) override {
        app.GetCalibrationAddress(address, size, inData);
    }
    int SetCalibLocation(unsigned long address, int size, bool inData) override {
        return Stored(app.SetCalibrationAddress(address, size, inData), kCalibration);
    }
    int ReadCalibration(int index) override { return w.CmdReadCalibration(index); }

    int ByteSwap() override { return w.CmdByteSwap(); }
    int ClearBuf(int type) override { return w.CmdClearBuf(type); }
    int FillDialog() override { return w.CmdFillBuf(); }
    long BufferSize() override { return w.GetDocument() ? w.GetDocument()->GetBufSize() : 0; }
    // Takes a count, not an end address, and does not check the range here; BufferSize gives the
    // runner the limit. It fills the document directly, without CmdFillBuf and its dialog, and so
    // must redraw and refresh the status bar itself.
    void FillBuffer(long from, int value, long count) override {
        if (!w.GetDocument()) return;
        w.GetDocument()->FillBuffer(from, value, count);
        w.Draw();
        w.UpdateStatusBar();
    }
    int Call(const std::string& commandLine, bool& started) override { return vExecute(commandLine.c_str(), started); }
    // Wait takes an int, which a large uint32_t would overflow, so the time is cut into steps of
    // at most 0x40000000 ms. 3,000,000,000 ms become two full steps and one of 852,516,352. Zero
    // does not wait at all.
    void WaitMsec(uint32_t ms) override {
        for (Wait wait; ms > 0;) {
            const uint32_t step = ms > 0x40000000u ? 0x40000000u : ms;
            wait.WaitMsec(static_cast<int>(step));
            ms -= step;
        }
    }

private:
    static constexpr const char* kSerial = e2CmdWindow::kSerialNotStored;
    static constexpr const char* kCalibration = e2CmdWindow::kCalibrationNotStored;
    // Turns a setter's result into a step result: 0 stays 0, anything else is reported through
    // SettingNotStored, whose return value goes to the runner.
    int Stored(int r, const char* what) { return r == 0 ? 0 : w.SettingNotStored(what); }

    e2CmdWindow& w;
    e2App& app;
};

}  // namespace

// Returns -50 for every kind of error, so a caller can show the message and pass on the failure in
// one statement.
int e2CmdWindow::ScriptError(int line, int kind, const char* arg, const char* msg) {
    ShowNotice(ScriptErrorText(line, kind, arg, msg));
    return -50;
}

int e2CmdWindow::CmdRunScript(bool test) {
    // The host lives on the stack and only for this run, so the runner must not keep a pointer to
    // it.
    WindowScriptHost host(*this, *App());
    const int r = RunScript(host, test);
    // A program started with a script runs it outside any window command.
    TellSettingsTrouble();
    return r;
}

// With a name the script is taken as it is; without one the user chooses it.
int e2CmdWindow::OpenScript(const char* given) {
    // With verbose at 0 no dialog or notice appears, and even a given name is refused. The results
    // are -3 here and for a missing file, -26 for a cancelled choice, and otherwise whatever the
    // script run returns.
    if (verbose == 0) return -3;
    static const char* filters[] = {"*.e2s", "*", nullptr};
    // Static, so the filter index lasts from one call to the next.
    static int scriptFilterIndex = 0;
    std::string name = given ? given : "";
    vFileSelect select(this);
    if (!given && !select.SelectFile("Script-Datei öffnen", name, filters, scriptFilterIndex)) return -26;
    // Checked before the stored path is touched, so a wrong name leaves the previous script in
    // place.
    if (name.empty() || !FileExist(name)) {
        ShowNotice("Datei nicht gefunden");
        return -3;
    }
    e2App* app = App();
    // This must be a copy: ScriptPath gives access to the stored string itself, and a reference
    // would already show the new name when it is time to restore.
    const std::string previous = app->ScriptPath();
    // Set before the run, because the runner asks the host for the path and gets this string.
    app->ScriptPath() = name;
    const int r = CmdRunScript(true);
    // A script that ends with a nonzero result is not remembered; after a 0 the new path stays.
    if (r != 0) app->ScriptPath() = previous;
    return r;
}
