// The converter's window in this process: its controls as built, the convert button before any
// file is chosen, the about button and closing.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "aboutapp.h"
#include "memconvert.h"
#include "wxtestmain.h"

namespace {

// Builds a real converter window for each test, drives it through its named controls and checks
// what the user would see. SetUp creates the frame and lets the event loop run so that it is laid
// out before a test reads it; TearDown destroys it if the test has not closed it. Button presses
// are sent as command events straight to the control, so a handler has finished by the time Click
// returns. The tests cover the initial layout, a failed conversion, the modal about box and
// closing.
class MemconvertWindow : public testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxDigitalFrame(nullptr);
        RunEventLoopFor(300);
    }
    void TearDown() override
    {
        // Destroy on a frame only queues it for deletion, so the event loop has to run afterwards
        // for the frame to be gone before the next test builds its own.
        if (IsOpen(frame_))
            frame_->Destroy();
        RunEventLoopFor(100);
    }

    static bool IsOpen(wxWindow* window)
    {
        // Both lookups compare the pointer without following it, so a window that is already
        // deleted can be asked about. A frame waiting for deletion is still in the top-level list,
        // which is why the pending list counts as closed too.
        return wxTopLevelWindows.Find(window) != nullptr && !wxPendingDelete.Member(window);
    }
    wxTextCtrl* Memo() { return wxDynamicCast(FindByName(frame_, "WxMemo1"), wxTextCtrl); }
    void Click(const wxString& name)
    {
        wxWindow* button = FindByName(frame_, name);
        // A failed ASSERT leaves Click alone, not the calling test, which goes on without any
        // event having been sent.
        ASSERT_NE(button, nullptr) << name;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    wxDigitalFrame* frame_ = nullptr;
};

TEST_F(MemconvertWindow, ControlsAreBuiltAsTheUsersKnowThem)
{
    EXPECT_EQ(frame_->GetTitle(), "memconvert");
    EXPECT_EQ(frame_->GetName(), "frame");
    EXPECT_EQ(frame_->GetSize(), wxSize(325, 150));
    EXPECT_EQ(frame_->GetMinSize(), wxSize(325, 150));
    // Minimum and maximum are equal, so the window keeps its size although it has a resize border.
    EXPECT_EQ(frame_->GetMaxSize(), wxSize(325, 150));
    EXPECT_TRUE(frame_->IsShown());
    EXPECT_TRUE(frame_->HasFlag(wxRESIZE_BORDER) && frame_->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(frame_->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    wxTextCtrl* memo = Memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetId(), 3);
    EXPECT_EQ(memo->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(memo->GetSize(), wxSize(300, 65));
    EXPECT_TRUE(memo->IsMultiLine());
    EXPECT_FALSE(memo->IsEditable());
    EXPECT_TRUE(memo->HasFlag(wxTE_DONTWRAP));
    EXPECT_EQ(memo->GetFont().GetPointSize(), 10);
    EXPECT_EQ(memo->GetValue(), wxString::FromUTF8("Binärdatei auswählen.\n"));

    const struct {
        const char* name;
        int id;
        const char* label;
        wxPoint position;
    } buttons[] = {
        {"btnOpen", 2, "Öffnen", {10, 85}},
        {"btnConvert", 1, "Konvertieren", {115, 85}},
        {"btnAbout", 0, "Über ...", {220, 85}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = wxDynamicCast(FindByName(frame_, b.name), wxButton);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetId(), b.id);
        EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(b.label));
        EXPECT_EQ(button->GetPosition(), b.position);
        EXPECT_EQ(button->GetSize(), wxSize(90, 25));
        EXPECT_EQ(button->GetFont().GetPointSize(), 8);
    }
}

TEST_F(MemconvertWindow, ConvertBeforeChoosingAFileFails)
{
    Click("btnConvert");
    EXPECT_EQ(Memo()->GetValue(), "Konvertierung fehlgeschlagen !");
}

TEST_F(MemconvertWindow, AboutButtonShowsTheBoxUntilOk)
{
    wxWindow* parentSeen = nullptr;
    bool stillOpenAfterFourSeconds = false;
    auto openBox = [] () -> AppAbout* {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<AppAbout*>(w); box && box->IsModal())
                return box;
        return nullptr;
    };
    // Past the splash's 3 s: the box from the button has no time limit.
    After(4000, [&] {
        AppAbout* box = openBox();
        stillOpenAfterFourSeconds = box != nullptr;
        if (!box)
            return;
        parentSeen = box->GetParent();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(box->FindWindow(wxID_OK));
        box->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    Click("btnAbout");
    EXPECT_TRUE(stillOpenAfterFourSeconds);
    EXPECT_EQ(parentSeen, frame_);
    EXPECT_EQ(openBox(), nullptr);
}

TEST_F(MemconvertWindow, CloseRequestDestroysTheWindow)
{
    EXPECT_TRUE(frame_->Close());
    RunEventLoopFor(200);
    // The pointer may dangle by now; it is only compared, not dereferenced.
    EXPECT_EQ(wxTopLevelWindows.Find(frame_), nullptr);
}

}  // namespace
