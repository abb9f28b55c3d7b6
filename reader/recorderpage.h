// One recorder page of the reader's notebook: id 1 builds the value recorder, id 2 the bit recorder.
#pragma once

#include "tickschedule.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/panel.h>
#include <wx/timer.h>

class MyFrame : public wxPanel {
public:
    MyFrame(wxWindow* parent, int id);
    ~MyFrame() override;

    // Only the members of the page's own kind are created; the others stay null.
    wxButton* btnStartXt = nullptr;
    wxButton* btnStartBit = nullptr;
    wxButton* btnStopXt = nullptr;
    wxButton* btnStopBit = nullptr;
    wxButton* btnInfoXt = nullptr;
    wxButton* btnInfoBit = nullptr;
    wxCheckListBox* listXt = nullptr;
    wxCheckListBox* listBit = nullptr;
    wxCheckBox* chkSimXt = nullptr;
    wxCheckBox* chkSimBit = nullptr;
    wxTimer* timerXt = nullptr;
    wxTimer* timerBit = nullptr;
    wxTimer* timerXtAux = nullptr;
    wxTimer* timerBitAux = nullptr;

    void OnXtTimer(wxTimerEvent& event);
    void OnBitTimer(wxTimerEvent& event);
    void OnAuxTimer(wxTimerEvent& event);
    void OnXtStartClick(wxCommandEvent& event);
    void OnBitStartClick(wxCommandEvent& event);
    void OnXtStopClick(wxCommandEvent& event);
    void OnBitStopClick(wxCommandEvent& event);
    void OnInfoClick(wxCommandEvent& event);
    void OnTimeWindowSelect(wxCommandEvent& event);

private:
    void StopTimers();
    // Start usable again, Stopp not: the page's recorder is idle.
    static void ShowIdle(wxButton* start, wxButton* stop);
    // As a tick ends: a running recorder's timer is set to the next tick's due time.
    static void ScheduleNextTick(wxTimer* timer, TickSchedule& schedule);

    TickSchedule xtSchedule{std::chrono::seconds(1)};
    TickSchedule bitSchedule{std::chrono::seconds(1)};

    wxDECLARE_EVENT_TABLE();
};

// The time windows a page offers: the chooser's text, the canvas's time base and the sweep's last sample.
struct TimeWindow {
    const char* text;
    int timeBase;
    int limit;
};
extern const TimeWindow valueWindows[3];
extern const TimeWindow bitWindows[3];
