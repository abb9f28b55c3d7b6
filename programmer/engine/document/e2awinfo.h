// The programmer's document: the chip image buffer and everything known about it (device type, size,
// program/data split, lock and fuse bits, CRC, chip id, note, file name, load and save settings), one
// object of every device class and of every file format. It works with no window and no application:
// tests and a display-less engine build it with null links.
#pragma once

#include "e2types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BusIO;
class Device;
class E2Profile;
class FileBuf;
class e2AppWinInfo;

// What the document needs of the window that shows it.
class e2DocWindow {
public:
    virtual ~e2DocWindow() = default;
    virtual void SetDocument(e2AppWinInfo* doc) = 0;
    virtual void PostInit() = 0;
    virtual void About() = 0;
    virtual void Notice(const char* title, const char* text) = 0;
};

// What the document needs of the application object.
class e2DocHost {
public:
    virtual ~e2DocHost() = default;
    virtual E2Profile& Settings() = 0;
    virtual int OpenBus(BusIO* bus) = 0;  // 0: the bus is ready
    virtual int SleepBus() = 0;
    virtual int LoadDriver(int on) = 0;   // non-zero: failed
    virtual int OpenPort(int port) = 0;   // -17: I/O access denied
    virtual void ClosePort() = 0;
    virtual void CheckEvents() = 0;       // handle pending GUI events
    virtual int GetRunMode() = 0;         // 1 for the interactive start of the first window
    virtual bool StartedWithScript() = 0;
    virtual void SetCurrentBus(BusIO* bus) = 0;
};

class e2AppWinInfo {
public:
    static constexpr long kBufSize = 0x41000;
    static constexpr int kIdLen = 27;      // chip id text, characters
    static constexpr int kCommentLen = 85; // note text, characters

    // window and host may be null; busTable holds at least 14 entries (null entries allowed) or is null.
    e2AppWinInfo(e2DocWindow* window, const char* fileName, BusIO** busTable, e2DocHost* host);
    virtual ~e2AppWinInfo();
    e2AppWinInfo(const e2AppWinInfo&) = delete;
    e2AppWinInfo& operator=(const e2AppWinInfo&) = delete;

    // ---- device operations (type is a MemType) ----
    int Read(int type = ALL_TYPE, int openBus = 1, int leaveOn = 0);
    int Write(int type = ALL_TYPE, int openBus = 1, int leaveOn = 0);
    int Verify(int type = ALL_TYPE, int openBus = 1, int leaveOn = 0);
    int Erase(int type = ALL_TYPE, int openBus = 1, int leaveOn = 0);
    int Reset();
    int BankRollOverDetect(int allowWrite);
    int SecurityRead(unsigned int& bits);
    int SecurityWrite(unsigned int bits, bool useStored);
    int FusesRead(unsigned int& bits);
    int FusesWrite(unsigned int bits, bool useStored);
    int HighEnduranceRead(unsigned int& value);
    int HighEnduranceWrite(unsigned int value, bool useStored);
    int ReadOscCalibration(int index);

    // ---- selection and state ----
    int SetEEProm(int priType, int subType); // returns the bank size of the selected device
    long GetSize() const { return static_cast<long>(noOfBank) * bankSize; }
    unsigned short RecalcCRC();
    void SetLockBits(unsigned int bits) { lockBits = bits; lockValid = true; }
    void SetFuseBits(unsigned int bits) { fuseBits = bits; fuseValid = true; }

    unsigned char* GetBufPtr() { return buffer.data(); }
    const unsigned char* GetBufPtr() const { return buffer.data(); }
    long GetBufSize() const { return bufSize; }
    int GetHexPerLine() const { return hexPerLine; }
    int GetNoOfBank() const { return noOfBank; }
    void SetNoOfBank(int n) { noOfBank = n; }
    int GetBankSize() const { return bankSize; }
    void SetBankSize(int n) { bankSize = n; }
    long GetSplitted() const { return splitted; }
    void SetSplitted(long s) { splitted = s; }
    int GetRollOver() const { return rollOver; }
    void SetRollOver(int r) { rollOver = r; }
    unsigned int GetFuseBits() const { return fuseBits; }
    unsigned int GetLockBits() const { return lockBits; }
    bool IsFuseValid() const { return fuseValid; }
    bool IsLockValid() const { return lockValid; }
    // The bits held are the chip's, as far as anyone can know: read or set since the device was chosen, or
    // bits the chip cannot give back (it lacks the register, or only takes it).
    bool LockBitsKnown() const;
    bool FuseBitsKnown() const;
    unsigned short GetCRC() const { return crc; }
    void SetCRC(unsigned short c) { crc = c; }
    int GetEEPPriType() const { return priType; }
    int GetEEPSubType() const { return subType; }
    long GetEEPType() const;
    const char* GetFileName() const { return fileName.empty() ? nullptr : fileName.c_str(); }
    bool IsBufValid() const { return bufValid; }
    bool IsBufChanged() const { return bufChanged; }
    void SetBufChanged(bool b = true) { bufChanged = b; }
    Device* GetDevice() const { return device; }
    e2DocWindow* GetWindow() const { return cmdWindow; }
    E2Profile& Settings();

    // ---- files ----
    int Load();
    // The format whose shape the file of the last Load had and that refused it; -1 when there was none.
    int LoadRefusedAs() const { return refusedAs; }
    int LoadFile();
    // After a Load above 0: whether it stored any data byte (a hex file may hold only its end record).
    bool LoadStoredData() const;
    int Save();
    void SetFileBuf(int t);
    int GetFileBuf() const;
    void SetClearBeforeLoad(bool on) { clearBeforeLoad = on; }
    bool GetClearBeforeLoad() const { return clearBeforeLoad; }
    int SetLoadType(int t);
    int GetLoadType() const { return loadType; }
    int SetSaveType(int t);
    int GetSaveType() const { return saveType; }
    long SetLoadRelocation(long r);
    long GetLoadRelocation() const { return loadRelocation; }
    long SetSaveRelocation(long r);
    long GetSaveRelocation() const { return saveRelocation; }
    void SetFileName(const char* name);
    // The name alone: the recent-file list learns of a file only once it has loaded (RecordLastFile).
    void SetFileNameOnly(const char* name) { fileName = name ? name : ""; }
    void RecordLastFile();

    // Everything a failed load may have touched, so the window can put the document back as it was.
    struct State {
        std::vector<unsigned char> buffer;
        int priType, subType, bankSize, noOfBank, rollOver;
        long splitted;
        unsigned int lockBits, fuseBits;
        bool fuseValid, lockValid, bufValid, bufChanged;
        unsigned short crc;
        std::string fileName;
        std::string stringID, comment;
        int fileType;
    };
    State Snapshot() const;
    void Restore(const State& s); // everything, file name and format too

    // ---- buffer editing ----
    unsigned short ClearBuffer(int type = ALL_TYPE);
    long FillBuffer(long start, int value, long count);
    void DoubleSize();
    unsigned short SwapBytes();

    // ---- texts ----
    const char* Dump(int line, int mode);
    char* GetStringID(char* out);
    void SetStringID(const char* id);
    char* GetComment(char* out);
    void SetComment(const char* text);

private:
    // Device side (e2awdevice.cpp): the device objects of the device table and what selection does to them.
    void BuildDevices(BusIO** busTable);
    void DestroyDevices();
    void SelectDevice(int pri, int sub); // makes the family's device current and applies its settings
    int DeviceBankSize() const;          // bank size of the current device (catalogue value without one)
    BusIO* DeviceBus() const;
    // Every chip operation: opens the current device's bus when asked (a failed open is returned before
    // anything changes), runs `op`, and puts the bus to sleep unless `keepAwake(result)` holds.
    int OnBus(int openBus, const std::function<int()>& op, const std::function<bool(int)>& keepAwake = nullptr);

    // One load step; a failure restores `before` but for the file name and the format it was tried as,
    // which the caller reports.
    int LoadFileOver(const State& before);
    bool HasBinaryName() const;  // the file name ends in ".bin", in any case
    bool IsWholeTextFile(int fileType) const; // the file is wholly that text format's text (wholetext.h)
    void RestoreContents(const State& s); // all of `s` but the file name and format

    void ConvertFromPicLayout();
    void ConvertToPicLayout(const std::vector<unsigned char>& image);
    bool HasPicLayout() const; // the image is rearranged for Intel HEX and S-record files
    void ClearLoadPart(int type);

    e2DocWindow* cmdWindow;
    e2DocHost* host;
    std::unique_ptr<E2Profile> ownSettings; // only when there is no host

    int hexPerLine = 16;
    long bufSize = kBufSize;
    int loadType = ALL_TYPE;
    int saveType = ALL_TYPE;
    long loadRelocation = 0;
    long saveRelocation = 0;
    bool clearBeforeLoad = false;
    int refusedAs = -1;
    std::vector<unsigned char> buffer;
    char dumpLine[128] = {};
    bool bufValid = false;
    bool bufChanged = false;
    int priType = 0;
    int subType = 0;
    std::string fileName;
    int bankSize = 1;
    int noOfBank = 0;
    long splitted = 0;
    int rollOver = 0;
    unsigned int fuseBits = 0;
    unsigned int lockBits = 0;
    bool fuseValid = false;
    bool lockValid = false;
    unsigned short crc = 0;
    char stringID[kIdLen + 1] = {};
    char comment[kCommentLen + 1] = {};

    // Device objects: one per slot of the device table (e2devtable.h), null while a class is missing.
    std::vector<Device*> devices;
    Device* device = nullptr;
    int deviceSlot = -1;

    std::vector<std::unique_ptr<FileBuf>> fileBufTable; // indexed by FileType
    FileBuf* fileBuf = nullptr;
};
