// What the script runner asks of the programmer's main window: the window's own commands (each 0 or its
// error code), the settings a script may change, and the notices. The window implements it in e2script.cpp;
// tests put a recording fake in its place, so the runner needs no display.
#pragma once
#include <cstdint>
#include <string>

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // ---- the run ----
    virtual std::string ScriptPath() = 0;
    virtual bool StartedWithScript() = 0;
    virtual int GetVerbose() = 0;
    virtual void SetVerbose(int level) = 0;
    virtual void Notice(const std::string& text) = 0;
    // 1 yes, anything else no or closed.
    virtual int AskYN(const std::string& question) = 0;

    // ---- checks ----
    virtual long TypeFromName(const std::string& name) = 0;  // > 0 a known device
    // "" when the file is there to be loaded; else why not, as the script error tells it ("Datei nicht
    // gefunden", or "Keine reguläre Datei (...)" for a FIFO, a device or a folder, which is never opened).
    virtual std::string FileProblem(const std::string& path) = 0;

    // ---- device and file commands ----
    virtual int SelectDevice(long type) = 0;
    virtual int Open(int type, const char* file, long offset, int clear) = 0;
    virtual void SetFileFormat(int fileType) = 0;
    virtual int Save(int type, const char* file) = 0;
    virtual int SaveAs(int type) = 0;
    virtual int Read(int type) = 0;
    virtual int Write(int type, bool verify) = 0;
    virtual int Verify(int type) = 0;
    virtual int Erase(int type) = 0;
    virtual int Reset() = 0;

    // ---- lock and fuse bits ----
    virtual void SetFuseBits(uint32_t bits) = 0;
    virtual void SetLockBits(uint32_t bits) = 0;
    virtual int WriteSpecial() = 0;
    virtual int WriteLock() = 0;
    virtual int ReadSpecial() = 0;
    virtual int ReadLock() = 0;
    virtual int SpecialBits() = 0;

    // ---- serial number and calibration: settings, then the command ----
    // The setters give 0 when the setting is stored, else the step's failure (the host has told it): the
    // command reads back what is stored.
    virtual int SetSerialValue(uint32_t value) = 0;
    virtual void GetSerialLocation(long& address, int& size, bool& inData) = 0;
    virtual int SetSerialLocation(unsigned long address, int size, bool inData) = 0;
    virtual int SetSerialFormat(int bigEndian) = 0;
    virtual int SetSerialAutoInc(bool on) = 0;
    virtual int SetSerialNumber() = 0;
    virtual void GetCalibLocation(long& address, int& size, bool& inData) = 0;
    virtual int SetCalibLocation(unsigned long address, int size, bool inData) = 0;
    virtual int ReadCalibration(int index) = 0;

    // ---- buffer ----
    virtual int ByteSwap() = 0;
    virtual int ClearBuf(int type) = 0;
    virtual int FillDialog() = 0;
    // Bytes in the buffer now (a SELECTDEVICE earlier in the script may have changed it).
    virtual long BufferSize() = 0;
    // Fills count bytes from `from` and shows the result.
    virtual void FillBuffer(long from, int value, long count) = 0;

    // ---- outside ----
    // The program's exit status; `started` false when it could not be started at all.
    virtual int Call(const std::string& commandLine, bool& started) = 0;
    virtual void WaitMsec(uint32_t ms) = 0;
};
