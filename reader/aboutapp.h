// The about and splash box shared by the reader and the converter.
//
// The box is modal and runs inside its constructor: build it as a local object and it returns once closed.
// Each program that links the `aboutapp` library supplies the texts and pictures below in one unit of its
// own (define them after including this header, so they get external linkage).
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/timer.h>

extern const char APP_NAME[];     // program name, UTF-8
extern const char APP_VERSION[];  // e.g. "Version 6.9", UTF-8
extern const char APP_CREDIT[];   // one short attribution line, UTF-8
extern const char* const logo_xpm[];  // 304 x 220 picture
extern const char* const icon_xpm[];  // the program's window icon "icon"

// The web address the box links to is a setting: the environment variable named by SITE_ADDRESS_SETTING,
// or SITE_ADDRESS_DEFAULT when that is unset or empty.
extern const char SITE_ADDRESS_SETTING[];
extern const char SITE_ADDRESS_DEFAULT[];
wxString siteAddress();

class AppAbout : public wxDialog {
public:
    // ms > 0 closes the box by itself after that many milliseconds (the start-up splash); ms <= 0 waits for OK.
    AppAbout(wxWindow* parent, int ms);
    ~AppAbout() override;

    void OnTimerEvent(wxTimerEvent& event);

private:
    wxTimer* timer;

    wxDECLARE_EVENT_TABLE();
};
