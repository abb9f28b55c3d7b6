// The control set: the widgets of one command list (a dialog body or a tool bar) on an Athena Form, with the
// layout references resolved, the current state of every control, and user actions handed to a sink.
#pragma once
#include <X11/Intrinsic.h>

#include <memory>
#include <string>
#include <vector>

#include "vkit/vdefs.h"

struct ControlClient;

class vControlSink {
public:
    virtual ~vControlSink() = default;
    virtual void ControlCommand(int id, int val, CmdType type) = 0;
};

class vControlSet {
public:
    // flowRight: top-level controls without references follow each other left to right (tool bars);
    // escapeCancels: Escape acts as the cancel button (dialogs).
    vControlSet(Widget form, vControlSink* sink, bool flowRight, bool escapeCancels);
    ~vControlSet();
    vControlSet(const vControlSet&) = delete;
    vControlSet& operator=(const vControlSet&) = delete;

    void Build(const CommandObject* list);

    bool Has(int id) const { return Find(id) >= 0; }
    bool GetValue(int id, int& val) const;
    // Programmatic changes never notify the sink.
    bool SetValue(int id, int val, ItemSetType how);
    bool SetString(int id, const char* text);
    // Copies at most size - 1 bytes; returns the length copied, or -1 when the id is not here.
    int GetTextIn(int id, char* buf, int size) const;
    void SetMainMessage(const char* msg);
    // Points a combo box or list at another null-ended entry array and shows it.
    bool SetItems(int id, const char* const* items);
    Widget WidgetOf(int id) const;
    // The first text field that can take typing, else the form.
    Widget FocusTarget() const;
    // The text field after this one (Tab), wrapping round.
    Widget NextField(Widget current) const;
    const char* Text(int id) const;
    // Entries of a combo box or list as shown.
    std::vector<std::string> Items(int id) const;
    bool IsSensitive(int id) const;
    bool IsHidden(int id) const;

    // What a user does, through the same path as a click (the sink hears of it once pending calls run).
    bool Press(int id);
    bool Choose(int id, int val);
    bool PressDefault();
    void PressCancel();

    void Dump(std::string& out) const;

    // Called by widget callbacks.
    void UserAction(int index, int val);

private:
    struct Control {
        CommandObject obj{};
        std::string text;
        int value = 0;
        bool sensitive = true;
        bool hidden = false;
        Widget widget = nullptr;   // the control itself (for frames: the inner Form)
        Widget caption = nullptr;  // frame caption
        Widget menu = nullptr;     // combo popup
        int parent = -1;           // index of the containing frame
        int right = -1;            // resolved references (indices), before skipping hidden ones
        int below = -1;
        std::vector<std::string> items;  // combo and list entries as shown
        std::vector<const char*> itemPtrs;
    };

    int Find(int id) const;
    Widget ParentWidget(int index) const;
    int SiblingRef(int from, int targetId) const;
    int VisibleRef(int index, bool horizontal) const;
    void Create(int index);
    void Layout();
    bool HeadedByLabel(int frame) const;
    int FrameRowOffset(int index) const;
    void ApplyState(int index);
    // Shown and sensitive, and so is every frame around it.
    bool Usable(int index) const;
    // A text field that was hidden or made insensitive while it had the focus hands it on.
    void KeepFocusUsable();
    void ApplyMark(int index);
    void RebuildItems(int index);
    void ShowText(int index);
    void SelectRadio(int index);
    void DrawBar(int index);
    static void BarExpose(Widget, XtPointer self, XEvent* ev, Boolean*);
    static void Activated(Widget, XtPointer client, XtPointer call);
    static void ItemChosen(Widget, XtPointer client, XtPointer call);

    Widget form_;
    vControlSink* sink_;
    bool flowRight_;
    bool escapeCancels_;
    std::vector<Control> controls_;
    std::vector<std::unique_ptr<ControlClient>> clientData_;  // stable client data of callbacks
};
