/*
 * Shows dialogs in transient popup shells and runs the modal ones in a nested event loop.
 * AddCommands fills the body with controls, whose commands reach the virtual DialogCommand through
 * Sink; it records the id and closes on OK or cancel. Closing sets closed_, which ends the loop in
 * ShowModalDialog, and the recorded id becomes the result. While closed_ tells that the dialog is
 * finished, displayed_ tells whether the shell is popped up. The notice and yes/no dialogs add a
 * fixed control list and translate the result.
 */
#include "vkit/vdialog.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Form.h>

#include <algorithm>
#include <iterator>

#include "controls.h"
#include "kitinternal.h"
#include "vkit/vapp.h"

namespace kit {
void RunModalHook(vModalDialog* dialog);
}

class vDialog::Sink : public vControlSink {
public:
    explicit Sink(vDialog* dialog) : dialog_(dialog) {}
    void ControlCommand(int id, int val, CmdType type) override { dialog_->DialogCommand(id, val, type); }

private:
    vDialog* dialog_;
};

vDialog::vDialog(vBaseWindow* parent, const char* title)
    : vBaseWindow(title, parent), sink_(std::make_unique<Sink>(this)) {
    // Without a parent that has a shell, the dialog hangs on the application's root shell.
    Widget parentShell = parent && parent->ShellWidget() ? parent->ShellWidget() : theApp->RootShell();
    shell_ = XtVaCreatePopupShell("dialog", transientShellWidgetClass, parentShell, XtNtitle, Title(), XtNiconName,
                                  Title(), XtNtransientFor, parentShell, XtNallowShellResize, True, nullptr);
    form_ = XtVaCreateManagedWidget("body", formWidgetClass, shell_, XtNborderWidth, 0, XtNdefaultDistance, 6,
                                    nullptr);
    WatchStructure();
    // Closing the window counts as the cancel button.
    kit::SetShellCloseHandler(shell_, this, [this] { DialogCommand(M_Cancel, 0, C_Button); });
    // The callback captures this, so the destructor has to unregister it.
    kit::RegisterDumper(this, [this](std::string& out) {
        out += "dialog title=" + kit::Quote(Title()) + " xid=" + kit::WindowId(shell_) +
               " geom=" + kit::Geometry(shell_) + " mapped=" + (IsMapped() ? "1" : "0") + "\n";
        if (controls_)
            controls_->Dump(out);
    });
}

vDialog::~vDialog() {
    kit::UnregisterDumper(this);
    // Work deferred for this dialog must not run once it is gone. At program end theApp may
    // already be null.
    if (theApp) theApp->CancelDeferred(this);
    if (displayed_ && shell_) XtPopdown(shell_);
    controls_.reset();
}

void vDialog::AddCommands(const CommandObject* list) {
    // The first list wins; a later call changes nothing.
    if (controls_) return;
    controls_ = std::make_unique<vControlSet>(form_, sink_.get(), false, true);
    controls_->Build(list);
}

void vDialog::Present(XtGrabKind grab) {
    // The close protocol is set on the X window, which exists only after realizing. This is done
    // once, so showing the dialog again skips it.
    if (!XtIsRealized(shell_)) {
        XtRealizeWidget(shell_);
        Atom del = XInternAtom(XtDisplay(shell_), "WM_DELETE_WINDOW", False);
        XSetWMProtocols(XtDisplay(shell_), XtWindow(shell_), &del, 1);
    }
    // Placing the shell before the popup lets it appear in its final position.
    CenterOverParent();
    XtPopup(shell_, grab);
    displayed_ = true;
    WaitMappedAndFocus(controls_ ? controls_->FocusTarget() : form_);
}

void vDialog::ShowDialog(const char* msg) {
    if (controls_) controls_->SetMainMessage(msg);
    closed_ = false;
    // A dialog that is already up just gets the new message; it is not centred again and
    // DialogDisplayed is not called a second time.
    if (displayed_) {
        XFlush(XtDisplay(shell_));
        return;
    }
    Present(XtGrabNone);
    DialogDisplayed();
}

void vDialog::CloseDialog() {
    // Set before the early return below, so a modal loop ends even when there is no shell left to
    // pop down. Further calls do no more than this.
    closed_ = true;
    // A shell that went with its window shows nothing either.
    if (!shell_) displayed_ = false;
    if (!displayed_) return;
    displayed_ = false;
    XtPopdown(shell_);
    // Hand the keyboard back to the window the dialog belongs to.
    vBaseWindow* parent = Parent();
    // The parent can take the focus only if it has an X window and is on screen.
    if (parent && parent->ShellWidget() && XtIsRealized(parent->ShellWidget()) && parent->IsMapped())
        kit::FocusIfViewable(XtDisplay(shell_), XtWindow(parent->ShellWidget()));
    XFlush(XtDisplay(shell_));
}

void vDialog::DialogCommand(int id, int, CmdType) {
    // The id is stored before closing, because ShowModalDialog returns it once the loop has ended.
    lastId_ = id;
    if (id == M_Cancel || id == M_OK) CloseDialog();
}

int vDialog::GetValue(int id) const {
    int val = 0;
    if (controls_) controls_->GetValue(id, val);
    return val;
}

void vDialog::SetValue(int id, int val, ItemSetType how) {
    if (controls_) controls_->SetValue(id, val, how);
}

void vDialog::SetString(int id, const char* text) {
    if (controls_) controls_->SetString(id, text);
}

int vDialog::GetTextIn(int id, char* buf, int size) const {
    // Without controls, or when the control set reports a negative length, the caller gets an
    // empty string and 0. FileDialog::Accept reads its buffer relying on this.
    const int len = controls_ ? controls_->GetTextIn(id, buf, size) : -1;
    if (len >= 0) return len;
    if (buf && size > 0) buf[0] = '\0';
    return 0;
}

vModalDialog::vModalDialog(vBaseWindow* parent, const char* title) : vDialog(parent, title) {}

vModalDialog::~vModalDialog() = default;

int vModalDialog::ShowModalDialog(const char* msg) {
    if (Controls()) Controls()->SetMainMessage(msg);
    vApp::Nesting nest(theApp);
    // Clears the answer of an earlier run, which would otherwise be returned if CloseDialog were
    // called without a command.
    ResetLastId();
    // Must precede Present and the hook: a close during either then stays set, and the loop below
    // is not entered.
    closed_ = false;
    running_ = true;
    // The exclusive grab keeps user input from the application's other shells while the question
    // is open.
    Present(XtGrabExclusive);
    DialogDisplayed();
    kit::RunModalHook(this);
    XtAppContext app = theApp->AppContext();
    while (!closed_) XtAppProcessEvent(app, XtIMAll);
    running_ = false;
    CloseDialog();
    return LastId();
}

namespace {
CommandObject kNoticeList[] = {
    {C_Label, vNoticeDialog::TextId, 0, "", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, 0, vNoticeDialog::TextId, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};
// The question's buttons; the plain yes/no form ends before " Abbruch ".
CommandObject kYNList[] = {
    {C_Label, vYNReplyDialog::TextId, 0, "", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_Button, M_OK, 0, " Ja ", nullptr, CA_DefaultButton, 1, 0, 0, vYNReplyDialog::TextId, 0, nullptr},
    {C_Button, vYNReplyDialog::NoId, 0, " Nein ", nullptr, 0, 1, 0, M_OK, vYNReplyDialog::TextId, 0, nullptr},
    {C_Button, M_Cancel, 0, " Abbruch ", nullptr, 0, 1, 0, vYNReplyDialog::NoId, vYNReplyDialog::TextId, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};
// Counted from 0: text, " Ja ", " Nein ", then " Abbruch " at 3. The end row has to follow
// directly.
constexpr int kYNCancelRow = 3;
}  // namespace

vNoticeDialog::vNoticeDialog(vBaseWindow* parent, const char* title) : vModalDialog(parent, title) {
    AddCommands(kNoticeList);
}

void vNoticeDialog::Notice(const char* text) { ShowModalDialog(text ? text : ""); }

vYNReplyDialog::vYNReplyDialog(vBaseWindow* parent, const char* title, bool offerCancel)
    : vModalDialog(parent, title) {
    // 3 + 2 = 5 entries, exactly the rows of kYNList; the constant must move along if rows are
    // added before " Abbruch ".
    CommandObject list[kYNCancelRow + 2];
    std::copy(std::begin(kYNList), std::end(kYNList), list);
    // Overwriting the cancel row with the end row makes the list stop after " Nein ". The change
    // is made in a copy, so the shared table still serves forms with three buttons.
    if (!offerCancel) list[kYNCancelRow] = kYNList[kYNCancelRow + 1];
    AddCommands(list);
}

void vYNReplyDialog::DialogCommand(int id, int val, CmdType type) {
    // The base class records the id first; it closes on OK and cancel, so " Nein " needs its own
    // close afterwards.
    vModalDialog::DialogCommand(id, val, type);
    if (id == NoId) CloseDialog();
}

int vYNReplyDialog::AskYN(const char* text) {
    const int id = ShowModalDialog(text ? text : "");
    // Yes gives 1 and no gives 0. Anything else gives -1, including closing the window, which
    // counts as cancel even when that button is not offered.
    return id == M_OK ? 1 : id == NoId ? 0 : -1;
}
