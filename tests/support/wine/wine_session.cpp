#include "wine_session.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace labwine {

namespace {

// Every prefix runs its programs in an 800x600 virtual desktop with a taskbar, so that tray icons show
// under a bare Xvfb.
const char kDesktopRegistry[] =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"
    "\"Desktop\"=\"Default\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"
    "\"Default\"=\"800x600\"\r\n"
    "\"EnableShell\"=dword:00000001\r\n";

Env BaseEnv(const std::string& prefix, const std::string& display) {
  // mscoree and mshtml off: no installer for .NET or the HTML engine pops up.
  return {{"WINEPREFIX", prefix}, {"WINEDEBUG", "-all"}, {"DISPLAY", display},
          {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
}

// The wineserver keeps its socket and lock in a folder of its own under /tmp, named by the prefix's
// device and inode; the file "wineserver" of the prefix names the folder above it.
fs::path ServerDirOf(const std::string& prefix) {
  struct stat st {};
  std::string parent;
  std::ifstream(fs::path(prefix) / "wineserver") >> parent;
  if (parent.empty() || parent.find('/') != std::string::npos || stat(prefix.c_str(), &st) != 0) return {};
  char name[64];
  std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return fs::path("/tmp") / parent / name;
}

// Stops the prefix's wineserver and everything running in it, and removes the server's folder.
void StopServer(const std::string& prefix) {
  Env env{{"WINEPREFIX", prefix}};
  Run({LAB_WINESERVER, "-k"}, env, std::chrono::seconds(20));
  Run({LAB_WINESERVER, "-w"}, env, std::chrono::seconds(20));
  std::error_code ec;
  fs::remove_all(ServerDirOf(prefix), ec);
}

// One template per Wine version: clones share its files by hard links, so Wine must never find it out
// of date and rewrite its system files in place.
fs::path TemplatePath() {
  static const fs::path path = [] {
    std::string version = Run({LAB_WINE_LOADER, "--version"}, {}, std::chrono::seconds(20)).out;
    std::string name = "template-";
    for (char c : version)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') name += c;
    return fs::path(LAB_WINE_TEMPLATE_DIR) / name;
  }();
  return path;
}

// Makes the template under a lock, so parallel tests make it once and the others wait for it.
bool EnsureTemplate(const std::string& display, std::string& error) {
  fs::path base = LAB_WINE_TEMPLATE_DIR;
  fs::create_directories(base);
  int lock = open((base / "template.lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    if (lock >= 0) close(lock);
    error = "cannot lock the Wine template";
    return false;
  }
  bool ok = true;
  fs::path done = TemplatePath();
  if (!fs::exists(done / "system.reg")) {
    auto start = std::chrono::steady_clock::now();
    fs::path work = base / "template.new";
    fs::remove_all(work);
    Env env = BaseEnv(work.string(), display);
    Result boot = Run({LAB_WINE_LOADER, "wineboot", "-i"}, env, std::chrono::minutes(3));
    std::ofstream(base / "desktop.reg") << kDesktopRegistry;
    Result reg = Run({LAB_WINE_LOADER, "regedit", "/S", WineSession::WinPath((base / "desktop.reg").string())},
                     env, std::chrono::minutes(1));
    StopServer(work.string());
    if (!boot.finished || !reg.finished || !fs::exists(work / "system.reg")) {
      error = "making the Wine template prefix failed";
      ok = false;
    } else {
      fs::remove_all(done);
      fs::rename(work, done);
      auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      std::fprintf(stderr, "wine: first-time prefix made in %.1f s\n", took.count() / 1000.0);
    }
  }
  close(lock);
  return ok;
}

}  // namespace

WineSession::WineSession() {
  char tmpl[] = "/tmp/lab-wine.XXXXXX";
  if (!mkdtemp(tmpl)) {
    error_ = "no scratch folder";
    return;
  }
  dir_ = tmpl;
  prefix_ = dir_ + "/prefix";
  if (!StartX()) return;
  if (!EnsureTemplate(display_, error_)) return;
  if (!ClonePrefix()) return;
  env_ = BaseEnv(prefix_, display_);
  ok_ = true;
}

WineSession::~WineSession() {
  if (fs::exists(prefix_)) StopServer(prefix_);
  for (pid_t pid : started_) Stop(pid);
  Stop(xvfb_);
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

bool WineSession::StartX() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  SpawnOptions options;
  options.extraFd = fds[1];
  xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                options);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  return true;
}

bool WineSession::ClonePrefix() {
  fs::path from = TemplatePath();
  // Hard links for the system folder (Wine only reads it); the registry files are rewritten, so they are
  // copied, and so is the user's folder.
  Result cp = labwine::Run({"cp", "-al", from.string(), prefix_}, {}, std::chrono::minutes(1));
  if (!cp.finished || cp.exitCode != 0) {
    error_ = "cannot clone the Wine template";
    return false;
  }
  for (const char* reg : {"system.reg", "user.reg", "userdef.reg"}) {
    fs::remove(fs::path(prefix_) / reg);
    fs::copy_file(from / reg, fs::path(prefix_) / reg);
  }
  fs::path users = fs::path(prefix_) / "drive_c" / "users";
  fs::remove_all(users);
  fs::copy(from / "drive_c" / "users", users, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  return true;
}

Env WineSession::WineEnv() const { return env_; }

std::string WineSession::WinPath(const std::string& unixPath) {
  std::string out = "Z:" + unixPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string WineSession::AppDataDir() const {
  const passwd* pw = getpwuid(getuid());
  std::string user = pw ? pw->pw_name : "root";
  return prefix_ + "/drive_c/users/" + user + "/AppData/Roaming";
}

bool WineSession::MapComPort(const std::string& com, const std::string& device) {
  fs::path reg = fs::path(dir_) / "ports.reg";
  std::ofstream(reg) << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n\"" << com << "\"=\"" << device
                     << "\"\r\n";
  Result set = Run({"regedit", "/S", WinPath(reg.string())}, std::chrono::minutes(1));
  // Wine links its devices when its services start: stop them, start them again with the key set.
  StopServer(prefix_);
  Result again = Run({"cmd", "/c", "exit"}, std::chrono::minutes(1));
  std::string lower = com;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::error_code ec;
  fs::path link = fs::read_symlink(fs::path(prefix_) / "dosdevices" / lower, ec);
  if (!set.finished || !again.finished || ec || link != device) {
    error_ = com + " of the Wine prefix does not lead to " + device + " but to '" + link.string() + "'";
    return false;
  }
  return true;
}

pid_t WineSession::Start(const std::vector<std::string>& args, const SpawnOptions& options) {
  std::vector<std::string> argv{LAB_WINE_LOADER};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnOptions opts = options;
  for (const auto& [k, v] : env_) opts.env.emplace(k, v);
  pid_t pid = Spawn(argv, opts);
  started_.push_back(pid);
  return pid;
}

bool WineSession::WaitExit(pid_t pid, std::chrono::milliseconds timeout, int* exitCode) {
  int status = 0;
  if (!WaitFor(pid, timeout, &status)) return false;
  // Reaped: the pid may belong to someone else from now on, so it must never be signalled again.
  started_.erase(std::remove(started_.begin(), started_.end(), pid), started_.end());
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool WineSession::Running(pid_t pid) { return !WaitExit(pid, std::chrono::milliseconds(0), nullptr); }

Result WineSession::Run(const std::vector<std::string>& args, std::chrono::milliseconds timeout,
                        const std::string& input) {
  std::vector<std::string> argv{LAB_WINE_LOADER};
  argv.insert(argv.end(), args.begin(), args.end());
  return labwine::Run(argv, env_, timeout, input);
}

Result WineSession::RunX(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
  return labwine::Run(args, {{"DISPLAY", display_}}, timeout);
}

}  // namespace labwine
