// pagewright: uploads an Intel HEX image to a board running the AVRUSBBoot bootloader.
#include <wx/app.h>

#include "communicate.h"

class PagewrightApp : public wxApp {
 public:
  bool OnInit() override {
    if (!wxApp::OnInit()) return false;
    auto* frame = new Communicate("pagewright");
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(PagewrightApp);
