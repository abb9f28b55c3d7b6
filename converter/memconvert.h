// The converter's one window: a message memo and the buttons to choose, convert and show the about box.
#pragma once

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/textctrl.h>

class wxDigitalFrame : public wxFrame {
public:
    explicit wxDigitalFrame(wxWindow* parent);

private:
    enum { ID_ABOUT = 0, ID_CONVERT = 1, ID_OPEN = 2, ID_MEMO = 3 };

    void CreateGUIControls();
    void OnOpenClick(wxCommandEvent& event);
    void OnConvertClick(wxCommandEvent& event);
    void OnAboutClick(wxCommandEvent& event);
    void CloseDlg(wxCloseEvent& event);

    wxButton* btnAbout = nullptr;
    wxButton* btnConvert = nullptr;
    wxButton* btnOpen = nullptr;
    wxTextCtrl* WxMemo1 = nullptr;
    wxString message;
    wxString fileName;
    wxString filePath;

    wxDECLARE_EVENT_TABLE();
};
