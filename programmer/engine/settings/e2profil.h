// The programmer's settings: one typed getter and setter per key of "e2p.ini". Nothing is cached, so a
// setter's value is what the next getter sees. Getters never fail; setters return 0 or the store's error
// (every setter: a write that did not happen is never reported as done), and -2 for a value outside the
// key's range (nothing is written then). Texts are handed out as copies of their own: any later call may
// reload the file that another program rewrote.
#pragma once

#include "e2types.h"
#include "interfconv.h"
#include "profile.h"

#include <string>

class E2Profile : public Profile {
public:
    E2Profile() : Profile("e2p.ini") {}
    ~E2Profile() override = default;

    int GetBogoMips();
    int SetBogoMips(int v);

    long GetLastDevType();       // 0x10000 when absent or unknown
    int SetLastDevType(long type);

    HInterfaceType GetParInterfType();
    int SetParInterfType(HInterfaceType type);

    int GetParPortNo();
    int SetParPortNo(int port);  // 1..4

    std::string GetLastScript(); // empty when there is none
    int SetLastScript(const char* path);

    // Last and previous file with the part they were loaded as (1 program, 2 data, 7 all);
    // an empty text when there is none.
    std::string GetLastFile(int& type);
    std::string GetPrevFile(int& type);
    int SetLastFile(const char* path, int type);

    unsigned char GetPolarityControl(); // 0x01 clock, 0x02 reset, 0x04 data in, 0x08 data out
    int SetPolarityControl(unsigned char bits);

    int GetI2CPageWrite();
    int SetI2CPageWrite(int v);
    int GetSPIPageWrite();
    int SetSPIPageWrite(int v);
    int GetI2CBaseAddr();
    int SetI2CBaseAddr(int v);

    // Bus speeds: 0 VERYSLOW, 1 SLOW, 2 NORMAL, 3 FAST, 4 TURBO, 5 ULTRASLOW.
    int GetI2CSpeed();
    int SetI2CSpeed(int speed);
    int GetSPISpeed();
    int SetSPISpeed(int speed);
    int GetMicroWireSpeed();
    int SetMicroWireSpeed(int speed);
    int GetPICSpeed();
    int SetPICSpeed(int speed);
    int GetSDESpeed();
    int SetSDESpeed(int speed);
    int GetIMBusSpeed();
    int SetIMBusSpeed(int speed);

    int GetSPIResetPulse();
    int SetSPIResetPulse(int v);
    int GetSPIDelayAfterReset();
    int SetSPIDelayAfterReset(int v);
    int GetAT89DelayAfterReset();
    int SetAT89DelayAfterReset(int v);
    int GetAVRDelayAfterReset();
    int SetAVRDelayAfterReset(int v);
    int GetMegaPageDelay();
    int SetMegaPageDelay(int v);
    int GetPowerUpDelay();
    int SetPowerUpDelay(int v);
    int GetAVRProgDelay();
    int SetAVRProgDelay(int v);
    int GetAVREraseDelay();
    int SetAVREraseDelay(int v);
    int GetMDAProgDelay();
    int SetMDAProgDelay(int v);
    int GetNVMProgDelay();
    int SetNVMProgDelay(int v);
    int GetJDMCmd2CmdDelay();
    int SetJDMCmd2CmdDelay(int v);

    int GetSerialNumVal();
    int SetSerialNumVal(int v);
    int GetSerialNumAddress(long& address, int& size, bool& dataMemory);
    int SetSerialNumAddress(unsigned long address, int size, bool dataMemory);
    FmtEndian GetSerialNumFormat();
    int SetSerialNumFormat(FmtEndian f);
    bool GetSerialNumAutoInc();
    int SetSerialNumAutoInc(bool on);

    int GetCalibrationAddress(long& address, int& size, bool& dataMemory);
    int SetCalibrationAddress(unsigned long address, int size, bool dataMemory);

    long GetProgramOptions();
    int SetProgramOptions(long mask);

    std::string GetLogFileName();
    int SetLogFileName(const char* name);
    std::string GetLockDir();
    int SetLockDir(const char* dir);
    std::string GetDevDir();
    int SetDevDir(const char* dir);
    std::string GetDevName();
    int SetDevName(const char* name);
    std::string GetHtmlBrowseApp();
    int SetHtmlBrowseApp(const char* app);
    std::string GetLanguageCode();
    int SetLanguageCode(const char* code);

    bool GetLogEnabled();
    int SetLogEnabled(bool on);
    bool GetClearBufBeforeLoad();
    int SetClearBufBeforeLoad(bool on);
    bool GetClearBufBeforeRead();
    int SetClearBufBeforeRead(bool on);
    bool GetAt89PageOp();
    int SetAt89PageOp(bool on);
    bool Get8253FallEdge();
    int Set8253FallEdge(bool on);
    bool GetSoundEnabled();
    int SetSoundEnabled(bool on);
    bool GetVerifyAfterWrite();
    int SetVerifyAfterWrite(bool on);
    bool GetAutoDetectPorts();
    int SetAutoDetectPorts(bool on);

    int GetCOMAddress(int& a1, int& a2, int& a3, int& a4);
    int SetCOMAddress(int a1, int a2, int a3, int a4);
    int GetLPTAddress(int& a1, int& a2, int& a3);
    int SetLPTAddress(int a1, int a2, int a3);

    FileType GetDefaultFileType();
    int SetDefaultFileType(FileType t);

private:
    int ReadDecimal(const char* key, int def);
    int ReadHex(const char* key, int def);
    int ReadAutoBase(const char* key, int def);
    bool ReadYesDefault(const char* key);
    bool ReadNoDefault(const char* key);
    int ReadSpeed(const char* key);
    std::string ReadText(const char* key, const char* def);

    int WriteDecimal(const char* key, int v);
    int WriteSwitch(const char* key, bool on);
    int WriteSpeed(const char* key, int speed);
    int WriteText(const char* key, const char* text);
    int WriteLocation(const char* addrKey, const char* sizeKey, const char* typeKey, unsigned long address,
                      int size, bool dataMemory);
    int ReadLocation(const char* addrKey, const char* sizeKey, const char* typeKey, long& address, int& size,
                     bool& dataMemory);
    std::string ReadFileEntry(const char* key, int& type);
};
