// A script host that records what the runner asks of the window, with settings kept in memory.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "scripthost.h"

// Stands in for the window when the script runner is tested. Action methods pass one text line to
// Log, which appends it to calls and looks up the result the test has planned for that call name.
// Getters and settings setters work on the public fields instead and leave no line in calls, so a
// test checks them through the fields.
class FakeHost : public ScriptHost {
public:
    std::string path;
    bool withScript = false;
    int verbose = 2;
    std::vector<std::string> notices;
    std::vector<std::string> calls;
    // Runs parallel to notices: entry i is the verbose level in force when notice i came, which
    // shows whether a script changed the level before or after it.
    std::vector<int> levelsAtNotice;
    std::map<std::string, int> results;  // result per call name, 0 when absent
    int answer = 1;
    int callStatus = 0;
    bool callStarts = true;
    std::vector<std::string> existing;   // files FileProblem accepts
    std::map<std::string, std::string> problems;  // what FileProblem says of other files, when not missing
    // Serial and calibration settings.
    uint32_t serialValue = 0;
    long serialAddress = 0, calibAddress = 0;
    int serialSize = 1, calibSize = 1;
    bool serialInData = false, calibInData = false;
    int serialBigEndian = 1;
    bool serialAutoInc = true;
    // The one settings setter ("SerialValue", "SerialLocation", "SerialFormat", "SerialAutoInc",
    // "CalibLocation") that stores nothing and gives kNotStored, as when the settings file cannot be written.
    std::string refuse;
    // SetSerialValue also gives -2 for a zero value, so the code alone does not tell a refused
    // zero from a value that was not stored.
    static constexpr int kNotStored = -2;
    int fileFormat = 0;
    long bufferSize = 2048;

    std::string ScriptPath() override { return path; }
    bool StartedWithScript() override { return withScript; }
    int GetVerbose() override { return verbose; }
    void SetVerbose(int level) override { verbose = level; }
    void Notice(const std::string& text) override {
        notices.push_back(text);
        levelsAtNotice.push_back(verbose);
    }
    // The comma operator drops the result of Log: the reply comes from answer, and a results entry
    // for "AskYN" has no effect.
    int AskYN(const std::string& q) override { return Log("AskYN " + q), answer; }
    // "24C16" is the one name known here; other names give -1.
    long TypeFromName(const std::string& name) override { return name == "24C16" ? 0x10006 : -1; }
    // An entry in existing wins over one in problems for the same path. A path in neither is
    // reported as not found, so a test has to list each file that its script may use.
    std::string FileProblem(const std::string& p) override {
        for (const std::string& e : existing)
            if (e == p) return {};
        const auto special = problems.find(p);
        return special == problems.end() ? "Datei nicht gefunden" : special->second;
    }
    int SelectDevice(long type) override { return Log("SelectDevice " + Hex(type)); }
    int Open(int type, const char* file, long offset, int clear) override {
        return Log("Open " + std::to_string(type) + " " + (file ? file : "(null)") + " " + std::to_string(offset) +
                   " " + std::to_string(clear));
    }
    // Leaves no line of its own; the value shows up as the "fmt" part of later Save and SaveAs
    // lines, for example "Save 7 a.hex fmt1".
    void SetFileFormat(int t) override { fileFormat = t; }
    int Save(int type, const char* file) override {
        return Log("Save " + std::to_string(type) + " " + (file ? file : "(null)") + " fmt" + std::to_string(fileFormat));
    }
    int SaveAs(int type) override { return Log("SaveAs " + std::to_string(type) + " fmt" + std::to_string(fileFormat)); }
    int Read(int type) override { return Log("Read " + std::to_string(type)); }
    // The suffix is added only with verify on: "Write 7 verify" against "Write 7". Both take their
    // result from the "Write" entry.
    int Write(int type, bool verify) override { return Log("Write " + std::to_string(type) + (verify ? " verify" : "")); }
    int Verify(int type) override { return Log("Verify " + std::to_string(type)); }
    int Erase(int type) override { return Log("Erase " + std::to_string(type)); }
    int Reset() override { return Log("Reset"); }
    void SetFuseBits(uint32_t b) override { Log("SetFuseBits " + Hex(b)); }
    void SetLockBits(uint32_t b) override { Log("SetLockBits " + Hex(b)); }
    int WriteSpecial() override { return Log("WriteSpecial"); }
    int WriteLock() override { return Log("WriteLock"); }
    int ReadSpecial() override { return Log("ReadSpecial"); }
    int ReadLock() override { return Log("ReadLock"); }
    int SpecialBits() override { return Log("SpecialBits"); }
    // Zero is turned down before refuse is looked at, and a refused value leaves serialValue as it
    // was.
    int SetSerialValue(uint32_t v) override {
        if (v == 0) return -2;
        if (refuse == "SerialValue") return kNotStored;
        serialValue = v;
        return 0;
    }
    void GetSerialLocation(long& a, int& s, bool& d) override { a = serialAddress, s = serialSize, d = serialInData; }
    // The refusal comes before the first assignment, so address, size and memory change together
    // or not at all.
    int SetSerialLocation(unsigned long a, int s, bool d) override {
        if (refuse == "SerialLocation") return kNotStored;
        serialAddress = static_cast<long>(a), serialSize = s, serialInData = d;
        return 0;
    }
    int SetSerialFormat(int big) override {
        if (refuse == "SerialFormat") return kNotStored;
        serialBigEndian = big;
        return 0;
    }
    int SetSerialAutoInc(bool on) override {
        if (refuse == "SerialAutoInc") return kNotStored;
        serialAutoInc = on;
        return 0;
    }
    // Only logs: serialValue stays the same even with serialAutoInc on.
    int SetSerialNumber() override { return Log("SetSerialNumber"); }
    void GetCalibLocation(long& a, int& s, bool& d) override { a = calibAddress, s = calibSize, d = calibInData; }
    int SetCalibLocation(unsigned long a, int s, bool d) override {
        if (refuse == "CalibLocation") return kNotStored;
        calibAddress = static_cast<long>(a), calibSize = s, calibInData = d;
        return 0;
    }
    int ReadCalibration(int index) override { return Log("ReadCalibration " + std::to_string(index)); }
    int ByteSwap() override { return Log("ByteSwap"); }
    int ClearBuf(int type) override { return Log("ClearBuf " + std::to_string(type)); }
    int FillDialog() override { return Log("FillDialog"); }
    long BufferSize() override { return bufferSize; }
    // Fills no memory. A call with 0, 255 and 2048 is logged as "FillBuffer 0 0xFF 2048".
    void FillBuffer(long from, int value, long count) override {
        Log("FillBuffer " + std::to_string(from) + " " + Hex(value) + " " + std::to_string(count));
    }
    // started and the returned status are set independently, so a test can plan a command that
    // fails to start as well as one that starts and returns an error.
    int Call(const std::string& cmd, bool& started) override {
        Log("Call " + cmd);
        started = callStarts;
        return callStatus;
    }
    // Records the wait without sleeping, so scripts with long pauses run at once.
    void WaitMsec(uint32_t ms) override { Log("Wait " + std::to_string(ms)); }

private:
    // The name is the text before the first blank, so results["Read"] applies to "Read 1" and
    // "Read 7" alike. Without a blank, find gives npos and substr takes the whole line, as for
    // "Reset".
    int Log(const std::string& call) {
        calls.push_back(call);
        const auto space = call.find(' ');
        const auto it = results.find(call.substr(0, space));
        return it == results.end() ? 0 : it->second;
    }
    static std::string Hex(unsigned long v) {
        char b[32];
        std::snprintf(b, sizeof b, "0x%lX", v);
        return b;
    }
};
