// Tool bars (command panes) built from a static CommandObject list, and the status bar built from vStatus
// fields. Tool-bar controls report to the window's WindowCommand.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vkit/vdefs.h"
#include "vkit/vpane.h"

class vControlSet;

class vCommandPane : public vPane {
public:
    explicit vCommandPane(const CommandObject* list);
    ~vCommandPane() override;

    // The controls, for tests and the kit; null before the pane is added to a window.
    vControlSet* Controls() const { return controls_.get(); }
    void Dump(std::string& out) const override;

protected:
    void Attach(vWindow* win, Widget parent) override;
    void Detach() override;
    bool SetPaneValue(int id, int val, ItemSetType how) override;
    bool SetPaneString(int id, const char* text) override;
    bool GetPaneValue(int id, int& val) const override;
    bool GetPaneTextIn(int id, char* buf, int size, int& len) const override;

private:
    class Sink;
    const CommandObject* list_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<vControlSet> controls_;
};

class vStatusPane : public vPane {
public:
    explicit vStatusPane(const vStatus* fields);
    ~vStatusPane() override;

    std::string Text(int id) const;
    void Dump(std::string& out) const override;

protected:
    void Attach(vWindow* win, Widget parent) override;
    void Detach() override;
    bool SetPaneString(int id, const char* text) override;
    bool SetPaneValue(int id, int val, ItemSetType how) override;

private:
    struct Field {
        vStatus def;
        std::string text;
        Widget widget = nullptr;
    };
    std::vector<Field> fields_;
};
