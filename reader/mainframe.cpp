/*
 * Builds the main window: a notebook with two recorder pages, centred on the screen.
 */
#include "mainframe.h"

#include "aboutapp.h"
#include "recorderpage.h"

#include <wx/icon.h>
#include <wx/intl.h>

meinFrame::meinFrame()
    : wxFrame(nullptr, -1, _("Brennvik Reader"), wxDefaultPosition, wxSize(600, 400), wxDEFAULT_FRAME_STYLE,
              "frame")
{
    SetIcon(wxICON(icon));  // the resource "icon" on Windows, the compiled-in picture elsewhere
    SetMinSize(wxSize(670, 450));
    notebook = new wxNotebook(this, 0, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    // The page ids 1 and 2 decide which controls MyFrame creates; with another id a page would
    // stay without any.
    notebook->AddPage(new MyFrame(notebook, 1), _("XT-Schreiber"), false);
    notebook->AddPage(new MyFrame(notebook, 2), _("Bit-Schreiber"), false);
    Centre(wxBOTH);
}
