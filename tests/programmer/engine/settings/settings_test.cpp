/*
 * Exercises the settings store against real files on disk: text goes in, getters read it, setters
 * rewrite it, and the resulting file text is compared. The environment variable KALMISTO_INI ties
 * it together, since a settings object takes its path from there; so the file must be written and
 * the variable set before the object is made. The first tests use a fixture with one scratch file
 * per test. The later ones build a folder of their own and run the settings code in forked
 * children under an ordinary user, because root is not stopped by file modes. A child hands its
 * findings back as text through a pipe, and the parent compares that text and the files left on
 * disk.
 */
#include "e2awinfo.h"
#include "e2profil.h"
#include "eepdata.h"
#include "eeptypes.h"

#include "ordinary_user.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testutil::ReadFile;
using testutil::TempPath;
using testutil::WriteFile;

namespace {

// Tests call With first; until then prof is null and no file exists at path.
class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the file name, so two tests of this fixture do not share a
        // file even when they run in parallel processes.
        path = TempPath(std::string("set-") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        std::remove(path.c_str());
        // Set again before every test, which also undoes the unsetenv made by
        // FileLocationFollowsTheEnvironment.
        setenv("KALMISTO_INI", path.c_str(), 1);
    }
    // A fresh settings object over the given file text.
    E2Profile& With(const std::string& text)
    {
        // The text is on disk before the object is made. Assigning prof destroys the previous
        // object, so a reference returned by an earlier call is dead after the next one.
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
    // KALMISTO_INI names the whole file, so the name passed in plays no part. The other two
    // variables name a folder, to which kalmisto/e2p.ini is added, with .config in between for
    // HOME.
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), path);
    unsetenv("KALMISTO_INI");
    // HOME is most likely set as well while the tests run, so this also shows XDG_CONFIG_HOME
    // going first; it has to be removed before HOME can be seen to count.
    setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), "/x/cfg/kalmisto/e2p.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Profile::DefaultPath("e2p.ini"), "/home/u/.config/kalmisto/e2p.ini");
}

TEST_F(Settings, RewriteKeepsCommentsUnknownKeysAndOrder)
{
    // The value starts after the first '=', so Alpha reads as x=y. A changed key keeps its line,
    // and a key the file does not have yet goes to the end, which is where I2CBusSpeed lands with
    // speed 4 written as TURBO.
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
    // An empty value reads like a missing key and gives the default, here the empty name.
    EXPECT_EQ(p.GetLastFile(t), "");
    WriteFile(path, "PortNumber=4\n");
    // The same object is asked again without being told of the change: a getter has to notice the
    // new file text by itself.
    EXPECT_EQ(p.GetParPortNo(), 4);
}

TEST_F(Settings, ValuesThatWouldAddLinesAreRefused)
{
    E2Profile& p = With("");
    // Written as it stands, this value would put a second line into the file and so set ttyDevDir.
    // The device folder still reading as its default /dev shows that no such line got in. A line
    // break in a key is refused for the same reason.
    EXPECT_NE(p.SetLastScript("/tmp/a.e2s\nttyDevDir=/tmp/evil"), 0);
    EXPECT_EQ(p.GetDevDir(), "/dev");
    EXPECT_NE(p.SetParameter("Bad\nKey", "1"), 0);
}

TEST_F(Settings, ReadTable)
{
    struct Case {
        const char* text;
        // Returns long so that one table can hold getters of int, bool, enum and long alike.
        std::function<long(E2Profile&)> get;
        long expected;
    };
    // The type comes back through the reference argument, so the row needs this small wrapper to
    // compare it.
    auto lastFileType = [](E2Profile& p) {
        int t;
        p.GetLastFile(t);
        return static_cast<long>(t);
    };
    // Builds a getter for one of the four addresses, counted from 0, so com(1) looks at the second
    // port.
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
    // A missing key gives the default, but a number that cannot be parsed gives 0: the page size
    // is 16 without the key and 0 for "x". Switches know yes and no in any letter case; true and
    // false leave the default, so "VerifyAfterWrite=false" reads 1. DATA and LITTLEENDIAN, in
    // contrast, need capitals. The serial address follows the C prefixes (0x1F, 037 and 31 are all
    // 31), while the I2C base address is hex even without one. A short COMPorts list fills only
    // the first places: "2F8" gives 2F8, 2F8, 3E8, 2E8.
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
        // Each row gets a new file and a new object, so no value can come from the row before.
        EXPECT_EQ(c.get(With(c.text)), c.expected);
    }
}

TEST_F(Settings, TextDefaultsAndLastFileText)
{
    // The part is split off at the last '?': "/tmp/what?.hex?PROG" is the file /tmp/what?.hex with
    // type 1, and the '?' inside the name stays.
    E2Profile& p = With("LastFile=/tmp/a.hex?data\nPreviousFile=/tmp/what?.hex?PROG\n");
    // None of the keys asked for from here to GetLastScript is in the file, so these are the
    // built-in defaults.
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
    // A value out of range gives -2 and leaves the file alone. The pairs mark the limits: ports
    // run from 1 to 4 and speeds from 0 to 5, a base address ends at 255, a page has at least 1
    // byte, and a serial number may be anything but 0.
    EXPECT_EQ(p.SetParPortNo(5), -2);
    EXPECT_EQ(p.SetParPortNo(0), -2);
    EXPECT_EQ(p.GetParPortNo(), 2);
    EXPECT_EQ(p.SetI2CSpeed(6), -2);
    EXPECT_EQ(p.SetI2CSpeed(-1), -2);
    EXPECT_EQ(p.SetSerialNumVal(0), -2);
    EXPECT_EQ(p.SetI2CBaseAddr(256), -2);
    EXPECT_EQ(p.SetI2CPageWrite(0), -2);
    EXPECT_EQ(p.SetJDMCmd2CmdDelay(-1), -2);
    // Zero is a valid delay here, unlike a page size of 0, and -1 is the first value refused.
    EXPECT_EQ(p.SetJDMCmd2CmdDelay(0), 0);
    EXPECT_EQ(p.SetLastDevType(0x10003), -1);
    EXPECT_EQ(p.SetLastFile("", 1), -2);
    EXPECT_EQ(p.SetLastFile(nullptr, 1), -2);
    // An empty folder and an unknown file type are ignored without an error: both calls return 0,
    // yet neither key appears in the file text checked below.
    EXPECT_EQ(p.SetLockDir(""), 0);
    EXPECT_EQ(p.SetDefaultFileType(static_cast<FileType>(9)), 0);
    EXPECT_EQ(p.SetParInterfType(LAST_HT), -2);
    // Of all the calls above only the delay of 0 was stored.
    EXPECT_EQ(ReadFile(path), "PortNumber=2\nJDM-CmdToCmdDelay=0\n");

    // The list ends at the first 0, so the 0x3E8 behind it is dropped and only 3F8 is stored.
    EXPECT_EQ(p.SetCOMAddress(0x3F8, 0, 0x3E8, 0), 0);
    EXPECT_STREQ(p.GetParameter("COMPorts"), "3F8");
    p.SetLPTAddress(0x378, 0x3BC, 0x278);
    EXPECT_STREQ(p.GetParameter("LPTPorts"), "378,3BC,278");
    // With a 0 in the first place the list would be empty; nothing is written and the earlier 3F8
    // stays.
    p.SetCOMAddress(0, 0x2F8, 0, 0);
    EXPECT_STREQ(p.GetParameter("COMPorts"), "3F8");

    // 0x0A is 1010 in binary: the two bits set belong to ResetPolarity and DOutPolarity, which
    // become INV, and the two clear ones to ClockPolarity and DInPolarity, which become TRUE. The
    // 0x05 row of ReadTable is the opposite pair.
    p.SetPolarityControl(0x0A);
    // Compares from the first polarity key to the end of the file, which also proves that the four
    // new keys were appended together and in this order.
    EXPECT_EQ(ReadFile(path).substr(ReadFile(path).find("ResetPolarity")),
              "ResetPolarity=INV\nClockPolarity=TRUE\nDOutPolarity=INV\nDInPolarity=TRUE\n");

    // A size of 0 is not stored, so its key stays absent, while the type is written all the same.
    p.SetSerialNumAddress(0x3FF, 0, true);
    EXPECT_EQ(p.GetParameter("SerialNumberSize"), nullptr);
    EXPECT_STREQ(p.GetParameter("SerialNumberType"), "DATA");
}

// Names differ as the file system tells them apart: by every byte, letter case included.
TEST_F(Settings, LastFileMovesToPreviousOnlyWhenItDiffers)
{
    E2Profile& p = With("LastFile=/tmp/a.hex?ALL\n");
    // Same name, other part: LastFile goes from ALL to PROG in place, and no previous file is
    // recorded, since only the name decides.
    EXPECT_EQ(p.SetLastFile("/tmp/a.hex", 1), 0);
    EXPECT_EQ(p.GetParameter("PreviousFile"), nullptr);
    EXPECT_STREQ(p.GetParameter("LastFile"), "/tmp/a.hex?PROG");
    // One letter differs in case, so this is another file and the old entry moves to PreviousFile
    // together with its part.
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
    // One object serves the whole test, so every value is written over what the earlier steps left
    // in the file.
    E2Profile& p = With("");
    using IntKey = std::pair<std::function<int(int)>, std::function<int()>>;
    // The values sit at the edges of what a setter accepts, such as 0 and 5 for speeds. Some keys
    // take negative numbers, and those must come back with their sign.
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
    // True, false, true makes the value change in both directions, whatever the key's default is,
    // so a setter that stores nothing cannot pass.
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
    // The text has a space and a letter outside ASCII; both must come back byte for byte, without
    // trimming or conversion.
    for (const TextKey& k : texts) {
        EXPECT_EQ(k.first("/tmp/x y/ä.txt"), 0);
        EXPECT_EQ(k.second(), "/tmp/x y/ä.txt");
    }

    // LAST_HT is the end mark and no interface of its own; SetterRules checks that it is refused.
    for (int t = VELTO_API; t < LAST_HT; ++t) {
        EXPECT_EQ(p.SetParInterfType(static_cast<HInterfaceType>(t)), 0);
        EXPECT_EQ(p.GetParInterfType(), t);
    }
    for (int t = 0; t < LAST_FILETYPE; ++t) {
        // Only the value read back is checked, because this setter returns 0 even for a type it
        // ignores.
        p.SetDefaultFileType(static_cast<FileType>(t));
        EXPECT_EQ(p.GetDefaultFileType(), t);
    }
    for (FmtEndian f : {FMT_LITTLE_ENDIAN, FMT_BIG_ENDIAN}) {
        p.SetSerialNumFormat(f);
        EXPECT_EQ(p.GetSerialNumFormat(), f);
    }
    // Four polarity keys with one bit each give 16 combinations, and all are tried.
    for (unsigned bits = 0; bits < 16; ++bits) {
        EXPECT_EQ(p.SetPolarityControl(static_cast<unsigned char>(bits)), 0);
        EXPECT_EQ(p.GetPolarityControl(), bits);
    }
    // No option, all ten options (0x3FF is ten bits set), and every second one (0x155 is
    // 0101010101 in binary), so that swapped neighbouring bits would show.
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
    // All four addresses are non-zero, because a 0 would end the stored list and the fourth place
    // would then read as its default.
    p.SetCOMAddress(0x3F8, 0x2F8, 0x3E8, 0x2E8);
    p.GetCOMAddress(a[0], a[1], a[2], a[3]);
    EXPECT_EQ(a[3], 0x2E8);
    p.SetLPTAddress(0x278, 0x378, 0x3BC);
    p.GetLPTAddress(l[0], l[1], l[2]);
    EXPECT_EQ(l[0], 0x278);
    EXPECT_EQ(l[2], 0x3BC);

    // Long paths and paths with '?' come back whole, with their part.
    const std::string longPath = "/tmp/" + std::string(3000, 'd') + "/what?.hex";
    // These types are stored as the parts PROG, DATA and ALL.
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
        // A second object has nothing but the file to go by, so the stored name alone must lead
        // back to the type. Two rows sharing a name would fail here.
        E2Profile fresh;
        EXPECT_EQ(fresh.GetLastDevType(), type);
    }
    // The bare name 9346 means 0x40004, whereas 0xD0004 is written as 9346x8. If both were stored
    // under the bare name, the second would come back as the first.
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
    // Both setters returned 0 although nothing was written: success means that the file holds the
    // value, not that it was rewritten.
    EXPECT_EQ(p.Rewrites(), 0u);
    EXPECT_EQ(p.SetDefaultFileType(E2P), 0);
    EXPECT_EQ(p.SetDefaultFileType(E2P), 0);
    EXPECT_EQ(p.SetProgramOptions(0x41), 0); // ten keys, one rewrite
    EXPECT_EQ(p.SetProgramOptions(0x41), 0);
    EXPECT_EQ(p.SetPolarityControl(0x02), 0);
    EXPECT_EQ(p.SetPolarityControl(0x02), 0);
    // One rewrite each for the file type, the options and the polarity; the repeated calls added
    // none.
    EXPECT_EQ(p.Rewrites(), 3u);
    EXPECT_EQ(p.SetLastFile("/tmp/b.bin", 7), 0);
    // LastFile and PreviousFile both change here, yet the count goes up by one only, so no other
    // program can find the file with just one of them updated.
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
    // Starts from an empty settings file, so that the first round has no recent files to begin
    // with.
    With("");
    const std::string in = TempPath("conv-in.bin"), out = TempPath("conv-out.hex");
    WriteFile(in, std::string(256, '\x5A'));
    // In the second round the file already names the output as last and the input as previous.
    // Loading the input and saving the output swaps the names twice, so it is two rewrites again.
    for (int round = 0; round < 2; ++round) {
        e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
        doc.SetEEProm(1, 1);
        // Counted from here, so anything written while the document was being set up is left out.
        const unsigned long start = doc.Settings().Rewrites();
        doc.SetFileName(in.c_str());
        ASSERT_GT(doc.Load(), 0);
        // The new name, buffer type and save type must all be in place before Save, which stores
        // the data under them.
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
    // With auto the variable keeps whatever type the getter returns. Had it been a pointer into
    // the object's own text, the comparison after the reload would no longer find the old value.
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
    // No settings object may be alive at the fork, or each child would carry a copy of its state;
    // the children and the parent's final check open the file anew.
    prof.reset();
    constexpr int kEach = 100;
    int pipes[2][2];
    pid_t pids[2];
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(pipe(pipes[c]), 0);
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            // The child only writes, and the parent only reads, so each closes the end it does not
            // use.
            close(pipes[c][0]);
            E2Profile p;
            for (int i = 0; i < kEach; ++i) {
                int v;
                {
                    // The lock covers the read and the store together. Without it both children
                    // could read 0x1000 and both store 0x1001. The inner block ends the hold
                    // before the pipe is written, so the other child need not wait for that.
                    Profile::Lock hold(p);
                    v = p.GetSerialNumVal();
                    // Failures leave through distinct exit codes, which the parent prints, because
                    // a failed check inside a child would not reach the parent's test result.
                    if (p.SetSerialNumVal(v + 1) != 0)
                        _exit(2);
                }
                // 100 numbers of 4 bytes are 400 bytes, which fit into a pipe, so the second child
                // does not stall while the parent still reads from the first.
                if (write(pipes[c][1], &v, sizeof v) != static_cast<ssize_t>(sizeof v))
                    _exit(3);
            }
            // _exit ends the child at once; returning instead would let it run on through the
            // checks below and the remaining tests.
            _exit(0);
        }
        // While the parent still held a write end, its read loop would not see the end of the data
        // and would hang.
        close(pipes[c][1]);
    }
    std::set<int> taken;
    int count = 0;
    for (int c = 0; c < 2; ++c) {
        int v;
        while (read(pipes[c][0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            // The set drops duplicates while count does not, so the two differ as soon as one
            // number was given out twice.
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
    // 200 different numbers with 0x1000 as the lowest and 0x10C7 as the highest leave no room for
    // a gap. The next number stored is then 0x10C8.
    EXPECT_EQ(*taken.begin(), 0x1000);
    EXPECT_EQ(*taken.rbegin(), 0x1000 + 2 * kEach - 1);
    EXPECT_EQ(E2Profile().GetSerialNumVal(), 0x1000 + 2 * kEach);
}

namespace {

using ordinary_user::TestsRunAsRoot;

// A child process running `body` as an ordinary user, and what it says.
struct UserChild {
    // Stays -1 when the pipe or the fork failed; Said then reports "not started".
    pid_t pid = -1;
    // The read end of the child's pipe. Said closes it, so it may be called only once for a child.
    int from = -1;
};

// Returns without waiting, so that several children can run at the same time; Said collects the
// result later.
UserChild StartAsUser(const std::function<std::string()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Must come before the body, or the body would run with the rights of the test run, and as
        // root the file modes would not stop it. Exit code 99 means the change of user failed, and
        // 98 that the text could not be written whole.
        if (!ordinary_user::Become())
            _exit(99);
        const std::string out = body();
        _exit(write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 98);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// What the child said; a text naming the failure when it did not end well.
std::string Said(const UserChild& child)
{
    // Needed before waitpid, where a pid of -1 would mean any child.
    if (child.pid <= 0)
        return "not started";
    std::string out;
    char buf[512];
    // Reads to the end before waiting: a child with more text than the pipe holds would block in
    // its write and not exit.
    for (ssize_t n; (n = read(child.from, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    close(child.from);
    int status = -1;
    waitpid(child.pid, &status, 0);
    // The number is the raw wait status, not the exit code: code 99 shows up as 25344, which is 99
    // * 256.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child ended with " + std::to_string(status);
}

std::string AsUser(const std::function<std::string()>& body) { return Said(StartAsUser(body)); }

std::string Kinds(const std::vector<Profile::Trouble>& troubles)
{
    // Indexed by the trouble's kind, so the order must follow the enum; a new kind needs a name
    // here too.
    static const char* const kNames[] = {"Unreadable", "ReadOnly", "NotStored"};
    std::string out;
    for (const Profile::Trouble& t : troubles)
        out += (out.empty() ? "" : ",") + std::string(kNames[t.kind]);
    return out;
}

// A folder of the user's own under /tmp, with its settings file "e2p.ini" named in KALMISTO_INI; gone
// with the object.
struct UserFolder {
    std::string dir;
    std::string ini;
    UserFolder()
    {
        char tmpl[] = "/tmp/settings-user-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ini = dir + "/e2p.ini";
        // mkdtemp makes the folder for the current user with mode 0700. As root, the tests must
        // hand it over, or the child could not enter it.
        Own(dir, 0755);
        // Children inherit the environment at the fork, so their settings objects find this file
        // without being told.
        setenv("KALMISTO_INI", ini.c_str(), 1);
    }
    ~UserFolder()
    {
        // One case takes away write permission on the folder, and without it an ordinary user
        // could not delete the files inside.
        chmod(dir.c_str(), 0755);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The user's, with that mode (a link has none of its own: 0).
    void Own(const std::string& path, mode_t mode) const
    {
        if (!ordinary_user::Own(path))
            ADD_FAILURE() << "chown " << path;
        // chmod follows a link and would change the target, hence mode 0 to leave the mode alone.
        if (mode != 0)
            chmod(path.c_str(), mode);
    }
};

// The port, the bus speed and the last file differ from what the run sets (3, TURBO and
// /data/b.bin), so every setter has something to write.
const char* const kTenLines = "# set up by the lab's administrator\nPortNumber=2\nInterfaceType=EasyI2C-API\n"
                              "DeviceType=2416\nBogoMipsX1000=1234\nI2CBusSpeed=SLOW\nLastFile=/data/a.hex?ALL\n"
                              "SerialNumberVal=0x100\nSerialNumberSize=2\nttyLockDir=/srv/lock\n";

} // namespace

// A settings file that cannot be read, a link, a file or folder we may not write: a run that changes
// settings (three setters) as an ordinary user. A file that could not be read or written keeps its bytes,
// owner and mode, and the user is told once; a link stays a link and its target takes the change.
TEST(SettingsFile, UnreadableLinkedAndReadOnlyFilesAreNeverLost)
{
    struct Case {
        const char* what;
        std::function<void(UserFolder&)> make;
        std::string said;  // by the run: the port read, the three setters' results, the troubles told
        const char* changed; // the file that takes the change ("" none: every file stays as it was)
        const char* lock;    // where the lock file is made ("" none)
    };
    auto plain = [](UserFolder& f) {
        WriteFile(f.ini, kTenLines);
        f.Own(f.ini, 0644);
    };
    auto dotfiles = [](UserFolder& f) {
        mkdir((f.dir + "/dotfiles").c_str(), 0755);
        f.Own(f.dir + "/dotfiles", 0755);
    };
    const Case cases[] = {
        {"a plain file", plain, "port=2 set=0,0,0 told=", "e2p.ini", "e2p.ini.lock"},
        {"left by a run as root, mode 0600",
         [](UserFolder& f) {
             WriteFile(f.ini, kTenLines);
             // For an ordinary user running the tests, a file of its own it may not read.
             chmod(f.ini.c_str(), TestsRunAsRoot() ? 0600 : 0000);
         },
         "port=-1 set=-1,-1,-1 told=Unreadable", "", "e2p.ini.lock"},
        {"a folder in its place",
         [](UserFolder& f) {
             mkdir(f.ini.c_str(), 0755);
             f.Own(f.ini, 0755);
         },
         "port=-1 set=-1,-1,-1 told=Unreadable", "", "e2p.ini.lock"},
        {"a link into a dotfiles folder",
         [&](UserFolder& f) {
             dotfiles(f);
             WriteFile(f.dir + "/dotfiles/e2p.ini", kTenLines);
             f.Own(f.dir + "/dotfiles/e2p.ini", 0644);
             // The target is relative and counts from the folder of the link, not from the working
             // directory of the run.
             ASSERT_EQ(symlink("dotfiles/e2p.ini", f.ini.c_str()), 0);
             f.Own(f.ini, 0);
         },
         "port=2 set=0,0,0 told=", "dotfiles/e2p.ini", "dotfiles/e2p.ini.lock"},
        {"a link to a file not made yet",
         [&](UserFolder& f) {
             dotfiles(f);
             // Nothing exists at the target, so the port reads -1 as with an empty file. That is
             // no trouble to tell: the first setter creates the target.
             ASSERT_EQ(symlink((f.dir + "/dotfiles/new.ini").c_str(), f.ini.c_str()), 0);
             f.Own(f.ini, 0);
         },
         "port=-1 set=0,0,0 told=", "dotfiles/new.ini", "dotfiles/new.ini.lock"},
        {"read-only, mode 0444",
         [&](UserFolder& f) {
             plain(f);
             // The folder is writable, so replacing the file would be possible; the mode alone
             // makes the settings object refuse. The lock file is made before that is found out.
             chmod(f.ini.c_str(), 0444);
         },
         "port=2 set=-1,-1,-1 told=ReadOnly", "", "e2p.ini.lock"},
        {"in a folder we may not write",
         [&](UserFolder& f) {
             plain(f);
             // The file can be read but nothing can be created beside it, neither a new version
             // nor the lock, so the setters fail with NotStored.
             chmod(f.dir.c_str(), 0555);
         },
         "port=2 set=-1,-1,-1 told=NotStored", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolder f;
        c.make(f);
        // Taken at the path the program uses. For the two link rows it is compared again later to
        // show that the link itself did not change.
        const std::string before = ordinary_user::FileState(f.ini);
        const std::string said = AsUser([] {
            E2Profile p;
            const int port = p.GetParPortNo();
            const int s1 = p.SetParPortNo(3);
            // Taking the troubles empties the list. The two later setters fail as well, and the
            // second call at the end must still add nothing, so "told=" is followed by one word at
            // most.
            const std::string told = Kinds(p.TakeTroubles());
            const int s2 = p.SetI2CSpeed(4);
            const int s3 = p.SetLastFile("/data/b.bin", 7);
            // Told once: nothing more after the first.
            return "port=" + std::to_string(port) + " set=" + std::to_string(s1) + "," + std::to_string(s2) + "," +
                   std::to_string(s3) + " told=" + told + Kinds(p.TakeTroubles());
        });
        EXPECT_EQ(said, c.said);
        const std::string changed = *c.changed ? f.dir + "/" + c.changed : "";
        if (changed.empty()) {
            EXPECT_EQ(ordinary_user::FileState(f.ini), before);
        } else {
            const std::string text = ReadFile(changed);
            EXPECT_NE(text.find("PortNumber=3\n"), std::string::npos) << text;
            EXPECT_NE(text.find("I2CBusSpeed=TURBO\n"), std::string::npos) << text;
            EXPECT_NE(text.find("LastFile=/data/b.bin?ALL\n"), std::string::npos) << text;
            struct stat st;
            // The file may have been replaced by a new one, which must belong to the user and not
            // to whoever ran the tests.
            EXPECT_TRUE(stat(changed.c_str(), &st) == 0 && st.st_uid == ordinary_user::Uid()) << changed;
            if (changed != f.ini) { // a link stays the same link
                EXPECT_EQ(ordinary_user::FileState(f.ini), before);
            }
        }
        // The lock lies beside the file a link leads to: programs reaching it through other links share it.
        if (*c.lock) {
            EXPECT_EQ(access((f.dir + "/" + c.lock).c_str(), F_OK), 0) << c.lock;
        }
        // Checked both ways: for a link there must be no lock beside the link itself, and in the
        // folder that cannot be written there must be none at all.
        EXPECT_EQ(access((f.ini + ".lock").c_str(), F_OK) == 0, std::string(c.lock) == "e2p.ini.lock");
    }
}

// The file that could not be read stays unread and unwritten for the run, as the user was told, even when
// it becomes readable; another file put in its place is read and written again.
TEST(SettingsFile, AnUnreadableFileStaysSoForTheRun)
{
    UserFolder f;
    WriteFile(f.ini, kTenLines);
    // 0 means that Own leaves the mode alone; the chmod below takes the permissions away. The user
    // has to own the file, because the child changes its mode later.
    f.Own(f.ini, 0);
    chmod(f.ini.c_str(), 0000);
    const std::string said = AsUser([&] {
        E2Profile p;
        std::string out;
        auto say = [&out](int v) { out += std::to_string(v) + " "; };
        say(p.GetParPortNo());
        // From here on the file could be read, yet the next two calls still give -1: the first
        // failure is remembered.
        chmod(f.ini.c_str(), 0644);
        say(p.SetParPortNo(3));
        say(p.GetParPortNo());
        WriteFile(f.ini + ".new", "PortNumber=4\n");
        // The rename puts a different file at the same path, unlike a rewrite in place, and this
        // is what lifts the refusal.
        std::rename((f.ini + ".new").c_str(), f.ini.c_str());
        say(p.GetParPortNo());
        say(p.SetParPortNo(1));
        return out + Kinds(p.TakeTroubles());
    });
    // In order: the read fails, the store is refused, the read still fails, the new file gives 4,
    // and the store succeeds. The trouble is listed once although three calls failed.
    EXPECT_EQ(said, "-1 -1 -1 4 0 Unreadable");
    EXPECT_EQ(ReadFile(f.ini), "PortNumber=1\n");
}

// Serial numbers taken by two programs at once (as the window takes them) with lock files of every kind,
// as an ordinary user: a lock file another user made, which we may not write, is locked through a
// read-only descriptor, and a folder likewise; where no lock can be had, `Held` says so and no number is
// taken. Either all numbers are distinct or none is given out.
TEST(SettingsFile, SerialNumbersUnderEveryKindOfLockFile)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> make;
        // Whether the lock can be had with such a file in the way.
        bool held;
    };
    const Case cases[] = {
        {"another user's, mode 0644",
         [](const std::string& lock) {
             WriteFile(lock, "");
             // An ordinary user running the tests makes its own one read-only instead.
             chmod(lock.c_str(), TestsRunAsRoot() ? 0644 : 0444);
         },
         true},
        {"a folder", [](const std::string& lock) { mkdir(lock.c_str(), 0755); }, true},
        {"a dangling link", [](const std::string& lock) { ASSERT_EQ(symlink("/nonexistent/lock", lock.c_str()), 0); },
         false},
        {"a link to a file",
         [](const std::string& lock) {
             WriteFile(lock + ".real", "");
             // Even a link whose target exists is refused as a lock file, so it is the link that
             // counts and not where it leads.
             ASSERT_EQ(symlink((lock + ".real").c_str(), lock.c_str()), 0);
         },
         false},
    };
    constexpr int kEach = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolder f;
        WriteFile(f.ini, "SerialNumberVal=0x1000\n");
        f.Own(f.ini, 0644);
        // Made by the test process and not handed over with Own: when the tests run as root it
        // belongs to another user than the children.
        c.make(f.ini + ".lock");
        auto take = [] {
            E2Profile p;
            std::string out;
            for (int i = 0; i < kEach; ++i) {
                // A new hold for every number, released at the end of each turn, so the two
                // children can take turns instead of one finishing first.
                Profile::Lock hold(p);
                // Without the lock the child must give up before reading a number, since the other
                // could be reading the same one.
                if (!hold.Held())
                    return out + "unlocked ";
                const int v = p.GetSerialNumVal();
                if (p.SetSerialNumVal(v + 1) != 0)
                    return out + "unstored ";
                out += std::to_string(v) + " ";
            }
            return out;
        };
        // Both children are started before the first Said waits for one, or they would run one
        // after the other and not compete.
        const UserChild both[2] = {StartAsUser(take), StartAsUser(take)};
        const std::string taken[2] = {Said(both[0]), Said(both[1])};
        std::set<int> numbers;
        int count = 0;
        for (const std::string& t : taken) {
            std::istringstream in(t);
            // Reading stops at the first word that is no number, so "unlocked" or an error text
            // ends the count.
            for (int v; in >> v; ++count)
                numbers.insert(v);
        }
        if (c.held) {
            EXPECT_EQ(count, 2 * kEach) << taken[0] << "| " << taken[1];
            EXPECT_EQ(numbers.size(), static_cast<size_t>(2 * kEach));
            // 50 numbers from 0x1000 on leave 0x1032 as the next one.
            EXPECT_EQ(E2Profile().GetSerialNumVal(), 0x1000 + 2 * kEach);
        } else {
            // The exact text shows that each child gave up at its first try, with no number before
            // it.
            EXPECT_EQ(taken[0], "unlocked ");
            EXPECT_EQ(taken[1], "unlocked ");
            EXPECT_EQ(E2Profile().GetSerialNumVal(), 0x1000);
        }
    }
}

// A settings file reached through a link into a folder not made yet: the first hold makes the folder of the
// lock, beside the file the link leads to, so serial numbers are taken under the lock from the first one on,
// as with a plain file.
TEST(SettingsFile, SerialNumbersThroughALinkIntoAFolderNotMadeYet)
{
    UserFolder f;
    // Neither dotfiles nor new exists yet, so two levels of folders have to be made.
    const std::string target = f.dir + "/dotfiles/new/e2p.ini";
    ASSERT_EQ(symlink(target.c_str(), f.ini.c_str()), 0);
    E2Profile p;
    std::string taken;
    for (int i = 0; i < 3; ++i) {
        // Held before anything was stored, so making the folder cannot be left to the first write.
        Profile::Lock hold(p);
        if (!hold.Held()) {
            taken += "unlocked ";
            continue;
        }
        const int v = p.GetSerialNumVal();
        taken += std::to_string(v) + (p.SetSerialNumVal(v + 1) == 0 ? " " : " unstored ");
    }
    // A missing value reads as 0. The turns give out 0, 1 and 2 and store 1, 2 and 3, and the last
    // of these is what the file holds.
    EXPECT_EQ(taken, "0 1 2 ");
    EXPECT_EQ(ReadFile(target), "SerialNumberVal=0x3\n");
    EXPECT_EQ(access((target + ".lock").c_str(), F_OK), 0);
    EXPECT_NE(access((f.ini + ".lock").c_str(), F_OK), 0);
}

// Every kind of setter reports a write that did not happen, also those that have nothing else to report.
TEST(SettingsFile, EverySetterReportsAWriteThatDidNotHappen)
{
    UserFolder f;
    mkdir(f.ini.c_str(), 0755); // unreadable, so never written
    const std::string said = AsUser([] {
        E2Profile p;
        const std::vector<std::pair<const char*, std::function<int()>>> setters = {
            {"format", [&] { return p.SetSerialNumFormat(FMT_LITTLE_ENDIAN); }},
            {"COM", [&] { return p.SetCOMAddress(0x3F8, 0x2F8, 0, 0); }},
            {"LPT", [&] { return p.SetLPTAddress(0x378, 0, 0); }},
            {"file type", [&] { return p.SetDefaultFileType(INTEL); }},
            {"polarity", [&] { return p.SetPolarityControl(0x01); }},
            {"options", [&] { return p.SetProgramOptions(0x41); }},
            {"serial location", [&] { return p.SetSerialNumAddress(0x10, 2, true); }},
            {"calibration location", [&] { return p.SetCalibrationAddress(0x3FF, 1, false); }},
            {"serial value", [&] { return p.SetSerialNumVal(7); }},
            {"last file", [&] { return p.SetLastFile("/data/a.hex", 1); }},
            {"device type", [&] { return p.SetLastDevType(0x3001A); }},
            {"interface", [&] { return p.SetParInterfType(EASYI2C_API); }},
            {"switch", [&] { return p.SetSerialNumAutoInc(false); }},
            {"text", [&] { return p.SetLockDir("/srv/lock"); }},
            {"speed", [&] { return p.SetPICSpeed(4); }},
            {"decimal", [&] { return p.SetPowerUpDelay(300); }},
        };
        std::string done;
        // Collects the names of the setters that claimed success, so a failure of this test names
        // the culprits. A child that ended badly also gives a text other than the empty one.
        for (const auto& [name, set] : setters)
            if (set() == 0)
                done += std::string(name) + " ";
        return done;
    });
    EXPECT_EQ(said, "");
}

// The value texts are made in one place: a key written alone and one written in a group read the same.
TEST_F(Settings, ValueTextsAreTheSameAloneAndInAGroup)
{
    E2Profile& p = With("");
    EXPECT_EQ(p.SetLogEnabled(true), 0);
    // 0x201 is the bits 0x001 and 0x200: the first and the last of the ten keys, ReloadOption and
    // WriteSecurityOption, become YES. The other eight are written as NO rather than left out.
    EXPECT_EQ(p.SetProgramOptions(0x201), 0);
    EXPECT_EQ(p.SetBogoMips(-5), 0);
    EXPECT_EQ(p.SetSerialNumAddress(0x1F0, 2, false), 0);
    // The same number as the address above, stored alone this time: both must read 0x1F0, while
    // the BogoMips value stays decimal.
    EXPECT_EQ(p.SetSerialNumVal(0x1F0), 0);
    EXPECT_EQ(ReadFile(path), "LogEnabled=YES\nReloadOption=YES\nReadFlashOption=NO\nReadEEpromOption=NO\n"
                              "ByteSwapOption=NO\nSetIDkeyOption=NO\nReadOscCalibration=NO\nEraseOption=NO\n"
                              "WriteFlashOption=NO\nWriteEEpromOption=NO\nWriteSecurityOption=YES\nBogoMipsX1000=-5\n"
                              "SerialNumberAddr=0x1F0\nSerialNumberSize=2\nSerialNumberType=PROG\n"
                              "SerialNumberVal=0x1F0\n");
}
