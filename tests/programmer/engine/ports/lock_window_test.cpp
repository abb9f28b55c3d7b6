// The moment in which a lock's name could be free while a judged lock is removed. rename, renameat2, link and
// unlink are wrapped here (this test program's own definitions come before the C library's): after each call
// the lock code makes, a third program tries to create its lock at the name. A second program may have put
// its own lock there between our judgement and the removal. Whatever happens, no lock of a running program is
// deleted, and a stale lock is taken over without the name ever coming free.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "lockpids.h"
#include "testutil.h"
#include "ttylock.h"

namespace {

namespace fs = std::filesystem;

template <class Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The third program: armed with the lock's path and its own complete lock file, it links that file to the
// name after every call of the lock code, until it holds the name.
struct Third {
  std::string lockPath, own;
  bool armed = false, gotIn = false;
  bool refuseExchange = false;  // as on a file system without RENAME_EXCHANGE
  int calls = 0;                // calls of the lock code seen while armed
  bool inside = false;
  void After() {
    if (!armed || inside) return;
    calls++;
    inside = true;
    if (Real<int (*)(const char*, const char*)>("link")(own.c_str(), lockPath.c_str()) == 0) {
      gotIn = true;
      armed = false;
    }
    inside = false;
  }
} third;

// Hands back a wrapped call's result after the third program's try, with errno as the call left it.
int Then(int r) {
  const int e = errno;
  third.After();
  errno = e;
  return r;
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  return Then(Real<int (*)(const char*, const char*)>("rename")(from, to));
}

extern "C" int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags) noexcept {
  if (third.armed && third.refuseExchange && (flags & RENAME_EXCHANGE)) {
    errno = EINVAL;
    return -1;
  }
  return Then(Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromFd, from, toFd, to, flags));
}

extern "C" int link(const char* from, const char* to) noexcept {
  return Then(Real<int (*)(const char*, const char*)>("link")(from, to));
}

extern "C" int unlink(const char* path) noexcept {
  return Then(Real<int (*)(const char*)>("unlink")(path));
}

namespace {

using testutil::ReadFile;
using testutil::WriteFile;

ino_t Inode(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A scratch folder holding the lock folder and, beside it, the files the other programs make.
struct Scratch {
  Scratch() {
    char tmpl[] = "/tmp/lock-window-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    top = tmpl;
    dir = top + "/lock";
    fs::create_directory(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
  std::string top, dir;
};

enum class Holder { Us, Second, Third };

TEST(LockWindow, NoLiveLockIsLostWhileAJudgedOneIsRemoved) {
  struct Case {
    const char* what;
    bool atClose;         // our own lock removed at close, else a stale one taken over at open
    bool second;          // a second program puts its lock at the name right after our judgement
    bool noExchange;      // the lock folder's file system refuses RENAME_EXCHANGE
    bool taken;           // the open's result
    bool thirdGetsIn;     // the third program ever found the name free
    Holder atName;        // whose lock is at the name in the end
  };
  const Case cases[] = {
      {"stale lock", false, false, false, true, false, Holder::Us},
      {"stale lock replaced by a live one", false, true, false, false, false, Holder::Second},
      {"stale lock, no exchange", false, false, true, false, true, Holder::Third},
      {"stale lock replaced, no exchange", false, true, true, false, true, Holder::Third},
      {"our lock at close", true, false, false, true, true, Holder::Third},
      {"our lock broken before close", true, true, false, true, true, Holder::Third},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    const std::string lock = s.dir + "/LCK..ttyS0";
    const std::string secondLock = PidText(getppid()), thirdLock = PidText(1);
    if (!c.atClose) WriteFile(lock, PidText(DeadPid()));
    third = Third{};
    third.lockPath = lock;
    third.own = s.top + "/third";
    WriteFile(third.own, thirdLock);
    third.refuseExchange = c.noExchange;
    ino_t second = 0;
    SetLockRemovalHook([&](const std::string& path) {
      if (c.second) {
        const std::string fresh = s.top + "/second";
        WriteFile(fresh, secondLock);
        ASSERT_EQ(Real<int (*)(const char*, const char*)>("rename")(fresh.c_str(), path.c_str()), 0);
        second = Inode(path);
      }
      third.armed = true;
    });
    if (c.atClose) {
      ASSERT_TRUE(TakeLockFile(lock));
      DropLockFile(lock);
    } else {
      EXPECT_EQ(TakeLockFile(lock), c.taken);
    }
    SetLockRemovalHook(nullptr);
    third.armed = false;
    EXPECT_GT(third.calls, 0);
    EXPECT_EQ(third.gotIn, c.thirdGetsIn);

    const std::string want = c.atName == Holder::Us ? PidText(getpid())
                             : c.atName == Holder::Second ? secondLock
                                                          : thirdLock;
    EXPECT_EQ(ReadFile(lock), want);
    // The second program's lock is never deleted: it is at the name, or (the limit) beside it.
    std::vector<std::string> names = s.Names();
    if (c.second) {
      bool kept = false;
      for (const std::string& n : names)
        if (Inode(s.dir + "/" + n) == second && ReadFile(s.dir + "/" + n) == secondLock) kept = true;
      EXPECT_TRUE(kept);
    }
    // Nothing else of ours is left beside the lock.
    const size_t beside = c.second && c.atName != Holder::Second ? 1 : 0;
    EXPECT_EQ(names.size(), 1 + beside);
    if (c.atName == Holder::Us) DropLockFile(lock);
  }
}

}  // namespace
