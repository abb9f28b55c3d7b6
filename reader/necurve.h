// The curve records a plot canvas draws: points in the order they were sampled, and a legend name.
#pragma once

#include <wx/string.h>

#include <vector>

struct nePoint {
    int t;     // sample number, the x coordinate
    double v;  // volts (value canvas) or 0/1 (bit canvas)
};

struct neCurve {
    std::vector<nePoint> points;
    wxString name = "<empty>";

    void AddPoint(const nePoint& point) { points.push_back(point); }
    // Removes the points; the curve keeps its name.
    void Clear() { points.clear(); }
};
