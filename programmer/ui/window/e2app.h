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
    // Closing a window and ending the program go ahead only once every changed buffer was saved or given up
    // ("Nein"); a cancelled question or a save that did not happen keeps everything open. While a command of
    // the user's runs (a device operation, a dialog) they wait, the windows staying on the screen, and are
    // carried out once it has returned.
    void CloseWindow(vWindow* win) override;
    void Exit() override;
    // A window going away by any road is forgotten by the waiting close requests.
    void WindowGone(vWindow* win);
    // Marks one of the user's commands as running while it lives.
    class Running {
    public:
        explicit Running(e2App& app) : app(app) { ++app.running; }
        ~Running() {
            --app.running;
            app.WakeWaiting();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        e2App& app;
    };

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
    bool MayClose(vWindow* win);
    bool Owns(vWindow* win) const;
    bool Occupied() const { return GetAppBusy() || running > 0; }
    void WakeWaiting();
    void RunWaiting();
    int running = 0;                     // commands of the user's under way
    std::vector<vWindow*> closeWaiting;  // closes asked for while a command ran
    bool exitWaiting = false;            // an exit asked for while a command ran
    bool asking = false;                 // a save question (or the save it led to) is on the screen
    bool exitDecided = false;            // every window may go; the kit may call Exit again to finish
    e2CmdWindow* progressWindow = nullptr;
    std::string scriptPath;
    bool firstWindow = true;
};

e2App* App();
