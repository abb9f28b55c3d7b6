// Test support: find controls by id, act like the user on dialogs and windows, answer modal dialogs from the
// test itself, and dump the state of every window and dialog (also on SIGUSR1 into the file named by the
// environment variable VKIT_DUMP, for tests that drive the program from outside).
//
// Widget names: controls "c<id>", menu entries "m<id>", status fields "s<id>", the text canvas "canvas" and
// its scroll bar "vscroll"; dialog shells are titled with the dialog title.
#pragma once
#include <X11/Intrinsic.h>

#include <functional>
#include <string>

class vBaseWindow;
class vDialog;
class vModalDialog;
class vWindow;

namespace vTest {

// Called for every modal dialog once it is shown, before its event loop; a dialog the hook closes skips
// its loop. An empty function removes the hook.
using ModalHook = std::function<void(vModalDialog&)>;
void SetModalHook(ModalHook hook);

// What a click does: refused (false) for insensitive or hidden controls. The command has run on return.
bool Press(vDialog& dialog, int id);
bool Choose(vDialog& dialog, int id, int value);
bool Menu(vWindow& win, int id);
bool Press(vWindow& win, int id);
bool Choose(vWindow& win, int id, int value);
void Key(vWindow& win, unsigned key, unsigned shift);

// Current text of a control (label, button, text input); empty when there is no such id.
std::string Text(const vDialog& dialog, int id);
bool IsSensitive(const vDialog& dialog, int id);
bool IsHidden(const vDialog& dialog, int id);

// The control's widget under a window's or dialog's shell, or null.
Widget Find(const vBaseWindow& win, int id);
// The window manager's close request for a window or dialog shell, as a window manager would send it; it
// arrives through the event loop.
void SendWmClose(Widget shell);
// Processes events for about ms milliseconds (at least once).
void Pump(int ms);
// One line per window, dialog, pane and control.
std::string Dump();

// Lines of a program's own state (busy flag, document, cursor ...) added to every dump, until removed.
using DumpSection = std::function<void(std::string&)>;
void AddDumpSection(const void* owner, DumpSection section);
void RemoveDumpSection(const void* owner);

}  // namespace vTest
