// Controls of tool bars and dialogs: placement by references, hidden controls, values set and read back,
// and how modal dialogs end.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses
#include <X11/StringDefs.h>
#include <X11/Xaw/Toggle.h>

#include <cstdlib>
#include <memory>

#include "controls.h"
#include "fonts.h"
#include "kitinternal.h"
#include "textfield.h"
#include "fixtures.h"
#include "rowcheck.h"
#include "vkit/vtest.h"

namespace {

// Checks the kit's controls as a user meets them: where they stand, what they show, which commands
// they send and how modal dialogs return. ShowModalDialog blocks, so a test installs a HookGuard
// beforehand; its function runs while the dialog is up, inspects it, works the controls and has to
// end the dialog for the test to go on. RecordingDialog keeps the commands that arrive, in order,
// and the test compares them after the dialog has closed. Tool bar controls live in the test
// window, which needs no hook.
enum Relation { kRightOf, kBelow, kInside, kApart };

// Compares edges, with x + w as the first column past a rectangle, so touching counts as beside:
// with b at x 10 and width 20, a is right of it from x 30. Right-of ignores the rows and below
// ignores the columns; apart needs a gap on one axis only, in either direction.
bool Holds(Relation rel, const Rect& a, const Rect& b) {
    switch (rel) {
    case kRightOf:
        return a.x >= b.x + b.w;
    case kBelow:
        return a.y >= b.y + b.h;
    case kInside:
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    case kApart:
        return a.x >= b.x + b.w || b.x >= a.x + a.w || a.y >= b.y + b.h || b.y >= a.y + a.h;
    }
    // Reached only with a value that is none of the enumerators.
    return false;
}

// A dialog that records what reaches it and can end itself with the last id (as the retry dialog does).
class RecordingDialog : public vModalDialog {
public:
    RecordingDialog(vBaseWindow* parent, const CommandObject* list, const char* title = "Testdialog")
        : vModalDialog(parent, title) {
        AddCommands(list);
    }
    // The command is recorded before the base class acts on it, so the button that ends the dialog
    // is in the record too. The base class also comes before CloseDialog, and a test expects 380
    // back from ShowModalDialog in that case.
    void DialogCommand(int id, int val, CmdType type) override {
        seen.push_back({id, val, type});
        vModalDialog::DialogCommand(id, val, type);
        if (id == 380) CloseDialog();
        if (id == 1026) {
            vNoticeDialog notice(this, "Notice");
            notice.Notice("Test Ok");
            // Set only once Notice has returned, so it proves that the inner modal loop ended and
            // control came back to this handler.
            nestedDone = true;
        }
    }
    void DialogDisplayed() override { displayed = true; }
    std::vector<Command> seen;
    bool displayed = false;
    bool nestedDone = false;
};

class Controls : public ::testing::Test {
protected:
    // The window is a member of the fixture and the dialogs are locals of the test bodies, so
    // their parent outlives them.
    void SetUp() override { win = std::make_unique<TestWindow>(); }
    std::unique_ptr<TestWindow> win;
};

}  // namespace

TEST_F(Controls, ReferencesPlaceToolBarsAndDialogs) {
    struct Case {
        const CommandObject* list;  // null: the window's tool bars
        int id;
        Relation rel;
        int ref;
    } cases[] = {
        {nullptr, 323, kRightOf, 382}, {nullptr, 382, kRightOf, 334}, {nullptr, 334, kInside, 309},
        {nullptr, 343, kRightOf, 341}, {nullptr, 341, kInside, 310},  {nullptr, 310, kApart, 309},
        {nullptr, 310, kRightOf, 309}, {nullptr, 312, kRightOf, 311}, {nullptr, 348, kRightOf, 332},
        {kSetupList, 1003, kBelow, 364},   {kSetupList, 1005, kRightOf, 1004}, {kSetupList, 1004, kInside, 1003},
        {kSetupList, 1013, kRightOf, 1006}, {kSetupList, 1012, kBelow, 1009},  {kSetupList, 1012, kRightOf, 1009},
        {kSetupList, 1009, kInside, 1008}, {kSetupList, 1008, kInside, 1006}, {kSetupList, 1016, kInside, 1015},
        {kSetupList, 1020, kBelow, 1006},  {kSetupList, 1025, kBelow, 1022},  {kSetupList, M_OK, kRightOf, M_Cancel},
        {kSetupList, M_Cancel, kBelow, 398}, {kAboutList, 355, kRightOf, 354}, {kAboutList, 354, kBelow, 355},
        {kAboutList, 353, kInside, 354},
    };
    vTest::Pump(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " against " << c.ref);
        if (!c.list) {
            // Tool bar controls are already on the screen, so they can be measured without showing
            // a dialog.
            EXPECT_TRUE(Holds(c.rel, Geo(*win, c.id), Geo(*win, c.ref)));
            continue;
        }
        vModalDialog dlg(win.get(), "Lage");
        dlg.AddCommands(c.list);
        // A new dialog and hook are made for each case. The geometry is read while the dialog is
        // up, and pressing OK is what lets ShowModalDialog return and the loop go on.
        HookGuard hook([&](vModalDialog& d) {
            EXPECT_TRUE(Holds(c.rel, Geo(d, c.id), Geo(d, c.ref)));
            vTest::Press(d, M_OK);
        });
        dlg.ShowModalDialog(nullptr);
    }
    // A frame caption stays above the frame's first control.
    vModalDialog dlg(win.get(), "Lage");
    dlg.AddCommands(kSetupList);
    HookGuard hook([&](vModalDialog& d) {
        // The leading asterisk lets Xt find the caption at any depth below the shell, so the check
        // does not depend on how the frame is nested.
        Widget caption = XtNameToWidget(d.ShellWidget(), "*c1003cap");
        EXPECT_TRUE(Holds(kBelow, Geo(d, 1004), Geo(caption)));
        Screenshot("dialog_every_kind");
        vTest::Press(d, M_OK);
    });
    dlg.ShowModalDialog("Alle Steuerelemente");
}

TEST_F(Controls, HiddenControlsLeaveNoGap) {
    vTest::Pump(50);
    const Rect save = Geo(*win, 326), open = Geo(*win, 323);
    // With Hidden, 1 hides the control and 0 shows it again; the positions taken above are the
    // reference for both steps.
    win->SetValue(325, 1, Hidden);
    win->SetValue(324, 1, Hidden);
    vTest::Pump(50);
    EXPECT_FALSE(XtIsManaged(vTest::Find(*win, 325)));
    const Rect moved = Geo(*win, 326);
    EXPECT_LT(moved.x, save.x);
    EXPECT_EQ(moved.y, save.y);
    // Only the spacer is left between "Open" and "Save".
    EXPECT_LT(moved.x - (open.x + open.w), Geo(*win, 383).w + 20);
    win->SetValue(325, 0, Hidden);
    win->SetValue(324, 0, Hidden);
    vTest::Pump(50);
    EXPECT_EQ(Geo(*win, 326).x, save.x);
    // The statically hidden label takes no room either.
    EXPECT_FALSE(XtIsManaged(vTest::Find(*win, 347)));

    RecordingDialog fuse(win.get(), kFuseList);
    HookGuard hook([&](vModalDialog& d) {
        const Rect msg = Geo(d, 5000), fuses = Geo(d, 5002);
        d.SetValue(5001, 1, Hidden);
        vTest::Pump(50);
        const Rect up = Geo(d, 5002);
        EXPECT_LT(up.y, fuses.y);
        EXPECT_GE(up.y, msg.y + msg.h);
        // Together with the check before it this leaves a band of 15 pixels: the frame has to
        // close up to the message line without overlapping it.
        EXPECT_LT(up.y, msg.y + msg.h + 15) << "the fuses frame should sit right under the message line";
        d.SetValue(5001, 0, Hidden);
        vTest::Pump(50);
        EXPECT_EQ(Geo(d, 5002).y, fuses.y);
        vTest::Press(d, M_OK);
    });
    fuse.ShowModalDialog(nullptr);
}

// Values set before showing are what the dialog shows; the user's changes are read back after it closed.
TEST_F(Controls, DialogValuesRoundTrip) {
    RecordingDialog dlg(win.get(), kSetupList, "I/O-Port-Setup");
    dlg.SetValue(1005, 1, Value);
    dlg.SetValue(1007, 2, Selected);
    dlg.SetValue(1023, 1, Value);
    dlg.SetValue(1009, 0, Sensitive);
    dlg.SetValue(380, 1, Hidden);
    // Outside the range on purpose; the hook reads it back as 100.
    dlg.SetValue(398, 140, Value);
    dlg.SetString(366, "Hällo Welt");
    EXPECT_TRUE(dlg.seen.empty()) << "programmatic changes must not notify";

    HookGuard hook([&](vModalDialog& d) {
        // The mark on the left shows the choice; the toggle's own inverted look stays off.
        Pixmap mark = None;
        // Starts as True, the opposite of what is expected, so a resource that was not read cannot
        // pass for a toggle that is off.
        Boolean state = True;
        XtVaGetValues(vTest::Find(d, 1004), XtNleftBitmap, &mark, XtNstate, &state, nullptr);
        // This compares pixmap ids, not pictures, so it relies on RadioBitmap giving the same
        // pixmap for the same state at each call.
        EXPECT_EQ(mark, kit::RadioBitmap(false));
        EXPECT_FALSE(state);
        XtVaGetValues(vTest::Find(d, 1005), XtNleftBitmap, &mark, XtNstate, &state, nullptr);
        EXPECT_EQ(mark, kit::RadioBitmap(true));
        EXPECT_FALSE(state);
        String label = nullptr;
        XtVaGetValues(vTest::Find(d, 1007), XtNlabel, &label, nullptr);
        EXPECT_STREQ(label, "   JDM API   ");
        EXPECT_FALSE(XtIsSensitive(vTest::Find(d, 1009)));
        EXPECT_FALSE(XtIsManaged(vTest::Find(d, 380)));
        EXPECT_EQ(d.GetValue(398), 100) << "progress is clamped";
        EXPECT_EQ(vTest::Text(d, 364), "Meldung") << "the message line shows the message";

        // 1005 was switched on before showing. It goes off with this press but sends nothing
        // itself: the record holds one radio command, for 1004.
        EXPECT_TRUE(vTest::Press(d, 1004));          // radio: the other one of its frame goes off
        EXPECT_TRUE(vTest::Press(d, 1023));          // check box: off again
        EXPECT_TRUE(vTest::Choose(d, 1014, 3));      // combo
        EXPECT_FALSE(vTest::Press(d, 1009)) << "insensitive controls cannot be used";
        EXPECT_FALSE(vTest::Press(d, 380)) << "hidden controls cannot be used";
        // SetValue stays silent while the dialog is up as well: 1016 and 1011 end up on but are
        // missing from the recorded commands.
        d.SetValue(1016, 1, Value);                  // another frame's radio group is independent
        d.SetValue(1011, 1, Value);
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(dlg.ShowModalDialog("Meldung"), M_OK);
    EXPECT_TRUE(dlg.displayed);
    // The comparison covers order and number, so it also proves that the two refused presses and
    // the SetValue calls left no trace.
    EXPECT_EQ(dlg.seen, (std::vector<Command>{{1004, 1, C_RadioButton},
                                              {1023, 0, C_CheckBox},
                                              {1014, 3, C_ComboBox},
                                              {M_OK, 0, C_Button}}));
    EXPECT_EQ(dlg.GetValue(1004), 1);
    EXPECT_EQ(dlg.GetValue(1005), 0);
    EXPECT_EQ(dlg.GetValue(1023), 0);
    EXPECT_EQ(dlg.GetValue(1014), 3);
    EXPECT_EQ(dlg.GetValue(1016), 1);
    EXPECT_EQ(dlg.GetValue(1011), 1);
    char buf[16];
    // The size includes the terminating zero, so 4 leaves room for three characters, and the
    // result is the number copied. The text went in as UTF-8 and comes back with one byte for the
    // umlaut, so the whole string counts 10, not 11.
    EXPECT_EQ(dlg.GetTextIn(366, buf, 4), 3);
    EXPECT_STREQ(buf, "H\xE4l");
    EXPECT_EQ(dlg.GetTextIn(366, buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "H\xE4llo Welt");
}

TEST_F(Controls, ModalDialogsEndWithTheIdThatClosedThem) {
    const auto display = [] { return std::string(DisplayString(theApp->XDisplay())); };
    struct Case {
        const char* what;
        // Runs while the dialog is up and has to end it by its own route, or ShowModalDialog would
        // not return.
        std::function<void(vModalDialog&)> act;
        // The id ShowModalDialog has to return. Return gives cancel here because that is the
        // default button of the retry list, not because the key means cancel.
        int expected;
    } cases[] = {
        {"OK", [](vModalDialog& d) { vTest::Press(d, M_OK); }, M_OK},
        {"cancel", [](vModalDialog& d) { vTest::Press(d, M_Cancel); }, M_Cancel},
        {"own close with last id", [](vModalDialog& d) { vTest::Press(d, 380); }, 380},
        {"Return presses the default button", [&](vModalDialog&) { Xdo("key Return", 0); }, M_Cancel},
        {"Escape", [&](vModalDialog&) { Xdo("key Escape", 0); }, M_Cancel},
        {"window manager close", [](vModalDialog& d) { SendWmClose(d.ShellWidget()); }, M_Cancel},
        {"real click on a button",
         [](vModalDialog& d) {
             // The position is read inside the hook, since the button has its place on the screen
             // only once the dialog is shown.
             const Rect c = Centre(Geo(d, M_OK));
             ClickAt(c.x, c.y);
         },
         M_OK},
    };
    (void)display;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDialog dlg(win.get(), kRetryList, "Fehler");
        HookGuard hook(c.act);
        EXPECT_EQ(dlg.ShowModalDialog(nullptr), c.expected);
        EXPECT_FALSE(dlg.IsDisplayed());
    }
}

// The same controls used with the pointer, under the dialog's grab.
TEST_F(Controls, PointerWorksCheckBoxesRadiosAndCombosInAModalDialog) {
    RecordingDialog dlg(win.get(), kSetupList, "I/O-Port-Setup");
    HookGuard hook([&](vModalDialog& d) {
        const Rect box = Centre(Geo(d, 1023)), radio = Centre(Geo(d, 1005)), combo = Centre(Geo(d, 1014));
        ClickAt(box.x, box.y);
        ClickAt(radio.x, radio.y);
        ClickAt(radio.x, radio.y);  // a second click leaves it chosen
        // The button stays down: the menu opens on the press and takes the entry under the pointer
        // on release, so press and release are two separate steps with the menu measured in
        // between.
        Xdo("mousemove --sync " + std::to_string(combo.x) + " " + std::to_string(combo.y) + " mousedown 1", 200);
        Widget menu = XtNameToWidget(d.ShellWidget(), "*c1014menu");
        // Entries are named by index from 0, so i4 is the fifth one and the combo's value becomes
        // 4.
        Widget entry = menu ? XtNameToWidget(menu, "i4") : nullptr;
        ASSERT_TRUE(entry);
        // The menu's position is relative to the screen and the entry's to the menu, so their sum
        // plus half the entry's size is the point to release on.
        Position mx = 0, my = 0, ex = 0, ey = 0;
        Dimension ew = 0, eh = 0;
        XtVaGetValues(menu, XtNx, &mx, XtNy, &my, nullptr);
        XtVaGetValues(entry, XtNx, &ex, XtNy, &ey, XtNwidth, &ew, XtNheight, &eh, nullptr);
        Xdo("mousemove --sync " + std::to_string(mx + ex + ew / 2) + " " + std::to_string(my + ey + eh / 2) +
                " mouseup 1",
            200);
        Xdo("key Return", 0);
    });
    EXPECT_EQ(dlg.ShowModalDialog(nullptr), M_OK);
    EXPECT_EQ(dlg.GetValue(1023), 1);
    EXPECT_EQ(dlg.GetValue(1005), 1);
    EXPECT_EQ(dlg.GetValue(1004), 0);
    EXPECT_EQ(dlg.GetValue(1014), 4);
    // Clicking the chosen radio button again does not switch it off, but it does send its command
    // a second time, again with value 1.
    EXPECT_EQ(dlg.seen, (std::vector<Command>{{1023, 1, C_CheckBox},
                                              {1005, 1, C_RadioButton},
                                              {1005, 1, C_RadioButton},
                                              {1014, 4, C_ComboBox},
                                              {M_OK, 0, C_Button}}));
}

// Typing goes to the first text field; a click or Tab moves to another one; Return presses the default button.
TEST_F(Controls, KeyboardReachesTheTextFields) {
    RecordingDialog notes(win.get(), kNotesList, "Notiz");
    notes.SetString(366, "24C02");
    HookGuard hook([&](vModalDialog& d) {
        // End puts the caret behind the preset text, so X is appended: 24C02X.
        Xdo("key End type --delay 20 X", 100);
        const Rect second = Centre(Geo(d, 368));
        ClickAt(second.x, second.y);
        Xdo("type --delay 20 Hallo", 100);
        // Tab leads from the second field back to the first, where the caret still stands behind
        // the X, so Y completes 24C02XY. Had Tab stayed in the second field, Hallo would have
        // gained the Y.
        Xdo("key Tab type --delay 20 Y", 100);
        Xdo("key Return", 0);
    });
    EXPECT_EQ(notes.ShowModalDialog("Bemerkung eingeben"), M_OK);
    char buf[90];
    notes.GetTextIn(368, buf, 87);
    EXPECT_STREQ(buf, "Hallo");
    notes.GetTextIn(366, buf, 29);
    EXPECT_STREQ(buf, "24C02XY");
}

// Typing reaches only the field that shows the caret. An insensitive field is grey and takes no caret (a click
// on it leaves the typing where the caret is); a field hidden or made insensitive while it has the focus hands
// the focus on, so keys never edit a field the user cannot see or use.
TEST_F(Controls, TypingReachesOnlyTheFieldWithTheCaret) {
    // Three fields one below the other. The zero after the attributes makes field 11 start
    // insensitive, so it lies between two usable ones and the focus has to skip it.
    static CommandObject list[] = {
        {C_TextIn, 10, 0, "a", nullptr, 0, 1, 0, 0, 0, 8, nullptr},
        {C_TextIn, 11, 0, "b", nullptr, 0, 0, 0, 0, 10, 8, nullptr},
        {C_TextIn, 12, 0, "c", nullptr, 0, 1, 0, 0, 11, 8, nullptr},
        {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 12, 0, nullptr},
        {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
    };
    RecordingDialog dlg(win.get(), list, "Felder");
    // Gives one digit for each field in the order 10, 11, 12, so 100 means the caret is in the
    // first alone. A second caret or a missing one shows up in the same string.
    auto carets = [](vDialog& d) {
        std::string s;
        for (int id : {10, 11, 12}) s += kit::ShowsCaret(vTest::Find(d, id)) ? '1' : '0';
        return s;
    };
    auto pixel = [](Widget w, const char* resource) {
        Pixel p = 0;
        XtVaGetValues(w, resource, &p, nullptr);
        return p;
    };
    HookGuard hook([&](vModalDialog& d) {
        Widget a = vTest::Find(d, 10), b = vTest::Find(d, 11);
        EXPECT_EQ(carets(d), "100");
        EXPECT_NE(pixel(b, XtNbackground), pixel(a, XtNbackground));
        // An insensitive field takes the background of the widget it sits on, so it no longer
        // looks like a box to type in.
        EXPECT_EQ(pixel(b, XtNbackground), pixel(XtParent(b), XtNbackground));
        EXPECT_EQ(pixel(b, XtNforeground), kit::Colour(XtDisplay(b), kit::kInsensitiveGrey));
        Screenshot("insensitive_field");
        const Rect grey = Centre(Geo(d, 11));
        ClickAt(grey.x, grey.y);
        // The click on the grey field moved nothing, so the 9 lands in field 10, which had the
        // caret before.
        Xdo("key End type --delay 20 9", 100);
        EXPECT_EQ(vTest::Text(d, 10), "a9");
        EXPECT_EQ(vTest::Text(d, 11), "b");
        EXPECT_EQ(carets(d), "100");

        d.SetValue(10, 1, Hidden);
        // The focus passes over the insensitive field 11 and goes to 12.
        EXPECT_EQ(carets(d), "001");
        Xdo("key End type --delay 20 X", 100);
        EXPECT_EQ(vTest::Text(d, 10), "a9");
        EXPECT_EQ(vTest::Text(d, 12), "cX");

        d.SetValue(12, 0, Sensitive);
        // Field 10 is hidden and the other two are insensitive, so nobody can take the focus; the
        // Z typed next has to vanish instead of reaching a field.
        EXPECT_EQ(carets(d), "000");
        Xdo("key End type --delay 20 Z", 100);
        EXPECT_EQ(vTest::Text(d, 10), "a9");
        EXPECT_EQ(vTest::Text(d, 12), "cX");

        // Sensitive again, the field looks as it did and takes a click and typing.
        d.SetValue(11, 1, Sensitive);
        EXPECT_EQ(pixel(b, XtNbackground), pixel(a, XtNbackground));
        const Rect field = Centre(Geo(d, 11));
        ClickAt(field.x, field.y);
        EXPECT_EQ(carets(d), "010");
        Xdo("key End type --delay 20 7", 100);
        EXPECT_EQ(vTest::Text(d, 11), "b7");
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(dlg.ShowModalDialog(""), M_OK);
}

TEST_F(Controls, DialogsAreCentredOverTheirParent) {
    RecordingDialog dlg(win.get(), kRetryList, "Fehler");
    HookGuard hook([&](vModalDialog& d) {
        // Centres are compared, so the sizes of the two windows do not matter; three pixels are
        // allowed for rounding and placement.
        const Rect p = Centre(Geo(win->ShellWidget())), c = Centre(Geo(d.ShellWidget()));
        EXPECT_NEAR(c.x, p.x, 3);
        EXPECT_NEAR(c.y, p.y, 3);
        vTest::Press(d, M_OK);
    });
    dlg.ShowModalDialog(nullptr);
}

TEST_F(Controls, NestedModalReturnsToTheOuterOne) {
    RecordingDialog dlg(win.get(), kSetupList);
    std::vector<std::string> notices;
    HookGuard hook([&](vModalDialog& d) {
        // The hook is called for the inner notice as well as for the outer dialog, and the title
        // tells them apart.
        if (d.Title() == std::string("Notice")) {
            notices.push_back(vTest::Text(d, vNoticeDialog::TextId));
            vTest::Press(d, M_OK);
            return;
        }
        // This press does not return until the notice is closed: its handler opens the notice, the
        // hook runs again for it and presses OK there. Only then is the outer dialog checked to be
        // still running.
        vTest::Press(d, 1026);
        EXPECT_TRUE(d.Running());
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(dlg.ShowModalDialog(nullptr), M_OK);
    EXPECT_TRUE(dlg.nestedDone);
    EXPECT_EQ(notices, std::vector<std::string>{"Test Ok"});
}

TEST_F(Controls, ToolBarCombosFollowARewrittenList) {
    // The program rewrites the static list in place and announces it.
    static std::vector<std::string> names;
    // The table keeps bare pointers into these strings, so they are static and outlive the test
    // body.
    names.clear();
    for (int i = 0; i < 52; ++i) names.push_back("PIC16F" + std::to_string(600 + i));
    // A loop of its own, after the vector is full: growing the vector moves the strings, and
    // pointers to short ones, which are stored inside the string object, would dangle.
    for (int i = 0; i < 52; ++i) kSubTypes[i] = names[i].c_str();
    // The null ends the list, so the table needs 53 places for 52 names.
    kSubTypes[52] = nullptr;
    // The new list has to be announced before index 51 is selected, so that the entry exists by
    // then. It is 600 + 51, the PIC16F651 checked below.
    win->SetValue(343, 0, ChangeList);
    win->SetValue(343, 51, Selected);
    EXPECT_EQ(win->GetValue(343), 51);
    String label = nullptr;
    XtVaGetValues(vTest::Find(*win, 343), XtNlabel, &label, nullptr);
    EXPECT_STREQ(label, "PIC16F651");
    EXPECT_TRUE(win->commands.empty());
    EXPECT_TRUE(vTest::Choose(*win, 343, 5));
    EXPECT_TRUE(vTest::Choose(*win, 341, 2));
    EXPECT_FALSE(vTest::Choose(*win, 341, 3)) << "beyond the list";
    win->SetValue(341, 0, Sensitive);
    EXPECT_FALSE(vTest::Choose(*win, 341, 1));
    // The choice beyond the list and the one on the insensitive combo sent nothing, and the value
    // of 341 stays at 2.
    EXPECT_EQ(win->commands, (std::vector<Command>{{343, 5, C_ComboBox}, {341, 2, C_ComboBox}}));
    EXPECT_EQ(win->GetValue(341), 2);
    // The table outlives this test, so it is cut back to a single literal and no longer leads into
    // names.
    kSubTypes[0] = "123456789012345";
    kSubTypes[1] = nullptr;
}

// A frame's caption takes a row of its own, so the kit moves a column placed right of the frame down to the
// frame's first row; labels and fields keep step row by row. A caption that a label inside repeats is left out.
TEST_F(Controls, FieldsBesideAFrameStandLevelWithItsLabels) {
    // Frame 1001 has a caption that no label inside repeats, so it is shown and pushes the labels
    // down; fields 1005 to 1007 stand to its right and have to follow. Frame 1015 has the same
    // text as its label 1016, so its caption is dropped.
    static CommandObject list[] = {
        {C_Label, 1000, 0, "X", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
        {C_Frame, 1001, 0, "Fülle Puffer", nullptr, 0, 1, 0, 0, 1000, 0, nullptr},
        {C_Label, 1002, 0, " Von   ", nullptr, 0, 1, 1001, 0, 0, 0, nullptr},
        {C_Label, 1003, 0, " Bis   ", nullptr, 0, 1, 1001, 0, 1002, 0, nullptr},
        {C_Label, 1004, 0, " Wert  ", nullptr, 0, 1, 1001, 0, 1003, 0, nullptr},
        {C_TextIn, 1005, 0, "", nullptr, 0, 1, 0, 1001, 1000, 8, nullptr},
        {C_TextIn, 1006, 0, "", nullptr, 0, 1, 0, 1001, 1005, 8, nullptr},
        {C_TextIn, 1007, 0, "", nullptr, 0, 1, 0, 1001, 1006, 8, nullptr},
        {C_Frame, 1015, 0, " Format   ", nullptr, 0, 1, 0, 0, 1001, 0, nullptr},
        {C_Label, 1016, 0, " Format   ", nullptr, 0, 1, 1015, 0, 0, 0, nullptr},
        {C_RadioButton, 1017, 0, "Little endian", nullptr, 0, 1, 1015, 0, 1016, 0, nullptr},
        {C_Label, 1020, 0, " Name ", nullptr, 0, 1, 0, 0, 1015, 0, nullptr},
        {C_TextIn, 1021, 0, "", nullptr, 0, 1, 0, 1020, 1015, 20, nullptr},
        {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 1020, 0, nullptr},
        {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
    };
    RecordingDialog dlg(win.get(), list, "Zeilen");
    // Catches a hook that was not called, which would otherwise let the test pass without a single
    // check.
    bool checked = false;
    HookGuard hook([&](vModalDialog& d) {
        const std::string dump = vTest::Dump();
        const rowcheck::Result r = rowcheck::Check(dump, "Zeilen");
        // The four pairs are the three labels in the frame with the fields beside it, and the name
        // label with its field. The count keeps the check from passing because it found nothing to
        // compare.
        EXPECT_EQ(r.pairs, 4);
        for (const std::string& f : r.faults) ADD_FAILURE() << f;
        const std::vector<rowcheck::Control> controls = rowcheck::Controls(dump, "Zeilen");
        for (const rowcheck::Control& c : controls) {
            if (c.id == 1001) {
                EXPECT_TRUE(c.captionShown);
            } else if (c.id == 1015) {
                EXPECT_FALSE(c.captionShown);
            }
        }
        // The first label sits below the caption, inside the frame.
        EXPECT_TRUE(Holds(kInside, Geo(d, 1002), Geo(d, 1001)));
        // Being inside the frame is not enough: the label has to start more than five pixels below
        // its top edge, which leaves room for the caption.
        EXPECT_GT(Geo(d, 1002).y, Geo(d, 1001).y + 5);
        checked = true;
        // Ends the dialog without a button, so the returned id says nothing here and is not looked
        // at.
        d.CloseDialog();
    });
    dlg.ShowModalDialog("");
    EXPECT_TRUE(checked);
}
