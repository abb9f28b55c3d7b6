// Main of the reader's GUI test drivers: starts wxWidgets on the test display, then runs the tests.
#include "wxtestmain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

namespace {

// One-shot timer that deletes itself after running its action.
class ActionTimer : public wxTimer {
public:
    explicit ActionTimer(std::function<void()> action) : action(std::move(action)) {}
    void Notify() override
    {
        auto run = std::move(action);
        wxTheApp->CallAfter([this] { delete this; });
        run();
    }

private:
    std::function<void()> action;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

void After(int ms, std::function<void()> action)
{
    (new ActionTimer(std::move(action)))->StartOnce(ms);
}

void RunEventLoopFor(int ms)
{
    wxGUIEventLoop loop;
    After(ms, [&loop] { loop.Exit(); });
    loop.Run();
}

bool RunEventLoopUntil(const std::function<bool()>& done, int maxMs)
{
    for (int waited = 0; waited < maxMs && !done(); waited += 200)
        RunEventLoopFor(200);
    return done();
}

wxWindow* FindByName(wxWindow* parent, const wxString& name)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (child->GetName() == name)
            return child;
        if (wxWindow* found = FindByName(child, name))
            return found;
    }
    return nullptr;
}

std::string ArtifactPath(const std::string& file)
{
    const std::filesystem::path dir = std::filesystem::path(LAB_BUILD_DIR) / "test-artifacts";
    std::filesystem::create_directories(dir);
    return (dir / file).string();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test may reach a real serial port: a board read that slips through finds no device.
    setenv("BRENNVIK_PORT", "/nonexistent/brennvik-test-port", 1);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit())
        return 1;
    // wx messages go to the test log: a message box would wait for a click that never comes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    // Timers that fired last delete themselves through calls still queued.
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
