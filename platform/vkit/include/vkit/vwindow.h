// Main windows. A window is a shell holding its panes top to bottom in the order they were added (menu bar,
// tool bars, canvas, status bar). Commands of menus, accelerators and tool bars arrive at WindowCommand.
#pragma once
#include <vector>

#include "vkit/vbasewin.h"
#include "vkit/vdefs.h"
#include "vkit/vpane.h"

class vMenuPane;
class vTextCanvasPane;

class vWindow : public vBaseWindow {
public:
    vWindow(const char* name, int width, int height);
    ~vWindow() override;

    virtual void initialize() {}
    virtual void ShowWindow();
    virtual void ShowWindow(bool show);
    // Default: runs the menu item whose accelerator the key is.
    virtual void KeyIn(unsigned key, unsigned shift);
    // Default: WindowCommand(id, 0, C_Menu).
    virtual void MenuCommand(int id);
    // Default: nothing.
    virtual void WindowCommand(int id, int val, CmdType type);
    virtual void WorkSlice() {}
    virtual void AddPane(vPane* pane);
    virtual int GetValue(int id);
    virtual void GetPosition(int& x, int& y, int& width, int& height);
    virtual void SetPosition(int x, int y);
    virtual int GetTextIn(int id, char* buf, int size);
    virtual void RaiseWindow();
    virtual void SetString(int id, const char* text);
    virtual void SetStringAll(int id, const char* text);
    virtual void SetTitle(const char* title);
    // Applies to every pane of this window that holds the id.
    virtual void SetValue(int id, int val, ItemSetType how);
    // SetValue in every window of the application.
    virtual void SetValueAll(int id, int val, ItemSetType how);
    virtual void UpdateView() {}
    // The user closed the window; default: theApp->CloseWindow(this).
    virtual void CloseWin();

    bool IsShown() const { return shown_; }
    const std::vector<vPane*>& Panes() const { return panes_; }
    Widget PaneContainer() const { return paned_; }

    // Kit internals.
    void RemovePane(vPane* pane);
    void KeyFromCanvas(unsigned key, unsigned shift);
    // Finds the accelerator's menu item; 0 when there is none or it is insensitive.
    int AcceleratorCommand(unsigned key, unsigned shift) const;

private:
    void FixBarHeights();
    void WidenForBars();
    void FocusKeys();

    Widget paned_ = nullptr;
    std::vector<vPane*> panes_;
    bool shown_ = false;
};

class vCmdWindow : public vWindow {
public:
    vCmdWindow(const char* name, int width, int height) : vWindow(name, width, height) {}
};
