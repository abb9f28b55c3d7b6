// The recorders' timer ticks: one sample per tick over a sweep of sample numbers 0 to the shared limit,
// tick k falling due k seconds after Start. A tick does not sleep: beyond the board's answers it holds the
// GUI thread only for its own work, and the window stays free between ticks.
#include "recorderpage.h"

#include "boardsample.h"
#include "negraph.h"
#include "recorderstate.h"

#include <wx/strconv.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A sample the board did not give: no value, so the curve has a gap there.
const double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Charge (channel 0) and discharge (channel 1) of a capacitor over the sweep, in volts.
double SimulatedVolts(int channel, int i, int limit)
{
    // Before any canvas was painted the limit is 0; only sample 0 can be taken then, and it starts the curves.
    const double decay = limit > 0 ? std::exp(-5.0 * i / limit) : 1.0;
    return channel == 0 ? 5 * (1 - decay) : 5 * decay;
}

double Volts(const std::optional<unsigned char>& byte)
{
    return byte ? *byte / 255.0 * 5 : kNoValue;
}

// The board module speaks Latin-1.
wxString NoticeText(const std::string& fault)
{
    return wxString(fault.c_str(), wxConvISO8859_1);
}

}  // namespace

void MyFrame::ScheduleNextTick(wxTimer* timer, TickSchedule& schedule)
{
    if (timer->IsRunning())
        timer->Start(schedule.NextDelayMs(TickSchedule::Clock::now()), wxTIMER_CONTINUOUS);
}

void MyFrame::OnXtTimer(wxTimerEvent&)
{
    valueRecorderActive = true;
    if (bitRecorderActive) {
        timerXt->Stop();
        timerXtAux->Stop();
        ShowIdle(btnStartXt, btnStopXt);
        return;
    }
    const bool simulation = chkSimXt->IsChecked();
    xtGraph->ClearCurves();
    neCurve channels[2];

    const int i = xtIndex, limit = sampleLimit;
    if (i > limit) {
        xtIndex = 0;
    } else {
        const AnalogSample board = simulation ? AnalogSample{} : ReadAnalogChannels();
        for (int c = 0; c < 2; ++c) {
            xtTable[i][c] = simulation ? SimulatedVolts(c, i, limit) : Volts(board.channel[c]);
            channels[c].name = wxString::Format("Analog %i", c);
            if (listXt->IsChecked(c)) {
                for (int k = 0; k <= i; ++k)
                    channels[c].AddPoint(nePoint{k, xtTable[k][c]});
                xtGraph->AddCurve(channels[c]);
            }
        }
        xtGraph->SetNotice(NoticeText(board.fault));
        xtIndex = i + 1;
    }
    xtGraph->LedOn();
    Refresh();
    ScheduleNextTick(timerXt, xtSchedule);
}

void MyFrame::OnBitTimer(wxTimerEvent&)
{
    bitRecorderActive = true;
    if (valueRecorderActive) {
        timerBit->Stop();
        timerBitAux->Stop();
        ShowIdle(btnStartBit, btnStopBit);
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
        ScheduleNextTick(timerBit, bitSchedule);
        return;
    }
    // Ticked, the lanes are random; unticked, lane i shows the board's digital input i.
    const DigitalSample board = simulation ? DigitalSample{} : ReadDigitalInputs();
    for (int i = 0; i < 8; ++i) {
        if (!listBit->IsChecked(i))
            continue;
        double bit = 0;
        if (simulation)
            bit = std::rand() & 1;
        else
            bit = board.inputs ? (*board.inputs >> i) & 1 : kNoValue;
        bitCurves[i].AddPoint(nePoint{bitIndex, bit});
        bitGraph->AddCurve(bitCurves[i]);
        if (!simulation)
            Refresh();
    }
    bitGraph->SetNotice(NoticeText(board.fault));
    ++bitIndex;
    Refresh();
    ScheduleNextTick(timerBit, bitSchedule);
}
