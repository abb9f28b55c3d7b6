// The interface setup dialog (adapter kind, port, line polarity, port test) and the window's modeless
// progress box with its cancel button.
#pragma once
#include <string>

#include "interfconv.h"
#include "vkit/vdialog.h"

class e2Dialog : public vModalDialog {
public:
    e2Dialog(vBaseWindow* parent, const char* title);
    ~e2Dialog() override;

    // 1 when OK ended the dialog (the choice is then applied and stored), else 0.
    int DialogAction(const char* message);
    int Test(int port, int mode) const;
    void UpdateDialog(int init, int kind);
    void DialogDisplayed() override;
    void DialogCommand(int id, int value, CmdType type) override;

    HInterfaceType GetInterfType() const { return interfType; }
    int GetPortChoice() const { return port; }

    static constexpr int kSerialPorts = 4;
    static constexpr int kParallelPorts = 3;

private:
    vBaseWindow* parent;
    HInterfaceType interfType;
    int port;
    int comPort = 3;
    int lptPort = 2;
};

class e2ProgressDialog : public vDialog {
public:
    e2ProgressDialog(vBaseWindow* parent, const char* title);
    void ShowDialog(const char* message) override;
    void UpdateDialog(int value, const char* message);
    void DialogCommand(int id, int value, CmdType type) override;
    int Progress() const { return value; }

private:
    int value = 0;
    std::string message;
};
