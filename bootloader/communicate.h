// pagewright's main window: the board's IDs, the firmware found, the file, the three steps
// (load, upload, start) and the message log.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;
class CBootloader;
class CFlashmem;

class Communicate : public wxFrame {
 public:
  explicit Communicate(const wxString& title);
  ~Communicate() override;

  // Texts are ISO 8859-1, as the link and the page list write them.
  void AppendLog(const std::string& latin1);
  std::string GetVendorIdText() const;
  std::string GetProductIdText() const;
  void SetFirmwareLabel(const std::string& latin1);
  std::string GetFirmwareLabel() const;

  // The three steps behind the buttons, without the file dialog.
  void LoadFile(const std::string& path);
  void Upload();
  void StartApplication();

  wxTextCtrl* GetLog() const { return log_; }
  const CFlashmem* GetImage() const { return image_.get(); }

 private:
  void OnLoadClick(wxCommandEvent& event);
  void OnUploadClick(wxCommandEvent& event);
  void OnStartClick(wxCommandEvent& event);
  // Searches the board afresh and asks its page size; 0 when the search or the answer failed.
  unsigned int Connect();

  wxTextCtrl* vendorId_;
  wxTextCtrl* productId_;
  wxStaticText* firmwareLabel_;
  wxTextCtrl* fileName_;
  wxTextCtrl* log_;
  std::unique_ptr<CBootloader> link_;
  std::unique_ptr<CFlashmem> image_;
};

enum CommunicateId { ID_LOAD = 100, ID_UPLOAD, ID_START };
