/*
 * Handles the canvas's paint and size events and its status light. A paint clears the background
 * and then runs the drawing steps in order, later ones covering earlier ones. The light is also
 * drawn outside paints, and its state is kept in a member so that the next paint can repeat it.
 */
#include "negraph.h"

#include "gtkdisplay.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "art/led_off.xpm"
#include "art/led_on.xpm"

wxBEGIN_EVENT_TABLE(neGraph, wxScrolledWindow)
    EVT_PAINT(neGraph::OnPaint)
    EVT_SIZE(neGraph::OnSize)
wxEND_EVENT_TABLE()

neGraph::neGraph(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel"),
      plotWidth(0),
      plotHeight(0),
      originX(0),
      originY(0)
{
}

// Adds a fixed margin for the scale labels left of and above the plot: (15, 5) becomes (45, 15).
void neGraph::SetOrigin(int x, int y)
{
    originX = x + 30;
    originY = y + 10;
}

void neGraph::OnSize(wxSizeEvent&)
{
    Refresh(true);
}

void neGraph::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    DrawGrid(dc);
    DrawScales(dc);
    DrawCurves(dc);
    DrawNotice(dc);
}

void neGraph::DrawLed(wxDC& dc, bool lit)
{
    const wxSize size = GetSize();
    dc.DrawBitmap(wxBitmap(lit ? led_on_xpm : led_off_xpm), size.x - 67, size.y - 43, true);
}

void neGraph::LedOn()
{
    light = Light::Lit;
    {
        // The inner scope destroys the device context before the flush, so the finished drawing is
        // what gets pushed.
        wxClientDC dc(this);
        DrawLed(dc, true);
    }
    FlushDisplay();
}

void neGraph::LedOff()
{
    light = Light::Dark;
    {
        wxClientDC dc(this);
        DrawLed(dc, false);
    }
    FlushDisplay();
}

void neGraph::StartBlink(std::vector<int> pauses)
{
    // A paint during a blink starts it afresh: the light stays lit while paints with curves follow.
    blinkPauses.assign(pauses.begin(), pauses.end());
    blinkTimer.StartOnce(blinkPauses.front());
}

// With pauses {300, 300} the first step goes dark, lights again at once and waits another 300 ms;
// the second finds the queue empty and leaves the light dark.
void neGraph::BlinkStep()
{
    blinkPauses.pop_front();
    LedOff();
    if (!blinkPauses.empty()) {
        LedOn();
        blinkTimer.StartOnce(blinkPauses.front());
    }
}
