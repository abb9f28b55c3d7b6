/*
 * Drives windows and dialogs from test code and writes a text dump of the kit's state. The action
 * helpers pass a request to a control, menu or window and then run the event loop's deferred work,
 * so its effects are visible on return. For outside observers, SIGUSR1 requests a dump to the path
 * in VKIT_DUMP.
 */
#include "vkit/vtest.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <chrono>

#include "controls.h"
#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vcmdpane.h"
#include "vkit/vdialog.h"
#include "vkit/vmenu.h"
#include "vkit/vwindow.h"

namespace {

vTest::ModalHook& Hook() {
    // Never destroyed: windows, dialogs and icons may outlive the end of main.
    static auto* hook = new vTest::ModalHook;
    return *hook;
}

XtSignalId dumpSignal = 0;

// Runs in signal context, so it only notifies Xt; the event loop calls WriteDump later, where
// allocation and file access are allowed.
void OnSignal(int) {
    if (dumpSignal) XtNoticeSignal(dumpSignal);
}

void WriteDump(XtPointer, XtSignalId*) {
    const char* path = std::getenv("VKIT_DUMP");
    if (!path || !*path) return;
    // Written beside the target and then renamed over it, so a reader of the path does not meet a
    // half-written dump.
    const std::string tmp = std::string(path) + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        const std::string text = kit::DumpAll();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(tmp.c_str(), path);
    }
}

// Lets the deferred command run, as the event loop would.
void RunCommands() {
    if (theApp) theApp->CheckEvents();
}

// Returns the controls of the first command pane that has the id, or null if there is none.
vControlSet* PaneControls(vWindow& win, int id) {
    for (vPane* p : win.Panes())
        if (auto* cp = dynamic_cast<vCommandPane*>(p))
            if (cp->Controls() && cp->Controls()->Has(id)) return cp->Controls();
    return nullptr;
}

}  // namespace

namespace kit {
void RunModalHook(vModalDialog* dialog) {
    if (Hook()) Hook()(*dialog);
}

void InstallDumpSignal(XtAppContext context) {
    const char* path = std::getenv("VKIT_DUMP");
    if (!path || !*path) return;
    // The signal id must exist before the handler is installed, since OnSignal ignores an id of 0.
    dumpSignal = XtAppAddSignal(context, &WriteDump, nullptr);
    std::signal(SIGUSR1, &OnSignal);
}
}  // namespace kit

namespace vTest {

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

bool Press(vDialog& dialog, int id) {
    // The result is taken before the commands run, as one of them may close the dialog; it is not
    // touched afterwards.
    const bool ok = dialog.Controls() && dialog.Controls()->Press(id);
    RunCommands();
    return ok;
}

bool Choose(vDialog& dialog, int id, int value) {
    const bool ok = dialog.Controls() && dialog.Controls()->Choose(id, value);
    RunCommands();
    return ok;
}

// Takes the path of a real click: CanSelect turns down greyed entries and holders, and the command
// is deferred under the menu pane as in EntryChosen. True means the command was issued, not that
// the window acted on it.
bool Menu(vWindow& win, int id) {
    for (vPane* p : win.Panes())
        if (auto* menu = dynamic_cast<vMenuPane*>(p))
            if (menu->CanSelect(id)) {
                vWindow* w = &win;
                theApp->Defer(menu, [w, id] { w->MenuCommand(id); });
                RunCommands();
                return true;
            }
    return false;
}

bool Press(vWindow& win, int id) {
    vControlSet* set = PaneControls(win, id);
    const bool ok = set && set->Press(id);
    RunCommands();
    return ok;
}

bool Choose(vWindow& win, int id, int value) {
    vControlSet* set = PaneControls(win, id);
    const bool ok = set && set->Choose(id, value);
    RunCommands();
    return ok;
}

void Key(vWindow& win, unsigned key, unsigned shift) {
    vWindow* w = &win;
    theApp->Defer(w, [w, key, shift] { w->KeyFromCanvas(key, shift); });
    RunCommands();
}

// A dialog without controls and a control without text both give an empty string.
std::string Text(const vDialog& dialog, int id) {
    const char* t = dialog.Controls() ? dialog.Controls()->Text(id) : nullptr;
    return t ? t : "";
}

bool IsSensitive(const vDialog& dialog, int id) { return dialog.Controls() && dialog.Controls()->IsSensitive(id); }

bool IsHidden(const vDialog& dialog, int id) { return dialog.Controls() && dialog.Controls()->IsHidden(id); }

// The leading * matches at any depth below the shell: id 12 looks for *c12. Menu entries are named
// with an m and are not found this way.
Widget Find(const vBaseWindow& win, int id) {
    if (!win.ShellWidget()) return nullptr;
    const std::string name = "*c" + std::to_string(id);
    return XtNameToWidget(win.ShellWidget(), name.c_str());
}

// Sends the message a window manager sends for its close button. The shell must be realized, and
// the close handler runs only when events are next processed, for instance by Pump.
void SendWmClose(Widget shell) {
    Display* dpy = XtDisplay(shell);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = XtWindow(shell);
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &ev);
    XFlush(dpy);
}

// Handles events at least twice, even for 0 ms: once in the loop and once after the last sleep,
// for whatever arrived during it.
void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        theApp->CheckEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    theApp->CheckEvents();
}

std::string Dump() { return kit::DumpAll(); }

void AddDumpSection(const void* owner, DumpSection section) { kit::RegisterDumper(owner, std::move(section)); }

void RemoveDumpSection(const void* owner) { kit::UnregisterDumper(owner); }

}  // namespace vTest
