// The window against the simulated board: value field, trace, status bar, Start and Stop.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "gui_screenshot.h"
#include "myframe.h"
#include "olimexino_usb.h"
#include "voltreader_fixture.h"

namespace {

// The frame with its insides reachable and its timer under the test's control.
class TestFrame : public MyFrame {
 public:
  TestFrame() : MyFrame("voltreader") {}
  using MyFrame::bitmap;
  using MyFrame::rawRadio;
  using MyFrame::startButton;
  using MyFrame::stopButton;
  using MyFrame::timer;
  using MyFrame::valueField;
  using MyFrame::voltsRadio;

  void Tick() {
    wxTimerEvent tick(*timer);
    ProcessWindowEvent(tick);
  }
  void Click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // "#RRGGBB", so that a failure shows the colour.
  std::string Pixel(int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    return std::string(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
                           .GetAsString(wxC2S_HTML_SYNTAX)
                           .utf8_str());
  }
  std::string Status() const { return std::string(GetStatusBar()->GetStatusText().utf8_str()); }
  std::string Field() const { return std::string(valueField->GetValue().utf8_str()); }
};

const std::string kBlack = "#000000", kRed = "#FF0000", kYellow = "#FFFF00";

class WindowTest : public FakeBusTest {
 protected:
  void SetUp() override {
    FakeBusTest::SetUp();
    traceColumn = 0;
    traceValue = tracePrevious = 0;
    frame = new TestFrame;
    frame->timer->Stop();  // the test makes the ticks itself
  }
  void TearDown() override {
    frame->Destroy();
    wxTheApp->ProcessIdle();  // frames are deleted at idle time
    DisconnectBoard();
    FakeBusTest::TearDown();
  }
  // Shown on the display and measuring.
  void ShowAndStart() {
    frame->Show();
    for (int i = 0; i < 10; ++i) wxTheApp->Yield(true);
    frame->Click(frame->startButton);
  }
  TestFrame* frame = nullptr;
};

TEST_F(WindowTest, StartsIdleWithTheTimerRunningAndAnEmptyPlot) {
  auto* fresh = new TestFrame;
  EXPECT_TRUE(fresh->timer->IsRunning());
  EXPECT_EQ(fresh->timer->GetInterval(), 100);
  EXPECT_FALSE(fresh->timer->IsOneShot());
  fresh->Tick();  // the timer goes on after a tick
  EXPECT_TRUE(fresh->timer->IsRunning());
  EXPECT_EQ(fresh->timer->GetInterval(), 100);
  EXPECT_EQ(fresh->GetTitle(), "voltreader");
  EXPECT_EQ(fresh->GetMinSize(), wxSize(300, 330));
  EXPECT_EQ(fresh->GetMaxSize(), wxSize(300, 330));
  EXPECT_EQ(fresh->GetStatusBar()->GetName(), "status_line");
  EXPECT_FALSE(fresh->valueField->IsEnabled());
  EXPECT_TRUE(fresh->voltsRadio->GetValue());
  EXPECT_TRUE(fresh->startButton->IsEnabled());
  EXPECT_FALSE(fresh->stopButton->IsEnabled());
  EXPECT_EQ(fresh->bitmap.GetSize(), fresh->GetClientSize());
  EXPECT_EQ(fresh->Pixel(kPlotX, kPlotY), kBlack);
  EXPECT_EQ(fresh->Pixel(kPlotX + kPlotW - 1, kPlotY + kPlotH - 1), kBlack);
  EXPECT_EQ(fresh->Pixel(5, kPlotY + 10),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetAsString(wxC2S_HTML_SYNTAX).utf8_str().data());
  wxCloseEvent close(wxEVT_CLOSE_WINDOW);
  fresh->ProcessWindowEvent(close);  // stops the timer and destroys the frame
  wxTheApp->ProcessIdle();
}

TEST_F(WindowTest, StatusBarTellsOnEveryTickWhetherTheBoardIsThere) {
  frame->Tick();
  EXPECT_EQ(frame->Status(), "Olimexino-Board nicht gefunden !");
  EXPECT_EQ(frame->Field(), "");  // idle: only the status changes
  Bus(Olimexino("512"));
  frame->Tick();
  EXPECT_EQ(frame->Status(), "Olimexino-Board gefunden !");
  EXPECT_EQ(fakeusb::GetDevice(1)->adcSetups, 0);  // idle ticks do not measure
  setenv("VOLTREADER_USB_LIBRARY", "/nonexistent/libusb-0.1.so.4", 1);
  frame->Tick();
  EXPECT_EQ(frame->Status(), "Olimexino-Board nicht gefunden !");
}

TEST_F(WindowTest, BoardMissingWhileMeasuringShowsTheNotFoundText) {
  frame->Click(frame->startButton);
  EXPECT_FALSE(frame->startButton->IsEnabled());
  EXPECT_FALSE(frame->voltsRadio->IsEnabled());
  EXPECT_TRUE(frame->stopButton->IsEnabled());
  frame->Tick();
  EXPECT_EQ(frame->Field(), "          Olimexino-Board\n           nicht gefunden!");
  EXPECT_EQ(frame->valueField->GetFont().GetPointSize(), 12);
  EXPECT_EQ(traceColumn, 0);
}

TEST_F(WindowTest, ValuesInVoltsAndRaw) {
  struct Case { const char* raw; bool rawMode; const char* text; };
  for (const Case& c : {Case{"1023", false, "      3.600V"}, Case{"512", false, "      1.802V"},
                        Case{"0", false, "      0.000V"}, Case{"700", true, "        700"},
                        Case{"1100", false, "      3.871V"}}) {
    Bus(Olimexino(c.raw));
    frame->Click(frame->stopButton);
    frame->rawRadio->SetValue(c.rawMode);
    frame->voltsRadio->SetValue(!c.rawMode);
    frame->Click(frame->startButton);
    frame->Tick();
    EXPECT_EQ(frame->Field(), c.text) << c.raw;
    EXPECT_EQ(frame->valueField->GetFont().GetPointSize(), 25);
    EXPECT_EQ(frame->rawRadio->GetValue(), c.rawMode);
    EXPECT_EQ(frame->voltsRadio->GetValue(), !c.rawMode);
  }
}

// A failed read is said in the value field and the status bar, never shown as 0 V; the trace stays
// where it was and goes on from the last good value.
TEST_F(WindowTest, FailedReadIsSaidAndLeavesTheTrace) {
  ShowAndStart();
  struct Case { const char* fault; std::string status; };
  for (const Case& c : {Case{"fault request 15 error -110\n", "-110"}, Case{"fault request 15 short 1\n", "1"}}) {
    SCOPED_TRACE(c.fault);
    Bus(Olimexino("1023"));
    frame->Tick();
    const int column = traceColumn;
    const wxImage before = frame->bitmap.ConvertToImage();

    Bus(Olimexino("700", c.fault));
    testing::internal::CaptureStdout();
    frame->Tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "> tbStatus: " + c.status + "\n> Connection error!\n");
    EXPECT_EQ(frame->Field(), "             Messfehler\n            (Status " + c.status + ")");
    EXPECT_EQ(frame->valueField->GetFont().GetPointSize(), 12);
    EXPECT_EQ(frame->Status(), "Messfehler (Status " + c.status + ") !");
    EXPECT_EQ(traceColumn, column);
    EXPECT_EQ(traceValue, 1.0f);
    const wxImage after = frame->bitmap.ConvertToImage();
    EXPECT_TRUE(std::equal(before.GetData(), before.GetData() + before.GetWidth() * before.GetHeight() * 3,
                           after.GetData()))
        << "the trace moved";
    if (c.status == "-110") {
      EXPECT_NE(SaveScreenshot(frame, "voltreader-failed-read"), "");
    }

    Bus(Olimexino("1023"));
    frame->Tick();
    EXPECT_EQ(frame->Status(), "Olimexino-Board gefunden !");
    EXPECT_EQ(frame->Field(), "      3.600V");
    EXPECT_EQ(traceColumn, column + 1);
    EXPECT_EQ(frame->Pixel(kPlotX + column, TraceY(1.0f)), kRed);  // joined to the last good value
  }
}

// The volts/raw choice lies between the value field and the plot, and the chosen button is told from
// the other inside its circle, not only by its ring.
TEST_F(WindowTest, ChoiceRowLeavesThePlotFreeAndShowsTheChosenButton) {
  frame->Show();
  for (wxRadioButton* radio : {frame->voltsRadio, frame->rawRadio}) {
    EXPECT_GT(radio->GetRect().GetTop(), frame->valueField->GetRect().GetBottom());
    EXPECT_LT(radio->GetRect().GetBottom(), kPlotY);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const wxImage shot(SaveScreenshot(frame, "voltreader-choice"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(shot.IsOk());
  const wxPoint origin = frame->GetScreenRect().GetTopLeft();
  const wxRect chosen(frame->voltsRadio->GetScreenRect().GetTopLeft() - origin, frame->voltsRadio->GetSize());
  const wxRect other(frame->rawRadio->GetScreenRect().GetTopLeft() - origin, frame->rawRadio->GetSize());
  ASSERT_EQ(chosen.height, other.height);
  auto differs = [&](int x1, int y1, int x2, int y2, int by) {
    return std::abs(shot.GetRed(x1, y1) - shot.GetRed(x2, y2)) > by ||
           std::abs(shot.GetGreen(x1, y1) - shot.GetGreen(x2, y2)) > by ||
           std::abs(shot.GetBlue(x1, y1) - shot.GetBlue(x2, y2)) > by;
  };
  // The circle of the other button: its ring is what differs from the face at the widget's corner.
  int left = other.height, top = other.height, bottom = -1;
  for (int y = 0; y < other.height; ++y)
    for (int x = 0; x < other.height; ++x)
      if (differs(other.x + x, other.y + y, other.x, other.y, 40)) {
        left = std::min(left, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(bottom - top, 6) << "no circle found";
  // Inside the rings, the two buttons must look different.
  int inside = 0;
  for (int y = top + 3; y <= bottom - 3; ++y)
    for (int x = left + 3; x <= left + (bottom - top) - 3; ++x)
      inside += differs(chosen.x + x, chosen.y + y, other.x + x, other.y + y, 60);
  EXPECT_GE(inside, 10) << "the chosen button looks like the other one inside its ring";
}

// Each step: a yellow cursor one column ahead, the red segment from the previous value.
TEST_F(WindowTest, TraceDrawsEachValueAtItsRow) {
  Bus(Olimexino("1023 1023 512 512 0 0 700 700"));
  frame->Click(frame->startButton);
  for (int i = 0; i < 8; ++i) frame->Tick();
  EXPECT_EQ(traceColumn, 8);
  struct Point { int column; int y; };
  for (const Point& p : {Point{1, 80}, Point{3, 149}, Point{5, 219}, Point{7, TraceY(700 / 1023.0f)}}) {
    // The step at column c joins (x + c - 1, previous) and (x + c, current); both were this value.
    EXPECT_EQ(frame->Pixel(kPlotX + p.column - 1, p.y), kRed) << "column " << p.column;
    EXPECT_EQ(frame->Pixel(kPlotX + p.column, p.y), kRed) << "column " << p.column;
  }
  EXPECT_EQ(TraceY(1.0f), 80);
  EXPECT_EQ(TraceY(0.0f), 219);
  EXPECT_EQ(frame->Pixel(kPlotX + 1 + 8 - 1, kPlotY + 70), kYellow);  // cursor of the last step
  EXPECT_EQ(frame->Pixel(kPlotX + 8 - 1, kPlotY + 30), kBlack);       // earlier cursor erased
}

TEST_F(WindowTest, SweepWrapsAfter244StepsAndStopKeepsTheColumn) {
  Bus(Olimexino("1023"));
  frame->Click(frame->startButton);
  frame->Tick();
  frame->Click(frame->stopButton);
  frame->Tick();
  frame->Click(frame->startButton);
  frame->Tick();
  EXPECT_EQ(traceColumn, 2);  // the idle tick did not move the trace

  traceColumn = 242;
  frame->Tick();  // the 243rd step
  EXPECT_EQ(frame->Pixel(kPlotX + 243, kPlotY + 70), kYellow);
  frame->Tick();  // the 244th step draws, then clears the plot
  EXPECT_EQ(traceColumn, 0);
  for (int x : {kPlotX, kPlotX + 100, kPlotX + 243}) EXPECT_EQ(frame->Pixel(x, 80), kBlack) << x;
  EXPECT_EQ(frame->Pixel(kPlotX + kPlotW, kPlotY + 70), kBlack);
  frame->Tick();  // the 245th: only the cursor at x = 21
  EXPECT_EQ(frame->Pixel(21, kPlotY + 70), kYellow);
  EXPECT_EQ(frame->Pixel(20, 80), kBlack);
  EXPECT_EQ(traceColumn, 1);
}

// What the window shows: the tick copies the bitmap in, a repaint fills the plot black.
TEST_F(WindowTest, RepaintShowsABlackPlotUntilTheNextTick) {
  Bus(Olimexino("0"));
  ShowAndStart();
  for (int i = 0; i < 3; ++i) frame->Tick();
  const wxPoint onTrace = frame->ClientToScreen(wxPoint(kPlotX + 1, TraceY(0)));
  EXPECT_EQ(ScreenPixel(onTrace.x, onTrace.y), "FF0000");
  frame->Refresh();
  frame->Update();
  EXPECT_EQ(ScreenPixel(onTrace.x, onTrace.y), "000000");
  frame->Tick();
  EXPECT_EQ(ScreenPixel(onTrace.x, onTrace.y), "FF0000");
}

TEST_F(WindowTest, Screenshot) {
  Bus(Olimexino("0 100 200 300 400 500 600 700 800 900 1000 1023 900 700 500 300 100 0 512"));
  ShowAndStart();
  for (int i = 0; i < 19; ++i) frame->Tick();
  EXPECT_NE(SaveScreenshot(frame, "voltreader"), "");
}

}  // namespace
