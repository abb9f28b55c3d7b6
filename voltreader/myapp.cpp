// voltreader: shows the voltage an Olimexino board measures, as a number and a running trace.
#include <wx/app.h>

#include "myframe.h"

class MyApp : public wxApp {
 public:
  bool OnInit() override {
    if (!wxApp::OnInit()) return false;
    auto* frame = new MyFrame("voltreader");
    frame->Show(true);
    return true;
  }
};

wxIMPLEMENT_APP(MyApp);
