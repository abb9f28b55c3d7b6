/*
 * Builds the main window and carries out its three steps. Loading begins with a fresh search for
 * the board, because its page size decides how the file is cut into pages; uploading walks those
 * pages over the link and searches again if the link is gone or has failed; starting the
 * application drops the link. link_ and image_ carry the state between the steps, and the objects
 * they hold report back through AppendLog.
 */
#include "communicate.h"

#include <vector>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "cbootloader.h"
#include "cflashmem.h"
#include "pagewright_settings.h"
#include "pagewright_texts.h"

namespace text = pagewright_text;

namespace {

wxString FromLatin1(const std::string& s) { return wxString(s.c_str(), wxConvISO8859_1); }

// A conversion that fails can leave no data, and building a std::string from a null pointer is
// undefined, so the result is then empty.
std::string ToLatin1(const wxString& s) {
  const wxCharBuffer bytes = s.mb_str(wxConvISO8859_1);
  return bytes.data() ? std::string(bytes.data()) : std::string();
}

}  // namespace

// In wxWidgets a parent window owns its children, so the controls are kept as plain pointers and
// not deleted here.
Communicate::Communicate(const wxString& title) : wxFrame(nullptr, wxID_ANY, title) {
  const PagewrightSettings& settings = PagewrightSettings::Get();
  auto* panel = new wxPanel(this);
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* ids = new wxFlexGridSizer(2, 5, 5);
  ids->Add(new wxStaticText(panel, wxID_ANY, "Hersteller-ID (vid): 0x"), 0, wxALIGN_CENTER_VERTICAL);
  vendorId_ = new wxTextCtrl(panel, wxID_ANY, FromLatin1(settings.vendorId), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "vendorId");
  ids->Add(vendorId_);
  ids->Add(new wxStaticText(panel, wxID_ANY, "Produkt-ID (pid): 0x"), 0, wxALIGN_CENTER_VERTICAL);
  productId_ = new wxTextCtrl(panel, wxID_ANY, FromLatin1(settings.productId), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "productId");
  ids->Add(productId_);
  ids->Add(new wxStaticText(panel, wxID_ANY, "Firmware:"), 0, wxALIGN_CENTER_VERTICAL);
  firmwareLabel_ = new wxStaticText(panel, wxID_ANY, "unbekannt", wxDefaultPosition, wxDefaultSize, 0, "firmware");
  ids->Add(firmwareLabel_, 0, wxALIGN_CENTER_VERTICAL);
  ids->Add(new wxStaticText(panel, wxID_ANY, "Datei:"), 0, wxALIGN_CENTER_VERTICAL);
  fileName_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1), wxTE_READONLY,
                             wxDefaultValidator, "file");
  ids->Add(fileName_, 1, wxEXPAND);
  ids->AddGrowableCol(1);
  column->Add(ids, 0, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(panel, ID_LOAD, wxString::FromUTF8("Datei laden …")), 0, wxRIGHT, 5);
  buttons->Add(new wxButton(panel, ID_UPLOAD, wxString::FromUTF8("Übertragen")), 0, wxRIGHT, 5);
  buttons->Add(new wxButton(panel, ID_START, "Programm starten"), 0);
  column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

  log_ = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(560, 320),
                        wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "log");
  // Fixed-width type keeps the hex rows of CPage::display in columns.
  log_->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
  column->Add(log_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

  panel->SetSizer(column);
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel, 1, wxEXPAND);
  SetSizerAndFit(frameSizer);
  Centre();

  Bind(wxEVT_BUTTON, &Communicate::OnLoadClick, this, ID_LOAD);
  Bind(wxEVT_BUTTON, &Communicate::OnUploadClick, this, ID_UPLOAD);
  Bind(wxEVT_BUTTON, &Communicate::OnStartClick, this, ID_START);
}

// Defined here, where CBootloader and CFlashmem are complete types: the header only declares them,
// and unique_ptr needs the full type to delete.
Communicate::~Communicate() = default;

void Communicate::AppendLog(const std::string& latin1) { log_->AppendText(FromLatin1(latin1)); }
std::string Communicate::GetVendorIdText() const { return ToLatin1(vendorId_->GetValue()); }
std::string Communicate::GetProductIdText() const { return ToLatin1(productId_->GetValue()); }
// SetLabelText shows an '&' as it is instead of taking it for a mnemonic, so GetFirmwareLabel
// returns the name that was set.
void Communicate::SetFirmwareLabel(const std::string& latin1) { firmwareLabel_->SetLabelText(FromLatin1(latin1)); }
std::string Communicate::GetFirmwareLabel() const { return ToLatin1(firmwareLabel_->GetLabelText()); }

unsigned int Communicate::Connect() {
  link_.reset();  // closes the board of an earlier search first
  link_ = std::make_unique<CBootloader>(this);
  if (link_->getError()) return 0;
  const unsigned int pagesize = link_->getPagesize(this);
  // Every page lookup divides by the page size.
  if (pagesize == 0) AppendLog(text::kPageSizeZero);
  return pagesize;
}

void Communicate::LoadFile(const std::string& path) {
  // The old image goes first, so a failed search leaves nothing to upload.
  image_.reset();
  fileName_->SetValue(wxString(path.c_str(), *wxConvFileName));
  const unsigned int pagesize = Connect();
  if (pagesize == 0) return;
  // A fresh list for every file: pages of an earlier file must not be uploaded with it.
  image_ = std::make_unique<CFlashmem>(pagesize, this);
  // readFromIHEX takes a writable, NUL-terminated char array, so the path is copied into one.
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  image_->readFromIHEX(name.data(), this);
  // A refused image is kept with the pages read so far, because Upload takes the reason from it.
  if (!image_->getError()) image_->display(this);
}

void Communicate::Upload() {
  // A refused file says again why, rather than that there was none.
  if (image_ && image_->getError()) {
    AppendLog(image_->getErrorText() + text::kNotUploaded);
    return;
  }
  if (!image_ || !image_->getFirstpage()) {
    AppendLog(text::kNoFileLoaded);
    return;
  }
  // A failed write leaves error set on the link, so the next attempt searches anew and starts
  // again from the first page.
  if (!link_ || !link_->isConnected() || link_->getError()) {
    const unsigned int pagesize = Connect();
    if (pagesize == 0) return;
    // Pages cut for 128 bytes do not fit a board with 64, so the file must be loaded again.
    if (pagesize != image_->getPagesize()) {
      AppendLog(text::kPageSizeChanged);
      return;
    }
  }
  unsigned int written = 0;
  // Pages go out in the order the file first touched them, not sorted by address.
  for (CPage* page = image_->getFirstpage(); page; page = page->getNext()) {
    link_->writePage(page, this);
    if (link_->getError()) {
      AppendLog(text::kUploadAborted);
      return;
    }
    ++written;
  }
  AppendLog(std::string(text::kUploaded1) + std::to_string(written) + text::kUploaded2);
}

void Communicate::StartApplication() {
  // No page size is needed to start the application, so the search runs without Connect.
  if (!link_) link_ = std::make_unique<CBootloader>(this);
  link_->startApplication(this);
  // The board has left its bootloader; the next step searches again.
  link_.reset();
}

void Communicate::OnLoadClick(wxCommandEvent&) {
  wxFileDialog dialog(this, wxString::FromUTF8("Intel-HEX-Datei wählen"), wxEmptyString, wxEmptyString,
                      "Intel-HEX (*.hex)|*.hex;*.HEX|Alle Dateien (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  // fn_str() gives the name in the file system's encoding; LoadFile hands these bytes on for
  // opening and decodes them only for display.
  const wxCharBuffer path = dialog.GetPath().fn_str();
  LoadFile(path.data() ? std::string(path.data()) : std::string());
}

void Communicate::OnUploadClick(wxCommandEvent&) { Upload(); }
void Communicate::OnStartClick(wxCommandEvent&) { StartApplication(); }
