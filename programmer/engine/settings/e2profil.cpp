/*
 * Translates the programmer's settings between the typed values that callers use and the key texts
 * held by the profile. A getter fetches a text with GetParameter, converts it through one of the
 * Read helpers, and falls back to a built-in default when the key is missing. A setter checks its
 * value where a range applies, turns it into text and hands it to SetParameter, while settings
 * that belong together go through SetParameters as one group. The tables at the top give both
 * directions the same words and bits. A refused value leaves the stored text as it was.
 */
#include "e2profil.h"

#include "eeptypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// The value texts of the file, here alone: a key written on its own and the same kind of key written in
// a group (program options, polarity, locations) read back alike.
const char* const kYes = "YES";
const char* const kNo = "NO";
const char* const kInverted = "INV";
const char* const kNotInverted = "TRUE";

const char* SwitchText(bool on) { return on ? kYes : kNo; }

// Number texts (the longest, a 64-bit number in hex, takes 19 bytes of the buffer).
std::string DecimalText(int v)
{
    char buf[64];
    Profile::decnum2str(v, buf, sizeof buf);
    return buf;
}

// An int argument picks this overload and an unsigned long the other; a plain long would be
// ambiguous between them and has to be cast first.
std::string HexText(int v)
{
    char buf[64];
    Profile::hexnum2str(v, buf, sizeof buf);
    return buf;
}

std::string HexText(unsigned long v)
{
    char buf[64];
    Profile::hexnum2str(v, buf, sizeof buf);
    return buf;
}

// The index is the speed number that callers pass, so the order is fixed: a new name goes at the
// end, and the bounds in ReadSpeed and WriteSpeed have to grow with it. The numbers do not rank
// the speeds, as ULTRASLOW is 5.
const char* const kSpeedNames[] = {"VERYSLOW", "SLOW", "NORMAL", "FAST", "TURBO", "ULTRASLOW"};
constexpr int kNormalSpeed = 2;

// Indexed by FileType, so the words must stay in the order of that enum and there must be one for
// each value below LAST_FILETYPE.
const char* const kFileTypeWords[] = {"E2P", "INTEL-HEX", "MOT-SREC", "BIN", "CSM"};

// The ten program options in the order they are written, with their bit in the mask.
struct OptionKey {
    const char* key;
    long bit;
};
// Reading and writing both walk this table, so a key and its bit can't drift apart. A mask of 0x5
// writes YES for ReloadOption and ReadEEpromOption and NO for the other eight.
const OptionKey kProgramOptions[] = {
    {"ReloadOption", 0x1},        {"ReadFlashOption", 0x2},    {"ReadEEpromOption", 0x4},
    {"ByteSwapOption", 0x8},      {"SetIDkeyOption", 0x10},    {"ReadOscCalibration", 0x20},
    {"EraseOption", 0x40},        {"WriteFlashOption", 0x80},  {"WriteEEpromOption", 0x100},
    {"WriteSecurityOption", 0x200},
};

// Polarity keys in the order they are written.
struct PolarityKey {
    const char* key;
    unsigned char bit;
};
// The bits do not follow the order of the rows: 0x06 means INV for ResetPolarity and DInPolarity,
// and TRUE for the other two.
const PolarityKey kPolarity[] = {
    {"ResetPolarity", 0x02}, {"ClockPolarity", 0x01}, {"DOutPolarity", 0x08}, {"DInPolarity", 0x04}};

// Numbers wrap to 32 bits as they were written, so a negative value written in hexadecimal reads back.
int ToInt(const char* s, int base)
{
    // The 64-bit parse takes the full unsigned range before the cast keeps the low 32 bits:
    // "FFFFFFFF" in base 16 becomes 4294967295 and then -1. Text without a leading number gives 0.
    return static_cast<int>(static_cast<unsigned int>(std::strtoll(s, nullptr, base)));
}

// A type other than 1 or 2 becomes "?ALL", a suffix that ReadFileEntry does not look for and so
// reads back as its default type, 7.
const char* Suffix(int type)
{
    return type == 1 ? "?PROG" : type == 2 ? "?DATA" : "?ALL";
}

} // namespace

// ---- value forms ----

int E2Profile::ReadDecimal(const char* key, int def)
{
    const char* v = GetParameter(key);
    // The default stands in for a missing key only; a key whose text is no number gives 0.
    return v ? ToInt(v, 10) : def;
}

int E2Profile::ReadHex(const char* key, int def)
{
    const char* v = GetParameter(key);
    return v ? ToInt(v, 16) : def;
}

// Base 0 lets the text choose its own base: "31" and "0x1F" both give 31, while "017" is octal and
// gives 15. Hexadecimal text therefore needs its 0x prefix here, unlike in ReadHex.
int E2Profile::ReadAutoBase(const char* key, int def)
{
    const char* v = GetParameter(key);
    return v ? ToInt(v, 0) : def;
}

// Only NO, in either case, switches the setting off; a missing key or an unknown word counts as
// on.
bool E2Profile::ReadYesDefault(const char* key)
{
    const char* v = GetParameter(key);
    return !(v && strcasecmp(v, kNo) == 0);
}

// The mirror of ReadYesDefault: only YES switches the setting on, so an unknown word falls to the
// default here too, which is off.
bool E2Profile::ReadNoDefault(const char* key)
{
    const char* v = GetParameter(key);
    return v && strcasecmp(v, kYes) == 0;
}

int E2Profile::ReadSpeed(const char* key)
{
    const char* v = GetParameter(key);
    if (v)
        for (int i = 0; i < 6; ++i)
            if (strcasecmp(v, kSpeedNames[i]) == 0)
                return i;
    return kNormalSpeed;
}

std::string E2Profile::ReadText(const char* key, const char* def)
{
    const char* v = GetParameter(key);
    // The text is copied into the returned string, so the caller does not depend on how long the
    // profile keeps its own.
    return v ? v : def;
}

int E2Profile::WriteDecimal(const char* key, int v)
{
    return SetParameter(key, DecimalText(v).c_str());
}

int E2Profile::WriteSwitch(const char* key, bool on)
{
    return SetParameter(key, SwitchText(on));
}

int E2Profile::WriteSpeed(const char* key, int speed)
{
    // The check also guards the array index below.
    if (speed < 0 || speed > 5)
        return -2;
    return SetParameter(key, kSpeedNames[speed]);
}

int E2Profile::WriteText(const char* key, const char* text)
{
    // Null or empty text counts as success with nothing written, so the old value stays and a key
    // can't be cleared this way.
    if (!text || !*text)
        return 0;
    return SetParameter(key, text);
}

// ---- keys ----

int E2Profile::GetBogoMips() { return ReadDecimal("BogoMipsX1000", 0); }
int E2Profile::SetBogoMips(int v) { return WriteDecimal("BogoMipsX1000", v); }

long E2Profile::GetLastDevType()
{
    const char* v = GetParameter("DeviceType");
    // A missing key gives -1 and so takes the same fallback as an unknown name.
    long type = v ? GetEEPTypeFromString(v) : -1;
    // An unknown name would select a device of size 0; the default chip is the sensible fallback.
    return type > 0 ? type : E2P_DEFAULT_TYPE;
}

int E2Profile::SetLastDevType(long type)
{
    const char* name = GetEEPTypeKeyName(type);
    if (!name)
        return -1;
    return SetParameter("DeviceType", StripSpace(name).c_str());
}

// A missing key reaches NameToInterfType as null, so the default interface is decided there and
// not here.
HInterfaceType E2Profile::GetParInterfType() { return NameToInterfType(GetParameter("InterfaceType")); }

int E2Profile::SetParInterfType(HInterfaceType type)
{
    const char* name = TypeToInterfName(type);
    if (!name)
        return -2;
    return SetParameter("InterfaceType", name);
}

// -1 tells the caller that no port is stored; the setter accepts only 1 to 4, so it can't write
// that value itself.
int E2Profile::GetParPortNo() { return ReadDecimal("PortNumber", -1); }

int E2Profile::SetParPortNo(int port)
{
    if (port < 1 || port > 4)
        return -2;
    return WriteDecimal("PortNumber", port);
}

std::string E2Profile::GetLastScript() { return ReadText("LastScript", ""); }
int E2Profile::SetLastScript(const char* path) { return WriteText("LastScript", path); }

// Splits an entry into path and part: "/tmp/a?b.hex?DATA" gives "/tmp/a?b.hex" and type 2. Without
// an entry the path is empty and the type is 7.
std::string E2Profile::ReadFileEntry(const char* key, int& type)
{
    type = 7;
    const char* v = GetParameter(key);
    if (!v)
        return std::string();
    std::string text = v;
    // The part suffix is always the last '?': a '?' inside the path itself stays part of the path.
    size_t q = text.rfind('?');
    if (q != std::string::npos) {
        std::string suffix = text.substr(q + 1);
        if (strcasecmp(suffix.c_str(), "DATA") == 0)
            type = 2;
        else if (strcasecmp(suffix.c_str(), "PROG") == 0)
            type = 1;
        // Whatever follows the last '?' is cut off, known suffix or not. That is why SetLastFile
        // adds a suffix for each type, "?ALL" included: without one, a path holding a '?' would
        // lose its end.
        text.erase(q);
    }
    return text;
}

std::string E2Profile::GetLastFile(int& type) { return ReadFileEntry("LastFile", type); }
std::string E2Profile::GetPrevFile(int& type) { return ReadFileEntry("PreviousFile", type); }

int E2Profile::SetLastFile(const char* path, int type)
{
    if (!path || !*path)
        return -2;
    // Held from reading the old entry until the new ones are written, because the new PreviousFile
    // is made from the old LastFile.
    Lock hold(*this);
    int lastType;
    std::string last = GetLastFile(lastType);
    // With "/a.hex?PROG" stored, setting "/b.bin" with type 2 writes PreviousFile as "/a.hex?PROG"
    // and LastFile as "/b.bin?DATA". Setting the same path again only renews the type and leaves
    // PreviousFile alone, so the two don't end up naming one file.
    std::vector<std::pair<const char*, std::string>> values;
    // Names compared as the file system does, byte for byte: "Image.bin" and "image.bin" are two files.
    if (!last.empty() && last != path)
        values.emplace_back("PreviousFile", last + Suffix(lastType));
    values.emplace_back("LastFile", std::string(path) + Suffix(type));
    // Both keys in one rewrite of the file.
    return SetParameters(values);
}

// A bit is set only by INV; a missing key or another word leaves it clear.
unsigned char E2Profile::GetPolarityControl()
{
    unsigned char bits = 0;
    for (const PolarityKey& p : kPolarity) {
        const char* v = GetParameter(p.key);
        if (v && strcasecmp(v, kInverted) == 0)
            bits |= p.bit;
    }
    return bits;
}

int E2Profile::SetPolarityControl(unsigned char bits)
{
    // All four keys are written, clear bits too, so an earlier INV does not survive. Bits above
    // 0x08 have no key and are dropped.
    std::vector<std::pair<const char*, std::string>> values;
    for (const PolarityKey& p : kPolarity)
        values.emplace_back(p.key, (bits & p.bit) ? kInverted : kNotInverted);
    return SetParameters(values);
}

namespace {
// Setters that write only positive values.
constexpr int kPositive = 1;
} // namespace

// Makes a getter and setter pair for one decimal key, with def as the value of a missing key. The
// setter answers zero and negative values with -2; the getter returns a stored number without
// checking it.
#define E2_POSITIVE_KEY(Get, Set, key, def)                                                              \
    int E2Profile::Get() { return ReadDecimal(key, def); }                                               \
    int E2Profile::Set(int v) { return v >= kPositive ? WriteDecimal(key, v) : -2; }

E2_POSITIVE_KEY(GetI2CPageWrite, SetI2CPageWrite, "I2CBusPageWrite", 16)
E2_POSITIVE_KEY(GetSPIPageWrite, SetSPIPageWrite, "BigSPIPageWrite", 16)
E2_POSITIVE_KEY(GetSPIResetPulse, SetSPIResetPulse, "SPIResetPulse", 100)
E2_POSITIVE_KEY(GetSPIDelayAfterReset, SetSPIDelayAfterReset, "SPIDelayAfterReset", 50)
E2_POSITIVE_KEY(GetAT89DelayAfterReset, SetAT89DelayAfterReset, "AT89DelayAfterReset", 50)
E2_POSITIVE_KEY(GetAVRDelayAfterReset, SetAVRDelayAfterReset, "AVRDelayAfterReset", 50)
E2_POSITIVE_KEY(GetMegaPageDelay, SetMegaPageDelay, "ATMegaPageWriteDelay", 50)
E2_POSITIVE_KEY(GetPowerUpDelay, SetPowerUpDelay, "PowerUpDelay", 200)
E2_POSITIVE_KEY(GetAVRProgDelay, SetAVRProgDelay, "AVRByteWriteDelay", 20)
E2_POSITIVE_KEY(GetAVREraseDelay, SetAVREraseDelay, "AVREraseDelay", 50)
#undef E2_POSITIVE_KEY

int E2Profile::GetI2CBaseAddr() { return ReadHex("I2CBaseAddress", 0xA0); }

int E2Profile::SetI2CBaseAddr(int v)
{
    if (v < 0 || v > 255)
        return -2;
    // Has to be hexadecimal because the getter reads in base 16: a decimal "160" would come back
    // as 0x160, which is 352.
    return SetParameter("I2CBaseAddress", HexText(v).c_str());
}

int E2Profile::GetI2CSpeed() { return ReadSpeed("I2CBusSpeed"); }
int E2Profile::SetI2CSpeed(int s) { return WriteSpeed("I2CBusSpeed", s); }
int E2Profile::GetSPISpeed() { return ReadSpeed("SPIBusSpeed"); }
int E2Profile::SetSPISpeed(int s) { return WriteSpeed("SPIBusSpeed", s); }
int E2Profile::GetMicroWireSpeed() { return ReadSpeed("MicroWireBusSpeed"); }
int E2Profile::SetMicroWireSpeed(int s) { return WriteSpeed("MicroWireBusSpeed", s); }
int E2Profile::GetPICSpeed() { return ReadSpeed("PICBusSpeed"); }
int E2Profile::SetPICSpeed(int s) { return WriteSpeed("PICBusSpeed", s); }
int E2Profile::GetSDESpeed() { return ReadSpeed("SDEBusSpeed"); }
int E2Profile::SetSDESpeed(int s) { return WriteSpeed("SDEBusSpeed", s); }
int E2Profile::GetIMBusSpeed() { return ReadSpeed("IMBusSpeed"); }
int E2Profile::SetIMBusSpeed(int s) { return WriteSpeed("IMBusSpeed", s); }

// Unlike the delays made by the macro, these two are written without a range check.
int E2Profile::GetMDAProgDelay() { return ReadDecimal("MDAWriteDelay", 30); }
int E2Profile::SetMDAProgDelay(int v) { return WriteDecimal("MDAWriteDelay", v); }
int E2Profile::GetNVMProgDelay() { return ReadDecimal("NVMWriteDelay", 30); }
int E2Profile::SetNVMProgDelay(int v) { return WriteDecimal("NVMWriteDelay", v); }

int E2Profile::GetJDMCmd2CmdDelay() { return ReadDecimal("JDM-CmdToCmdDelay", 4000); }
// Zero is a valid delay here; only negative values are refused.
int E2Profile::SetJDMCmd2CmdDelay(int v) { return v >= 0 ? WriteDecimal("JDM-CmdToCmdDelay", v) : -2; }

int E2Profile::GetSerialNumVal() { return ReadAutoBase("SerialNumberVal", 0); }

int E2Profile::SetSerialNumVal(int v)
{
    // Zero is what the getter returns for a missing key, so it is not accepted as a number to
    // store.
    if (v == 0)
        return -2;
    return SetParameter("SerialNumberVal", HexText(v).c_str());
}

// Fills all three outputs whatever is stored: address 0, size 1 and program memory stand in for
// missing keys. The result is always 0.
int E2Profile::ReadLocation(const char* addrKey, const char* sizeKey, const char* typeKey, long& address,
                            int& size, bool& dataMemory)
{
    address = ReadAutoBase(addrKey, 0);
    size = ReadDecimal(sizeKey, 1);
    const char* t = GetParameter(typeKey);
    // Compared exactly, unlike the switch words: "data" in small letters counts as program memory.
    dataMemory = t && std::strcmp(t, "DATA") == 0;
    return 0;
}

int E2Profile::WriteLocation(const char* addrKey, const char* sizeKey, const char* typeKey,
                             unsigned long address, int size, bool dataMemory)
{
    std::vector<std::pair<const char*, std::string>> values;
    values.emplace_back(addrKey, HexText(address));
    // A size of zero or less is left out of the group, so the stored size stays while address and
    // type change.
    if (size > 0)
        values.emplace_back(sizeKey, DecimalText(size));
    values.emplace_back(typeKey, dataMemory ? "DATA" : "PROG");
    return SetParameters(values);
}

int E2Profile::GetSerialNumAddress(long& address, int& size, bool& dataMemory)
{
    return ReadLocation("SerialNumberAddr", "SerialNumberSize", "SerialNumberType", address, size, dataMemory);
}

int E2Profile::SetSerialNumAddress(unsigned long address, int size, bool dataMemory)
{
    return WriteLocation("SerialNumberAddr", "SerialNumberSize", "SerialNumberType", address, size,
                         dataMemory);
}

int E2Profile::GetCalibrationAddress(long& address, int& size, bool& dataMemory)
{
    return ReadLocation("OscCalibrationAddr", "OscCalibrationSize", "OscCalibrationType", address, size,
                        dataMemory);
}

int E2Profile::SetCalibrationAddress(unsigned long address, int size, bool dataMemory)
{
    return WriteLocation("OscCalibrationAddr", "OscCalibrationSize", "OscCalibrationType", address, size,
                         dataMemory);
}

FmtEndian E2Profile::GetSerialNumFormat()
{
    const char* v = GetParameter("SerialNumberFormat");
    // Only the exact word LITTLEENDIAN selects little endian; a missing key or other text means
    // big endian.
    return (v && std::strcmp(v, "LITTLEENDIAN") == 0) ? FMT_LITTLE_ENDIAN : FMT_BIG_ENDIAN;
}

int E2Profile::SetSerialNumFormat(FmtEndian f)
{
    return SetParameter("SerialNumberFormat", f == FMT_BIG_ENDIAN ? "BIGENDIAN" : "LITTLEENDIAN");
}

bool E2Profile::GetSerialNumAutoInc() { return ReadYesDefault("SerialNumAutoIncrement"); }
int E2Profile::SetSerialNumAutoInc(bool on) { return WriteSwitch("SerialNumAutoIncrement", on); }

// Follows neither of the two switch readers: a missing key is off, as in ReadNoDefault, but a key
// that is present counts as on unless it says NO, so "1" sets the bit.
long E2Profile::GetProgramOptions()
{
    long mask = 0;
    for (const OptionKey& o : kProgramOptions) {
        const char* v = GetParameter(o.key);
        if (v && strcasecmp(v, kNo) != 0)
            mask |= o.bit;
    }
    return mask;
}

int E2Profile::SetProgramOptions(long mask)
{
    // Writes all ten keys, so an option missing from the mask becomes NO instead of keeping an old
    // YES. Mask bits above 0x200 are ignored.
    std::vector<std::pair<const char*, std::string>> values;
    for (const OptionKey& o : kProgramOptions)
        values.emplace_back(o.key, SwitchText((mask & o.bit) != 0));
    return SetParameters(values);
}

std::string E2Profile::GetLogFileName() { return ReadText("LogFileName", "Kalmisto.log"); }
int E2Profile::SetLogFileName(const char* v) { return WriteText("LogFileName", v); }
// The defaults of the lock folder, device folder and device name equal the paths that
// RS232Interface uses with a null profile, so they should change together. The setters take any
// text that is not empty; unusable paths are refused later, in RS232Interface::BuildPaths.
std::string E2Profile::GetLockDir() { return ReadText("ttyLockDir", "/var/lock"); }
int E2Profile::SetLockDir(const char* v) { return WriteText("ttyLockDir", v); }
std::string E2Profile::GetDevDir() { return ReadText("ttyDevDir", "/dev"); }
int E2Profile::SetDevDir(const char* v) { return WriteText("ttyDevDir", v); }
std::string E2Profile::GetDevName() { return ReadText("ttyDevName", "ttyS"); }
int E2Profile::SetDevName(const char* v) { return WriteText("ttyDevName", v); }
std::string E2Profile::GetHtmlBrowseApp() { return ReadText("HtmlBrowseApp", "konqueror"); }
int E2Profile::SetHtmlBrowseApp(const char* v) { return WriteText("HtmlBrowseApp", v); }
std::string E2Profile::GetLanguageCode() { return ReadText("LanguageCode", "C"); }
int E2Profile::SetLanguageCode(const char* v) { return WriteText("LanguageCode", v); }

// The reader chosen for each switch fixes its default: logging, buffer clearing and sound stay off
// until the key says YES, while page operation, falling-edge sampling, verifying and port
// detection stay on until it says NO.
bool E2Profile::GetLogEnabled() { return ReadNoDefault("LogEnabled"); }
int E2Profile::SetLogEnabled(bool on) { return WriteSwitch("LogEnabled", on); }
bool E2Profile::GetClearBufBeforeLoad() { return ReadNoDefault("ClearBufferBeforeLoad"); }
int E2Profile::SetClearBufBeforeLoad(bool on) { return WriteSwitch("ClearBufferBeforeLoad", on); }
bool E2Profile::GetClearBufBeforeRead() { return ReadNoDefault("ClearBufferBeforeRead"); }
int E2Profile::SetClearBufBeforeRead(bool on) { return WriteSwitch("ClearBufferBeforeRead", on); }
bool E2Profile::GetAt89PageOp() { return ReadYesDefault("AT89SPageOpEnabled"); }
int E2Profile::SetAt89PageOp(bool on) { return WriteSwitch("AT89SPageOpEnabled", on); }
bool E2Profile::Get8253FallEdge() { return ReadYesDefault("AT89S8253FallEdgeSampling"); }
int E2Profile::Set8253FallEdge(bool on) { return WriteSwitch("AT89S8253FallEdgeSampling", on); }
bool E2Profile::GetSoundEnabled() { return ReadNoDefault("SoundEnabled"); }
int E2Profile::SetSoundEnabled(bool on) { return WriteSwitch("SoundEnabled", on); }
bool E2Profile::GetVerifyAfterWrite() { return ReadYesDefault("VerifyAfterWrite"); }
int E2Profile::SetVerifyAfterWrite(bool on) { return WriteSwitch("VerifyAfterWrite", on); }
bool E2Profile::GetAutoDetectPorts() { return ReadYesDefault("AutoDetectPorts"); }
int E2Profile::SetAutoDetectPorts(bool on) { return WriteSwitch("AutoDetectPorts", on); }

namespace {

// The caller fills the array with defaults first, and only the leading numbers that parse replace
// them: "3E8,2E8" changes the first two and keeps the rest. A fourth number is ignored when n is
// 3.
void ReadPorts(const char* v, int* a, int n)
{
    unsigned int p[4];
    if (!v)
        return;
    int got = std::sscanf(v, "%x,%x,%x,%x", &p[0], &p[1], &p[2], &p[3]);
    // For empty text sscanf returns EOF, which is negative, so the loop does not run and no unset
    // element of p is read.
    for (int i = 0; i < got && i < n; ++i)
        a[i] = static_cast<int>(p[i]);
}

// Stops at the first address that is not positive, since the list has no way to mark a gap: 0x3F8,
// 0, 0x3E8, 0 gives "3F8". Read back, the places after the end of the list take their defaults.
std::string PortList(const int* a, int n)
{
    std::string out;
    for (int i = 0; i < n && a[i] > 0; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, i ? ",%X" : "%X", static_cast<unsigned int>(a[i]));
        out += buf;
    }
    return out;
}

} // namespace

int E2Profile::GetCOMAddress(int& a1, int& a2, int& a3, int& a4)
{
    int a[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    ReadPorts(GetParameter("COMPorts"), a, 4);
    a1 = a[0];
    a2 = a[1];
    a3 = a[2];
    a4 = a[3];
    return 0;
}

int E2Profile::SetCOMAddress(int a1, int a2, int a3, int a4)
{
    const int a[4] = {a1, a2, a3, a4};
    // Without a first address the list would be empty, so nothing is written and the call returns
    // 0.
    return a1 > 0 ? SetParameter("COMPorts", PortList(a, 4).c_str()) : 0;
}

int E2Profile::GetLPTAddress(int& a1, int& a2, int& a3)
{
    int a[3] = {0x378, 0x278, 0x3BC};
    ReadPorts(GetParameter("LPTPorts"), a, 3);
    a1 = a[0];
    a2 = a[1];
    a3 = a[2];
    return 0;
}

int E2Profile::SetLPTAddress(int a1, int a2, int a3)
{
    const int a[3] = {a1, a2, a3};
    return a1 > 0 ? SetParameter("LPTPorts", PortList(a, 3).c_str()) : 0;
}

// The position of the matching word, in either case, is the type; a missing or unknown word gives
// E2P.
FileType E2Profile::GetDefaultFileType()
{
    const char* v = GetParameter("DefaultFileType");
    if (v)
        for (int i = 0; i < LAST_FILETYPE; ++i)
            if (strcasecmp(v, kFileTypeWords[i]) == 0)
                return static_cast<FileType>(i);
    return E2P;
}

int E2Profile::SetDefaultFileType(FileType t)
{
    // The range test keeps the index inside the word table. A type outside it is skipped with 0,
    // not with the -2 that the number setters return.
    return t >= 0 && t < LAST_FILETYPE ? SetParameter("DefaultFileType", kFileTypeWords[t]) : 0;
}
