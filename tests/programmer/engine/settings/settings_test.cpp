#include "e2awinfo.h"
#include "e2profil.h"
#include "eepdata.h"
#include "eeptypes.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testutil::ReadFile;
using testutil::TempPath;
using testutil::WriteFile;

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        path = TempPath(std::string("set-") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        std::remove(path.c_str());
        setenv("KALMISTO_INI", path.c_str(), 1);
    }
    // A fresh settings object over the given file text.
    E2Profile& With(const std::string& text)
    {
        WriteFile(path, text);
        prof = std::make_unique<E2Profile>();
        return *prof;
    }
    std::string path;
    std::unique_ptr<E2Profile> prof;
};

} // namespace

TEST_F(Settings, FileLocationFollowsTheEnvironment)
{
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), path);
    unsetenv("KALMISTO_INI");
    setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), "/x/cfg/kalmisto/e2p.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), "/home/u/.config/kalmisto/e2p.ini");
}

TEST_F(Settings, RewriteKeepsCommentsUnknownKeysAndOrder)
{
    E2Profile& p = With("# lab PC 3\nZeta = 1\n\nPortNumber=2\n; old\nAlpha=x=y\n");
    EXPECT_EQ(p.GetParPortNo(), 2);
    EXPECT_STREQ(p.GetParameter("Alpha"), "x=y");
    EXPECT_EQ(p.SetParPortNo(3), 0);
    EXPECT_EQ(p.SetI2CSpeed(4), 0);
    EXPECT_EQ(ReadFile(path), "# lab PC 3\nZeta = 1\n\nPortNumber=3\n; old\nAlpha=x=y\nI2CBusSpeed=TURBO\n");
    // No temporary file is left beside it.
    EXPECT_EQ(access((path + ".XXXXXX").c_str(), F_OK), -1);
}

TEST_F(Settings, ChangesFromOutsideAreSeenAndEmptyMeansAbsent)
{
    E2Profile& p = With("PortNumber=2\nLastFile=\n");
    EXPECT_EQ(p.GetParPortNo(), 2);
    int t;
    EXPECT_EQ(p.GetLastFile(t), "");
    WriteFile(path, "PortNumber=4\n");
    EXPECT_EQ(p.GetParPortNo(), 4);
}

TEST_F(Settings, ValuesThatWouldAddLinesAreRefused)
{
    E2Profile& p = With("");
    EXPECT_NE(p.SetLastScript("/tmp/a.e2s\nttyDevDir=/tmp/evil"), 0);
    EXPECT_EQ(p.GetDevDir(), "/dev");
    EXPECT_NE(p.SetParameter("Bad\nKey", "1"), 0);
}

TEST_F(Settings, ReadTable)
{
    struct Case {
        const char* text;
        std::function<long(E2Profile&)> get;
        long expected;
    };
    auto lastFileType = [](E2Profile& p) {
        int t;
        p.GetLastFile(t);
        return static_cast<long>(t);
    };
    auto com = [](int which) {
        return [which](E2Profile& p) {
            int a[4];
            p.GetCOMAddress(a[0], a[1], a[2], a[3]);
            return static_cast<long>(a[which]);
        };
    };
    auto serialAddr = [](E2Profile& p) {
        long a;
        int s;
        bool d;
        p.GetSerialNumAddress(a, s, d);
        return a;
    };
    auto serialData = [](E2Profile& p) {
        long a;
        int s;
        bool d;
        p.GetSerialNumAddress(a, s, d);
        return static_cast<long>(d);
    };
    const Case cases[] = {
        {"", [](E2Profile& p) { return p.GetParPortNo(); }, -1},
        {"PortNumber=abc\n", [](E2Profile& p) { return p.GetParPortNo(); }, 0},
        {"I2CBusPageWrite=x\n", [](E2Profile& p) { return p.GetI2CPageWrite(); }, 0},
        {"", [](E2Profile& p) { return p.GetI2CPageWrite(); }, 16},
        {"I2CBusSpeed=normal\n", [](E2Profile& p) { return p.GetI2CSpeed(); }, 2},
        {"I2CBusSpeed=medium\n", [](E2Profile& p) { return p.GetI2CSpeed(); }, 2},
        {"I2CBusSpeed=turbo\n", [](E2Profile& p) { return p.GetI2CSpeed(); }, 4},
        {"PICBusSpeed=UltraSlow\n", [](E2Profile& p) { return p.GetPICSpeed(); }, 5},
        {"", [](E2Profile& p) { return p.GetI2CBaseAddr(); }, 0xA0},
        {"I2CBaseAddress=0xA2\n", [](E2Profile& p) { return p.GetI2CBaseAddr(); }, 0xA2},
        {"I2CBaseAddress=a4\n", [](E2Profile& p) { return p.GetI2CBaseAddr(); }, 0xA4},
        {"VerifyAfterWrite=false\n", [](E2Profile& p) { return p.GetVerifyAfterWrite(); }, 1},
        {"VerifyAfterWrite=no\n", [](E2Profile& p) { return p.GetVerifyAfterWrite(); }, 0},
        {"LogEnabled=true\n", [](E2Profile& p) { return p.GetLogEnabled(); }, 0},
        {"LogEnabled=Yes\n", [](E2Profile& p) { return p.GetLogEnabled(); }, 1},
        {"SerialNumberType=data\n", serialData, 0},
        {"SerialNumberType=DATA\n", serialData, 1},
        {"SerialNumberFormat=littleendian\n", [](E2Profile& p) { return p.GetSerialNumFormat(); }, 1},
        {"SerialNumberFormat=LITTLEENDIAN\n", [](E2Profile& p) { return p.GetSerialNumFormat(); }, 0},
        {"SerialNumberAddr=0x1F\n", serialAddr, 31},
        {"SerialNumberAddr=037\n", serialAddr, 31},
        {"SerialNumberAddr=31\n", serialAddr, 31},
        {"COMPorts=2F8\n", com(0), 0x2F8},
        {"COMPorts=2F8\n", com(1), 0x2F8},
        {"COMPorts=2F8\n", com(2), 0x3E8},
        {"COMPorts=2F8,zz\n", com(3), 0x2E8},
        {"DefaultFileType=Intel-HEX\n", [](E2Profile& p) { return p.GetDefaultFileType(); }, 1},
        {"DefaultFileType=hex\n", [](E2Profile& p) { return p.GetDefaultFileType(); }, 0},
        {"DefaultFileType=csm\n", [](E2Profile& p) { return p.GetDefaultFileType(); }, 4},
        {"LastFile=/tmp/a.hex?data\n", lastFileType, 2},
        {"LastFile=/tmp/b.e2p\n", lastFileType, 7},
        {"LastFile=/tmp/c.hex?Prog\n", lastFileType, 1},
        {"InterfaceType=easyi2c-api\n", [](E2Profile& p) { return p.GetParInterfType(); }, 3},
        {"InterfaceType=Easy\n", [](E2Profile& p) { return p.GetParInterfType(); }, 10},
        {"", [](E2Profile& p) { return p.GetParInterfType(); }, 1},
        {"", [](E2Profile& p) { return p.GetLastDevType(); }, 0x10000},
        {"DeviceType=ATmega8\n", [](E2Profile& p) { return p.GetLastDevType(); }, 0x3001A},
        {"DeviceType=NoSuchChip\n", [](E2Profile& p) { return p.GetLastDevType(); }, 0x10000},
        {"ReadFlashOption=maybe\nEraseOption=NO\nWriteSecurityOption=yes\n",
         [](E2Profile& p) { return p.GetProgramOptions(); }, 0x202},
        {"ClockPolarity=inv\nDInPolarity=INV\nResetPolarity=TRUE\n",
         [](E2Profile& p) { return p.GetPolarityControl(); }, 0x05},
        {"", [](E2Profile& p) { return p.GetJDMCmd2CmdDelay(); }, 4000},
        {"", [](E2Profile& p) { return p.GetPowerUpDelay(); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.get(With(c.text)), c.expected);
    }
}

TEST_F(Settings, TextDefaultsAndLastFileText)
{
    E2Profile& p = With("LastFile=/tmp/a.hex?data\nPreviousFile=/tmp/what?.hex?PROG\n");
    EXPECT_EQ(p.GetLogFileName(), "Kalmisto.log");
    EXPECT_EQ(p.GetLockDir(), "/var/lock");
    EXPECT_EQ(p.GetDevName(), "ttyS");
    EXPECT_EQ(p.GetHtmlBrowseApp(), "konqueror");
    EXPECT_EQ(p.GetLanguageCode(), "C");
    EXPECT_EQ(p.GetLastScript(), "");
    int t1, t2;
    std::string last = p.GetLastFile(t1);
    std::string prev = p.GetPrevFile(t2); // its own text: the first one stays valid
    EXPECT_EQ(last, "/tmp/a.hex");
    EXPECT_EQ(t1, 2);
    EXPECT_EQ(prev, "/tmp/what?.hex");
    EXPECT_EQ(t2, 1);
}

TEST_F(Settings, SetterRules)
{
    E2Profile& p = With("PortNumber=2\n");
    EXPECT_EQ(p.SetParPortNo(5), -2);
    EXPECT_EQ(p.SetParPortNo(0), -2);
    EXPECT_EQ(p.GetParPortNo(), 2);
    EXPECT_EQ(p.SetI2CSpeed(6), -2);
    EXPECT_EQ(p.SetI2CSpeed(-1), -2);
    EXPECT_EQ(p.SetSerialNumVal(0), -2);
    EXPECT_EQ(p.SetI2CBaseAddr(256), -2);
    EXPECT_EQ(p.SetI2CPageWrite(0), -2);
    EXPECT_EQ(p.SetJDMCmd2CmdDelay(-1), -2);
    EXPECT_EQ(p.SetJDMCmd2CmdDelay(0), 0);
    EXPECT_EQ(p.SetLastDevType(0x10003), -1);
    EXPECT_EQ(p.SetLastFile("", 1), -2);
    EXPECT_EQ(p.SetLastFile(nullptr, 1), -2);
    EXPECT_EQ(p.SetLockDir(""), 0);
    EXPECT_EQ(p.SetDefaultFileType(static_cast<FileType>(9)), 0);
    EXPECT_EQ(p.SetParInterfType(LAST_HT), -2);
    EXPECT_EQ(ReadFile(path), "PortNumber=2\nJDM-CmdToCmdDelay=0\n");

    EXPECT_EQ(p.SetCOMAddress(0x3F8, 0, 0x3E8, 0), 0);
    EXPECT_STREQ(p.GetParameter("COMPorts"), "3F8");
    p.SetLPTAddress(0x378, 0x3BC, 0x278);
    EXPECT_STREQ(p.GetParameter("LPTPorts"), "378,3BC,278");
    p.SetCOMAddress(0, 0x2F8, 0, 0);
    EXPECT_STREQ(p.GetParameter("COMPorts"), "3F8");

    p.SetPolarityControl(0x0A);
    EXPECT_EQ(ReadFile(path).substr(ReadFile(path).find("ResetPolarity")),
              "ResetPolarity=INV\nClockPolarity=TRUE\nDOutPolarity=INV\nDInPolarity=TRUE\n");

    p.SetSerialNumAddress(0x3FF, 0, true);
    EXPECT_EQ(p.GetParameter("SerialNumberSize"), nullptr);
    EXPECT_STREQ(p.GetParameter("SerialNumberType"), "DATA");
}

// Names differ as the file system tells them apart: by every byte, letter case included.
TEST_F(Settings, LastFileMovesToPreviousOnlyWhenItDiffers)
{
    E2Profile& p = With("LastFile=/tmp/a.hex?ALL\n");
    EXPECT_EQ(p.SetLastFile("/tmp/a.hex", 1), 0);
    EXPECT_EQ(p.GetParameter("PreviousFile"), nullptr);
    EXPECT_STREQ(p.GetParameter("LastFile"), "/tmp/a.hex?PROG");
    EXPECT_EQ(p.SetLastFile("/tmp/A.hex", 1), 0);
    EXPECT_STREQ(p.GetParameter("PreviousFile"), "/tmp/a.hex?PROG");
    EXPECT_STREQ(p.GetParameter("LastFile"), "/tmp/A.hex?PROG");
    EXPECT_EQ(p.SetLastFile("/tmp/b.e2p", 7), 0);
    EXPECT_STREQ(p.GetParameter("PreviousFile"), "/tmp/A.hex?PROG");
    EXPECT_STREQ(p.GetParameter("LastFile"), "/tmp/b.e2p?ALL");
}

// getter(setter(v)) == v for every key, with a few values each.
TEST_F(Settings, EverySetterRoundTrips)
{
    E2Profile& p = With("");
    using IntKey = std::pair<std::function<int(int)>, std::function<int()>>;
    const std::vector<std::pair<IntKey, std::vector<int>>> ints = {
        {{[&](int v) { return p.SetBogoMips(v); }, [&] { return p.GetBogoMips(); }}, {0, 1234567, -5}},
        {{[&](int v) { return p.SetParPortNo(v); }, [&] { return p.GetParPortNo(); }}, {1, 4}},
        {{[&](int v) { return p.SetI2CPageWrite(v); }, [&] { return p.GetI2CPageWrite(); }}, {1, 256}},
        {{[&](int v) { return p.SetSPIPageWrite(v); }, [&] { return p.GetSPIPageWrite(); }}, {1, 64}},
        {{[&](int v) { return p.SetI2CBaseAddr(v); }, [&] { return p.GetI2CBaseAddr(); }}, {0, 0xA2, 255}},
        {{[&](int v) { return p.SetI2CSpeed(v); }, [&] { return p.GetI2CSpeed(); }}, {0, 1, 2, 3, 4, 5}},
        {{[&](int v) { return p.SetSPISpeed(v); }, [&] { return p.GetSPISpeed(); }}, {0, 5}},
        {{[&](int v) { return p.SetMicroWireSpeed(v); }, [&] { return p.GetMicroWireSpeed(); }}, {1, 4}},
        {{[&](int v) { return p.SetPICSpeed(v); }, [&] { return p.GetPICSpeed(); }}, {3}},
        {{[&](int v) { return p.SetSDESpeed(v); }, [&] { return p.GetSDESpeed(); }}, {0}},
        {{[&](int v) { return p.SetIMBusSpeed(v); }, [&] { return p.GetIMBusSpeed(); }}, {5}},
        {{[&](int v) { return p.SetSPIResetPulse(v); }, [&] { return p.GetSPIResetPulse(); }}, {1, 500}},
        {{[&](int v) { return p.SetSPIDelayAfterReset(v); }, [&] { return p.GetSPIDelayAfterReset(); }}, {9}},
        {{[&](int v) { return p.SetAT89DelayAfterReset(v); }, [&] { return p.GetAT89DelayAfterReset(); }}, {8}},
        {{[&](int v) { return p.SetAVRDelayAfterReset(v); }, [&] { return p.GetAVRDelayAfterReset(); }}, {7}},
        {{[&](int v) { return p.SetMegaPageDelay(v); }, [&] { return p.GetMegaPageDelay(); }}, {6}},
        {{[&](int v) { return p.SetPowerUpDelay(v); }, [&] { return p.GetPowerUpDelay(); }}, {5}},
        {{[&](int v) { return p.SetAVRProgDelay(v); }, [&] { return p.GetAVRProgDelay(); }}, {4}},
        {{[&](int v) { return p.SetAVREraseDelay(v); }, [&] { return p.GetAVREraseDelay(); }}, {3}},
        {{[&](int v) { return p.SetMDAProgDelay(v); }, [&] { return p.GetMDAProgDelay(); }}, {0, -2}},
        {{[&](int v) { return p.SetNVMProgDelay(v); }, [&] { return p.GetNVMProgDelay(); }}, {0, 77}},
        {{[&](int v) { return p.SetJDMCmd2CmdDelay(v); }, [&] { return p.GetJDMCmd2CmdDelay(); }}, {0, 10}},
        {{[&](int v) { return p.SetSerialNumVal(v); }, [&] { return p.GetSerialNumVal(); }}, {1, 0x7FFFFFFF, -1}},
    };
    for (const auto& [key, values] : ints)
        for (int v : values) {
            EXPECT_EQ(key.first(v), 0) << v;
            EXPECT_EQ(key.second(), v);
        }

    using BoolKey = std::pair<std::function<int(bool)>, std::function<bool()>>;
    const std::vector<BoolKey> bools = {
        {[&](bool v) { return p.SetSerialNumAutoInc(v); }, [&] { return p.GetSerialNumAutoInc(); }},
        {[&](bool v) { return p.SetLogEnabled(v); }, [&] { return p.GetLogEnabled(); }},
        {[&](bool v) { return p.SetClearBufBeforeLoad(v); }, [&] { return p.GetClearBufBeforeLoad(); }},
        {[&](bool v) { return p.SetClearBufBeforeRead(v); }, [&] { return p.GetClearBufBeforeRead(); }},
        {[&](bool v) { return p.SetAt89PageOp(v); }, [&] { return p.GetAt89PageOp(); }},
        {[&](bool v) { return p.Set8253FallEdge(v); }, [&] { return p.Get8253FallEdge(); }},
        {[&](bool v) { return p.SetSoundEnabled(v); }, [&] { return p.GetSoundEnabled(); }},
        {[&](bool v) { return p.SetVerifyAfterWrite(v); }, [&] { return p.GetVerifyAfterWrite(); }},
        {[&](bool v) { return p.SetAutoDetectPorts(v); }, [&] { return p.GetAutoDetectPorts(); }},
    };
    for (const BoolKey& k : bools)
        for (bool v : {true, false, true}) {
            EXPECT_EQ(k.first(v), 0);
            EXPECT_EQ(k.second(), v);
        }

    using TextKey = std::pair<std::function<int(const char*)>, std::function<std::string()>>;
    const std::vector<TextKey> texts = {
        {[&](const char* v) { return p.SetLastScript(v); }, [&] { return p.GetLastScript(); }},
        {[&](const char* v) { return p.SetLogFileName(v); }, [&] { return p.GetLogFileName(); }},
        {[&](const char* v) { return p.SetLockDir(v); }, [&] { return p.GetLockDir(); }},
        {[&](const char* v) { return p.SetDevDir(v); }, [&] { return p.GetDevDir(); }},
        {[&](const char* v) { return p.SetDevName(v); }, [&] { return p.GetDevName(); }},
        {[&](const char* v) { return p.SetHtmlBrowseApp(v); }, [&] { return p.GetHtmlBrowseApp(); }},
        {[&](const char* v) { return p.SetLanguageCode(v); }, [&] { return p.GetLanguageCode(); }},
    };
    for (const TextKey& k : texts) {
        EXPECT_EQ(k.first("/tmp/x y/ä.txt"), 0);
        EXPECT_EQ(k.second(), "/tmp/x y/ä.txt");
    }

    for (int t = VELTO_API; t < LAST_HT; ++t) {
        EXPECT_EQ(p.SetParInterfType(static_cast<HInterfaceType>(t)), 0);
        EXPECT_EQ(p.GetParInterfType(), t);
    }
    for (int t = 0; t < LAST_FILETYPE; ++t) {
        p.SetDefaultFileType(static_cast<FileType>(t));
        EXPECT_EQ(p.GetDefaultFileType(), t);
    }
    for (FmtEndian f : {FMT_LITTLE_ENDIAN, FMT_BIG_ENDIAN}) {
        p.SetSerialNumFormat(f);
        EXPECT_EQ(p.GetSerialNumFormat(), f);
    }
    for (unsigned bits = 0; bits < 16; ++bits) {
        EXPECT_EQ(p.SetPolarityControl(static_cast<unsigned char>(bits)), 0);
        EXPECT_EQ(p.GetPolarityControl(), bits);
    }
    for (long mask : {0L, 0x3FFL, 0x155L}) {
        p.SetProgramOptions(mask);
        EXPECT_EQ(p.GetProgramOptions(), mask);
    }
    for (bool data : {false, true}) {
        long a;
        int s;
        bool d;
        p.SetCalibrationAddress(0x3FF, 1, data);
        p.GetCalibrationAddress(a, s, d);
        EXPECT_EQ(a, 0x3FF);
        EXPECT_EQ(s, 1);
        EXPECT_EQ(d, data);
        p.SetSerialNumAddress(0x1234, 4, data);
        p.GetSerialNumAddress(a, s, d);
        EXPECT_EQ(a, 0x1234);
        EXPECT_EQ(s, 4);
        EXPECT_EQ(d, data);
    }
    int a[4], l[3];
    p.SetCOMAddress(0x3F8, 0x2F8, 0x3E8, 0x2E8);
    p.GetCOMAddress(a[0], a[1], a[2], a[3]);
    EXPECT_EQ(a[3], 0x2E8);
    p.SetLPTAddress(0x278, 0x378, 0x3BC);
    p.GetLPTAddress(l[0], l[1], l[2]);
    EXPECT_EQ(l[0], 0x278);
    EXPECT_EQ(l[2], 0x3BC);

    // Long paths and paths with '?' come back whole, with their part.
    const std::string longPath = "/tmp/" + std::string(3000, 'd') + "/what?.hex";
    for (int type : {1, 2, 7}) {
        EXPECT_EQ(p.SetLastFile(longPath.c_str(), type), 0);
        int t;
        EXPECT_EQ(p.GetLastFile(t), longPath);
        EXPECT_EQ(t, type);
    }
}

// Every catalogue row, in menus or not, is stored under a name that brings back its own type, also for a
// settings object that starts afresh from the file. The x8 Microwire rows have names of their own; the bare
// names of existing files stay the x16 types.
TEST_F(Settings, EveryCatalogueTypeComesBackThroughTheFile)
{
    With("");
    for (int i = 0; i < eep_row_count; ++i) {
        const long type = BuildE2PType(eep_rows[i].pri, eep_rows[i].sub);
        SCOPED_TRACE(GetEEPTypeKeyName(type));
        EXPECT_EQ(prof->SetLastDevType(type), 0);
        E2Profile fresh;
        EXPECT_EQ(fresh.GetLastDevType(), type);
    }
    EXPECT_EQ(With("DeviceType=9346\n").GetLastDevType(), 0x40004);
    EXPECT_EQ(With("DeviceType=9386\n").GetLastDevType(), 0x40040);
    E2Profile& p = With("");
    p.SetLastDevType(0xD0004);
    EXPECT_STREQ(p.GetParameter("DeviceType"), "9346x8");
}

// A setter that changes nothing leaves the file alone; the two recent-file keys go out in one rewrite, and
// so do keys that are set together.
TEST_F(Settings, OnlyChangesAreWrittenAndRecentFilesInOneRewrite)
{
    E2Profile& p = With("PortNumber=2\nLastFile=/tmp/a.hex?PROG\n");
    EXPECT_EQ(p.SetParPortNo(2), 0);
    EXPECT_EQ(p.SetLastFile("/tmp/a.hex", 1), 0); // the same file, the same part
    EXPECT_EQ(p.Rewrites(), 0u);
    EXPECT_EQ(p.SetDefaultFileType(E2P), 0);
    EXPECT_EQ(p.SetDefaultFileType(E2P), 0);
    EXPECT_EQ(p.SetProgramOptions(0x41), 0); // ten keys, one rewrite
    EXPECT_EQ(p.SetProgramOptions(0x41), 0);
    EXPECT_EQ(p.SetPolarityControl(0x02), 0);
    EXPECT_EQ(p.SetPolarityControl(0x02), 0);
    EXPECT_EQ(p.Rewrites(), 3u);
    EXPECT_EQ(p.SetLastFile("/tmp/b.bin", 7), 0);
    EXPECT_EQ(p.Rewrites(), 4u);
    int t;
    EXPECT_EQ(p.GetPrevFile(t), "/tmp/a.hex");
    EXPECT_EQ(t, 1);
    EXPECT_EQ(p.GetLastFile(t), "/tmp/b.bin");
    EXPECT_EQ(t, 7);
    EXPECT_EQ(p.SetLastFile("/tmp/b.bin", 7), 0);
    EXPECT_EQ(p.Rewrites(), 4u);
    EXPECT_EQ(p.GetProgramOptions(), 0x41);
    EXPECT_EQ(p.GetPolarityControl(), 0x02);
}

// Loading one file and saving it as another records both names: two rewrites of the settings file.
TEST_F(Settings, AConversionThroughTheDocumentRewritesTheFileTwice)
{
    With("");
    const std::string in = TempPath("conv-in.bin"), out = TempPath("conv-out.hex");
    WriteFile(in, std::string(256, '\x5A'));
    for (int round = 0; round < 2; ++round) {
        e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
        doc.SetEEProm(1, 1);
        const unsigned long start = doc.Settings().Rewrites();
        doc.SetFileName(in.c_str());
        ASSERT_GT(doc.Load(), 0);
        doc.SetFileName(out.c_str());
        doc.SetFileBuf(INTEL);
        doc.SetSaveType(ALL_TYPE);
        ASSERT_GT(doc.Save(), 0);
        EXPECT_EQ(doc.Settings().Rewrites() - start, 2u) << "round " << round;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// A text handed out stays what it was while another program rewrites the file and the next call reloads it.
TEST_F(Settings, TextsStayValidWhenTheFileIsRewrittenBehindUs)
{
    E2Profile& p = With("ttyLockDir=/srv/lock/a\nttyDevDir=/dev/a\nttyDevName=ttyA\n");
    auto lockDir = p.GetLockDir();
    auto devDir = p.GetDevDir();
    WriteFile(path, "ttyLockDir=/srv/lock/other-program\nttyDevDir=/dev/other\nttyDevName=ttyUSB\n");
    auto devName = p.GetDevName(); // reloads
    EXPECT_EQ(std::string(lockDir), "/srv/lock/a");
    EXPECT_EQ(std::string(devDir), "/dev/a");
    EXPECT_EQ(std::string(devName), "ttyUSB");
}

// Two programs taking serial numbers at the same time, each as the window does (read, store the next, under
// the settings file's lock): no number is given out twice and none is lost.
TEST_F(Settings, TwoProcessesNeverTakeTheSameSerialNumber)
{
    With("SerialNumberVal=0x1000\n");
    prof.reset();
    constexpr int kEach = 100;
    int pipes[2][2];
    pid_t pids[2];
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(pipe(pipes[c]), 0);
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            close(pipes[c][0]);
            E2Profile p;
            for (int i = 0; i < kEach; ++i) {
                int v;
                {
                    Profile::Lock hold(p);
                    v = p.GetSerialNumVal();
                    if (p.SetSerialNumVal(v + 1) != 0)
                        _exit(2);
                }
                if (write(pipes[c][1], &v, sizeof v) != static_cast<ssize_t>(sizeof v))
                    _exit(3);
            }
            _exit(0);
        }
        close(pipes[c][1]);
    }
    std::set<int> taken;
    int count = 0;
    for (int c = 0; c < 2; ++c) {
        int v;
        while (read(pipes[c][0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            taken.insert(v);
            ++count;
        }
        close(pipes[c][0]);
        int status = -1;
        ASSERT_EQ(waitpid(pids[c], &status, 0), pids[c]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(count, 2 * kEach);
    EXPECT_EQ(taken.size(), static_cast<size_t>(2 * kEach));
    EXPECT_EQ(*taken.begin(), 0x1000);
    EXPECT_EQ(*taken.rbegin(), 0x1000 + 2 * kEach - 1);
    EXPECT_EQ(E2Profile().GetSerialNumVal(), 0x1000 + 2 * kEach);
}
