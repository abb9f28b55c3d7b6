/*
 * Gives each window test the same start and end: SetUp builds the simulated adapter, writes the
 * settings and installs the modal hook, and TearDown closes the windows and takes these down
 * again. A test queues answers, opens a window and triggers commands; each dialog the hook
 * receives is logged in `shown` and takes the next queued answer. The pane readers go through
 * `win`, so Open must have succeeded before they are called.
 */
#include "kfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

#include "e2cnv.h"
#include "lpt_ext_interf.h"
#include "vkit/vapp.h"
#include "vkit/vfilesel.h"
#include "controls.h"
#include "vkit/vcmdpane.h"

namespace {
std::string IniPath() { return std::getenv("KALMISTO_INI"); }

// The set is a function static because GoogleTest builds a new fixture for each test; a member
// would take the same dialog's picture again in every test.
std::set<std::string>& ShotTitles() {
    static std::set<std::string> titles;
    return titles;
}
}  // namespace

std::string KalmistoTest::TempDir() {
    const std::string ini = IniPath();
    return ini.substr(0, ini.rfind('/'));
}

void KalmistoTest::Settings(const std::vector<std::string>& lines) {
    // A new file (new inode) so the settings object reads it afresh.
    const std::string tmp = IniPath() + ".new";
    {
        // The inner block closes and flushes the stream before the rename, so the settings path
        // never names a half-written file.
        std::ofstream f(tmp);
        for (const std::string& l : lines) f << l << "\n";
    }
    std::rename(tmp.c_str(), IniPath().c_str());
    // The application object outlives each test, so interface, port and polarity are applied again
    // instead of staying as the previous test left them.
    app.ClosePort();
    app.SetInterfaceType(app.GetParInterfType());
    app.SetPort(app.GetParPortNo());
    app.SetPolarity(app.GetPolarityControl());
}

void KalmistoTest::SetUp() {
    rig = std::make_unique<SimRig>(sim::AdapterKind::EasyI2c);
    Settings({"BogoMipsX1000=1000", "PortNumber=1", "InterfaceType=EasyI2C-API", "DeviceType=2416"});
    app.SetAppReady();
    app.ClearAbortFlag();
    app.ClearIgnoreFlag();
    // These are static members and outlive the window, so values left by one test would carry into
    // the next.
    e2CmdWindow::fillStart = 0;
    e2CmdWindow::fillEnd = 0xFFFF;
    e2CmdWindow::fillValue = 0xFF;
    vTest::SetModalHook([this](vModalDialog& d) {
        shown.push_back({d.Title(), vTest::Text(d, 364)});
        const std::string title = d.Title();
        if (!ShotTitles().count(title)) {
            ShotTitles().insert(title);
            Screenshot("dialog_" + title);
        }
        if (onShow) onShow(d);
        if (!answers.empty()) {
            // The answer leaves the queue before it runs, because it may itself open a dialog and
            // re-enter this hook. With A and B queued, a dialog opened by A gets B, not A again.
            Answer a = std::move(answers.front());
            answers.pop_front();
            a(d);
        } else if (!vTest::Press(d, M_OK)) {
            d.CloseDialog();
        }
    });
}

void KalmistoTest::TearDown() {
    // Counting down keeps the remaining indexes valid as closed windows leave the list. Clearing
    // the changed flag first avoids a save question that no test expects.
    for (int i = theApp->WindowCount() - 1; i >= 0; --i) {
        auto* w = dynamic_cast<e2CmdWindow*>(theApp->WindowAt(i));
        if (w && w->GetDocument()) w->GetDocument()->SetBufChanged(false);
        theApp->CloseWindow(theApp->WindowAt(i));
    }
    theApp->Settle();
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    vTest::SetModalHook({});
    app.ClosePort();
    rig.reset();
    EXPECT_TRUE(answers.empty()) << "unused answers: " << answers.size();
}

e2CmdWindow* KalmistoTest::Open(const char* file) {
    // `win` follows the latest Open, so a test with two windows must keep the first pointer
    // itself. It is null when the result is not an e2CmdWindow.
    win = dynamic_cast<e2CmdWindow*>(app.NewWindow(nullptr, file, 760, 560, nullptr));
    vTest::Pump(20);
    return win;
}

KalmistoTest::Answer KalmistoTest::Press(int id) {
    return [id](vModalDialog& d) {
        if (!vTest::Press(d, id)) {
            // The dialog is closed after the failure is noted, so that the command waiting on it
            // can return.
            ADD_FAILURE() << d.Title() << " (" << vTest::Text(d, 364) << ") has no " << id;
            d.CloseDialog();
        }
    };
}

KalmistoTest::Answer KalmistoTest::CloseByCode() {
    return [](vModalDialog& d) { d.CloseDialog(); };
}

KalmistoTest::Answer KalmistoTest::ChooseFile(const std::string& path, int filter) {
    return [path, filter](vModalDialog& d) {
        if (std::string(d.Title()) != "File Select") {
            ADD_FAILURE() << "expected the file dialog, not " << d.Title() << ": " << vTest::Text(d, 364);
            d.CloseDialog();
            return;
        }
        if (filter >= 0) vTest::Choose(d, vFileSelect::FilterId, filter);
        d.SetString(vFileSelect::NameId, path.c_str());
        vTest::Press(d, M_OK);
    };
}

std::vector<std::string> KalmistoTest::Titles() const {
    std::vector<std::string> t;
    for (const Shown& s : shown) t.push_back(s.title);
    return t;
}

std::vector<std::string> KalmistoTest::Texts() const {
    std::vector<std::string> t;
    for (const Shown& s : shown) t.push_back(s.text);
    return t;
}

std::string KalmistoTest::Row(int row) const { return win->TextPane()->RowText(row); }

std::string KalmistoTest::StatusText(int id) const {
    for (vPane* p : win->Panes())
        if (auto* s = dynamic_cast<vStatusPane*>(p)) return s->Text(id);
    return {};
}

// The tool bar's controls that hold the tool; a test failure when no tool bar has it.
vControlSet* KalmistoTest::ToolSet(int id) const {
    for (vPane* p : win->Panes())
        if (auto* c = dynamic_cast<vCommandPane*>(p))
            if (c->Controls() && c->Controls()->Has(id)) return c->Controls();
    ADD_FAILURE() << "no tool " << id;
    return nullptr;
}

bool KalmistoTest::ToolHidden(int id) const {
    const vControlSet* set = ToolSet(id);
    // A missing tool gives false here, but ToolSet has already recorded a failure, so an expected
    // false cannot hide it.
    return set && set->IsHidden(id);
}

bool KalmistoTest::ToolSensitive(int id) const {
    const vControlSet* set = ToolSet(id);
    return set && set->IsSensitive(id);
}

void KalmistoTest::NewRig() {
    app.ClosePort();
    // The old rig is destroyed before the new one is built; assigning directly would let both
    // exist for a moment.
    rig.reset();
    rig = std::make_unique<SimRig>(sim::AdapterKind::EasyI2c);
}

void KalmistoTest::WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> KalmistoTest::ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void KalmistoTest::Screenshot(const std::string& name) {
    vTest::Pump(60);
    const std::string dir = std::string(LAB_BUILD_DIR) + "/test-output/kalmisto";
    std::system(("mkdir -p " + dir).c_str());
    std::string file;
    // Other characters become underscores so the name stays one word in the shell command:
    // "dialog_Yes or No" gives "dialog_Yes_or_No".
    for (char c : name) file += (isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    const std::string cmd = "/usr/bin/import -display " + std::string(DisplayString(theApp->XDisplay())) +
                            " -window root " + dir + "/" + file + ".png 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) std::printf("screenshot: %s/%s.png\n", dir.c_str(), file.c_str());
}
