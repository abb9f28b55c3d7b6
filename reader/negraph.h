// Plot canvas of a recorder page: the curves to draw and the geometry and scale the drawing uses.
#pragma once

#include "necurve.h"

#include <wx/dc.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <deque>
#include <vector>

class neGraph : public wxScrolledWindow {
public:
    explicit neGraph(wxWindow* parent);

    int timeBase = 2;  // 0..3: window of 5, 10, 20 or 30 seconds
    int mode = 0;      // 0: volts over time, 1: eight bit lanes
    bool grid = false;
    int plotWidth;
    int plotHeight;
    int originX;
    int originY;
    std::vector<neCurve> curves;

    void SetOrigin(int x, int y);
    void SetTimeBase(int index) { timeBase = index; }
    void SetMode(int newMode) { mode = newMode; }
    void ClearCurves() { curves.clear(); }
    void AddCurve(const neCurve& curve) { curves.push_back(curve); }

    // A line over the plot that says why samples are missing ("Keine Verbindung zum Board", ...); empty
    // for none. Shown from the next paint on.
    void SetNotice(const wxString& text) { notice = text; }
    const wxString& Notice() const { return notice; }

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    // The drawing steps of a paint, each on the given device context.
    void DrawGrid(wxDC& dc);
    void DrawScales(wxDC& dc);
    void DrawCurves(wxDC& dc);
    void DrawNotice(wxDC& dc);

    // Status light, drawn onto the window at once and pushed to the screen straight away.
    void LedOn();
    void LedOff();
    bool LedLit() const { return light == Light::Lit; }

    static wxString FormatNumber(int value, bool tenths);

private:
    void UpdatePlotSize();
    void DrawLed(wxDC& dc, bool lit);
    void StartBlink(std::vector<int> pauses);
    void BlinkStep();

    // What the status light last showed. GTK repaints the canvas at moments the light's design did not
    // foresee (a button changing state, focus), so a paint shows the light as it was, not blank.
    enum class Light { Off, Lit, Dark };
    Light light = Light::Off;

    // A blink lights the light for each of its pauses in turn and leaves it dark. The pauses run on a
    // one-shot timer, so the program goes on meanwhile.
    class BlinkTimer : public wxTimer {
    public:
        explicit BlinkTimer(neGraph& graph) : graph(graph) {}
        void Notify() override { graph.BlinkStep(); }

    private:
        neGraph& graph;
    };
    BlinkTimer blinkTimer{*this};
    std::deque<int> blinkPauses;

    wxString notice;

    wxDECLARE_EVENT_TABLE();
};
