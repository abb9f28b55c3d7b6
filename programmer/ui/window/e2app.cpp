#include "e2app.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "e2cmdw.h"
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
    // The document links itself into the window, which owns it from then on. A file named for the window loads
    // through the window's open, so it is refused for what the open dialog's choice would be refused for.
    new e2AppWinInfo(win, nullptr, GetBusVectorPtr(), this);
    if (name && *name) win->OpenAtStart(name);
    return win;
}

// Whether the window may go: its changed buffer saved, or given up on purpose. A program started with a script
// ends without questions: nobody may be at the screen.
bool e2App::MayClose(vWindow* win) {
    if (StartedWithScript()) return true;
    auto* w = dynamic_cast<e2CmdWindow*>(win);
    if (!w) return true;
    asking = true;
    const bool go = w->SaveBeforeClose();
    asking = false;
    return go;
}

bool e2App::Owns(vWindow* win) const {
    for (int i = 0; i < WindowCount(); ++i)
        if (WindowAt(i) == win) return true;
    return false;
}

void e2App::CloseWindow(vWindow* win) {
    if (!Owns(win)) return;
    // The question would come in the middle of the command, and the window must stay while it works and reports.
    if (Occupied()) {
        if (std::find(closeWaiting.begin(), closeWaiting.end(), win) == closeWaiting.end())
            closeWaiting.push_back(win);
        return;
    }
    // A second close while the question is up adds nothing: the user is answering it.
    if (asking || !MayClose(win)) return;
    WindowGone(win);
    if (win == progressWindow) progressWindow = nullptr;
    vApp::CloseWindow(win);
}

// Every window is asked in turn; the first one kept ends the exit, and all windows stay. The kit calls an exit
// chosen from a command again once that command has returned: by then it is decided.
void e2App::Exit() {
    if (!exitDecided) {
        if (Occupied()) {
            exitWaiting = true;
            return;
        }
        if (asking) return;
        for (int i = 0; i < WindowCount(); ++i)
            if (!MayClose(WindowAt(i))) return;
        exitDecided = true;
        closeWaiting.clear();
        exitWaiting = false;
        for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(101, 0, C_Menu);
    }
    vApp::Exit();
    if (WindowCount() == 0) exitDecided = false;
}

void e2App::WindowGone(vWindow* win) {
    closeWaiting.erase(std::remove(closeWaiting.begin(), closeWaiting.end(), win), closeWaiting.end());
}

// Carried out once the command has returned, not under its last notice.
void e2App::WakeWaiting() {
    if (!Occupied() && (exitWaiting || !closeWaiting.empty())) Defer(this, [this] { RunWaiting(); });
}

// What waited for the command, once it has returned: an exit, else the closes in the order asked.
void e2App::RunWaiting() {
    if (Occupied()) return;  // another command began first; its end comes back here
    if (exitWaiting) {
        exitWaiting = false;
        closeWaiting.clear();
        Exit();
        return;
    }
    const std::vector<vWindow*> waiting = std::move(closeWaiting);
    closeWaiting.clear();
    for (vWindow* w : waiting) CloseWindow(w);
}

void e2App::SetAppBusy() {
    e2AppBase::SetAppBusy();
    for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(102, 0, C_Menu);
}

void e2App::SetAppReady() {
    e2AppBase::SetAppReady();
    for (int i = 0; i < WindowCount(); ++i) WindowAt(i)->WindowCommand(102, 1, C_Menu);
    WakeWaiting();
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
