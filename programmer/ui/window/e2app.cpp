#include "e2app.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "e2cmdw.h"
#include "filenames.h"
#include "systemtext.h"
#include "vkit/vnames.h"
#include "vkit/vtest.h"

e2App* App() { return dynamic_cast<e2App*>(theApp); }

e2App::e2App() : vApp("Kalmisto", 760, 560) {
    // The file dialogs show names in the window's Latin-1 and hand back the file system's bytes.
    vFileNames::SetCodec([](const std::string& name) { return ShownText(name); },
                         [](const std::string& typed) { return SystemText(typed); });
    vTest::AddDumpSection(this, [this](std::string& out) {
        out += "app busy=" + std::to_string(GetAppBusy()) + " abort=" + std::to_string(GetAbortFlag()) +
               " ignore=" + std::to_string(GetIgnoreFlag()) + "\n";
    });
}

e2App::~e2App() { vTest::RemoveDumpSection(this); }

void e2App::SetProgress(int percent) {
    e2AppBase::SetProgress(percent);
    if (progressWindow) progressWindow->WindowCommand(398, percent, C_Menu);
}

vWindow* e2App::NewWindow(vWindow*, const char* name, int width, int height, vAppWinInfo*) {
    auto* win = new e2CmdWindow("Kalmisto", width > 0 ? width : DefaultWidth(), height > 0 ? height : DefaultHeight());
    SetRunMode(firstWindow ? 1 : 0);
    firstWindow = false;
    // The document links itself into the window, which owns it from then on.
    const bool named = name && *name;
    auto* doc = new e2AppWinInfo(win, named ? name : nullptr, GetBusVectorPtr(), this);
    // A file named for the window that did not load must not leave an empty window without a word.
    if (named && !doc->GetFileName()) {
        const std::string file = name;
        const std::string problem = FileProblem(file);
        const std::string text = (problem.empty() ? "Unable to load the file" : problem) + ": " + ShownText(file);
        win->Notice("Notice", text.c_str());
    }
    return win;
}

// A modified buffer is offered for saving before its window goes, unless a device operation still runs: then
// the question would come in the middle of the operation: it waits, and an exit asks it once the operation has
// returned (the kit defers the exit and calls it again). A program started with a script ends without questions:
// nobody may be at the screen. False while the question still waits.
bool e2App::AskSave(vWindow* win) {
    if (StartedWithScript()) return true;
    auto* w = dynamic_cast<e2CmdWindow*>(win);
    if (!w || !w->IsBufChanged()) return true;
    if (GetAppBusy()) return false;
    w->WindowCommand(100, 0, C_Menu);
    return true;
}

void e2App::CloseWindow(vWindow* win) {
    AskSave(win);
    if (win == progressWindow) progressWindow = nullptr;
    vApp::CloseWindow(win);
}

// An exit chosen while a command runs reaches this twice: now, and again from the kit once the command has
// returned. Each window is asked once; the second call asks only the windows whose question had to wait.
void e2App::Exit() {
    for (int i = 0; i < WindowCount(); ++i) {
        vWindow* w = WindowAt(i);
        if (std::find(askedAtExit.begin(), askedAtExit.end(), w) != askedAtExit.end()) continue;
        if (AskSave(w)) askedAtExit.push_back(w);
    }
    for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(101, 0, C_Menu);
    vApp::Exit();
    if (WindowCount() == 0) askedAtExit.clear();
}

void e2App::SetAppBusy() {
    e2AppBase::SetAppBusy();
    for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(102, 0, C_Menu);
}

void e2App::SetAppReady() {
    e2AppBase::SetAppReady();
    for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(102, 1, C_Menu);
}

std::string e2App::DefaultHelpPage() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = ".";
    if (n > 0) {
        exe[n] = '\0';
        dir = exe;
        dir = dir.substr(0, dir.rfind('/'));
    }
    return "file://" + dir + "/../share/kalmisto/help/index.html";
}

std::string e2App::HelpPage() {
    const char* page = GetParameter("HelpPage");
    return page && *page ? page : DefaultHelpPage();
}
