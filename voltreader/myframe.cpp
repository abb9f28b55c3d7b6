#include "myframe.h"

#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/radiobut.h>
#include <wx/region.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "chip_icon.h"
#include "olimexino_usb.h"

int traceColumn = 0;
float traceValue = 0.0f;
float tracePrevious = 0.0f;

namespace {

enum { ID_TIMER = 10, ID_START = 20, ID_STOP = 30 };

// The column above the plot: a space, then the value field.
constexpr int kTopSpace = 10, kFieldHeight = 45;

// The trace is drawn pixel by pixel: GTK's cairo back end would blend the one-pixel lines
// into their neighbours.
void PixelExact(wxDC& dc) {
  if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

// In a group, GTK cannot leave a radio button unset: setting one that is already off to off
// would clear the whole group. The other button of the pair is set instead where needed.
void Deselect(wxRadioButton* button) {
  if (button->GetValue()) button->SetValue(false);
}

wxString Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);  // C locale: a decimal point
  return text;
}

}  // namespace

wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
  EVT_TIMER(ID_TIMER, MyFrame::OnMeasureTimer)
  EVT_BUTTON(ID_START, MyFrame::OnStartClick)
  EVT_BUTTON(ID_STOP, MyFrame::OnStopClick)
  EVT_PAINT(MyFrame::OnPaintFrame)
  EVT_CLOSE(MyFrame::OnCloseFrame)
wxEND_EVENT_TABLE()

int TraceY(float value) { return static_cast<int>(kPlotY + kPlotH * (1 - value) * 0.999f); }

MyFrame::MyFrame(const wxString& title)
    : wxFrame(nullptr, -1, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame") {
#ifdef __WXMSW__
  SetIcon(wxICON(icon));  // the icon resource of the .exe
#else
  SetIcon(ChipIcon());
#endif
  timer = new wxTimer(this, ID_TIMER);
  SetMinSize(wxSize(300, 330));
  SetMaxSize(wxSize(300, 330));
  statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY, "status_line");

  auto* column = new wxFlexGridSizer(1);
  column->Add(0, kTopSpace);
  valueField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(246, kFieldHeight),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_NO_VSCROLL, wxDefaultValidator, "text");
  valueField->SetMinSize(wxSize(246, kFieldHeight));
  valueField->SetMaxSize(wxSize(246, kFieldHeight));
  column->Add(valueField, 0, wxALIGN_CENTER_HORIZONTAL);

  // The choice fills the band between the value field and the plot, without a border above or below:
  // a radio button is about as high as that band, and with borders the row would reach into the plot
  // and hide its top rows (where a raw 1023 is drawn).
  auto* radios = new wxGridSizer(1, 2, 0, 0);
  radios->SetMinSize(wxSize(300, kPlotY - kTopSpace - kFieldHeight));
  voltsRadio = new wxRadioButton(this, wxID_ANY, "Spannung", wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                 wxDefaultValidator, "radioButton");
  rawRadio = new wxRadioButton(this, wxID_ANY, "10Bit-Wert", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "radioButton");
  radios->Add(voltsRadio, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
  radios->Add(rawRadio, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
  column->Add(radios, 0, wxEXPAND);

  // The plot, and a gap below it.
  column->Add(0, kPlotH + 8);

  auto* buttons = new wxGridSizer(1, 2, 0, 0);
  buttons->SetMinSize(wxSize(300, -1));
  startButton = new wxButton(this, ID_START, "Start", wxDefaultPosition, wxSize(70, 25), 0, wxDefaultValidator, "button");
  stopButton = new wxButton(this, ID_STOP, "Stop", wxDefaultPosition, wxSize(70, 25), 0, wxDefaultValidator, "button");
  startButton->SetMinSize(wxSize(70, 25));
  stopButton->SetMinSize(wxSize(70, 25));
  buttons->Add(startButton, 0, wxALL | wxALIGN_CENTER, 5);
  buttons->Add(stopButton, 0, wxALL | wxALIGN_CENTER, 5);
  stopButton->Disable();
  column->Add(buttons, 0, wxEXPAND);
  column->AddGrowableCol(0);

  SetSizer(column);
  Layout();
  Centre();

  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  // On GTK the radios have the window's face already, and a colour of their own would take the fill
  // of the chosen button's circle with it: its white dot would be drawn on white, the choice unseen.
#ifndef __WXGTK__
  voltsRadio->SetBackgroundColour(face);
  rawRadio->SetBackgroundColour(face);
#endif
  valueField->Disable();
  voltsRadio->SetValue(true);

  const wxSize client = GetClientSize();
  bitmap = wxBitmap(client.x > 0 ? client.x : 1, client.y > 0 ? client.y : 1);
  {
    wxMemoryDC dc(bitmap);
    PixelExact(dc);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(face));
    dc.DrawRectangle(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(kPlotX, kPlotY, kPlotW, kPlotH);
  }
  timer->Start(100);
}

MyFrame::~MyFrame() {
  timer->Stop();
  delete timer;
}

void MyFrame::OnStartClick(wxCommandEvent&) {
  startButton->Disable();
  voltsRadio->Disable();
  rawRadio->Disable();
  stopButton->Enable();
}

void MyFrame::OnStopClick(wxCommandEvent&) {
  startButton->Enable();
  voltsRadio->Enable();
  rawRadio->Enable();
  stopButton->Disable();
}

void MyFrame::OnMeasureTimer(wxTimerEvent&) {
  // A measuring tick takes longer than the period. GTK would then run tick after tick and
  // starve its own repainting; so, as with the Windows timer, the next tick is due only a
  // period after this one has ended.
#ifdef __WXGTK__
  const bool running = timer->IsRunning();
  timer->Stop();
  MeasureTick();
  if (running) timer->Start(100);
#else
  MeasureTick();
#endif
}

void MyFrame::MeasureTick() {
  const bool measuring = stopButton->IsEnabled();
  if (!ConnectBoard()) {
    if (measuring) ShowMessage("          Olimexino-Board\n           nicht gefunden!");
    SetStatusText("Olimexino-Board nicht gefunden !");
    ShowNow();
    return;
  }
  if (measuring) {
    const unsigned int raw = MeasureAdc();
    // The 0 of a failed read is no voltage: drawn as one, it would send a pupil looking for a wiring
    // fault. The failure is said instead, and the trace waits for the next value.
    if (LastMeasureFailed()) {
      const std::string status = std::to_string(LastTransferStatus());
      ShowMessage("             Messfehler\n            (Status " + status + ")");
      SetStatusText("Messfehler (Status " + status + ") !");
      ShowNow();
      return;
    }
    traceValue = raw / 1023.0f;
    valueField->Clear();
    valueField->SetFont(wxFont(25, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    if (rawRadio->GetValue()) Deselect(voltsRadio);
    if (voltsRadio->GetValue()) {
      valueField->WriteText(Printf("      %0.3fV", traceValue * 3.6f));
      Deselect(rawRadio);
    } else {
      valueField->WriteText(Printf("        %0.0f", traceValue * 1023.0f));
      rawRadio->SetValue(true);
    }
    // Pending repaints first: the frame's paint fills the plot black, and it must not come
    // after the step is drawn.
    ShowNow();
    {
      wxMemoryDC dc(bitmap);
      PixelExact(dc);
      DrawTraceStep(dc);
    }
    // The drawing context is released first so that the copy holds the step just drawn.
    RedrawPlot();
  }
  SetStatusText("Olimexino-Board gefunden !");
  ShowNow();
}

void MyFrame::ShowMessage(const std::string& text) {
  valueField->Clear();
  valueField->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  valueField->SetValue(text);
}

void MyFrame::ShowNow() {
#ifdef __WXGTK__
  Update();
#endif
}

void MyFrame::DrawTraceStep(wxDC& dc) {
  const int c = traceColumn;
  const wxPen black(*wxBLACK, 1, wxPENSTYLE_SOLID);
  dc.SetPen(wxPen(wxColour("YELLOW"), 1, wxPENSTYLE_SOLID));
  dc.DrawLine(kPlotX + 1 + c, kPlotY, kPlotX + 1 + c, kPlotY + kPlotH);
  if (c > 0) {
    dc.SetPen(black);
    dc.DrawLine(kPlotX + c, kPlotY, kPlotX + c, kPlotY + kPlotH);
    dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(kPlotX + c - 1, TraceY(tracePrevious), kPlotX + c, TraceY(traceValue));
  }
  tracePrevious = traceValue;
  traceColumn = c + 1;
  if (traceColumn == kPlotW) {
    traceColumn = 0;
    dc.SetPen(black);
    dc.DrawLine(kPlotX + kPlotW, kPlotY, kPlotX + kPlotW, kPlotY + kPlotH);
    dc.SetBrush(wxBrush(*wxBLACK, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(kPlotX, kPlotY, kPlotW, kPlotH);
  }
}

void MyFrame::RedrawPlot() {
  wxClientDC dc(this);
#ifdef __WXGTK__
  // GTK draws the controls into the frame's own surface: leave them out, as Windows does for
  // child windows, or the bitmap would cover them until their next repaint.
  wxRegion visible(wxRect(wxPoint(0, 0), GetClientSize()));
  for (const wxWindow* child : GetChildren())
    if (child->IsShown() && !child->IsTopLevel() && child != GetStatusBar()) visible.Subtract(child->GetRect());
  dc.SetDeviceClippingRegion(visible);
#endif
  RefreshBitmap();
  dc.DrawBitmap(bitmap, 0, 0, false);
}

void MyFrame::RefreshBitmap() { bitmap = wxBitmap(bitmap.ConvertToImage()); }

void MyFrame::OnPaintFrame(wxPaintEvent&) {
  wxPaintDC dc(this);
  PixelExact(dc);
  dc.DrawBitmap(bitmap, 0, 0, false);
  dc.SetBrush(*wxBLACK_BRUSH);
  dc.DrawRectangle(kPlotX, kPlotY, kPlotW, kPlotH);
}

void MyFrame::OnCloseFrame(wxCloseEvent&) {
  timer->Stop();
  DisconnectBoard();
  Destroy();
}
