// sharemap.exe under Wine: tray icon, window, menu, drive mappings (recorded by the fake network library)
// and the shell restart of "Ein" and "Aus" (against a stand-in taskbar and shell).
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "password_digest.h"
#include "sharemap_session.h"

namespace {

using namespace std::chrono_literals;

struct Share {
  const char* drive;
  const char* share;
};

// The order counts: ExpectMapping compares the log with this table index by index.
constexpr std::array<Share, 9> kDefaultTable = {{{"S:", "SERVER"}, {"T:", "SHARE"}, {"M:", "Material"},
                                                 {"N:", "Noten"}, {"O:", "Oeffentlich"}, {"P:", "Fotos"},
                                                 {"U:", "Unterrichtsmaterial"}, {"I:", "Images"},
                                                 {"V:", "Videos"}}};

// The blanks do no harm in the log, which holds only a digest of the password.
const char kNormalPassword[] = "Schul Netz 1";
const char kAdminPassword[] = "Adm!n-2";

// Nine forced cancels in table order, then nine adds of disk resources with the login, from `first` on.
void ExpectMapping(const std::vector<LogLine>& log, size_t first, const std::string& server,
                   const std::array<Share, 9>& table, const std::string& user, const std::string& digest) {
  // Guards the indexing below. A failure here leaves only this function, and the calling test goes
  // on. Lines after the eighteen are not looked at.
  ASSERT_GE(log.size(), first + 18);
  for (size_t i = 0; i < 9; ++i) {
    const LogLine& c = log[first + i];
    SCOPED_TRACE("cancel " + std::to_string(i));
    EXPECT_EQ(c.kind, "cancel");
    // The last two fields are the call's flags and its force argument: no flags, forced.
    EXPECT_EQ(c.fields, (std::vector<std::string>{table[i].drive, "0", "1"}));
  }
  for (size_t i = 0; i < 9; ++i) {
    const LogLine& a = log[first + 9 + i];
    SCOPED_TRACE("add " + std::to_string(i));
    EXPECT_EQ(a.kind, "add");
    std::string remote = "\\\\" + server + "\\" + table[i].share;
    // For M: on fs01 the remote name is \\fs01\Mathe once the share is renamed. The leading "1" is
    // the disk resource type; the closing "0" means no flags, so Windows is not asked to remember
    // the connection. A user or password that was not passed is logged as "-".
    EXPECT_EQ(a.fields, (std::vector<std::string>{"1", table[i].drive, remote, user, digest, "0"}));
  }
}

// Each test gets a new fixture and with it a new session, so its log starts empty and the start-up
// mapping begins at index 0.
class SharemapWine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running on a session whose constructor
    // stopped early.
    ASSERT_TRUE(session.wine().ok()) << session.wine().error();
  }

  // Server, one share renamed, both logins with protected passwords, and the stand-in shell.
  void WriteFullSettings() {
    // Protect runs a program in this session's Wine, so the passwords belong to the same user as
    // sharemap. The taskbar class has to match the one the test gives to StartFakeTray.
    session.WriteSettings("[Server]\nAddress=fs01\n[Shares]\nM=Mathe\n"
                          "[NormalLogin]\nUser=schueler\nPassword=" + session.Protect(kNormalPassword) + "\n"
                          "[AdminLogin]\nUser=verwalter\nPassword=" + session.Protect(kAdminPassword) + "\n"
                          "[Shell]\nProgram=" + labwine::WineSession::WinPath(session.appDir() + "/smshell.exe") +
                          "\nTaskbarClass=LabFakeTray\n");
  }

  static std::array<Share, 9> FullTable() {
    auto table = kDefaultTable;
    // Index 2 is M:, the letter that WriteFullSettings renames; its place in the order stays.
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
  // An empty answer from the probe means that no message box is open.
  EXPECT_EQ(session.Probe({"notice"}), "");  // every letter mapped: nothing to say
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
    // The probe gives screen coordinates, so the client corner comes off: with the client area at
    // 300, a button at 411 is at 111.
    EXPECT_EQ(r.left - client.left, c.x);
    EXPECT_EQ(r.top - client.top, c.y);
    EXPECT_EQ(r.width(), c.w);
    EXPECT_EQ(r.height(), c.h);
    EXPECT_TRUE(style & 0x10000000L);  // WS_VISIBLE
    EXPECT_TRUE(style & 0x00010000L);  // WS_TABSTOP
    if (std::string(c.cls) == "Button") {
      // The low four bits of a button's style hold its kind, so they are compared as a number and
      // not tested as flags.
      EXPECT_EQ(style & 0xF, 1);  // BS_DEFPUSHBUTTON
    }
  }
}

TEST_F(SharemapWine, WithoutSettingsOrServerItTriesEveryLetterAsTheLoggedOnUserAndRunsOn) {
  // Set before the start, since a process gets its environment when it is created. The fake
  // library then answers every add with error 53, the code in the notice below.
  session.wine().SetEnv("LAB_MPR_UNREACHABLE", "1");
  pid_t pid = session.StartSharemap();
  // No user and no password: the network takes the logged-on user's. A failed call stops nothing.
  ExpectMapping(session.Log(), 0, "server", kDefaultTable, "-", "-");
  Notice notice;
  ASSERT_TRUE(session.WaitNotice(&notice));
  // All nine letters fail for the same reason, so they share one line, in table order.
  EXPECT_EQ(notice.text,
            "Diese Laufwerke konnten nicht verbunden werden:\n"
            "S:, T:, M:, N:, O:, P:, U:, I:, V: – Server nicht gefunden oder nicht erreichbar (Fehler 53)");
  session.Screenshot(notice.rect, "server-unreachable");
  EXPECT_TRUE(session.AnswerNotice());
  EXPECT_TRUE(session.TrayIconShown());
  EXPECT_TRUE(session.ShowByTray());
  EXPECT_TRUE(session.wine().Running(pid));
}

TEST_F(SharemapWine, LettersThatCouldNotBeMappedAreSaidWithTheirReasonsAtStartAndAfterEin) {
  WriteFullSettings();
  // Share missing twice, access denied, a network result without a text of the program's own, and a
  // provider's error with the provider's text; the other four letters map.
  session.wine().SetEnv("LAB_MPR_FAIL", "T:=67,M:=67,U:=5,I:=1204,V:=1208");
  pid_t pid = session.StartSharemap();
  // The fake library logs a call before it settles the result, so the letters that fail are in the
  // log like the others.
  ExpectMapping(session.Log(), 0, "fs01", FullTable(), "schueler", PasswordDigest(kNormalPassword));

  // Used for both the start and "Ein", as the planned failures hold for the whole life of the
  // process. An assertion that fails inside leaves only the lambda.
  auto expectNotice = [&](const std::string& shot) {
    Notice notice;
    ASSERT_TRUE(session.WaitNotice(&notice));
    session.Screenshot(notice.rect, shot);
    EXPECT_TRUE(session.AnswerNotice());
    std::vector<std::string> lines;
    std::istringstream in(notice.text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One heading and four reasons for five letters: T: and M: both fail with 67 and share the
    // line of the first.
    ASSERT_EQ(lines.size(), 5u) << notice.text;
    EXPECT_EQ(lines[0], "Diese Laufwerke konnten nicht verbunden werden:");
    EXPECT_EQ(lines[1], "T:, M: – Freigabe auf dem Server nicht gefunden (Fehler 67)");
    EXPECT_EQ(lines[2], "U: – Zugriff verweigert (Fehler 5)");
    // In the system's own words, which are Wine's here.
    EXPECT_EQ(lines[3].rfind("I: – ", 0), 0u) << lines[3];
    const std::string code = " (Fehler 1204)";
    // The wording is left open, but something must stand between the letter and the code.
    EXPECT_GT(lines[3].size(), std::string("I: – ").size() + code.size()) << lines[3];
    EXPECT_EQ(lines[3].substr(lines[3].size() - code.size()), code) << lines[3];
    // For 1208 the text comes from the fake library's own last-error call, while the number shown
    // stays 1208.
    EXPECT_EQ(lines[4], "V: – Anbieter meldet: Kontingent erschöpft (Fehler 1208)");
  };
  expectNotice("mapping-failed-start");

  ASSERT_TRUE(session.ShowByTray());
  // Taken before the click, so that the lines of the start-up mapping are not counted again.
  size_t first = session.Log().size();
  ASSERT_TRUE(session.ClickButton("Ein"));
  ASSERT_TRUE(session.WaitForLog(first + 19, 60000));  // nine cancels, nine adds, the shell's start
  expectNotice("mapping-failed-ein");
  EXPECT_TRUE(session.wine().Running(pid));
}

TEST_F(SharemapWine, APasswordThatCannotBeUsedIsSaidAndNotUsed) {
  // The normal one written in the clear, the administrator's protected for another user or PC.
  session.WriteSettings("[NormalLogin]\nUser=schueler\nPassword=geheim\n"
                        "[AdminLogin]\nUser=verwalter\nPassword=" + session.Protect(kAdminPassword, true) + "\n"
                        "[Shell]\nProgram=" + labwine::WineSession::WinPath(session.appDir() + "/smshell.exe") +
                        "\nTaskbarClass=LabFakeTray\n");
  session.StartSharemap();
  // Only a password this user can unprotect counts; the network takes the logged-on user's in its place.
  ExpectMapping(session.Log(), 0, "server", kDefaultTable, "schueler", "-");
  Notice notice;
  ASSERT_TRUE(session.WaitNotice(&notice));
  EXPECT_EQ(notice.text, "Das gespeicherte Kennwort für „schueler“ ([NormalLogin] in sharemap.ini) ist nicht "
                         "geschützt gespeichert und wird nicht verwendet. Die Verbindung wurde ohne dieses "
                         "Kennwort versucht.");
  EXPECT_TRUE(session.AnswerNotice());

  // The start used the normal login only. "Ein" switches to the administrator's, so its password
  // is complained of only now.
  ASSERT_TRUE(session.ShowByTray());
  size_t first = session.Log().size();
  ASSERT_TRUE(session.ClickButton("Ein"));
  ASSERT_TRUE(session.WaitNotice(&notice));
  session.Screenshot(notice.rect, "password-unreadable");
  EXPECT_EQ(notice.text, "Das gespeicherte Kennwort für „verwalter“ ([AdminLogin] in sharemap.ini) lässt sich "
                         "nicht entschlüsseln: Es wurde für einen anderen Benutzer oder einen anderen PC "
                         "gespeichert und muss für diesen Benutzer auf diesem PC neu erstellt werden. Die "
                         "Verbindung wurde ohne dieses Kennwort versucht.");
  std::vector<LogLine> log = session.Log();
  std::vector<LogLine> mapping;
  // The shell's line is dropped wherever it falls, so that the mapping lines stand together for
  // ExpectMapping.
  for (size_t i = first; i < log.size(); ++i)
    if (log[i].kind != "shell") mapping.push_back(log[i]);
  ExpectMapping(mapping, 0, "server", kDefaultTable, "verwalter", "-");
  EXPECT_TRUE(session.AnswerNotice());
}

TEST_F(SharemapWine, PasswordUserAndShareReachTheNetworkWhole) {
  // Characters that the ANSI code page lacks, from a settings file saved as UTF-16.
  const char password[] = "Kennwort-ł€Ω";
  // Only the protected form of the password is in the file; the user and share names stand there
  // as they are.
  session.WriteSettings("[Server]\nAddress=fs01\n[Shares]\nM=Übungen-ś\n"
                        "[NormalLogin]\nUser=Prüfer-ł\nPassword=" + session.Protect(password) + "\n",
                        true);
  session.StartSharemap();
  auto table = kDefaultTable;
  table[2].share = "Übungen-ś";
  // The fake library digests the UTF-8 form of what it received, so a single character replaced on
  // the way would give another digest.
  ExpectMapping(session.Log(), 0, "fs01", table, "Prüfer-ł", PasswordDigest(password));
}

TEST_F(SharemapWine, TrayClickShowsTheWindowAndCloseOrMinimiseHideIt) {
  pid_t pid = session.StartSharemap();
  const std::vector<std::vector<std::string>> hiders = {{"syscommand", "minimize"}, {"syscommand", "close"}, {"close"}};
  for (const auto& hide : hiders) {
    SCOPED_TRACE(hide.back());
    // Each round has to show the window again, as the round before hid it.
    ASSERT_TRUE(session.ShowByTray());
    EXPECT_EQ(session.Probe(hide), "0");  // handled
    // The probe has its answer by now, so the window is looked at once, without waiting.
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
  // Windows moves a window itself when a press on it counts as being on the caption.
  EXPECT_EQ(session.Probe({"hittest", std::to_string(x), std::to_string(y)}), "2");  // HTCAPTION
  session.Drag(x, y, x + 150, y + 120);
  // Drag has let go of the button by now, so the full way is expected here and not the stop at 75
  // by 60.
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
  // The click must fall outside the menu, which would otherwise take it as a choice.
  session.Click(400, 200, 1);  // on the empty desktop
  EXPECT_TRUE(session.WaitMenuClosed());
  EXPECT_TRUE(session.wine().Running(pid));
  EXPECT_FALSE(session.State().visible);

  // The icon's place from the first look still holds, as the program is still running.
  session.Click(x, y, 3);
  Rect item;
  ASSERT_TRUE(session.WaitMenuOpen(&item));
  session.Click((item.left + item.right) / 2, (item.top + item.bottom) / 2, 1);  // its one item, "Beenden"
  // Starts at a value other than the expected 0, so an exit code never filled in would show.
  int code = -1;
  ASSERT_TRUE(session.wine().WaitExit(pid, 60s, &code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(session.TrayIconGone());
  // Only the start-up lines are there: ending the program cancels no drive.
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
    // Gives the waits below a starting time on the same clock as the fake library's lines; it
    // becomes log[first].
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
    // Starts after the click's own line. The shell may come before or after the mappings; the test
    // does not fix their order.
    for (size_t i = first + 1; i < log.size(); ++i) {
      if (log[i].kind == "shell")
        shell = &log[i];
      else
        mapping.push_back(log[i]);
    }
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->fields, std::vector<std::string>{"0"});  // SW_HIDE
    // With the mark at tick 10000, nothing may start before 14000. The mark is logged ahead of the
    // click, so the measured time includes the click's own pause; only a lower limit is checked.
    EXPECT_GE(shell->tick, clicked + 4000);
    // Checked before front(), which needs at least one line.
    ASSERT_EQ(mapping.size(), 18u);
    EXPECT_GE(mapping.front().tick, clicked + 4000);
    ExpectMapping(mapping, 0, "fs01", FullTable(), step.user, PasswordDigest(step.password));
  }
  EXPECT_TRUE(session.TrayIconShown());
}

TEST_F(SharemapWine, TaskbarCreatedPutsTheIconBack) {
  session.StartSharemap();
  // The icon is taken away behind the program's back and seen to be gone, so that finding it later
  // proves it was put back.
  ASSERT_EQ(session.Probe({"traydelete"}), "1");
  ASSERT_TRUE(session.TrayIconGone());

  EXPECT_EQ(session.Probe({"taskbarcreated"}), "0");
  // Putting the icon back must not bring up a window that was hidden.
  EXPECT_FALSE(session.State().visible);
  EXPECT_TRUE(session.TrayIconShown());

  // While the window is shown, it stays shown.
  ASSERT_TRUE(session.ShowByTray());
  session.Probe({"taskbarcreated"});
  EXPECT_TRUE(session.State().visible);
}

}  // namespace
