// The serial-number and oscillator-calibration settings dialogs of the lock and fuse commands.
#pragma once
#include "e2types.h"
#include "vkit/vdialog.h"

class e2AppWinInfo;

class SerNumDialog : public vModalDialog {
public:
    SerNumDialog(vBaseWindow* parent, const char* title);
    // 1 OK (the arguments hold the dialog's values), else 0. OK with a value of 0, which the settings cannot
    // hold, with text that is no 32-bit number, or with a size outside 1..4 bytes is refused with a notice
    // and the dialog stays open.
    int SerNumAction(long& address, bool& inData, bool& autoInc, FmtEndian& format, int& size, unsigned& value);
    void DialogCommand(int id, int value, CmdType type) override;
};

class OscCalibDialog : public vModalDialog {
public:
    OscCalibDialog(vBaseWindow* parent, e2AppWinInfo* doc, const char* title);
    int OscCalibAction(long& address, bool& inData, unsigned char& value);
    void DialogCommand(int id, int value, CmdType type) override;

private:
    e2AppWinInfo* doc;
};
