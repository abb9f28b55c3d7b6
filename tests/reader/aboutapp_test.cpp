// The shared about box, with a test program's own texts and pictures, as the converter will supply them.
#include "aboutapp.h"
#include "screen.h"
#include "wxtestmain.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "art/icon.xpm"
#include "art/logo.xpm"

// The box shows the first three as its text lines. SITE_ADDRESS_SETTING names an environment
// variable, and SITE_ADDRESS_DEFAULT applies when that is unset or empty.
const char APP_NAME[] = "Prüfprogramm";
const char APP_VERSION[] = "Version 0.1";
const char APP_CREDIT[] = "Geprüft für den Unterricht";
const char SITE_ADDRESS_SETTING[] = "ABOUTAPP_TEST_SITE";
const char SITE_ADDRESS_DEFAULT[] = "http://pruefprogramm.example";

namespace {

using Clock = std::chrono::steady_clock;

// Finds the box while its constructor is still running: AppAbout shows itself modally and gives
// control back to the test once it is closed. Tests therefore schedule their checks and clicks
// with After before they create it.
AppAbout* OpenBox()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<AppAbout*>(w); box && box->IsModal())
            return box;
    return nullptr;
}

// Does nothing when no box is open, so a call that comes after the box has closed has no effect.
void PressOk()
{
    if (AppAbout* box = OpenBox()) {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(box->FindWindow(wxID_OK));
        box->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    }
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(AppAbout, SplashClosesItselfAfterItsTime)
{
    const auto start = Clock::now();
    { AppAbout splash(nullptr, 3000); }
    EXPECT_GE(SecondsSince(start), 2.9);
    EXPECT_LT(SecondsSince(start), 10.0);
}

TEST(AppAbout, OkClosesTheSplashAtOnceAndItsTimerNeverFires)
{
    After(1000, PressOk);
    const auto start = Clock::now();
    { AppAbout splash(nullptr, 3000); }
    // 2.5 s lies between the click at 1 s and the timer at 3 s, so staying below it shows that OK
    // closed the box.
    EXPECT_LT(SecondsSince(start), 2.5);
    // The splash's timer would have been due meanwhile; a stray event into the gone box would crash here.
    RunEventLoopFor(3000);
    EXPECT_EQ(OpenBox(), nullptr);
}

TEST(AppAbout, WithoutTimeLimitItWaitsForOk)
{
    // 3.5 s is longer than the splash time used above, so a box that still ran a timer of that
    // length would fail the lower bound.
    After(3500, PressOk);
    const auto start = Clock::now();
    { AppAbout box(nullptr, 0); }
    EXPECT_GE(SecondsSince(start), 3.4);
}

TEST(AppAbout, ShowsTheProgramsTextsLogoLinkAndDefaultOk)
{
    unsetenv("ABOUTAPP_TEST_SITE");
    // The checks run inside the callback, and a failed ASSERT leaves just the lambda. The flag
    // tells the test itself that the callback ran to its end.
    bool checked = false;
    After(300, [&] {
        AppAbout* box = OpenBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetTitle(), "Info");
        std::vector<wxString> texts;
        // wxWidgets lists children in the order they were created, so the indexes below check the
        // order too. The link has a name of its own and is not counted.
        for (wxWindow* child : box->GetChildren())
            if (child->GetName() == "staticText")
                texts.push_back(child->GetLabel());
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], wxString::FromUTF8("Prüfprogramm"));
        EXPECT_EQ(texts[1], "Version 0.1");
        EXPECT_EQ(texts[2], wxString::FromUTF8("Geprüft für den Unterricht"));

        auto* logo = dynamic_cast<wxStaticBitmap*>(FindByName(box, "staticBitmap"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->GetBitmap().GetSize(), wxSize(304, 220));

        auto* link = dynamic_cast<wxHyperlinkCtrl*>(FindByName(box, "hyperlink"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->GetLabel(), "http://pruefprogramm.example");
        EXPECT_EQ(link->GetURL(), "http://pruefprogramm.example/index.html");

        auto* ok = dynamic_cast<wxButton*>(box->FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->GetLabel(), "OK");
        EXPECT_EQ(box->GetDefaultItem(), ok);
        checked = true;
        PressOk();
    });
    { AppAbout box(nullptr, 0); }
    EXPECT_TRUE(checked);
}

TEST(AppAbout, SiteAddressIsASetting)
{
    setenv("ABOUTAPP_TEST_SITE", "http://schule.example/labor", 1);
    EXPECT_EQ(siteAddress(), "http://schule.example/labor");
    setenv("ABOUTAPP_TEST_SITE", "", 1);
    EXPECT_EQ(siteAddress(), "http://pruefprogramm.example");
    unsetenv("ABOUTAPP_TEST_SITE");
}

TEST(AppAbout, ExtraHeightGoesToTheLinkRow)
{
    bool checked = false;
    After(300, [&] {
        AppAbout* box = OpenBox();
        ASSERT_NE(box, nullptr);
        wxWindow* link = FindByName(box, "hyperlink");
        wxWindow* logo = FindByName(box, "staticBitmap");
        wxWindow* ok = box->FindWindow(wxID_OK);
        const wxRect linkBefore = link->GetRect(), logoBefore = logo->GetRect(), okBefore = ok->GetRect();
        // 60 more pixels of width move a centred row by 30; 100 more of height go to the link and
        // push OK down by 100, while the logo above stays put.
        box->SetSize(box->GetSize().x + 60, box->GetSize().y + 100);
        box->Layout();
        EXPECT_EQ(link->GetRect().height, linkBefore.height + 100);
        EXPECT_EQ(logo->GetRect().GetSize(), logoBefore.GetSize());
        EXPECT_EQ(logo->GetRect().y, logoBefore.y);
        EXPECT_EQ(ok->GetRect().y, okBefore.y + 100);
        // Rows stay centred as the box widens.
        EXPECT_EQ(logo->GetRect().x, logoBefore.x + 30);
        EXPECT_EQ(ok->GetRect().x, okBefore.x + 30);
        checked = true;
        PressOk();
    });
    { AppAbout box(nullptr, 0); }
    EXPECT_TRUE(checked);
}

TEST(AppAbout, EveryRowGetsItsFullHeightOnceShown)
{
    // Text heights are known only on screen; a box sized before that squeezed the link row.
    // The box is looked at once it has been laid out on screen (a slow machine takes longer than a fixed
    // pause), and at the latest after ten seconds.
    bool checked = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A std::function, not auto, because the lambda names itself to try again. Its references stay
    // valid, since the constructor below does not return until the box is closed.
    std::function<void()> look = [&] {
        AppAbout* box = OpenBox();
        ASSERT_NE(box, nullptr);
        wxWindow* link = FindByName(box, "hyperlink");
        const bool sized = box->GetClientSize().y >= box->GetSizer()->GetMinSize().y &&
                           link->GetSize().y >= link->GetBestSize().y;
        // Past the deadline the checks run anyway, so a box that never gets its size is reported
        // as a failure and not waited for endlessly.
        if (!sized && std::chrono::steady_clock::now() < deadline) {
            After(100, look);
            return;
        }
        EXPECT_GE(box->GetClientSize().y, box->GetSizer()->GetMinSize().y);
        EXPECT_GE(link->GetSize().y, link->GetBestSize().y);
        checked = true;
        PressOk();
    };
    After(300, look);
    { AppAbout box(nullptr, 0); }
    EXPECT_TRUE(checked);
}

TEST(AppAbout, LinkClickOpensTheSitesIndexPage)
{
    // A stand-in browser launcher on PATH records what the link asks it to open.
    const auto dir = std::filesystem::temp_directory_path() / ("aboutapp-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto record = dir / "opened.txt";
    {
        // The inner block closes the stream, so the script is written out in full before it can be
        // run.
        std::ofstream stub(dir / "xdg-open");
        stub << "#!/bin/sh\necho \"$@\" >> '" << record.string() << "'\n";
    }
    // A newly written file is not executable, and the search along PATH would pass it over without
    // this.
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // The copy is needed because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    unsetenv("ABOUTAPP_TEST_SITE");

    After(500, [] {
        AppAbout* box = OpenBox();
        ASSERT_NE(box, nullptr);
        box->Raise();
        ASSERT_TRUE(ClickAt(FindByName(box, "hyperlink")->GetScreenRect()));
    });
    // 3.5 s leaves the launcher 3 s after the click at 0.5 s to start and write its record.
    After(3500, PressOk);
    { AppAbout box(nullptr, 0); }
    setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(record);
    std::string line;
    // Each launch appends one line, so the loop checks every recorded address and counts the
    // launches; at least one is required.
    int opened = 0;
    for (; std::getline(in, line); ++opened)
        EXPECT_EQ(line, "http://pruefprogramm.example/index.html");
    EXPECT_GE(opened, 1);
    std::filesystem::remove_all(dir);
}

TEST(AppAbout, Screenshot)
{
    After(500, [] {
        AppAbout* box = OpenBox();
        ASSERT_NE(box, nullptr);
        box->Update();
        EXPECT_TRUE(Screenshot(box->GetScreenRect(), ArtifactPath("aboutapp.png")).IsOk());
        PressOk();
    });
    { AppAbout box(nullptr, 0); }
}
