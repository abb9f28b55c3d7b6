// What the programmer's GUI tests share: a fresh settings file and window per test, the simulated lab PC
// (an EasyI2C adapter on LPT1 with an I2C wire), and a modal hook that records every dialog (title, text)
// and answers it from a queue, pressing OK when the queue is empty. The first appearance of every dialog
// title is saved as a screenshot for a person to look at.
#pragma once
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2app.h"
#include "e2cmdw.h"
#include "simrig.h"
#include "vkit/vdialog.h"
#include "vkit/vtest.h"

struct Shown {
    std::string title;
    std::string text;
};

class KalmistoTest : public ::testing::Test {
protected:
    using Answer = std::function<void(vModalDialog&)>;

    void SetUp() override;
    void TearDown() override;

    // Settings lines for this test, written before the window opens.
    void Settings(const std::vector<std::string>& lines);
    e2CmdWindow* Open(const char* file = nullptr);
    e2AppWinInfo& Doc() { return *win->GetDocument(); }

    // Answers for the next dialogs, in order.
    void Then(Answer a) { answers.push_back(std::move(a)); }
    static Answer Press(int id);
    static Answer CloseByCode();
    // A file dialog: the name typed, the filter chosen, OK.
    static Answer ChooseFile(const std::string& path, int filter = -1);
    std::vector<std::string> Titles() const;
    std::vector<std::string> Texts() const;

    std::string Row(int row) const;
    std::string StatusText(int id) const;
    bool ToolHidden(int id) const;
    bool ToolSensitive(int id) const;
    vControlSet* ToolSet(int id) const;
    // A lab PC with nothing on the wire.
    void NewRig();
    static std::string TempDir();
    static std::string TempPath(const std::string& name) { return TempDir() + "/" + name; }
    static void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
    static std::vector<unsigned char> ReadBytes(const std::string& path);
    static void Screenshot(const std::string& name);

    e2App& app = *App();
    e2CmdWindow* win = nullptr;
    std::unique_ptr<SimRig> rig;
    std::deque<Answer> answers;
    std::vector<Shown> shown;
    std::function<void(vModalDialog&)> onShow;  // runs before the answer
};
