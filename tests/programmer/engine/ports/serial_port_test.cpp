// The serial port through the tty driver: lock files in a scratch lock folder (busy, stale, symlinked, bad
// names, released on close, never left behind by a second open), the line settings the driver receives,
// and reads that time out, hang up or are interrupted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2profil.h"
#include "lockpids.h"
#include "rs232int.h"
#include "simrig.h"
#include "testutil.h"
#include "ttylock.h"

namespace {

namespace fs = std::filesystem;

// Exposes the descriptor and the remembered settings.
struct Port : RS232Interface {
  explicit Port(E2Profile* p) : RS232Interface(p, 0) {}
  int Fd() const { return fd; }
};

// A serial test machine: COM1 and COM2 in the simulation, settings with a scratch lock folder.
struct SerialRig {
  explicit SerialRig(const std::vector<std::string>& lines = {}) : ini(lines), rig(sim::AdapterKind::AvrIsp) {
    rig.backend.AddSerial(0, 0x3F8, &com1);
    rig.backend.AddSerial(1, 0x2F8, &com2);
    profile = std::make_unique<E2Profile>();
  }
  std::string Lock(int n) const { return ini.LockDir() + "/LCK..ttyS" + std::to_string(n); }
  std::vector<std::string> LockDirFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(ini.LockDir())) names.push_back(e.path().filename().string());
    return names;
  }
  TempSettings ini;
  SimRig rig;
  sim::SerialPort com1{rig.clock}, com2{rig.clock};
  std::unique_ptr<E2Profile> profile;
};

TEST(SerialLock, OpenTakesTheLockAndCloseReleasesIt) {
  SerialRig s;
  Port p(s.profile.get());
  ASSERT_EQ(p.OpenSerial(1), 0);
  EXPECT_EQ(testutil::ReadFile(s.Lock(0)), PidText(getpid()));  // "%10d\n", 11 bytes
  struct stat st;
  ASSERT_EQ(lstat(s.Lock(0).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(s.LockDirFiles().size(), 1u);  // no temporary file left beside it
  EXPECT_STREQ(p.LockName(), s.Lock(0).c_str());
  p.CloseSerial();
  EXPECT_FALSE(fs::exists(s.Lock(0)));
  EXPECT_EQ(s.rig.backend.OpenFds(), 0);
  EXPECT_STREQ(p.LockName(), "");
}

// Each row puts something at the lock path of COM1 first and says whether the port may be taken.
TEST(SerialLock, ExistingLockFiles) {
  struct Case {
    const char* what;
    std::string content;  // written as a regular file
    bool taken;
  };
  const pid_t dead = DeadPid();
  auto binary = [](int v) {
    std::string b(4, '\0');
    std::memcpy(&b[0], &v, 4);
    return b;
  };
  const Case cases[] = {
      {"a running owner", PidText(getppid()), false},
      {"our own pid", PidText(getpid()), false},
      {"unreadable text", "busy\n", false},
      {"an empty file", "", false},
      {"more than 64 bytes", std::string(70, ' ') + std::to_string(dead), false},
      // Four bytes that are no number read as a binary int far beyond any pid: no owner named, so held.
      {"four letters", "abc\n", false},
      {"digits and a letter in four bytes", "12a\n", false},
      {"a 4-byte value beyond pid_max", binary(0x7FFFFFFF), false},
      {"a 4-byte value of 0", binary(0), false},
      {"a dead owner (text)", PidText(dead), true},
      {"a dead owner, bare digits", std::to_string(dead), true},
      {"a dead owner (4-byte binary)", binary(dead), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerialRig s;
    testutil::WriteFile(s.Lock(0), c.content);
    Port p(s.profile.get());
    EXPECT_EQ(p.OpenSerial(1), c.taken ? 0 : -16);
    if (c.taken) {
      EXPECT_EQ(testutil::ReadFile(s.Lock(0)), PidText(getpid()));
    } else {
      EXPECT_EQ(testutil::ReadFile(s.Lock(0)), c.content);  // left untouched
      EXPECT_EQ(s.rig.backend.OpenFds(), 0);
      EXPECT_STREQ(p.LockName(), "");
      p.CloseSerial();  // holds nothing, so removes nothing
      EXPECT_EQ(testutil::ReadFile(s.Lock(0)), c.content);
    }
  }
}

TEST(SerialLock, SymlinkAtTheLockPathIsRefusedAndItsTargetUntouched) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    SerialRig s;
    const std::string target = s.ini.LockDir() + "/../victim";
    if (!dangling) testutil::WriteFile(target, "precious");
    ASSERT_EQ(symlink(target.c_str(), s.Lock(0).c_str()), 0);
    Port p(s.profile.get());
    EXPECT_EQ(p.OpenSerial(1), -16);
    EXPECT_EQ(s.rig.backend.OpenFds(), 0);
    EXPECT_TRUE(fs::is_symlink(s.Lock(0)));
    if (dangling) EXPECT_FALSE(fs::exists(target));
    else EXPECT_EQ(testutil::ReadFile(target), "precious");
  }
}

TEST(SerialLock, SecondOpenOnTheSameObjectLeavesNothingOfTheFirst) {
  SerialRig s;
  Port p(s.profile.get());
  ASSERT_EQ(p.OpenSerial(1), 0);
  ASSERT_EQ(p.OpenSerial(2), 0);
  EXPECT_EQ(s.rig.backend.OpenFds(), 1);
  EXPECT_FALSE(fs::exists(s.Lock(0)));
  EXPECT_TRUE(fs::exists(s.Lock(1)));
  EXPECT_FALSE(s.com1.exclusive);  // COM1's descriptor is really gone
  // Reopening the same port and failing on a missing one also leave nothing behind.
  ASSERT_EQ(p.OpenSerial(2), 0);
  EXPECT_EQ(s.rig.backend.OpenFds(), 1);
  EXPECT_EQ(p.OpenSerial(3), -16);  // no COM3 on this machine: our lock is removed again
  EXPECT_EQ(s.rig.backend.OpenFds(), 0);
  EXPECT_TRUE(s.LockDirFiles().empty());
}

TEST(SerialLock, PathsFromTheSettingsAreCheckedNotTruncated) {
  const std::string longName(1100, 'x');
  const std::vector<std::vector<std::string>> refused = {
      {"ttyDevName=../x"}, {"ttyDevName=a/b"}, {"ttyDevName=.hidden"},
      {"ttyLockDir=lock"}, {"ttyDevDir=dev"},  {"ttyDevName=" + longName},
  };
  for (const auto& lines : refused) {
    SCOPED_TRACE(lines[0].substr(0, 30));
    SerialRig s(lines);
    Port p(s.profile.get());
    EXPECT_EQ(p.OpenSerial(1), -16);
    EXPECT_TRUE(s.LockDirFiles().empty());
    EXPECT_EQ(s.rig.backend.openCalls, 0);
  }
  // Ports outside 1..4 take no lock either.
  SerialRig s;
  Port p(s.profile.get());
  EXPECT_EQ(p.OpenSerial(0), -16);
  EXPECT_EQ(p.OpenSerial(5), -16);
  EXPECT_TRUE(s.LockDirFiles().empty());
}

TEST(SerialLock, TestsNeverReachTheMachinesLockFolder) {
  // Built-in paths (no settings object) and settings naming the built-in folder are both refused while
  // real ports are forbidden; the device is never opened.
  for (const char* setting : {"", "ttyLockDir=/var/lock/", "ttyLockDir=/run/lock", "ttyLockDir=/run/../var/lock"}) {
    SCOPED_TRACE(*setting ? setting : "no settings");
    SerialRig s({setting});
    const bool before = fs::exists("/var/lock/LCK..ttyS0");
    Port p(*setting ? s.profile.get() : nullptr);
    EXPECT_EQ(p.OpenSerial(1), -16);
    EXPECT_EQ(s.rig.backend.openCalls, 0);
    EXPECT_EQ(fs::exists("/var/lock/LCK..ttyS0"), before);
  }
  // Either name is the machine's folder by its spelling alone, also on a machine where the two are not
  // linked or one is missing (here /var/lock leads to /run/lock, which the rows above cannot tell apart).
  for (const char* dir : {"/var/lock", "/run/lock", "/run/lock/", "/run/./lock", "/var/../run/lock"})
    EXPECT_TRUE(SpellsMachineLockDir(dir)) << dir;
  for (const char* dir : {"/run/locks", "/run", "/var"}) EXPECT_FALSE(SpellsMachineLockDir(dir)) << dir;
}

TEST(SerialLock, CloseLeavesALockThatIsNoLongerOurs) {
  SerialRig s;
  Port p(s.profile.get());
  ASSERT_EQ(p.OpenSerial(1), 0);
  // Someone broke our lock and took the port: their lock stays.
  testutil::WriteFile(s.Lock(0), PidText(getppid()));
  p.CloseSerial();
  EXPECT_EQ(testutil::ReadFile(s.Lock(0)), PidText(getppid()));
}

ino_t Inode(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Another program puts its own lock at the name between our judgement of the old one and its removal: the
// file judged is the only one that may go. Each row swaps in something else; the newcomer must survive
// whole (same file, same content), and nothing of ours is left beside it.
TEST(SerialLock, ALockSwappedInBetweenJudgementAndRemovalSurvives) {
  struct Case {
    const char* what;
    bool onClose;  // the removal of our own lock at close, else of a stale one at open
  };
  for (const Case& c : {Case{"stale lock replaced before its removal", false},
                        Case{"our lock replaced before its removal at close", true}}) {
    SCOPED_TRACE(c.what);
    SerialRig s;
    if (!c.onClose) testutil::WriteFile(s.Lock(0), PidText(DeadPid()));
    Port p(s.profile.get());
    if (c.onClose) {
      ASSERT_EQ(p.OpenSerial(1), 0);
    }
    ino_t swapped = 0;
    int calls = 0;
    SetLockRemovalHook([&](const std::string& path) {
      calls++;
      const std::string fresh = s.ini.LockDir() + "/../newcomer";
      testutil::WriteFile(fresh, PidText(getppid()));
      ASSERT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
      swapped = Inode(path);
    });
    if (c.onClose) {
      p.CloseSerial();
    } else {
      EXPECT_EQ(p.OpenSerial(1), -16);
    }
    SetLockRemovalHook(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Inode(s.Lock(0)), swapped);
    EXPECT_EQ(testutil::ReadFile(s.Lock(0)), PidText(getppid()));
    EXPECT_EQ(s.LockDirFiles(), std::vector<std::string>{"LCK..ttyS0"});
    EXPECT_EQ(s.rig.backend.OpenFds(), 0);
  }
  // Without a swap the same removals go through.
  SerialRig s;
  testutil::WriteFile(s.Lock(0), PidText(DeadPid()));
  int calls = 0;
  SetLockRemovalHook([&](const std::string&) { calls++; });
  Port p(s.profile.get());
  EXPECT_EQ(p.OpenSerial(1), 0);
  p.CloseSerial();
  SetLockRemovalHook(nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(s.LockDirFiles().empty());
}

// Temporary files a crashed run left beside the lock go when their maker (the pid in the name) is gone;
// those of a running maker, and names of other forms, stay.
TEST(SerialLock, TemporaryFilesOfACrashedRunAreRemoved) {
  SerialRig s;
  const std::string dead = std::to_string(DeadPid()), live = std::to_string(getppid());
  const std::vector<std::string> kept = {"LTMP.LCK..ttyS0." + live + ".a1B2c3", "LTMP.LCK..ttyS1." + dead + ".a1B2c3",
                                         "LTMP." + dead, "LTMP.LCK..ttyS0.x" + dead + ".a1B2c3"};
  for (const std::string& name : kept) testutil::WriteFile(s.ini.LockDir() + "/" + name, "");
  for (const char* rest : {".a1B2c3", ".judged"})
    testutil::WriteFile(s.ini.LockDir() + "/LTMP.LCK..ttyS0." + dead + rest, PidText(std::stol(dead)));
  Port p(s.profile.get());
  ASSERT_EQ(p.OpenSerial(1), 0);
  p.CloseSerial();
  std::vector<std::string> left = s.LockDirFiles();
  std::sort(left.begin(), left.end());
  std::vector<std::string> want = kept;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
}

// What a Velto cable passes on: whether the break (the chip's reset) ever came while RTS (its clock) was high.
struct ResetWatch : sim::AdapterLines {
  bool breaks = false, breakWithClockHigh = false;
  void Drive(bool clock, bool, bool control, sim::SimTime) override {
    breaks = breaks || control;
    breakWithClockHigh = breakWithClockHigh || (clock && control);
  }
  bool DataIn(sim::SimTime) override { return false; }
  bool ClockIn(sim::SimTime) override { return false; }
};

TEST(SerialPortDriver, OpenLeavesTheLineRawQuietAndHeld) {
  SerialRig s;
  ResetWatch watch;
  sim::VeltoCable cable(&watch);
  s.com1.Connect(&cable);
  Port p(s.profile.get());
  ASSERT_EQ(p.OpenSerial(1), 0);
  // The break pulse comes after RTS and DTR, raised by the driver's open, are down again.
  EXPECT_TRUE(watch.breaks);
  EXPECT_FALSE(watch.breakWithClockHigh);
  const termios& t = s.com1.attr;
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_EQ(cfgetispeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_FALSE(s.com1.Dtr());
  EXPECT_FALSE(s.com1.Rts());
  EXPECT_FALSE(s.com1.Break());
  EXPECT_TRUE(s.com1.exclusive);
  EXPECT_EQ(s.rig.backend.fcntl(p.Fd(), F_GETFL, 0) & O_NONBLOCK, 0);
  // Another program's open of the held tty fails.
  EXPECT_LT(s.rig.backend.open("/dev/ttyS0", O_RDWR, 0), 0);
}

TEST(SerialPortDriver, SettingsAreRememberedAndMinusOneKeepsThem) {
  SerialRig s;
  Port p(s.profile.get());
  EXPECT_EQ(p.SetSerialParams(19200, 7, 'E', 2, 1), -16);  // closed
  ASSERT_EQ(p.OpenSerial(1), 0);
  const termios& t = s.com1.attr;
  ASSERT_EQ(p.SetSerialParams(19200, 7, 'E', 2, 1), 0);
  auto is7E2 = [&] {
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARENB));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
  };
  is7E2();
  EXPECT_EQ(cfgetospeed(&t), B19200);
  ASSERT_EQ(p.SetSerialParams(-1, -1, -1, -1, -1), 0);
  is7E2();
  EXPECT_EQ(cfgetospeed(&t), B19200);  // the remembered rate, not a fall to 9600
  ASSERT_EQ(p.SetSerialParams(230400, 5, 'O', 1, 2), 0);
  EXPECT_EQ(cfgetospeed(&t), B230400);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS),
            static_cast<tcflag_t>(CS5 | PARENB | PARODD));
  EXPECT_TRUE(t.c_iflag & IXON);
  EXPECT_TRUE(t.c_iflag & IXOFF);
  ASSERT_EQ(p.SetSerialParams(1234, -1, -1, -1, -1), 0);
  EXPECT_EQ(cfgetospeed(&t), B19200);  // 230400 is applied but not remembered
}

// A line whose reads can hang up or be interrupted.
struct ScriptedBackend : sim::SimBackend {
  using sim::SimBackend::SimBackend;
  // Results of the next waits (EINTR for -1, POLLERR for -2, EINTR after half a millisecond for -3, the whole
  // time-out for -4); then readable.
  std::vector<int> selects;
  std::vector<int> reads;    // results of the next reads: bytes delivered, 0 hang-up, -1 EINTR
  int selectCalls = 0, readCalls = 0;
  int waitedFor = -1;
  int poll(pollfd* p, nfds_t n, int timeoutMs) override {
    selectCalls++;
    if (n != 1) return -1;
    waitedFor = p->events & POLLIN ? p->fd : -1;
    p->revents = POLLIN;
    if (selectCalls > 1000) return 0;  // a spinning caller ends here as a time-out
    if (selects.empty()) return 1;
    int r = selects.front();
    selects.erase(selects.begin());
    if (r == -2) {
      p->revents = POLLERR;
      return 1;
    }
    if (r == -3) clock.AdvanceUs(500);
    if (r == -4) {
      clock.AdvanceUs(static_cast<std::uint64_t>(timeoutMs) * 1000);
      return 0;
    }
    if (r < 0) errno = EINTR;
    return r;
  }
  ssize_t read(int, void* b, size_t n) override {
    readCalls++;
    int r = reads.empty() ? 0 : reads.front();
    if (!reads.empty()) reads.erase(reads.begin());
    if (r < 0) {
      errno = EINTR;
      return -1;
    }
    size_t k = std::min(n, static_cast<size_t>(r));
    std::memset(b, 'A', k);
    return static_cast<ssize_t>(k);
  }
};

TEST(SerialPortDriver, ReadsTimeOutHangUpOrResumeAfterASignal) {
  SerialRig s;
  Port p(s.profile.get());
  unsigned char buf[8];
  EXPECT_EQ(p.ReadSerial(buf, 4), -16);  // closed
  ASSERT_EQ(p.OpenSerial(1), 0);
  EXPECT_EQ(p.ReadSerial(buf, 0), 0);
  EXPECT_EQ(p.ReadSerial(buf, -1), -16);
  p.SetSerialTimeouts(100, -1);
  const sim::SimTime t0 = s.rig.clock.Now();
  EXPECT_EQ(p.ReadSerial(buf, 4), -10);
  EXPECT_GE(s.rig.clock.Now() - t0, 100000000u);
  p.CloseSerial();

  struct Case {
    const char* what;
    std::vector<int> selects, reads;
    int result;
    long atLeastMs = 0;  // virtual time the call must have taken
  };
  const Case cases[] = {
      {"bytes in two parts", {}, {3, 5}, 8},
      {"a signal in the wait", {-1}, {8}, 8},
      {"a signal in the read", {}, {-1, 8}, 8},
      {"hang-up", {}, {0}, -16},
      {"hang-up after some bytes", {}, {2, 0}, -16},
      {"an error on the line", {-2}, {8}, -16},
      // The budget left after the signal is 99.5 ms: waited as 100 ms, not given up after 99.
      {"a signal after half a millisecond, then silence", {-3, -4}, {}, -10, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedBackend b(s.rig.clock);
    b.AddSerial(0, 0x3F8, &s.com1);
    sim::ScopedBackend scope(b);
    Port q(s.profile.get());
    ASSERT_EQ(q.OpenSerial(1), 0);
    q.SetSerialTimeouts(100, -1);
    b.selects = c.selects;
    b.reads = c.reads;
    const sim::SimTime start = s.rig.clock.Now();
    EXPECT_EQ(q.ReadSerial(buf, 8), c.result);
    EXPECT_GE(s.rig.clock.Now() - start, static_cast<sim::SimTime>(c.atLeastMs) * 1000000);
    EXPECT_LT(b.selectCalls, 10);
    EXPECT_EQ(b.waitedFor, q.Fd());  // the wait was for input on the port itself
  }
}

TEST(SerialPortDriver, LineCallsOnAClosedPortFail) {
  SerialRig s;
  Port p(s.profile.get());
  EXPECT_EQ(p.GetSerialCTS(), -16);
  EXPECT_EQ(p.GetSerialDSR(), -16);
  EXPECT_LT(p.SetSerialDTR(1), 0);
  EXPECT_EQ(p.SerialFlushRx(), -1);
  EXPECT_EQ(p.WaitForTxEmpty(), -1);
  unsigned char b[2] = {1, 2};
  EXPECT_EQ(p.WriteSerial(b, 2), -16);
  ASSERT_EQ(p.OpenSerial(1), 0);
  EXPECT_EQ(p.WriteSerial(b, 2), 2);
  EXPECT_EQ(s.rig.backend.bytesWritten, 2);
}

}  // namespace
