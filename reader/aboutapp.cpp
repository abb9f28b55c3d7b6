#include "aboutapp.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdlib>

wxBEGIN_EVENT_TABLE(AppAbout, wxDialog)
    EVT_TIMER(0, AppAbout::OnTimerEvent)
wxEND_EVENT_TABLE()

wxString siteAddress()
{
    const char* value = std::getenv(SITE_ADDRESS_SETTING);
    return wxString::FromUTF8(value && *value ? value : SITE_ADDRESS_DEFAULT);
}

namespace {

wxStaticText* BoldText(wxWindow* parent, const char* utf8, int points)
{
    auto* text = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(utf8), wxDefaultPosition, wxDefaultSize,
                                  0, "staticText");
    text->SetFont(wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false));
    return text;
}

}  // namespace

AppAbout::AppAbout(wxWindow* parent, int ms)
    : wxDialog(parent, wxID_ANY, _("Info"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      timer(nullptr)
{
    if (ms > 0) {
        timer = new wxTimer(this, 0);
        timer->Start(ms, wxTIMER_ONE_SHOT);
    }
    // The resource "icon" on Windows, the compiled-in picture elsewhere.
    SetIcon(wxICON(icon));

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(BoldText(this, APP_NAME, 20), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 30);
    rows->Add(BoldText(this, APP_VERSION, 12), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 30);
    rows->Add(0, 20);

    auto* logoRow = new wxBoxSizer(wxHORIZONTAL);
    logoRow->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(logo_xpm), wxDefaultPosition, wxDefaultSize, 0,
                                    "staticBitmap"),
                 1, wxALIGN_CENTER | wxLEFT | wxRIGHT, 20);
    rows->Add(logoRow, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    rows->Add(0, 10);

    rows->Add(BoldText(this, APP_CREDIT, 12), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 30);

    const wxString site = siteAddress();
    rows->Add(new wxHyperlinkCtrl(this, wxID_ANY, site, site + "/index.html", wxDefaultPosition, wxDefaultSize,
                                  wxHL_DEFAULT_STYLE, "hyperlink"),
              1, wxALIGN_CENTER | wxALL, 5);

    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    ok->SetDefault();
    rows->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);

    SetSizer(rows);
    Fit();
    Centre(wxBOTH);
#ifdef __WXGTK__
    // GTK knows the real height of the bold texts only once the box is on screen; fitted before that, the box
    // comes out about 20 px short and the link row is squeezed. Fit once more as soon as the box shows.
    CallAfter([this] {
        Fit();
        Centre(wxBOTH);
    });
#endif
    ShowModal();
}

AppAbout::~AppAbout()
{
    // A splash closed early with OK still has its timer running; it must not fire into a dead box.
    delete timer;
}

void AppAbout::OnTimerEvent(wxTimerEvent&)
{
    delete timer;
    timer = nullptr;
    EndModal(wxID_OK);
}
