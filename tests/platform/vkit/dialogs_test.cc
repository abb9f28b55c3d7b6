// Standard dialogs (notice, yes/no, file selection, printer setup), the modeless progress dialog during a
// busy loop, event pumping and icons on the screen.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "controls.h"
#include "fonts.h"
#include "fixtures.h"
#include "vkit/vfilesel.h"
#include "vkit/vnames.h"
#include "vkit/vpsdc.h"
#include "vkit/vtest.h"

namespace {

class ProgressDialog : public vDialog {
public:
    explicit ProgressDialog(vBaseWindow* parent) : vDialog(parent, "Status") { AddCommands(kProgressList); }
    void DialogCommand(int id, int val, CmdType type) override {
        if (id == M_Cancel) abort = true;
        vDialog::DialogCommand(id, val, type);
    }
    bool abort = false;
};

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<TestWindow>();
        vTest::Pump(50);
    }
    std::unique_ptr<TestWindow> win;
};

std::string MakeFolder() {
    char tmpl[] = "/tmp/vkit_files_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    for (const char* f : {"a.e2p", "b.hex", "C.E2P", "notes.txt"}) std::ofstream(dir + "/" + f) << "x";
    mkdir((dir + "/sub").c_str(), 0755);
    return dir;
}

}  // namespace

TEST_F(Dialogs, NoticeAndYesNo) {
    std::vector<std::string> texts;
    std::function<void(vModalDialog&)> answer;
    HookGuard hook([&](vModalDialog& d) {
        texts.push_back(std::string(d.Title()) + ": " + vTest::Text(d, 364));
        answer(d);
    });
    answer = [](vModalDialog& d) { vTest::Press(d, M_OK); };
    vNoticeDialog(win.get()).Notice("Sie müssen Kalibrieren\nbevor Sie lesen");
    vYNReplyDialog yn(win.get());
    EXPECT_EQ(yn.AskYN("Speichern?"), 1);
    answer = [](vModalDialog& d) { vTest::Press(d, vYNReplyDialog::NoId); };
    EXPECT_EQ(yn.AskYN("Speichern?"), 0);
    answer = [](vModalDialog& d) { SendWmClose(d.ShellWidget()); };
    EXPECT_EQ(vYNReplyDialog(win.get()).AskYN("Weiter?"), -1);
    answer = [](vModalDialog&) { Xdo("key Escape", 0); };
    EXPECT_EQ(vYNReplyDialog(win.get()).AskYN("Weiter?"), -1);
    answer = [](vModalDialog&) {
        Screenshot("yes_no");
        Xdo("key Return", 0);
    };
    EXPECT_EQ(vYNReplyDialog(win.get()).AskYN("Zeile eins\nZeile zwei\nZeile drei"), 1);
    EXPECT_EQ(texts.front(), "Notice: Sie m\xFCssen Kalibrieren\nbevor Sie lesen");
    EXPECT_EQ(texts[1], "Yes or No: Speichern?");
}

// A question that may also be put off offers " Abbruch ", which answers like closing the question: neither yes
// nor no. The plain question has no such button.
TEST_F(Dialogs, YesNoWithCancel) {
    std::function<void(vModalDialog&)> answer;
    HookGuard hook([&](vModalDialog& d) { answer(d); });
    struct Case {
        const char* name;
        std::function<void(vModalDialog&)> answer;
        int result;
    };
    const Case cases[] = {
        {"Ja", [](vModalDialog& d) { vTest::Press(d, M_OK); }, 1},
        {"Nein", [](vModalDialog& d) { vTest::Press(d, vYNReplyDialog::NoId); }, 0},
        {"Abbruch", [](vModalDialog& d) { vTest::Press(d, M_Cancel); }, -1},
        {"Escape", [](vModalDialog&) { Xdo("key Escape", 0); }, -1},
        {"window closed", [](vModalDialog& d) { SendWmClose(d.ShellWidget()); }, -1},
    };
    for (const Case& c : cases) {
        answer = [&](vModalDialog& d) {
            EXPECT_EQ(vTest::Text(d, M_Cancel), " Abbruch ") << c.name;
            c.answer(d);
        };
        EXPECT_EQ(vYNReplyDialog(win.get(), "Yes or No", true).AskYN("Speichern?"), c.result) << c.name;
    }
    answer = [](vModalDialog& d) {
        EXPECT_EQ(vTest::Find(d, M_Cancel), nullptr);
        EXPECT_FALSE(vTest::Press(d, M_Cancel));
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(vYNReplyDialog(win.get()).AskYN("Weiter?"), 1);
    answer = [](vModalDialog&) {
        Screenshot("yes_no_cancel");
        Xdo("key Return", 0);
    };
    EXPECT_EQ(vYNReplyDialog(win.get(), "Yes or No", true).AskYN("Puffer \"a.e2p\" ge\xE4ndert. Speichern?"), 1);
}

// The cancel button of the modeless dialog works while the program is busy and only pumps events.
TEST_F(Dialogs, ProgressCancelSeenInABusyLoop) {
    ProgressDialog progress(win.get());
    progress.ShowDialog("Lese Device...");
    EXPECT_TRUE(progress.IsDisplayed());
    EXPECT_TRUE(progress.IsMapped()) << "the box must be up before the work starts";
    EXPECT_EQ(vTest::Text(progress, 364), "Lese Device...");
    Screenshot("progress");
    const Rect cancel = Centre(Geo(progress, M_Cancel));
    const auto start = std::chrono::steady_clock::now();
    int step = 0;
    bool clicked = false;
    while (!progress.abort && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        volatile long work = 0;
        for (long i = 0; i < 200000; ++i) work = work + i;  // busy: no event loop except CheckEvents
        progress.SetValue(398, step % 101, Value);
        theApp->CheckEvents();
        if (++step == 5 && !clicked) {
            clicked = true;
            XSync(theApp->XDisplay(), False);
            const std::string cmd = "xdotool mousemove --sync " + std::to_string(cancel.x) + " " +
                                    std::to_string(cancel.y) + " click 1";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
    }
    EXPECT_TRUE(progress.abort);
    EXPECT_FALSE(progress.IsDisplayed());
    progress.CloseDialog();  // closing again does nothing
    progress.ShowDialog("Schreibe Device...");
    EXPECT_TRUE(progress.IsDisplayed());
    EXPECT_EQ(vTest::Text(progress, 364), "Schreibe Device...");
    progress.SetValue(398, 55, Value);
    EXPECT_EQ(progress.GetValue(398), 55);
    progress.CloseDialog();
}

TEST_F(Dialogs, FileSelectionFiltersAndReturnsAbsolutePaths) {
    const std::string dir = MakeFolder();
    const char* filters[] = {"*.e2p", "*.hex", "*", nullptr};
    std::vector<std::string> shown;
    std::function<void(vModalDialog&)> act;
    HookGuard hook([&](vModalDialog& d) {
        shown = d.Controls()->Items(vFileSelect::ListId);
        act(d);
    });

    char name[256];
    std::snprintf(name, sizeof name, "%s/", dir.c_str());
    int index = 0;
    act = [&](vModalDialog& d) {
        EXPECT_EQ(std::string(d.Title()), "File Select");
        EXPECT_EQ(vTest::Text(d, vFileSelect::PromptId), "Datei mit Device-Inhalt \xF6" "ffnen");
        EXPECT_EQ(shown, (std::vector<std::string>{"../", "sub/", "C.E2P", "a.e2p"}));
        vTest::Choose(d, vFileSelect::FilterId, 1);
        EXPECT_EQ(d.Controls()->Items(vFileSelect::ListId), (std::vector<std::string>{"../", "sub/", "b.hex"}));
        vTest::Choose(d, vFileSelect::ListId, 2);  // one click on a file fills the name
        EXPECT_EQ(vTest::Text(d, vFileSelect::NameId), "b.hex");
        Screenshot("file_select");
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(vFileSelect(win.get()).SelectFile("Datei mit Device-Inhalt \xF6"
                                                "ffnen",
                                                name, sizeof name, filters, index),
              1);
    EXPECT_EQ(std::string(name), dir + "/b.hex");
    EXPECT_EQ(index, 1);

    // A folder name entered with OK opens it; the name then counts inside it.
    act = [&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, "sub");
        vTest::Press(d, M_OK);
        EXPECT_TRUE(d.IsDisplayed());
        EXPECT_EQ(vTest::Text(d, vFileSelect::FolderId), dir + "/sub");
        d.SetString(vFileSelect::NameId, "neu.e2p");
        vTest::Press(d, M_OK);
    };
    std::snprintf(name, sizeof name, "%s/a.e2p", dir.c_str());
    EXPECT_EQ(vFileSelect(win.get()).SelectSaveFile("Datei speichern unter", name, sizeof name, filters, index), 1);
    EXPECT_EQ(std::string(name), dir + "/sub/neu.e2p");

    // Cancel keeps the name but hands back the filter the user chose; a path that does not fit a short buffer
    // is refused with a notice, never cut to the name of another file; the string form takes it whole.
    act = [&](vModalDialog& d) {
        vTest::Choose(d, vFileSelect::FilterId, 2);
        vTest::Press(d, M_Cancel);
    };
    EXPECT_EQ(vFileSelect(win.get()).SelectFile("x", name, sizeof name, filters, index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(std::string(name), dir + "/sub/neu.e2p");
    act = [&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, (dir + "/a.e2p").c_str());
        vTest::Press(d, M_OK);
    };
    std::vector<std::string> titles;
    act = [&](vModalDialog& d) {
        titles.push_back(d.Title());
        d.SetString(vFileSelect::NameId, (dir + "/a.e2p").c_str());
        vTest::Press(d, M_OK);
    };
    char small[10];
    small[0] = '\0';
    EXPECT_EQ(vFileSelect(win.get()).SelectFile("x", small, sizeof small, filters, index), 0);
    EXPECT_EQ(std::string(small), "");
    EXPECT_EQ(titles, (std::vector<std::string>{"File Select", "Notice"}));
    std::string whole;
    EXPECT_EQ(vFileSelect(win.get()).SelectFile("x", whole, filters, index), 1);
    EXPECT_EQ(whole, dir + "/a.e2p");
    std::system(("rm -rf " + dir).c_str());
}

TEST_F(Dialogs, PrinterSetupChoosesTheFile) {
    vPSPrinter printer(win.get());
    {
        HookGuard hook([](vModalDialog& d) {
            EXPECT_EQ(vTest::Text(d, vPSPrinter::FileNameId), "kalmisto.ps");
            vTest::Press(d, M_Cancel);
        });
        EXPECT_EQ(printer.Setup("kalmisto.ps"), 0);
    }
    HookGuard hook([](vModalDialog& d) {
        d.SetString(vPSPrinter::FileNameId, "/tmp/ausgabe.ps");
        vTest::Press(d, M_OK);
    });
    EXPECT_EQ(printer.Setup("kalmisto.ps"), 1);
    EXPECT_TRUE(printer.ToFile());
    EXPECT_EQ(printer.FileName(), "/tmp/ausgabe.ps");
}

// A codec as the program installs one, for UTF-8 names: the UTF-8 forms of \xFC, \xF6 and \xDF shown in Latin-1,
// every other byte above ASCII as "?"; typed Latin-1 back to UTF-8.
struct CodecGuard {
    CodecGuard() {
        vFileNames::SetCodec(
            [](const std::string& name) {
                std::string out;
                for (size_t i = 0; i < name.size(); ++i) {
                    const unsigned char c = name[i];
                    const bool known = i + 1 < name.size() && std::string("\xBC\xB6\x9F").find(name[i + 1]) != std::string::npos;
                    if (c == 0xC3 && known)
                        out += static_cast<char>(static_cast<unsigned char>(name[++i]) + 0x40);
                    else
                        out += c < 0x80 ? static_cast<char>(c) : '?';
                }
                return out;
            },
            [](const std::string& typed) {
                std::string out;
                for (const unsigned char c : typed) {
                    if (c >= 0x80) out += "\xC3";
                    out += static_cast<char>(c >= 0x80 ? c - 0x40 : c);
                }
                return out;
            });
    }
    ~CodecGuard() { vFileNames::SetCodec(nullptr, nullptr); }
};

TEST_F(Dialogs, FileSelectionShowsNamesConvertedAndReturnsTheFileSystemsBytes) {
    CodecGuard codec;
    char tmpl[] = "/tmp/vkit_names_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string utf8 = "Pr\xC3\xBC" "fung.hex", latin1 = "Gr\xF6\xDF" "e.hex";
    for (const std::string& f : {utf8, latin1}) std::ofstream(dir + "/" + f) << "x";
    mkdir((dir + "/\xC3\xBC" "ber").c_str(), 0755);
    const char* filters[] = {"*", nullptr};
    int index = 0;

    // The list and the folder are shown converted; a listed name, even one the codec cannot show, comes
    // back as it is on disk.
    std::function<void(vModalDialog&)> act = [&](vModalDialog& d) {
        EXPECT_EQ(d.Controls()->Items(vFileSelect::ListId),
                  (std::vector<std::string>{"../", "\xFC" "ber/", "Gr??e.hex", "Pr\xFC" "fung.hex"}));
        vTest::Choose(d, vFileSelect::ListId, 2);
        EXPECT_EQ(vTest::Text(d, vFileSelect::NameId), "Gr??e.hex");
        vTest::Press(d, M_OK);
    };
    HookGuard hook([&](vModalDialog& d) { act(d); });
    std::string name = dir + "/";
    ASSERT_EQ(vFileSelect(win.get()).SelectFile("x", name, filters, index), 1);
    EXPECT_EQ(name, dir + "/" + latin1);

    // The proposed name is shown converted and comes back unchanged when left as it is.
    act = [&](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, vFileSelect::NameId), "Pr\xFC" "fung.hex");
        vTest::Press(d, M_OK);
    };
    name = dir + "/" + utf8;
    ASSERT_EQ(vFileSelect(win.get()).SelectSaveFile("x", name, filters, index), 1);
    EXPECT_EQ(name, dir + "/" + utf8);

    // A typed name reaches the file system in its character set, also inside a folder entered by name.
    act = [&](vModalDialog& d) {
        d.SetString(vFileSelect::NameId, "\xFC" "ber");
        vTest::Press(d, M_OK);
        EXPECT_EQ(vTest::Text(d, vFileSelect::FolderId), dir + "/\xFC" "ber");
        d.SetString(vFileSelect::NameId, "Gr\xF6\xDF" "e.hex");
        vTest::Press(d, M_OK);
    };
    ASSERT_EQ(vFileSelect(win.get()).SelectSaveFile("x", name, filters, index), 1);
    EXPECT_EQ(name, dir + "/\xC3\xBC" "ber/Gr\xC3\xB6\xC3\x9F" "e.hex");

    // The printer's file name: shown converted, kept when left alone, converted when typed.
    vPSPrinter printer(win.get());
    printer.SetToFile((dir + "/" + utf8).c_str());
    act = [&](vModalDialog& d) {
        EXPECT_EQ(vTest::Text(d, vPSPrinter::FileNameId), dir + "/Pr\xFC" "fung.hex");
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(printer.Setup(nullptr), 1);
    EXPECT_EQ(printer.FileName(), dir + "/" + utf8);
    act = [&](vModalDialog& d) {
        d.SetString(vPSPrinter::FileNameId, "Dr\xFC" "ck.ps");
        vTest::Press(d, M_OK);
    };
    EXPECT_EQ(printer.Setup(nullptr), 1);
    EXPECT_EQ(printer.FileName(), "Dr\xC3\xBC" "ck.ps");
    std::system(("rm -rf " + dir).c_str());
}

TEST_F(Dialogs, CheckEventsNeverBlocks) {
    bool ran = false;
    XtAppAddTimeOut(theApp->AppContext(), 0, [](XtPointer p, XtIntervalId*) { *static_cast<bool*>(p) = true; }, &ran);
    XtIntervalId later = XtAppAddTimeOut(theApp->AppContext(), 60000, [](XtPointer, XtIntervalId*) {}, nullptr);
    const auto start = std::chrono::steady_clock::now();
    theApp->CheckEvents();
    theApp->CheckEvents();  // and with nothing pending
    EXPECT_TRUE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "waited for the later timer";
    XtRemoveTimeOut(later);
}

TEST_F(Dialogs, IconsOnTheScreenMatchTheirData) {
    Display* dpy = theApp->XDisplay();
    XImage* img = XGetImage(dpy, kTestIcon.Get(dpy), 0, 0, 20, 20, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    const std::vector<uint32_t> px = kTestIcon.Pixels();
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) wrong += XGetPixel(img, x, y) != kit::Colour(dpy, px[y * 20 + x]);
    XDestroyImage(img);
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(kTestIcon.Dimmed(dpy), kTestIcon.Get(dpy));
}

namespace {
// Viewable override-redirect windows at the top of the screen: the tool tip, as long as no menu is open.
int ShownTips() {
    Display* dpy = theApp->XDisplay();
    XSync(dpy, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return -1;
    int shown = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(dpy, children[i], &attrs) && attrs.override_redirect &&
            attrs.map_state == IsViewable)
            ++shown;
    }
    if (children) XFree(children);
    return shown;
}
}  // namespace

// A dialog deleted while the pointer rests on one of its controls that has a tool tip: before the tip shows
// (its timer armed) and while it shows. The tip must neither read the freed control nor stay on the screen.
TEST_F(Dialogs, DeletedDialogLeavesNoToolTipBehind) {
    static CommandObject fields[] = {
        {C_Label, 364, 0, "Name", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
        {C_TextIn, 366, 0, "", nullptr, 0, 1, 0, 0, 364, 20, "Kennung eingeben"},
        {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, 366, 0, "Übernehmen"},
        {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
    };
    for (const int restMs : {30, 1500}) {
        SCOPED_TRACE("pointer rests " + std::to_string(restMs) + " ms");
        auto dialog = std::make_unique<vDialog>(win.get(), "Notiz");
        dialog->AddCommands(fields);
        dialog->ShowDialog("Name");
        ASSERT_TRUE(dialog->IsMapped());
        ASSERT_EQ(ShownTips(), 0);
        const Rect field = Centre(Geo(*dialog, 366));
        Xdo("mousemove " + std::to_string(field.x) + " " + std::to_string(field.y), restMs);
        if (restMs > 1000) {
            ASSERT_EQ(ShownTips(), 1) << "the field's tip did not show";
        }
        dialog.reset();
        vTest::Pump(1500);  // longer than the tip's delay
        EXPECT_EQ(ShownTips(), 0);
    }
    // The tip still serves the controls that remain.
    const Rect button = Centre(Geo(*win, 334));
    Xdo("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y), 1500);
    EXPECT_EQ(ShownTips(), 1);
    Xdo("mousemove 0 0", 300);
}
