#include "memconvertapp.h"

#include <wx/image.h>

#include "aboutapp.h"
#include "memconvert.h"

wxIMPLEMENT_APP(wxDigitalDemoApp);

bool wxDigitalDemoApp::OnInit()
{
    wxInitAllImageHandlers();
    SetAppName(wxString::FromUTF8(APP_NAME));
    {
        // The splash runs modally and is gone before the window is built.
        AppAbout splash(nullptr, 3000);
    }
    frame = new wxDigitalFrame(nullptr);
    SetTopWindow(frame);
    frame->Show();
    return true;
}
