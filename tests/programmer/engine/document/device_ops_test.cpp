// Every chip operation of the document opens its bus first: a bus that does not open is the answer, with
// the document untouched; an operation that ran puts the bus to sleep again.
#include "e2awinfo.h"
#include "e2profil.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr long kBuf = 0x41000;

struct CountingHost : e2DocHost {
    E2Profile profile;
    int openResult = 0;
    int opens = 0, sleeps = 0;
    E2Profile& Settings() override { return profile; }
    int OpenBus(BusIO*) override
    {
        ++opens;
        return openResult;
    }
    int SleepBus() override
    {
        ++sleeps;
        return 0;
    }
    int LoadDriver(int) override { return 0; }
    int OpenPort(int) override { return 0; }
    void ClosePort() override {}
    void CheckEvents() override {}
    int GetRunMode() override { return 0; }
    bool StartedWithScript() override { return false; }
    void SetCurrentBus(BusIO*) override {}
};

struct Op {
    const char* name;
    std::function<int(e2AppWinInfo&)> run;
};

const std::vector<Op>& AllOps()
{
    static const std::vector<Op> ops = {
        {"Read", [](e2AppWinInfo& d) { return d.Read(ALL_TYPE, 1, 0); }},
        {"Write", [](e2AppWinInfo& d) { return d.Write(ALL_TYPE, 1, 0); }},
        {"Verify", [](e2AppWinInfo& d) { return d.Verify(ALL_TYPE, 1, 0); }},
        {"Erase", [](e2AppWinInfo& d) { return d.Erase(ALL_TYPE, 1, 0); }},
        {"Reset", [](e2AppWinInfo& d) { return d.Reset(); }},
        {"BankRollOverDetect", [](e2AppWinInfo& d) { return d.BankRollOverDetect(1); }},
        {"SecurityRead", [](e2AppWinInfo& d) { unsigned b = 7; return d.SecurityRead(b); }},
        {"SecurityWrite", [](e2AppWinInfo& d) { return d.SecurityWrite(1, false); }},
        {"FusesRead", [](e2AppWinInfo& d) { unsigned b = 7; return d.FusesRead(b); }},
        {"FusesWrite", [](e2AppWinInfo& d) { return d.FusesWrite(1, true); }},
        {"HighEnduranceRead", [](e2AppWinInfo& d) { unsigned v = 7; return d.HighEnduranceRead(v); }},
        {"HighEnduranceWrite", [](e2AppWinInfo& d) { return d.HighEnduranceWrite(1, false); }},
        {"ReadOscCalibration", [](e2AppWinInfo& d) { return d.ReadOscCalibration(0); }},
    };
    return ops;
}

} // namespace

TEST(DeviceOperations, ABusThatDoesNotOpenIsTheAnswer)
{
    testutil::UsePrivateSettings("devops.ini");
    CountingHost host;
    host.profile.SetClearBufBeforeRead(true); // even the clearing waits for the bus
    host.openResult = -16;
    // A 24xx chip with no bus object: a device that was called anyway would show it.
    e2AppWinInfo doc(nullptr, nullptr, nullptr, &host);
    doc.SetEEProm(1, 8);
    testutil::FillPattern(doc, doc.GetSize(), 3);
    doc.RecalcCRC();
    doc.SetLockBits(0x5A);
    doc.SetFuseBits(0xA5);
    doc.SetRollOver(2);
    const testutil::Bytes image = testutil::BufBytes(doc, 0, kBuf);
    const unsigned short crc = doc.GetCRC();
    for (const Op& op : AllOps()) {
        SCOPED_TRACE(op.name);
        host.opens = host.sleeps = 0;
        EXPECT_EQ(op.run(doc), -16);
        EXPECT_GE(host.opens, 1);
        EXPECT_EQ(host.sleeps, 0); // nothing was opened that needs putting to sleep
        EXPECT_EQ(doc.GetLockBits(), 0x5Au);
        EXPECT_EQ(doc.GetFuseBits(), 0xA5u);
        EXPECT_TRUE(doc.IsFuseValid());
        EXPECT_EQ(doc.GetRollOver(), 2);
        EXPECT_EQ(doc.GetCRC(), crc);
        EXPECT_TRUE(testutil::BufBytes(doc, 0, kBuf) == image);
    }
}

TEST(DeviceOperations, RegisterOperationsAlwaysSleepTheBus)
{
    testutil::UsePrivateSettings("devops.ini");
    CountingHost host;
    e2AppWinInfo doc(nullptr, nullptr, nullptr, &host);
    doc.SetEEProm(1, 8);
    doc.SetLockBits(0x5A);
    struct Case {
        const char* name;
        std::function<int(e2AppWinInfo&)> run;
        int opens;
    };
    // The 24xx device answers register calls itself (reads give 0), and has no calibration byte.
    const Case cases[] = {
        {"SecurityRead", [](e2AppWinInfo& d) { unsigned b = 7; return d.SecurityRead(b); }, 1},
        {"FusesWrite", [](e2AppWinInfo& d) { return d.FusesWrite(1, true); }, 1},
        {"HighEnduranceWrite", [](e2AppWinInfo& d) { return d.HighEnduranceWrite(0, false); }, 2},
        {"ReadOscCalibration", [](e2AppWinInfo& d) { return d.ReadOscCalibration(0) < 0 ? 0 : 1; }, 1},
        {"Reset", [](e2AppWinInfo& d) { return d.Reset(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.opens = host.sleeps = 0;
        EXPECT_EQ(c.run(doc), 0);
        EXPECT_EQ(host.opens, c.opens);
        EXPECT_EQ(host.sleeps, c.opens);
    }
    EXPECT_EQ(doc.GetLockBits(), 0u); // the security read above took the chip's value
}
