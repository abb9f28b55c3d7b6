// The recorders' timer ticks: one sample per tick over a sweep of sample numbers 0 to the shared limit.
#include "recorderpage.h"

#include "boardsample.h"
#include "negraph.h"
#include "recorderstate.h"

#include <cmath>
#include <cstdlib>

namespace {

// Charge (channel 0) and discharge (channel 1) of a capacitor over the sweep, in volts.
double SimulatedVolts(int channel, int i, int limit)
{
    // Before any canvas was painted the limit is 0; only sample 0 can be taken then, and it starts the curves.
    const double decay = limit > 0 ? std::exp(-5.0 * i / limit) : 1.0;
    return channel == 0 ? 5 * (1 - decay) : 5 * decay;
}

double BoardVolts(int channel)
{
    return ReadAnalogChannel(channel) / 255.0 * 5;
}

}  // namespace

void MyFrame::OnXtTimer(wxTimerEvent&)
{
    valueRecorderActive = true;
    if (bitRecorderActive) {
        timerXt->Stop();
        timerXtAux->Stop();
        btnStopXt->Disable();
        btnStartXt->Enable();
        return;
    }
    const bool simulation = chkSimXt->IsChecked();
    xtGraph->ClearCurves();
    neCurve channels[2];

    const int i = xtIndex, limit = sampleLimit;
    if (i > limit) {
        xtIndex = 0;
    } else {
        for (int c = 0; c < 2; ++c) {
            xtTable[i][c] = simulation ? SimulatedVolts(c, i, limit) : BoardVolts(c);
            channels[c].name = wxString::Format("Analog %i", c);
            if (listXt->IsChecked(c)) {
                for (int k = 0; k <= i; ++k)
                    channels[c].AddPoint(nePoint{k, xtTable[k][c]});
                xtGraph->AddCurve(channels[c]);
            }
        }
        xtIndex = i + 1;
    }
    xtGraph->LedOn();
    Refresh();
    recorderPause(1000);
    // GTK serves a due timer before it repaints. This tick outlasts the timer's interval, so the next one
    // would follow at once and the plot would never be repainted: count the interval from the tick's end.
    if (timerXt->IsRunning())
        timerXt->Start(timerXt->GetInterval(), wxTIMER_CONTINUOUS);
}

void MyFrame::OnBitTimer(wxTimerEvent&)
{
    bitRecorderActive = true;
    if (valueRecorderActive) {
        timerBit->Stop();
        timerBitAux->Stop();
        btnStopBit->Disable();
        btnStartBit->Enable();
        return;
    }
    const bool simulation = chkSimBit->IsChecked();
    bitGraph->ClearCurves();

    if (bitIndex > sampleLimit) {
        bitIndex = 0;
        for (neCurve& lane : bitCurves)
            lane.Clear();
        bitGraph->ClearCurves();
        Refresh();
        recorderPause(300);
        Refresh();
        return;
    }
    // The lanes are random in both states of "Simulation"; the box only decides how often the page is refreshed.
    for (int i = 0; i < 8; ++i) {
        if (!listBit->IsChecked(i))
            continue;
        bitCurves[i].AddPoint(nePoint{bitIndex, static_cast<double>(std::rand() & 1)});
        bitGraph->AddCurve(bitCurves[i]);
        if (!simulation)
            Refresh();
    }
    ++bitIndex;
    recorderPause(300);
    Refresh();
}
