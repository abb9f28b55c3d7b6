// The converter's application: splash first, then the one window.
#pragma once

#include <wx/app.h>

class wxDigitalFrame;

class wxDigitalDemoApp : public wxApp {
public:
    bool OnInit() override;

private:
    wxDigitalFrame* frame = nullptr;
};

wxDECLARE_APP(wxDigitalDemoApp);
