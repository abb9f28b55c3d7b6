// brennvik-reader: data logger for the Brennvik interface board.
#include "aboutapp.h"
#include "gtkdisplay.h"
#include "mainframe.h"

#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>
#include <ctime>

class wxPlotDemoApp : public wxApp {
public:
    bool OnInit() override;

    meinFrame* mainFrame = nullptr;
};

#ifdef __WXGTK__
wxIMPLEMENT_APP_NO_MAIN(wxPlotDemoApp);
#else
wxIMPLEMENT_APP(wxPlotDemoApp);
#endif

bool wxPlotDemoApp::OnInit()
{
    SwitchOffAnimations();
    wxInitAllImageHandlers();
    SetAppName(wxString::FromUTF8(APP_NAME));
    {
        AppAbout splash(nullptr, 3000);
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    wxApp::OnInit();  // the standard command-line handling; the program starts whatever it finds there
    mainFrame = new meinFrame();
    SetTopWindow(mainFrame);
    mainFrame->Centre(wxBOTH);
    mainFrame->Show();
    return true;
}

#ifdef __WXGTK__
int main(int argc, char** argv)
{
    // The status light is drawn outside paints, which GTK supports only on X11 (XWayland on a Wayland desktop).
    setenv("GDK_BACKEND", "x11", 0);
    return wxEntry(argc, argv);
}
#endif
