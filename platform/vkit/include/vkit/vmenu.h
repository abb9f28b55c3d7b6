// The menu bar of a main window, built from a static MenuItem array (top menus, their items, one more level
// of submenus). Items carry check marks, sensitivity, key labels and accelerators.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vkit/vdefs.h"
#include "vkit/vpane.h"

class vMenuPane : public vPane {
public:
    explicit vMenuPane(const MenuItem* menu);
    ~vMenuPane() override;

    // The item a key runs as accelerator, or 0 (also when it or a menu above it is insensitive).
    int Accelerator(unsigned key, unsigned shift) const;
    // Whether the user could choose the item now.
    bool CanSelect(int id) const;
    bool IsChecked(int id) const;
    bool IsSensitive(int id) const;
    std::string Label(int id) const;
    void Dump(std::string& out) const override;
    // The popup menu of a top menu or submenu holder, by its label (without the mnemonic marker).
    Widget MenuShell(const char* label) const;

protected:
    void Attach(vWindow* win, Widget parent) override;
    void Detach() override;
    bool SetPaneValue(int id, int val, ItemSetType how) override;
    bool SetPaneString(int id, const char* text) override;
    bool GetPaneValue(int id, int& val) const override;

private:
    struct Node {
        std::string label;  // without mnemonic marker
        std::string keyLabel;
        int id = 0;
        bool sensitive = true;
        bool checked = false;
        int accel = 0;
        unsigned accelMod = 0;
        int parent = -1;
        bool holder = false;  // opens a menu instead of being a command
        bool separator = false;
        Widget widget = nullptr;  // MenuButton of a top menu, entry otherwise
        Widget menu = nullptr;    // popup of a top menu or holder
    };
    struct Client {
        vMenuPane* pane;
        int node;
    };
    void AddItems(const MenuItem* items, int parent);
    void CreateWidgets(int node);
    void Apply(int node);
    bool PathSensitive(int node) const;
    static void EntryChosen(Widget, XtPointer client, XtPointer);
    void OpenSubmenu(int node);

    std::vector<Node> nodes_;
    std::vector<std::unique_ptr<Client>> clients_;
};
