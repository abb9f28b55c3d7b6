// The reader's main window: a notebook with the value recorder and the bit recorder.
#pragma once

#include <wx/frame.h>
#include <wx/notebook.h>

class meinFrame : public wxFrame {
public:
    meinFrame();

    wxNotebook* notebook;
};
