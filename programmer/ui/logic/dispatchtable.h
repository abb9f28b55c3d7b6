// The main window's command table: for each command id whether the busy flag refuses it (guarded), whether
// it runs between busy and ready (bracketed), and what it does with which argument. Ids not found go to
// the kit's default handling.
#pragma once

enum class Act {
    NewWindow, Open, Save, SaveAs, Reload, Print, Close, Exit, LastFile1, LastFile2, EditNote, ToggleEdit,
    SelectDevice, ComboType, ComboSubType, Read, Write, Verify, Erase, Reset, SpecialBits, Program,
    ProgramOptions, ReadCalibration, OscCalibOptions, LoadScript, RunScript, ClearBuf, FillBuf, DoubleSize,
    ByteSwap, SetSerial, SerialOptions, Setup, Calibration, Help, About, UnderConstruction, GetInfo,
    ReadSecurity, WriteSecurity, WriteSpecial, CloseProgress, BusyItems, Progress
};

struct DispatchRow {
    int id;
    bool guarded;
    bool bracketed;
    Act act;
    int arg;  // memory type for the file and device commands
};

// The row for id (device items 175-183 and 185-307 share one row), or null.
const DispatchRow* FindDispatch(int id);
