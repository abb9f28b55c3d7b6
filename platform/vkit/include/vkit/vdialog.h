// Dialogs built from a static CommandObject list. vDialog is modeless (it stays up while the program works
// and pumps events); vModalDialog runs its own event loop until a button ends it and returns that button's id.
// Values can be set before showing and read back after the dialog has closed, until the object is deleted.
#pragma once
#include <memory>
#include <string>

#include "vkit/vbasewin.h"
#include "vkit/vdefs.h"

class vControlSet;

class vDialog : public vBaseWindow {
public:
    vDialog(vBaseWindow* parent, const char* title = "");
    ~vDialog() override;

    // Builds the controls (once; the list is read now and never written).
    void AddCommands(const CommandObject* list);
    // Shows the dialog without a grab; msg (unless null) replaces the text of the message line.
    virtual void ShowDialog(const char* msg);
    // Pops the dialog down; ends a modal loop with the last id recorded. Harmless when already closed.
    virtual void CloseDialog();
    bool IsDisplayed() const { return displayed_; }

    // Default: the cancel and OK ids close the dialog; every id is recorded as the last one.
    virtual void DialogCommand(int id, int val, CmdType type);
    virtual void DialogDisplayed() {}

    int GetValue(int id) const;
    void SetValue(int id, int val, ItemSetType how);
    void SetString(int id, const char* text);
    int GetTextIn(int id, char* buf, int size) const;
    void SetDialogTitle(const char* title) { SetShellTitle(title); }

    int LastId() const { return lastId_; }
    vControlSet* Controls() const { return controls_.get(); }

protected:
    // A new showing starts without an ending id, so one closed by code reports 0, not the previous one.
    void ResetLastId() { lastId_ = 0; }
    // Realizes, centres and maps the shell, then gives it the keyboard focus.
    void Present(XtGrabKind grab);
    bool closed_ = true;

private:
    class Sink;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<vControlSet> controls_;
    Widget form_ = nullptr;
    bool displayed_ = false;
    int lastId_ = 0;
};

class vModalDialog : public vDialog {
public:
    vModalDialog(vBaseWindow* parent, const char* title = "");
    ~vModalDialog() override;

    // Shows the dialog, runs the event loop until it is closed, returns the id that ended it.
    virtual int ShowModalDialog(const char* msg);
    bool Running() const { return running_; }

private:
    bool running_ = false;
};

// Modal message box with an OK button.
class vNoticeDialog : public vModalDialog {
public:
    explicit vNoticeDialog(vBaseWindow* parent, const char* title = "Notice");
    void Notice(const char* text);
    enum { TextId = 364 };
};

// Modal question: 1 for yes, 0 for no, -1 when closed otherwise (Escape, window close). With offerCancel a third
// button " Abbruch " gives -1 as well, for questions where "no" and "not now" differ.
class vYNReplyDialog : public vModalDialog {
public:
    explicit vYNReplyDialog(vBaseWindow* parent, const char* title = "Yes or No", bool offerCancel = false);
    int AskYN(const char* text);
    void DialogCommand(int id, int val, CmdType type) override;
    enum { TextId = 364, NoId = 32153 };
};
