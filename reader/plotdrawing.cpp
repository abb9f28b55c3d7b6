// How a plot canvas paints itself: grid and axes, scales, legend, curves and the status light.
// All pixel arithmetic is integer with products before divisions, as the scales were laid out;
// real coordinates are truncated toward zero.
#include "negraph.h"

#include "recorderstate.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace {

// Seconds of the window by time base; 0 marks a time base with no x scale.
int WindowSeconds(int timeBase)
{
    static const int seconds[] = {5, 10, 20, 30};
    return timeBase >= 0 && timeBase <= 3 ? seconds[timeBase] : 0;
}

// Colours of the curves by their place in the canvas's list.
const wxColour& CurveColour(size_t m)
{
    static const wxColour palette[] = {
        wxColour(0, 0, 255),     wxColour(255, 0, 0),     wxColour(0, 255, 255), wxColour(0, 255, 0),
        wxColour(255, 255, 255), wxColour(129, 129, 129), wxColour(255, 153, 51), wxColour(0, 0, 0),
    };
    return palette[m % 8];
}

// Narrow plots label only every second or fourth tick, so the labels do not run into each other.
bool TickLabelled(int i, int plotWidth)
{
    if (plotWidth > 200)
        return true;
    if (plotWidth > 80)
        return i % 2 == 0;
    return i % 4 == 0;
}

}  // namespace

void neGraph::UpdatePlotSize()
{
    const wxSize size = GetSize();
    plotHeight = size.y - 50;
    plotWidth = size.x - 165;
}

wxString neGraph::FormatNumber(int value, bool tenths)
{
    if (!tenths)
        return wxString::Format("%d", value);
    const int q = value / 10;
    return wxString::Format("%d.%d", q, value - 10 * q);
}

void neGraph::DrawGrid(wxDC& dc)
{
    UpdatePlotSize();
    const int w = plotWidth, h = plotHeight, x0 = originX, y0 = originY;
    if (grid) {
        dc.SetPen(wxPen(wxColour(180, 180, 180), 1, wxPENSTYLE_SOLID));
        if (const int n = WindowSeconds(timeBase))
            for (int i = 0; i <= n; ++i) {
                const int x = x0 + (w * i) / n;
                dc.DrawLine(x, y0 + h, x, y0);
            }
        const int rows = mode == 0 ? 10 : mode == 1 ? 8 : 0;
        for (int i = 0; rows && i <= rows; ++i) {
            const int y = y0 + h - (h * i) / rows;
            dc.DrawLine(x0, y, x0 + w, y);
        }
    }
    dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    dc.DrawLine(x0, y0, x0, y0 + h + 5);
    dc.DrawLine(x0 - 5, y0 + h, x0 + w, y0 + h);
    dc.DrawLine(x0 - 5, y0, x0 + 5, y0);
    dc.DrawLine(x0 + w, y0 + h - 5, x0 + w, y0 + h + 5);
}

void neGraph::DrawScales(wxDC& dc)
{
    // GTK draws nothing without a pen, so the ticks get the black 1-pixel pen explicitly.
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    UpdatePlotSize();
    int w = plotWidth, h = plotHeight;
    const int x0 = originX, y0 = originY;
    if (const int n = WindowSeconds(timeBase)) {
        for (int i = 0; i <= n; ++i) {
            const int x = x0 + (i * w) / n;
            dc.DrawLine(x, y0 + h, x, y0 + h + 5);
            if (TickLabelled(i, w))
                dc.DrawText(FormatNumber(i, false), x - 6, y0 + h + 10);
        }
        sampleLimit = n;
    }

    UpdatePlotSize();
    w = plotWidth;
    h = plotHeight;
    if (mode == 0) {
        for (int d = 0; d <= 10; ++d) {
            const int y = y0 + h - (h * d) / 10;
            dc.DrawLine(x0 - 5, y, x0, y);
            dc.DrawText(FormatNumber(5 * d, true), x0 - 35, y - 10);
        }
        valueRecorderActive = true;
    } else if (mode == 1) {
        for (int i = 0; i <= 7; ++i) {
            const int y = y0 + h - (h * i) / 8;
            dc.DrawLine(x0 - 5, y, x0, y);
            dc.DrawText(FormatNumber(i, false), x0 - 25, y0 + h - 25 - (h * i) / 8);
        }
        bitRecorderActive = true;
    }
}

void neGraph::DrawCurves(wxDC& dc)
{
    UpdatePlotSize();
    const int w = plotWidth, h = plotHeight, x0 = originX, y0 = originY;
    const int n = WindowSeconds(timeBase);
    const double px = n ? static_cast<double>(w) / n : 0.0;
    auto xOf = [&](const nePoint& p) { return static_cast<int>(x0 + px * p.t); };
    std::vector<int> pauses;
    for (size_t m = 0; m < curves.size(); ++m) {
        const neCurve& curve = curves[m];
        const int row = 25 * static_cast<int>(m);
        dc.SetPen(wxPen(CurveColour(m), 2, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(CurveColour(m), wxBRUSHSTYLE_SOLID));
        dc.DrawRoundedRectangle(x0 + w + 15, y0 + row, 30, 20, 5);
        dc.DrawText(curve.name, x0 + w + 55, y0 + row);

        const std::vector<nePoint>& p = curve.points;
        // A sample without a value (the board did not answer) leaves a gap: no line reaches it or leaves it.
        auto bothValued = [&](size_t k) { return std::isfinite(p[k].v) && std::isfinite(p[k + 1].v); };
        if (mode == 0) {
            auto yOf = [&](const nePoint& q) { return static_cast<int>(y0 + h - h * q.v / 5); };
            for (size_t k = 0; k + 1 < p.size(); ++k)
                if (bothValued(k))
                    dc.DrawLine(xOf(p[k]), yOf(p[k]), xOf(p[k + 1]), yOf(p[k + 1]));
            pauses.push_back(300);
        } else if (mode == 1) {
            const int b = y0 + h - (static_cast<int>(m) * h) / 8;
            const int s = h / 10;
            for (size_t k = 0; k + 1 < p.size(); ++k) {
                if (!bothValued(k))
                    continue;
                const int level = static_cast<int>(b - s * p[k].v);
                // The riser is scaled by h, not by the step height, so it may end a pixel off the next level.
                const int riserEnd = static_cast<int>(b - h * p[k + 1].v / 10);
                dc.DrawLine(xOf(p[k]), level, xOf(p[k + 1]), level);
                dc.DrawLine(xOf(p[k + 1]), level, xOf(p[k + 1]), riserEnd);
            }
            if (m + 1 == curves.size())
                pauses.push_back(3000);
        }
    }

    // The blink lights the light here, in the paint, and puts it out later from its timer.
    if (!pauses.empty()) {
        light = Light::Lit;
        StartBlink(std::move(pauses));
    }
    if (light != Light::Off)
        DrawLed(dc, light == Light::Lit);
}

void neGraph::DrawNotice(wxDC& dc)
{
    if (notice.empty())
        return;
    UpdatePlotSize();
    wxFont font = dc.GetFont();
    font.MakeBold();
    dc.SetFont(font);
    const wxSize text = dc.GetTextExtent(notice);
    // Centred at the top of the plot on a plain box, so that neither grid nor curves run through it.
    const int x = originX + std::max(5, (plotWidth - text.x) / 2);
    const int y = originY + 10;
    const wxColour red(200, 0, 0);
    dc.SetPen(wxPen(red, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x - 6, y - 4, text.x + 12, text.y + 8);
    dc.SetTextForeground(red);
    dc.DrawText(notice, x, y);
    dc.SetTextForeground(*wxBLACK);
}
