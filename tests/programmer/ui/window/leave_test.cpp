// Every way out of the window with a changed buffer: the save question's answer alone decides whether the
// window and the program go, and the file on disk changes only when a save went through. A way out taken while
// a device operation runs waits for it, the window staying on the screen.
#include "kfixture.h"

#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "e2dlg.h"
#include "eeprom24.h"
#include "filenames.h"
#include "vkit/vapp.h"

namespace {

enum class Way { Exit, Close, WindowManager };

const char* Name(Way w) {
    switch (w) {
    case Way::Exit: return "Beenden";
    case Way::Close: return "Schließen";
    case Way::WindowManager: return "window manager's close";
    }
    return "?";
}

bool Alive(const vWindow* w) {
    for (int i = 0; i < theApp->WindowCount(); ++i)
        if (theApp->WindowAt(i) == w) return true;
    return false;
}

// While it lives every file written past 100 bytes fails, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved;
        lim.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved{};
    void (*oldHandler)(int) = SIG_DFL;
};

constexpr unsigned char kOnDisk = 0x11, kEdited = 0x22;

class Leaving : public KalmistoTest {
protected:
    // A window whose buffer differs from its file (or, unnamed, from nothing saved at all).
    e2CmdWindow* Changed(const std::string& path) {
        if (!path.empty()) WriteBytes(path, std::vector<unsigned char>(2048, kOnDisk));
        Open(path.empty() ? nullptr : path.c_str());
        Doc().GetBufPtr()[0] = kEdited;
        Doc().SetBufChanged(true);
        return win;
    }

    void Leave(Way way, e2CmdWindow* w) {
        switch (way) {
        case Way::Exit: vTest::Menu(*w, 32108); break;
        case Way::Close: vTest::Menu(*w, 32102); break;
        case Way::WindowManager:
            vTest::SendWmClose(w->ShellWidget());
            for (int i = 0; i < 300 && !answers.empty(); ++i) vTest::Pump(10);
            vTest::Pump(20);
            break;
        }
        theApp->Settle();
    }

    void CloseAll() {
        for (int i = theApp->WindowCount() - 1; i >= 0; --i) {
            auto* w = dynamic_cast<e2CmdWindow*>(theApp->WindowAt(i));
            if (w && w->GetDocument()) w->GetDocument()->SetBufChanged(false);
            theApp->CloseWindow(theApp->WindowAt(i));
        }
        theApp->Settle();
        win = nullptr;
    }

    int Questions() const {
        int n = 0;
        for (const Shown& s : shown) n += s.text.find("Speichern vor dem Beenden?") != std::string::npos;
        return n;
    }

    // Answers to the save question, each with what must follow from it.
    struct Answering {
        const char* name;
        bool named;  // the buffer has a file; without one "Ja" leads to the file dialog
        std::vector<Answer> answers;
        bool stays;
        bool saved;
    };
    std::vector<Answering> Answerings() {
        const auto fullDisk = std::make_shared<std::unique_ptr<FullDisk>>();
        return {
            {"Ja, saved", true, {Press(M_OK)}, false, true},
            {"Ja, then Abbruch in the file dialog", false, {Press(M_OK), Press(M_Cancel)}, true, false},
            {"Ja, the save fails",
             true,
             {[fullDisk](vModalDialog& d) {
                  *fullDisk = std::make_unique<FullDisk>();
                  vTest::Press(d, M_OK);
              },
              [fullDisk](vModalDialog& d) {
                  fullDisk->reset();
                  EXPECT_EQ(vTest::Text(d, 364), "Datei sichern fehlgeschlagen (-7)\n");
                  vTest::Press(d, M_OK);
              }},
             true,
             false},
            {"Nein", true, {Press(vYNReplyDialog::NoId)}, false, false},
            {"Abbruch", true, {Press(M_Cancel)}, true, false},
            {"question closed", true, {[](vModalDialog& d) { vTest::SendWmClose(d.ShellWidget()); }}, true, false},
        };
    }
};

}  // namespace

// Menu "Beenden", "Schließen" and the window manager's close, alone and beside a second (unchanged) window,
// under every answer: the window stays exactly when its buffer would otherwise be lost.
TEST_F(Leaving, EveryWayOutUnderEveryAnswer) {
    for (const bool second : {false, true})
        for (const Way way : {Way::Exit, Way::Close, Way::WindowManager})
            for (const Answering& a : Answerings()) {
                SCOPED_TRACE(std::string(Name(way)) + (second ? " beside a second window" : "") + ", " + a.name);
                e2CmdWindow* other = second ? Open() : nullptr;
                const std::string path = a.named ? TempPath("bild.bin") : "";
                e2CmdWindow* w = Changed(path);
                const int before = theApp->WindowCount();
                shown.clear();
                for (const Answer& x : a.answers) Then(x);
                Leave(way, w);
                EXPECT_TRUE(answers.empty());
                answers.clear();
                EXPECT_EQ(Questions(), 1) << shown.size();
                if (!shown.empty()) {
                    EXPECT_EQ(shown.front().text, SaveQuestion(a.named ? path.c_str() : nullptr));
                }
                if (a.stays) {
                    ASSERT_TRUE(Alive(w));
                    EXPECT_TRUE(w->IsShown());
                    EXPECT_EQ(theApp->WindowCount(), before);
                    EXPECT_TRUE(w->IsBufChanged());
                    EXPECT_EQ(w->GetDocument()->GetBufPtr()[0], kEdited);
                } else {
                    EXPECT_FALSE(Alive(w));
                    EXPECT_EQ(theApp->WindowCount(), way == Way::Exit ? 0 : before - 1);
                }
                if (other && way != Way::Exit) {
                    EXPECT_TRUE(Alive(other) && other->IsShown());
                }
                if (a.named) {
                    const std::vector<unsigned char> disk = ReadBytes(path);
                    ASSERT_EQ(disk.size(), 2048u);
                    EXPECT_EQ(disk[0], a.saved ? kEdited : kOnDisk);
                    EXPECT_EQ(disk[1], kOnDisk);
                }
                CloseAll();
            }
}

// The commands that replace the buffer ask "save first?" as well: "Nein" and a save that went through let
// them go on; "Ja" with a save that did not happen, and a question closed without an answer, keep the buffer.
TEST_F(Leaving, CommandsThatReplaceTheBufferAskUnderEveryAnswer) {
    constexpr unsigned char kOther = 0x44, kChip = 0x55;
    sim::Eeprom24& chip = rig->AddChip("24C16");
    std::fill(chip.Memory().begin(), chip.Memory().end(), kChip);
    const std::string other = TempPath("andere.bin");
    WriteBytes(other, std::vector<unsigned char>(2048, kOther));
    struct Road {
        const char* name;
        std::function<void(e2CmdWindow&)> run;
        unsigned char replacedBy;
    };
    const Road roads[] = {
        {"open", [&](e2CmdWindow& w) { w.CmdOpen(7, other.c_str(), 0, -1); }, kOther},
        {"recent file", [](e2CmdWindow& w) { w.CmdLastFile1(); }, kOnDisk},
        {"read", [](e2CmdWindow& w) { w.CmdRead(7); }, kChip},
    };
    for (const Road& road : roads)
        for (const Answering& a : Answerings()) {
            if (std::string(a.name) == "Abbruch") continue;  // this question has no such button
            if (!a.named && road.replacedBy == kOnDisk) continue;  // no recent file without a name
            SCOPED_TRACE(std::string(road.name) + ", " + a.name);
            const std::string path = a.named ? TempPath("bild.bin") : "";
            e2CmdWindow* w = Changed(path);
            ASSERT_TRUE(vTest::Menu(*w, 181));  // 2416, the chip on the wire
            w->GetDocument()->GetBufPtr()[0] = kEdited;
            w->GetDocument()->SetBufChanged(true);
            shown.clear();
            for (const Answer& x : a.answers) Then(x);
            road.run(*w);
            theApp->Settle();
            EXPECT_TRUE(answers.empty());
            answers.clear();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().title, "Yes or No");
            if (a.stays) {
                EXPECT_TRUE(w->IsBufChanged());
                EXPECT_EQ(w->GetDocument()->GetBufPtr()[0], kEdited);
            } else {
                // The recent file is the one just saved, when "Ja" saved it.
                const bool reloadsTheSave = road.replacedBy == kOnDisk && a.saved;
                EXPECT_EQ(w->GetDocument()->GetBufPtr()[0], reloadsTheSave ? kEdited : road.replacedBy);
                EXPECT_FALSE(w->IsBufChanged());
            }
            if (a.named) {
                EXPECT_EQ(ReadBytes(path)[0], a.saved ? kEdited : kOnDisk);
            }
            CloseAll();
        }
}

// "Beenden" with two changed buffers asks for each in turn; the first one kept ends the exit there, and every
// window stays.
TEST_F(Leaving, ExitWithTwoChangedWindows) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool stays;
        bool savedA, savedB;
    };
    const Case cases[] = {
        {"Nein, Nein", {Press(vYNReplyDialog::NoId), Press(vYNReplyDialog::NoId)}, false, false, false},
        {"Nein, Ja", {Press(vYNReplyDialog::NoId), Press(M_OK)}, false, false, true},
        {"Ja, Abbruch", {Press(M_OK), Press(M_Cancel)}, true, true, false},
        {"question closed", {[](vModalDialog& d) { vTest::SendWmClose(d.ShellWidget()); }}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pathA = TempPath("a.bin"), pathB = TempPath("b.bin");
        e2CmdWindow* a = Changed(pathA);
        e2CmdWindow* b = Changed(pathB);
        shown.clear();
        for (const Answer& x : c.answers) Then(x);
        Leave(Way::Exit, b);  // chosen in the second window: every window is asked, in their order
        EXPECT_TRUE(answers.empty());
        answers.clear();
        EXPECT_EQ(Questions(), static_cast<int>(c.answers.size()));
        if (!shown.empty()) {
            EXPECT_EQ(shown.front().text, SaveQuestion(pathA.c_str()));
        }
        EXPECT_EQ(theApp->WindowCount(), c.stays ? 2 : 0);
        if (c.stays) {
            EXPECT_TRUE(Alive(a) && a->IsShown());
            EXPECT_TRUE(Alive(b) && b->IsShown());
            EXPECT_EQ(a->IsBufChanged(), !c.savedA);
            EXPECT_TRUE(b->IsBufChanged());
        }
        EXPECT_EQ(ReadBytes(pathA)[0], c.savedA ? kEdited : kOnDisk);
        EXPECT_EQ(ReadBytes(pathB)[0], c.savedB ? kEdited : kOnDisk);
        CloseAll();
    }
}

// The question offers " Abbruch " beside " Ja " and " Nein ", so keeping the window needs no hidden key.
TEST_F(Leaving, TheQuestionShowsItsThreeAnswers) {
    Changed(TempPath("zeige.bin"));
    shown.clear();
    Then([](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, M_OK), " Ja ");
        EXPECT_EQ(vTest::Text(d, vYNReplyDialog::NoId), " Nein ");
        EXPECT_EQ(vTest::Text(d, M_Cancel), " Abbruch ");
        Screenshot("save_question_on_exit");
        vTest::Press(d, M_Cancel);
    });
    Leave(Way::Close, win);
    EXPECT_TRUE(Alive(win));
}

// The window manager's close while a command's dialog is open (the fill dialog) waits for the command: the
// question comes after it, about the buffer as the fill left it, and "Ja" saves that.
TEST_F(Leaving, WayOutWhileACommandsDialogIsOpenWaitsForIt) {
    const std::string path = TempPath("fuell.bin");
    e2CmdWindow* w = Changed(path);
    shown.clear();
    bool shownWhileOpen = false;
    Then([&](vModalDialog& d) {
        vTest::SendWmClose(w->ShellWidget());
        XSync(theApp->XDisplay(), False);
        theApp->CheckEvents();  // the request arrives and is handled now, under the open dialog
        shownWhileOpen = Alive(w) && w->IsShown();
        d.SetString(1005, "0");
        d.SetString(1006, "0x7FF");
        d.SetString(1007, "0x33");
        vTest::Press(d, M_OK);
    });
    Then(Press(M_OK));  // the save question: yes
    ASSERT_TRUE(vTest::Menu(*w, 122));  // "Fülle Puffer..."
    for (int i = 0; i < 300 && !answers.empty(); ++i) vTest::Pump(10);
    theApp->Settle();
    EXPECT_TRUE(shownWhileOpen) << "hidden under its own command";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Fülle Puffer", "Yes or No"}));
    EXPECT_FALSE(Alive(w));
    const std::vector<unsigned char> disk = ReadBytes(path);
    ASSERT_EQ(disk.size(), 2048u);
    EXPECT_EQ(disk[0], 0x33);
    EXPECT_EQ(disk[2047], 0x33);
}

// "Schließen" (or "Beenden") from the window manager or the menu during "Schreiben..." leaves the window on the
// screen while the write goes on and reports; once the write has returned the save question decides.
TEST_F(Leaving, WayOutDuringAWriteWaitsForIt) {
    struct Case {
        Way way;
        const char* answerName;
        Answer answer;
        bool stays;
    };
    const Case cases[] = {
        {Way::WindowManager, "Nein", Press(vYNReplyDialog::NoId), false},
        {Way::WindowManager, "question closed", [](vModalDialog& d) { vTest::SendWmClose(d.ShellWidget()); }, true},
        {Way::Exit, "Nein", Press(vYNReplyDialog::NoId), false},
        {Way::Exit, "Abbruch", Press(M_Cancel), true},
    };
    sim::Eeprom24& chip = rig->AddChip("24C16");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.way)) + ", " + c.answerName);
        std::fill(chip.Memory().begin(), chip.Memory().end(), 0xFF);
        Open();
        e2CmdWindow* w = win;
        ASSERT_TRUE(vTest::Menu(*w, 181));  // 24C16
        w->CmdClearBuf(7);
        Doc().FillBuffer(0, 0x5A, 2048);  // changed, never saved
        shown.clear();
        int requestedAt = -1;
        bool shownAfterRequest = false, shownAtReport = false;
        std::function<void()> watch = [&] {
            const int p = w->ProgressDialog()->Progress();
            if (!app.GetAppBusy() || !w->ProgressDialog()->IsDisplayed() || p < 15) {
                theApp->Defer(this, watch);
                return;
            }
            requestedAt = p;
            if (c.way == Way::Exit) {
                vTest::Menu(*w, 32108);
            } else {
                vTest::SendWmClose(w->ShellWidget());
                XSync(theApp->XDisplay(), False);
                theApp->CheckEvents();  // the request arrives and is handled now, inside the write
            }
            shownAfterRequest = Alive(w) && w->IsShown();
        };
        theApp->Defer(this, watch);
        Then(Press(M_OK));  // yes, write
        Then([&](vModalDialog& d) {
            shownAtReport = Alive(w) && w->IsShown() && w->IsMapped() && chip.Memory()[2047] == 0x5A;
            vTest::Press(d, M_OK);
        });
        Then(c.answer);
        ASSERT_TRUE(vTest::Press(*w, 316));  // "Write"
        for (int i = 0; i < 300 && !answers.empty(); ++i) vTest::Pump(10);
        theApp->Settle();
        theApp->CancelDeferred(this);
        EXPECT_TRUE(answers.empty());
        answers.clear();
        EXPECT_GE(requestedAt, 15);
        EXPECT_LT(requestedAt, 100);
        EXPECT_TRUE(shownAfterRequest) << "hidden at once";
        EXPECT_TRUE(shownAtReport) << "the success notice came over a window that was gone";
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].text, "Schreiben erfolgreich");
        EXPECT_EQ(shown[2].text, SaveQuestion(nullptr));
        EXPECT_EQ(chip.Memory()[0], 0x5A);
        EXPECT_EQ(Alive(w), c.stays);
        if (c.stays) {
            EXPECT_TRUE(w->IsShown());
            EXPECT_EQ(app.GetAppBusy(), 0);
        }
        CloseAll();
    }
}
