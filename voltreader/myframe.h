// voltreader's window: the value field, the volts/raw choice, Start and Stop, and a running
// trace of the measured values in a black plot.
#pragma once

#include <string>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

class wxButton;
class wxDC;
class wxRadioButton;
class wxStatusBar;
class wxTextCtrl;

// Trace state, kept across Stop and Start: the next column and the last two values (raw / 1023).
extern int traceColumn;
extern float traceValue;
extern float tracePrevious;

class MyFrame : public wxFrame {
 public:
  explicit MyFrame(const wxString& title);
  ~MyFrame() override;

 protected:
  void OnMeasureTimer(wxTimerEvent& event);
  void MeasureTick();
  void OnStartClick(wxCommandEvent& event);
  void OnStopClick(wxCommandEvent& event);
  void OnPaintFrame(wxPaintEvent& event);
  void OnCloseFrame(wxCloseEvent& event);
  void RedrawPlot();
  void RefreshBitmap();
  // A message in place of the value, in the smaller font.
  void ShowMessage(const std::string& text);
  // Repaints what the tick changed and flushes the drawing to the display at once.
  void ShowNow();
  // One step of the trace into the off-screen bitmap.
  void DrawTraceStep(wxDC& dc);

  wxBitmap bitmap;
  wxTimer* timer;
  wxStatusBar* statusBar;
  wxTextCtrl* valueField;
  wxButton* startButton;
  wxButton* stopButton;
  wxRadioButton* voltsRadio;
  wxRadioButton* rawRadio;

 private:
  wxDECLARE_EVENT_TABLE();
};

// Plot rectangle in client coordinates.
constexpr int kPlotX = 20, kPlotY = 80, kPlotW = 244, kPlotH = 140;
// Pixel row of a value (0 bottom .. 1 top) in the plot.
int TraceY(float value);
