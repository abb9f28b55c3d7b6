/*
 * Gives the recorders' shared variables their storage; graph and combo pointers start null, both
 * sweeps at sample 0.
 */
#include "recorderstate.h"

neGraph* xtGraph = nullptr;
neGraph* bitGraph = nullptr;
wxComboBox* xtCombo = nullptr;
wxComboBox* bitCombo = nullptr;
bool valueRecorderActive = false;
bool bitRecorderActive = false;
int xtIndex = 0;
int bitIndex = 0;
int sampleLimit = 0;
std::array<std::array<double, 2>, kMaxSamples> xtTable{};
std::array<neCurve, 8> bitCurves;
