// Windows, panes and command lists shaped like the device programmer's, for the GUI tests of the kit.
#pragma once
#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "vkit/vapp.h"
#include "vkit/vcanvas.h"
#include "vkit/vcmdpane.h"
#include "vkit/vdialog.h"
#include "vkit/vicon.h"
#include "vkit/vmenu.h"
#include "vkit/vtest.h"
#include "vkit/vwindow.h"

extern MenuItem kTestMenu[];
extern CommandObject kToolBar[];
extern CommandObject kToolBar2[];
extern vStatus kStatusBar[];
extern CommandObject kSetupList[];
extern CommandObject kProgressList[];
extern CommandObject kRetryList[];
extern CommandObject kFuseList[];
extern CommandObject kNotesList[];
extern CommandObject kAboutList[];
extern const char* kFamilies[];
extern const char* kSubTypes[130];
extern vIcon kTestIcon;

struct Command {
    int id;
    int val;
    CmdType type;
    bool operator==(const Command& o) const { return id == o.id && val == o.val && type == o.type; }
};

class TestCanvas : public vTextCanvasPane {
public:
    struct Resized {
        int rows, cols, gridRows, gridCols;
    };
    std::vector<Resized> resized;
    std::vector<std::tuple<int, int, int>> downs;
    std::vector<int> scrolls;
    std::vector<std::pair<int, int>> pages;
    int fontChanges = 0;

    void ResizeText(int rows, int cols) override { resized.push_back({rows, cols, GetRows(), GetCols()}); }
    void TextMouseDown(int row, int col, int button) override { downs.emplace_back(row, col, button); }
    void VScroll(int step) override { scrolls.push_back(step); }
    void VPage(int shown, int top) override { pages.emplace_back(shown, top); }
    void FontChanged(vFont&) override { ++fontChanges; }
};

class TestWindow : public vCmdWindow {
public:
    explicit TestWindow(const char* name = "Kalmisto - Test");
    ~TestWindow() override;

    void WindowCommand(int id, int val, CmdType type) override;
    void MenuCommand(int id) override;
    void KeyIn(unsigned key, unsigned shift) override;

    vMenuPane* menu;
    vCommandPane* bar1;
    vCommandPane* bar2;
    TestCanvas* canvas;
    vStatusPane* status;
    std::vector<Command> commands;
    std::vector<int> menus;
    std::vector<std::pair<unsigned, unsigned>> keys;
    std::function<void(int id)> onCommand;
    bool* deleted = nullptr;
};

// Answers modal dialogs while it lives.
struct HookGuard {
    explicit HookGuard(vTest::ModalHook hook) { vTest::SetModalHook(std::move(hook)); }
    ~HookGuard() { vTest::SetModalHook(nullptr); }
};

// Position and outer size of a widget on the screen.
struct Rect {
    int x, y, w, h;
};
Rect Geo(Widget w);
Rect Geo(const vBaseWindow& win, int id);
Rect Centre(const Rect& r);
// The geometry on the first state-dump line after key (zeros when there is none).
Rect DumpedGeometry(const std::string& dump, const std::string& key);
// A menu entry's place on the screen, from the state dump (zeros unless its menu is up).
Rect MenuEntry(int id);

// Runs an xdotool command (the real X path: the server sees a user's input) and lets the kit handle it.
void Xdo(const std::string& args, int pumpMs = 150);
void ClickAt(int x, int y, int button = 1);
// Saves a picture of the screen for a person to look at and names the file in the test output.
void Screenshot(const std::string& name);
using vTest::SendWmClose;
