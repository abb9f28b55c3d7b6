// The programmer's application object: the kit's application (windows, events) over the engine's half
// (settings, interface, buses, flags). One main window per document; the first one is the interactive start.
#pragma once
#include <string>
#include <vector>

#include "e2appbase.h"
#include "vkit/vapp.h"

class e2CmdWindow;

class e2App : public vApp, public e2AppBase {
public:
    e2App();
    ~e2App() override;

    // Both halves have an event pump; the engine's calls reach the kit's.
    void CheckEvents() override { vApp::CheckEvents(); }
    // The running command's window shows the progress.
    void SetProgress(int percent) override;

    vWindow* NewWindow(vWindow* from, const char* name, int width, int height, vAppWinInfo* info) override;
    void CloseWindow(vWindow* win) override;
    void Exit() override;

    // Busy and ready also switch the tool bars of every window (command 102).
    void SetAppBusy();
    void SetAppReady();

    void SetProgressWindow(e2CmdWindow* win) { progressWindow = win; }
    e2CmdWindow* GetProgressWindow() const { return progressWindow; }

    // The script the runner works on; kept whole.
    std::string& ScriptPath() { return scriptPath; }

    // The help page: setting "HelpPage", else the page shipped beside the program.
    std::string HelpPage();
    static std::string DefaultHelpPage();

private:
    bool AskSave(vWindow* win);
    std::vector<vWindow*> askedAtExit;  // windows whose save question this exit has settled
    e2CmdWindow* progressWindow = nullptr;
    std::string scriptPath;
    bool firstWindow = true;
};

e2App* App();
