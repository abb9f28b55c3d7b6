// The preloaded port simulation under an engine program of our own: the program reads and writes a 24C16
// through the engine's unchanged port code (ppdev and direct I/O), the chip's dumped memory and the report
// are checked, and nothing reaches a real device, neither from the program nor from a program it starts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interfconv.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Byte images compared without printing them whole.
::testing::AssertionResult Same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " bytes, expected " << want.size();
  size_t i = 0;
  while (got[i] == want[i]) i++;
  return ::testing::AssertionFailure() << "first difference at " << i << ": " << int(static_cast<unsigned char>(got[i]))
                                       << ", expected " << int(static_cast<unsigned char>(want[i]));
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Image(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 7 + (i >> 8) * 13 + static_cast<size_t>(seed)) & 0xFF);
  return s;
}

// A scratch folder with a rig file and a settings file that match: the port nodes under scratch stems
// (no such nodes exist anywhere), a 24C16 on EasyI2C at LPT1.
struct Bench {
  static constexpr const char* kI2c = "lpt 0 base 0x378 cable easyi2c\nchip U1 24C16 on lpt0 load start.bin\n";
  explicit Bench(HInterfaceType kind, const std::string& extraRig = "", const std::string& lpt0 = kI2c) {
    char tmpl[] = "/tmp/portsim-XXXXXX";
    dir = mkdtemp(tmpl);
    Put(dir + "/start.bin", Image(2048, 1));
    Put(dir + "/rig.txt", "stem parport " + dir + "/parport\n"
                          "stem serial " + dir + "/ttyS\n"
                          "lockdir " + dir + "/lock\n"
                          "lpt 1 base 0x278\n"
                          "com 0 base 0x3F8 cable velto\n" +
                          lpt0 +
                          "dump U1 U1.bin\n"
                          "report report.txt\n"
                          "log calls.log\n"
                          "time virtual access-ns 1000\n" +
                          extraRig);
    Put(dir + "/e2p.ini", std::string("InterfaceType=") + TypeToInterfName(kind) +
                              "\nPortNumber=1\nParportDevName=" + dir + "/parport\nttyDevDir=" + dir +
                              "\nttyLockDir=" + dir + "/lock\nLPTPorts=378,278,3BC\nBogoMipsX1000=1000\n");
  }
  ~Bench() { std::system(("rm -rf '" + dir + "'").c_str()); }

  // Runs the probe and returns its exit status; its output lands in `out`.
  int Run(const std::vector<std::string>& args, bool preload = true, const std::string& library = PORTSIM_LIBRARY) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LAB_NO_REAL_PORTS=1", "KALMISTO_INI=" + dir + "/e2p.ini",
                                    "PORTSIM_CONFIG=" + dir + "/rig.txt", "HOME=" + dir};
    if (preload) env.push_back("LD_PRELOAD=" LAB_SANITIZER_PRELOAD + library);
    // A sanitizer build's options (report folder, suppressions) reach the probe like every started program.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    std::vector<std::string> argv = {PORTSIM_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    for (auto& s : env) e.push_back(s.data());
    a.push_back(nullptr);
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string outFile = dir + "/out.txt";
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, PORTSIM_PROBE, &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    out = Slurp(outFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  std::map<std::string, std::string> Report() const {
    std::map<std::string, std::string> r;
    std::istringstream in(Slurp(dir + "/report.txt"));
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) r[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
  }

  // What every clean run must show: the hooks taken, no violations, nothing left open, nothing refused.
  // A run that never reached the engine's waits has not taken the clock.
  void ExpectClean(bool engineRan = true) const {
    auto r = Report();
    ASSERT_FALSE(r.empty()) << "no report";
    EXPECT_EQ(r["clock_hook"], engineRan ? "yes" : "no");
    EXPECT_EQ(r["time"], "virtual");
    EXPECT_EQ(r["violations"], "0");
    EXPECT_EQ(r["fds_open"], "0");
    EXPECT_EQ(r["claims_held"], "0");
    EXPECT_EQ(r["grants_held"], "0");
    EXPECT_EQ(r["refused"], "0");
    EXPECT_EQ(r["ioperm_refused"], "0");
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }

  std::string dir, out;
};

class PreloadedRun : public ::testing::TestWithParam<HInterfaceType> {};

TEST_P(PreloadedRun, ReadsAndWritesThe24C16) {
  const bool direct = GetParam() == EASYI2C_IO;
  {
    Bench b(GetParam());
    ASSERT_EQ(b.Run({"read", "2416", b.Path("read.bin")}), 0) << b.out;
    EXPECT_TRUE(Same(Slurp(b.Path("read.bin")), Image(2048, 1)));
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), Image(2048, 1)));  // the dump at exit holds the untouched chip
    b.ExpectClean();
    auto r = b.Report();
    if (direct) {
      EXPECT_EQ(r["portio_hook"], "yes");
    }
    EXPECT_GT(std::stoll(r["virtual_ns"]), 200000000LL);  // at least the power-up wait
    EXPECT_GT(std::stol(r[direct ? "port_io" : "ioctls"]), 2048 * 9 * 2);
    EXPECT_EQ(r["chip.U1.write_cycles"], "0");
  }
  {
    Bench b(GetParam());
    Put(b.Path("new.bin"), Image(2048, 2));
    ASSERT_EQ(b.Run({"write", "2416", b.Path("new.bin")}), 0) << b.out;
    EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), Image(2048, 2)));
    b.ExpectClean();
    EXPECT_GE(std::stol(b.Report()["chip.U1.write_cycles"]), 2048 / 16);  // at least one per 16-byte page
    // The port was opened and closed through the simulation, never through a real node.
    const std::string log = Slurp(b.Path("calls.log"));
    if (!direct) {
      EXPECT_NE(log.find("open " + b.dir + "/parport0"), std::string::npos) << log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EasyI2C, PreloadedRun, ::testing::Values(EASYI2C_API, EASYI2C_IO),
                         [](const ::testing::TestParamInfo<HInterfaceType>& i) {
                           return std::string(i.param == EASYI2C_API ? "Driver" : "DirectIo");
                         });

// A chip of another bus takes the cable for itself: an SPI EEPROM on the AvrISP adapter, through the driver.
TEST(Preload, ChipOnTheCableLines) {
  Bench b(AVRISP_API, "", "lpt 0 base 0x378 cable avrisp\nchip U1 25080 on lpt0 load start.bin\n");
  Put(b.Path("new.bin"), Image(1024, 3));
  ASSERT_EQ(b.Run({"write", "25080", b.Path("new.bin")}), 0) << b.out;
  EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), Image(1024, 3)));
  b.ExpectClean();
  EXPECT_EQ(b.Report()["chip.U1.violations"], "0");
}

TEST(Preload, FaultsMakeTheRunFail) {
  struct Case {
    const char* fault;
    const char* cmd;
    HInterfaceType kind;
  };
  for (const Case& c : {Case{"fault U1 stuck 0x40 0x00\n", "write", EASYI2C_API},
                        Case{"fault lpt0 sda-stuck-low\n", "read", EASYI2C_API},
                        Case{"fault lpt0 refuse-claim\n", "read", EASYI2C_API},
                        Case{"fault ioperm refuse\n", "read", EASYI2C_IO}}) {
    SCOPED_TRACE(c.fault);
    Bench b(c.kind, c.fault);
    Put(b.Path("new.bin"), Image(2048, 2));
    EXPECT_NE(b.Run({c.cmd, "2416", b.Path(std::string(c.cmd) == "write" ? "new.bin" : "read.bin")}), 0) << b.out;
    auto r = b.Report();
    EXPECT_EQ(r["fds_open"], "0");
    EXPECT_EQ(r["claims_held"], "0");
  }
  // The stuck cell kept its value while the rest was written.
  Bench b(EASYI2C_API, "fault U1 stuck 0x40 0x00\n");
  Put(b.Path("new.bin"), Image(2048, 2));
  b.Run({"write", "2416", b.Path("new.bin")});
  std::string want = Image(2048, 2);
  want[0x40] = 0;
  EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), want));
}

// "time real": the engine keeps its own clock and the models follow the monotonic clock.
TEST(Preload, RealTimeMode) {
  Bench b(EASYI2C_IO, "time real\n");
  ASSERT_EQ(b.Run({"read", "2416", b.Path("read.bin")}), 0) << b.out;
  EXPECT_TRUE(Same(Slurp(b.Path("read.bin")), Image(2048, 1)));
  auto r = b.Report();
  EXPECT_EQ(r["time"], "real");
  EXPECT_EQ(r["clock_hook"], "no");
  EXPECT_EQ(r["portio_hook"], "yes");
  EXPECT_GE(std::stoll(r["virtual_ns"]), 200000000LL);  // the power-up wait, spent for real
  EXPECT_EQ(r["violations"], "0");
}

TEST(Preload, RealDevicesAreRefusedAndReported) {
  Bench b(EASYI2C_API);
  // The owner's own system calls for port privileges are refused too, and counted; the engine's go to the rig.
  ASSERT_EQ(b.Run({"hooks", b.Path("parport0")}), 0);
  EXPECT_NE(b.out.find("ioperm granted"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("raw ioperm refused"), std::string::npos) << b.out;
  EXPECT_EQ(b.Report()["ioperm_refused"], "1");
  EXPECT_EQ(b.Report()["grants_held"], "3");  // the probe never gives its grant back: the report shows it
  // A device that is not on the allow-list, also behind a link of our own; the allow-listed nodes still open.
  // The bait is harmless if the allow-list ever fails: /dev/full, never a real port.
  ASSERT_EQ(symlink("/dev/full", b.Path("link").c_str()), 0);
  EXPECT_EQ(b.Run({"open", "/dev/full"}), 0) << b.out;
  EXPECT_NE(b.out.find("Permission denied"), std::string::npos) << b.out;
  auto r = b.Report();
  EXPECT_EQ(r["refused"], "1");
  EXPECT_EQ(r["refused.1"], "/dev/full");
  EXPECT_EQ(b.Run({"open", b.Path("link")}), 0) << b.out;
  EXPECT_EQ(b.Report()["refused.1"], b.Path("link"));
  EXPECT_EQ(b.Run({"open", "/dev/null"}), 1) << b.out;
  EXPECT_EQ(b.Report()["refused"], "0");
}

TEST(Preload, StartedProgramStaysInert) {
  Bench b(EASYI2C_API);
  ASSERT_EQ(b.Run({"spawn", "hooks", b.Path("parport0")}), 0);
  EXPECT_NE(b.out.find("library present"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("active no"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("node refused"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("ioperm refused"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("raw ioperm refused"), std::string::npos) << b.out;
  // Opened directly, bypassing the engine, the simulated node is refused too (not merely missing).
  ASSERT_EQ(b.Run({"spawn", "open", b.Path("parport0")}), 0) << b.out;
  EXPECT_NE(b.out.find("Permission denied"), std::string::npos) << b.out;
  // Only the owner writes: one report, of the owner, which touched nothing, listing what the started
  // program was refused; the chip is as loaded.
  b.ExpectClean(false);
  auto r = b.Report();
  EXPECT_EQ(r["child_refused"], "1");
  EXPECT_NE(r["child_refused.1"].find(" " + b.Path("parport0")), std::string::npos) << r["child_refused.1"];
  EXPECT_TRUE(Same(Slurp(b.Path("U1.bin")), Image(2048, 1)));
  EXPECT_EQ(Slurp(b.Path("calls.log")), "");
}

TEST(Preload, WithoutTheLibraryRealPortsStayRefused) {
  Bench b(EASYI2C_API);
  EXPECT_EQ(b.Run({"hooks", "/dev/parport0"}, false), 0);
  EXPECT_NE(b.out.find("library absent"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("node refused"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("ioperm refused"), std::string::npos) << b.out;
  EXPECT_EQ(b.Run({"read", "2416", b.Path("read.bin")}, false), 1) << b.out;
  EXPECT_FALSE(std::ifstream(b.Path("report.txt")).good());
}

TEST(Preload, SerialPortThroughTheTtyCalls) {
  Bench b(EASYI2C_API);
  EXPECT_EQ(b.Run({"tty", b.Path("ttyS0")}), 0) << b.out;
  b.ExpectClean(false);
  EXPECT_EQ(b.Report()["dup_refused"], "1");
  EXPECT_GE(std::stoll(b.Report()["virtual_ns"]), 100000000LL + 250000000LL);  // the select and the break
  EXPECT_NE(b.Run({"tty", b.Path("ttyS1")}), 0);  // no such port in the rig
}

// The machine's lock folder as the lock code sees it, by every spelling: names and identities of the entries
// whose names hold `token`.
std::string MachineLockEntries(const std::string& token) {
  std::string seen;
  for (const char* dir : {"/run/lock", "/var/lock"}) {
    for (const auto& e : std::filesystem::directory_iterator(dir, std::filesystem::directory_options::none)) {
      const std::string name = e.path().filename().string();
      struct stat st{};
      if (name.find(token) != std::string::npos && lstat(e.path().c_str(), &st) == 0)
        seen += std::string(dir) + "/" + name + " " + std::to_string(st.st_ino) + "\n";
    }
  }
  return seen;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The engine's own lock code under the preload, on paths in the machine's lock folder by several spellings:
// every file it makes, judges and removes is in the rig's scratch folder, and the machine's folder is as it
// was. The probe refuses to run the lock code unless every call it makes on those paths is the preload's.
TEST(Preload, LockFilesGoToTheScratchFolder) {
  Bench b(EASYI2C_API);
  ASSERT_EQ(mkdir(b.Path("lock").c_str(), 0755), 0);
  const std::string token = "portsim-test-" + std::to_string(getpid());
  const std::string name = "LCK.." + token;
  const std::string before = MachineLockEntries(token);
  for (const std::string& spelled : {"/var/lock/" + name, "/run/lock/" + name, "/var/lock/../lock/" + name}) {
    SCOPED_TRACE(spelled);
    // Taken, then left behind by a program that ended: a stale lock in the scratch folder.
    ASSERT_EQ(b.Run({"lock", spelled}), 0) << b.out;
    EXPECT_EQ(Entries(b.Path("lock")), std::vector<std::string>{name});
    const long firstOwner = std::stol(Slurp(b.Path("lock/" + name)));
    // Judged stale and taken again by a second run, which drops it at its end.
    ASSERT_EQ(b.Run({"relock", spelled}), 0) << b.out;
    EXPECT_NE(b.out.find("taken after " + std::to_string(firstOwner)), std::string::npos) << b.out;
    EXPECT_TRUE(Entries(b.Path("lock")).empty());
    EXPECT_EQ(b.Report()["refused"], "0");
    EXPECT_EQ(MachineLockEntries(token), before);
  }
}

// A rig without a lock folder: the lock code's calls on the machine's folder are refused and reported, and
// nothing there changes.
TEST(Preload, MachineLockFolderIsRefusedWithoutARigLockFolder) {
  Bench b(EASYI2C_API);
  std::string rig = Slurp(b.Path("rig.txt"));
  rig.erase(rig.find("lockdir "), rig.find('\n', rig.find("lockdir ")) + 1 - rig.find("lockdir "));
  Put(b.Path("rig.txt"), rig);
  const std::string token = "portsim-test-" + std::to_string(getpid());
  const std::string before = MachineLockEntries(token);
  EXPECT_EQ(b.Run({"lock", "/run/lock/LCK.." + token}), 1) << b.out;
  auto r = b.Report();
  EXPECT_NE(r["refused"], "0");
  EXPECT_NE(r["refused.1"].find("machine lock folder"), std::string::npos) << r["refused.1"];
  EXPECT_EQ(MachineLockEntries(token), before);
}

// The port descriptors carry the close-on-exec flag the program asked for, and only then: the engine's
// parallel port has it, a plain open of the same node does not.
TEST(Preload, CloseOnExecAsTheProgramAskedForIt) {
  Bench b(EASYI2C_API);
  ASSERT_EQ(b.Run({"cloexec", b.Path("parport0")}), 0) << b.out;
  EXPECT_NE(b.out.find("engine port cloexec 1"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("plain open cloexec 0"), std::string::npos) << b.out;
  b.ExpectClean();
}

// A simulation library of another build is not used: the engine says so and its real back ends refuse.
TEST(Preload, LibraryOfAnotherBuildIsRefused) {
  Bench b(EASYI2C_IO);
  EXPECT_EQ(b.Run({"read", "2416", b.Path("read.bin")}, true, PORTSIM_STALE_LIBRARY), 1) << b.out;
  EXPECT_NE(b.out.find("another build"), std::string::npos) << b.out;
  EXPECT_EQ(b.Run({"hooks", "/dev/parport0"}, true, PORTSIM_STALE_LIBRARY), 0);
  EXPECT_NE(b.out.find("node refused"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("ioperm refused"), std::string::npos) << b.out;
}

}  // namespace
