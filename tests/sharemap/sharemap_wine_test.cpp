// sharemap.exe under Wine: tray icon, window, menu, drive mappings (recorded by the fake network library)
// and the shell restart of "Ein" and "Aus" (against a stand-in taskbar and shell).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "password_digest.h"
#include "sharemap_session.h"

namespace {

using namespace std::chrono_literals;

struct Share {
  const char* drive;
  const char* share;
};

constexpr std::array<Share, 9> kDefaultTable = {{{"S:", "SERVER"}, {"T:", "SHARE"}, {"M:", "Material"},
                                                 {"N:", "Noten"}, {"O:", "Oeffentlich"}, {"P:", "Fotos"},
                                                 {"U:", "Unterrichtsmaterial"}, {"I:", "Images"},
                                                 {"V:", "Videos"}}};

const char kNormalPassword[] = "Schul Netz 1";
const char kAdminPassword[] = "Adm!n-2";

// Nine forced cancels in table order, then nine adds of disk resources with the login, from `first` on.
void ExpectMapping(const std::vector<LogLine>& log, size_t first, const std::string& server,
                   const std::array<Share, 9>& table, const std::string& user, const std::string& digest) {
  ASSERT_GE(log.size(), first + 18);
  for (size_t i = 0; i < 9; ++i) {
    const LogLine& c = log[first + i];
    SCOPED_TRACE("cancel " + std::to_string(i));
    EXPECT_EQ(c.kind, "cancel");
    EXPECT_EQ(c.fields, (std::vector<std::string>{table[i].drive, "0", "1"}));
  }
  for (size_t i = 0; i < 9; ++i) {
    const LogLine& a = log[first + 9 + i];
    SCOPED_TRACE("add " + std::to_string(i));
    EXPECT_EQ(a.kind, "add");
    std::string remote = "\\\\" + server + "\\" + table[i].share;
    EXPECT_EQ(a.fields, (std::vector<std::string>{"1", table[i].drive, remote, user, digest, "0"}));
  }
}

class SharemapWine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.wine().ok()) << session.wine().error();
  }

  // Server, one share renamed, both logins with protected passwords, and the stand-in shell.
  void WriteFullSettings() {
    session.WriteSettings("[Server]\nAddress=fs01\n[Shares]\nM=Mathe\n"
                          "[NormalLogin]\nUser=schueler\nPassword=" + session.Protect(kNormalPassword) + "\n"
                          "[AdminLogin]\nUser=verwalter\nPassword=" + session.Protect(kAdminPassword) + "\n"
                          "[Shell]\nProgram=" + labwine::WineSession::WinPath(session.appDir() + "/smshell.exe") +
                          "\nTaskbarClass=LabFakeTray\n");
  }

  static std::array<Share, 9> FullTable() {
    auto table = kDefaultTable;
    table[2].share = "Mathe";
    return table;
  }

  SharemapSession session;
};

TEST_F(SharemapWine, StartsHiddenWithItsTrayIconAndMapsWithTheNormalLogin) {
  WriteFullSettings();
  session.StartSharemap();
  ExpectMapping(session.Log(), 0, "fs01", FullTable(), "schueler", PasswordDigest(kNormalPassword));

  WindowState s = session.State();
  ASSERT_TRUE(s.found);
  EXPECT_FALSE(s.visible);
  EXPECT_EQ(s.rect.width(), 223);
  EXPECT_EQ(s.rect.height(), 125);
  EXPECT_TRUE(session.TrayIconShown());

  // Controls in client coordinates: all visible tab stops, both buttons default buttons.
  struct Control {
    const char* text;
    const char* cls;
    int x, y, w, h;
  };
  const Control controls[] = {{"Schreibzugriff auf Server", "Static", 28, 10, 185, 16},
                              {"Ein", "Button", 6, 65, 100, 25},
                              {"Aus", "Button", 111, 65, 100, 25}};
  Rect client = session.ClientRect();
  for (const Control& c : controls) {
    SCOPED_TRACE(c.text);
    std::string cls;
    long style = 0;
    Rect r;
    ASSERT_TRUE(session.ChildRect(c.text, &cls, &style, &r));
    EXPECT_EQ(cls, c.cls);
    EXPECT_EQ(r.left - client.left, c.x);
    EXPECT_EQ(r.top - client.top, c.y);
    EXPECT_EQ(r.width(), c.w);
    EXPECT_EQ(r.height(), c.h);
    EXPECT_TRUE(style & 0x10000000L);  // WS_VISIBLE
    EXPECT_TRUE(style & 0x00010000L);  // WS_TABSTOP
    if (std::string(c.cls) == "Button") {
      EXPECT_EQ(style & 0xF, 1);  // BS_DEFPUSHBUTTON
    }
  }
}

TEST_F(SharemapWine, WithoutSettingsOrServerItTriesEveryLetterAsTheLoggedOnUserAndRunsOn) {
  session.wine().SetEnv("LAB_MPR_UNREACHABLE", "1");
  pid_t pid = session.StartSharemap();
  // No user and no password: the network takes the logged-on user's. A failed call stops nothing.
  ExpectMapping(session.Log(), 0, "server", kDefaultTable, "-", "-");
  EXPECT_TRUE(session.TrayIconShown());
  EXPECT_TRUE(session.ShowByTray());
  EXPECT_TRUE(session.wine().Running(pid));
}

TEST_F(SharemapWine, APasswordWrittenInTheClearIsNotUsed) {
  session.WriteSettings("[NormalLogin]\nUser=schueler\nPassword=geheim\n");
  session.StartSharemap();
  // Only a protected password counts; the network takes the logged-on user's in its place.
  ExpectMapping(session.Log(), 0, "server", kDefaultTable, "schueler", "-");
}

TEST_F(SharemapWine, TrayClickShowsTheWindowAndCloseOrMinimiseHideIt) {
  pid_t pid = session.StartSharemap();
  const std::vector<std::vector<std::string>> hiders = {{"syscommand", "minimize"}, {"syscommand", "close"}, {"close"}};
  for (const auto& hide : hiders) {
    SCOPED_TRACE(hide.back());
    ASSERT_TRUE(session.ShowByTray());
    EXPECT_EQ(session.Probe(hide), "0");  // handled
    EXPECT_FALSE(session.State().visible);
  }
  EXPECT_TRUE(session.wine().Running(pid));
  EXPECT_TRUE(session.TrayIconShown());
}

TEST_F(SharemapWine, WindowDragsByItsClientArea) {
  session.StartSharemap();
  ASSERT_TRUE(session.ShowByTray());
  Rect before = session.State().rect;
  Rect client = session.ClientRect();
  // A client point between the texts and the buttons.
  int x = client.left + 200, y = client.top + 58;
  EXPECT_EQ(session.Probe({"hittest", std::to_string(x), std::to_string(y)}), "2");  // HTCAPTION
  session.Drag(x, y, x + 150, y + 120);
  Rect after = session.WaitMoved(before);
  EXPECT_EQ(after.left - before.left, 150);
  EXPECT_EQ(after.top - before.top, 120);
}

TEST_F(SharemapWine, TrayMenuClosedOutsideDoesNothingAndBeendenEndsTheProgram) {
  pid_t pid = session.StartSharemap();
  int x, y;
  ASSERT_TRUE(session.TrayIconShown(&x, &y));

  session.Click(x, y, 3);
  ASSERT_TRUE(session.WaitMenuOpen());
  session.Click(400, 200, 1);  // on the empty desktop
  EXPECT_TRUE(session.WaitMenuClosed());
  EXPECT_TRUE(session.wine().Running(pid));
  EXPECT_FALSE(session.State().visible);

  session.Click(x, y, 3);
  Rect item;
  ASSERT_TRUE(session.WaitMenuOpen(&item));
  session.Click((item.left + item.right) / 2, (item.top + item.bottom) / 2, 1);  // its one item, "Beenden"
  int code = -1;
  ASSERT_TRUE(session.wine().WaitExit(pid, 60s, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(session.TrayIconGone());
  EXPECT_EQ(session.Log().size(), 18u);  // the mappings stay as they are
}

TEST_F(SharemapWine, EinAndAusRestartTheShellAndMapWithTheirLogins) {
  WriteFullSettings();
  session.StartSharemap();
  ASSERT_TRUE(session.ShowByTray());

  struct Step {
    const char* button;
    const char* user;
    const char* password;
  };
  // "Ein" twice restarts the shell twice.
  const Step steps[] = {{"Ein", "verwalter", kAdminPassword},
                        {"Ein", "verwalter", kAdminPassword},
                        {"Aus", "schueler", kNormalPassword}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    pid_t tray = session.StartFakeTray("LabFakeTray");
    std::string cls;
    long style;
    Rect b;
    ASSERT_TRUE(session.ChildRect(step.button, &cls, &style, &b));

    size_t first = session.Log().size();
    session.Mark("click");
    session.Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    // click, nine cancels, nine adds, the shell's start
    ASSERT_TRUE(session.WaitForLog(first + 20, 60000));
    std::vector<LogLine> log = session.Log();
    unsigned long long clicked = log[first].tick;

    int code = -1;
    ASSERT_TRUE(session.wine().WaitExit(tray, 60s, &code)) << "the taskbar's process was not ended";
    EXPECT_EQ(code, 0);

    std::vector<LogLine> mapping;
    const LogLine* shell = nullptr;
    for (size_t i = first + 1; i < log.size(); ++i) {
      if (log[i].kind == "shell")
        shell = &log[i];
      else
        mapping.push_back(log[i]);
    }
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->fields, std::vector<std::string>{"0"});  // SW_HIDE
    EXPECT_GE(shell->tick, clicked + 4000);
    ASSERT_EQ(mapping.size(), 18u);
    EXPECT_GE(mapping.front().tick, clicked + 4000);
    ExpectMapping(mapping, 0, "fs01", FullTable(), step.user, PasswordDigest(step.password));
  }
  EXPECT_TRUE(session.TrayIconShown());
}

TEST_F(SharemapWine, TaskbarCreatedPutsTheIconBack) {
  session.StartSharemap();
  ASSERT_EQ(session.Probe({"traydelete"}), "1");
  ASSERT_TRUE(session.TrayIconGone());

  EXPECT_EQ(session.Probe({"taskbarcreated"}), "0");
  EXPECT_FALSE(session.State().visible);
  EXPECT_TRUE(session.TrayIconShown());

  // While the window is shown, it stays shown.
  ASSERT_TRUE(session.ShowByTray());
  session.Probe({"taskbarcreated"});
  EXPECT_TRUE(session.State().visible);
}

}  // namespace
