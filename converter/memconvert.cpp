/*
 * Shows the converter's window and turns its button clicks into calls to the GUI-free conversion.
 * Choosing a file only stores its path and bare name; converting later reads both, the path for
 * the work and the name for the success text. Results go to the read-only memo, and a failed
 * conversion leaves the stored selection in place, so it can be tried again.
 */
#include "memconvert.h"

#include <string>

#include <wx/filedlg.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/intl.h>
#include <wx/settings.h>

#include "aboutapp.h"
#include "memconvert_texts.h"
#include "memimage.h"

namespace {

// The texts hold umlauts as UTF-8 bytes; converting them explicitly keeps them right whatever the
// current locale's encoding is.
wxString Text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The text itself is the lookup key, so without a loaded translation it comes back unchanged.
wxString Translated(const char* utf8)
{
    return wxGetTranslation(Text(utf8));
}

const wxSize kFrameSize(325, 150);
const wxSize kButtonSize(90, 25);

}  // namespace

// Clicks find their handler by id, so the ids here must be the ones CreateGUIControls gives the
// buttons.
wxBEGIN_EVENT_TABLE(wxDigitalFrame, wxFrame)
    EVT_CLOSE(wxDigitalFrame::CloseDlg)
    EVT_BUTTON(ID_ABOUT, wxDigitalFrame::OnAboutClick)
    EVT_BUTTON(ID_CONVERT, wxDigitalFrame::OnConvertClick)
    EVT_BUTTON(ID_OPEN, wxDigitalFrame::OnOpenClick)
wxEND_EVENT_TABLE()

wxDigitalFrame::wxDigitalFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, Translated(memconvert_text::kTitle), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "frame")
{
    CreateGUIControls();
}

void wxDigitalFrame::CreateGUIControls()
{
    // The resource "icon" on Windows, the compiled-in picture elsewhere.
    SetIcon(wxICON(icon));
    // Minimum equal to maximum: the window has exactly this size and cannot be resized.
    SetMinSize(kFrameSize);
    SetMaxSize(kFrameSize);
    // GTK applies the limits only once the window is mapped; take the size now so Centre sees it.
    SetSize(kFrameSize);

    // The frame is the parent of the memo and the buttons and deletes them with itself; the member
    // pointers own nothing.
    WxMemo1 = new wxTextCtrl(this, ID_MEMO, wxEmptyString, wxPoint(10, 10), wxSize(300, 65),
                             wxTE_MULTILINE | wxTE_RICH | wxTE_DONTWRAP | wxTE_PROCESS_ENTER,
                             wxDefaultValidator, "WxMemo1");
    WxMemo1->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Courier"));
    // This blocks typing only; SetValue from the handlers still works.
    WxMemo1->SetEditable(false);
    message = Text(memconvert_text::kChooseFile);
    WxMemo1->SetValue(message);

    const wxFont buttonFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "MS Sans Serif");
    btnOpen = new wxButton(this, ID_OPEN, Text(memconvert_text::kOpen), wxPoint(10, 85), kButtonSize, 0,
                           wxDefaultValidator, "btnOpen");
    btnConvert = new wxButton(this, ID_CONVERT, Text(memconvert_text::kConvert), wxPoint(115, 85), kButtonSize,
                              0, wxDefaultValidator, "btnConvert");
    btnAbout = new wxButton(this, ID_ABOUT, Text(memconvert_text::kAbout), wxPoint(220, 85), kButtonSize, 0,
                            wxDefaultValidator, "btnAbout");
    for (wxButton* button : {btnOpen, btnConvert, btnAbout})
        button->SetFont(buttonFont);

    Layout();
    Centre();
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Show();
}

void wxDigitalFrame::OnOpenClick(wxCommandEvent&)
{
    wxFileDialog dialog(this, Translated(memconvert_text::kOpenTitle), wxEmptyString, wxEmptyString,
                        Text(memconvert_text::kOpenWildcard), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // A cancelled dialog keeps the earlier selection and its text.
    if (dialog.ShowModal() != wxID_OK)
        return;
    filePath = dialog.GetPath();
    fileName = dialog.GetFilename();
    message = Text(memconvert_text::kChooseFile) + fileName + Text(memconvert_text::kChosen);
    WxMemo1->SetValue(message);
}

void wxDigitalFrame::OnConvertClick(wxCommandEvent&)
{
    // Before any file is chosen the path is empty; input and output path are then equal, so the
    // conversion refuses and the failure text appears.
    if (!ConvertToMemImage(std::string(filePath.mb_str(wxConvFile)))) {
        // message keeps the last good text; only the memo shows the failure.
        WxMemo1->SetValue(Text(memconvert_text::kFailed));
        return;
    }
    // The conversion applies the same replacement to the file name, so the text names the file
    // written: "ram.bin" is reported as "ram.pro".
    const wxString outputName = wxString::FromUTF8(ReplaceBinByPro(std::string(fileName.utf8_str())));
    message = Text(memconvert_text::kCreatedBefore) + outputName + Text(memconvert_text::kCreatedAfter);
    WxMemo1->SetValue(message);
}

void wxDigitalFrame::OnAboutClick(wxCommandEvent&)
{
    AppAbout about(this, 0);
}

void wxDigitalFrame::CloseDlg(wxCloseEvent&)
{
    // Handling the close event replaces the default action, so without this call the window would
    // stay open.
    Destroy();
}
