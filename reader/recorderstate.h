// State the two recorders share: written by the recorder pages, their ticks and the canvases' painting.
#pragma once

#include "necurve.h"

#include <array>

class neGraph;
class wxComboBox;

extern neGraph* xtGraph;
extern neGraph* bitGraph;
extern wxComboBox* xtCombo;
extern wxComboBox* bitCombo;
extern bool valueRecorderActive;
extern bool bitRecorderActive;
extern int xtIndex;
extern int bitIndex;
// Highest sample number of a sweep, one value for both recorders: the window painted or chosen last.
extern int sampleLimit;

constexpr int kMaxSamples = 31;  // sample numbers 0..30, the longest window
extern std::array<std::array<double, 2>, kMaxSamples> xtTable;  // volts of channel 0 and 1 per sample
extern std::array<neCurve, 8> bitCurves;
