/*
 * Builds a recorder page and answers its buttons and time chooser. The constructor creates the
 * controls of one kind, chosen by the page id, and the event table routes their numeric ids to the
 * handlers. Start lights the status light, marks its recorder active and starts the timers; Stopp
 * halts them and swaps the buttons back. The active flags and the sample limit are shared with the
 * canvas, whose painting writes them too.
 */
#include "recorderpage.h"

#include "aboutapp.h"
#include "gtkdisplay.h"
#include "negraph.h"
#include "recorderstate.h"

#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>

// Window ids given to the constructor; OnTimeWindowSelect reads them back through GetId to tell
// the page kinds apart.
enum { kValuePage = 1, kBitPage = 2 };

// The time base indexes the canvas's own table of 5, 10, 20 and 30 seconds, and the limit must
// equal that entry, because painting the scales sets the sample limit from the time base again.
const TimeWindow valueWindows[3] = {{"5 Sekunden", 0, 5}, {"10 Sekunden", 1, 10}, {"20 Sekunden", 2, 20}};
const TimeWindow bitWindows[3] = {{"10 Sekunden", 1, 10}, {"20 Sekunden", 2, 20}, {"30 Sekunden", 3, 30}};

// These ids must match the ones given to the timers and controls in the constructor and
// MakeChooser. Both page kinds use this one table, so each start and stop button needs an id of
// its own.
wxBEGIN_EVENT_TABLE(MyFrame, wxPanel)
    EVT_TIMER(12, MyFrame::OnXtTimer)
    EVT_TIMER(13, MyFrame::OnBitTimer)
    EVT_TIMER(14, MyFrame::OnAuxTimer)
    EVT_TIMER(15, MyFrame::OnAuxTimer)
    EVT_BUTTON(0, MyFrame::OnXtStartClick)
    EVT_BUTTON(1, MyFrame::OnBitStartClick)
    EVT_BUTTON(2, MyFrame::OnXtStopClick)
    EVT_BUTTON(3, MyFrame::OnBitStopClick)
    EVT_BUTTON(4, MyFrame::OnInfoClick)
    EVT_BUTTON(5, MyFrame::OnInfoClick)
    EVT_COMBOBOX(6, MyFrame::OnTimeWindowSelect)
wxEND_EVENT_TABLE()

namespace {

// Filled by position in the constructor. Start and stop have the same type, so swapping them there
// would still compile.
struct PageControls {
    neGraph* graph;
    wxComboBox* combo;
    wxCheckListBox* list;
    wxButton* start;
    wxButton* stop;
    wxCheckBox* simulation;
    wxButton* info;
};

// The initial text occurs in both window tables and agrees with time base 2 from MakeGraph, so
// chooser and canvas start out showing the same window.
wxComboBox* MakeChooser(wxWindow* page, const TimeWindow (&windows)[3])
{
    wxArrayString items;
    for (const TimeWindow& window : windows)
        items.Add(window.text);
    return new wxComboBox(page, 6, "20 Sekunden", wxDefaultPosition, wxDefaultSize, items, 0);
}

// The controls must exist before this runs, since the list's native handle is used here. The
// canvas alone has a stretch factor and takes all spare height, while the row of controls keeps
// its own.
void LayOut(wxWindow* page, const PageControls& c)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(35, 0);
    row->Add(c.combo, 0, wxALL, 5);
    row->Add(10, 0);
    row->Add(c.list, 0, wxALL, 5);
    row->Add(10, 0);
    row->Add(c.start, 0, wxALL, 5);
    row->Add(10, 0);
    row->Add(c.stop, 0, wxALL, 5);
    row->Add(10, 0);
    row->Add(c.simulation, 0, wxEXPAND | wxALL, 5);
    row->Add(10, 0);
    row->Add(c.info, 0, wxALL, 5);

    ScrollWithoutBars(c.list->GetHandle());

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(c.graph, 1, wxEXPAND | wxALL, 0);
    column->Add(row, 0, 0, 0);
    page->SetSizer(column);
    c.stop->Disable();
}

neGraph* MakeGraph(wxWindow* page, int mode)
{
    auto* graph = new neGraph(page);
    graph->SetOrigin(15, 5);
    graph->SetTimeBase(2);
    graph->SetMode(mode);
    graph->grid = true;
    return graph;
}

}  // namespace

// All four timers are created whatever the id, which lets StopTimers and the destructor use them
// without asking for the page kind. The controls are children of the page and are destroyed with
// it.
MyFrame::MyFrame(wxWindow* parent, int id) : wxPanel(parent, id)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    timerXt = new wxTimer(this, 12);
    timerBit = new wxTimer(this, 13);
    timerXtAux = new wxTimer(this, 14);
    timerBitAux = new wxTimer(this, 15);

    if (id == kValuePage) {
        xtGraph = MakeGraph(this, 0);
        xtCombo = MakeChooser(this, valueWindows);
        const wxString channels[] = {"Analog 0", "Analog 1"};
        listXt = new wxCheckListBox(this, 10, wxDefaultPosition, wxSize(84, 22), 2, channels);
        listXt->Check(0);
        btnStartXt = new wxButton(this, 0, "Start");
        btnStopXt = new wxButton(this, 2, "Stopp");
        btnStopXt->Disable();
        chkSimXt = new wxCheckBox(this, 8, "Simulation");
        btnInfoXt = new wxButton(this, 4, "Info");
        LayOut(this, {xtGraph, xtCombo, listXt, btnStartXt, btnStopXt, chkSimXt, btnInfoXt});
    } else if (id == kBitPage) {
        bitGraph = MakeGraph(this, 1);
        bitCombo = MakeChooser(this, bitWindows);
        wxArrayString lanes;
        for (int i = 0; i < 8; ++i)
            lanes.Add(wxString::Format("Digital %d", i));
        listBit = new wxCheckListBox(this, 11, wxDefaultPosition, wxSize(84, 22), lanes);
        for (int i = 0; i < 8; ++i)
            listBit->Check(i);
        btnStartBit = new wxButton(this, 1, "Start");
        btnStopBit = new wxButton(this, 3, "Stopp");
        btnStopBit->Disable();
        chkSimBit = new wxCheckBox(this, 9, "Simulation");
        btnInfoBit = new wxButton(this, 5, "Info");
        LayOut(this, {bitGraph, bitCombo, listBit, btnStartBit, btnStopBit, chkSimBit, btnInfoBit});
    }

    // The names are set by either page kind, and both write the same eight texts.
    for (int i = 0; i < 8; ++i)
        bitCurves[i].name = wxString::Format("Digital %d", i);
}

// Timers are not child windows, so wxWidgets does not delete them with the page; deleting one also
// stops it.
MyFrame::~MyFrame()
{
    delete timerXt;
    delete timerBit;
    delete timerXtAux;
    delete timerBitAux;
}

// Stops the timers of both kinds; stopping one that is not running does no harm.
void MyFrame::StopTimers()
{
    timerXt->Stop();
    timerBit->Stop();
    timerXtAux->Stop();
    timerBitAux->Stop();
}

void MyFrame::ShowIdle(wxButton* start, wxButton* stop)
{
    stop->Disable();
    start->Enable();
}

// The auxiliary timers 14 and 15 end here, so their ticks have no effect.
void MyFrame::OnAuxTimer(wxTimerEvent&) {}

// Marks this recorder active and the other inactive, then starts the 1000 ms timer and gives the
// schedule the present moment as its beginning. Disabling Start keeps a second click from
// restarting a running recording.
void MyFrame::OnXtStartClick(wxCommandEvent&)
{
    xtGraph->LedOn();
    valueRecorderActive = true;
    bitRecorderActive = false;
    timerXt->Start(1000, wxTIMER_CONTINUOUS);
    timerXtAux->Start(1000, wxTIMER_CONTINUOUS);
    xtSchedule.Begin(TickSchedule::Clock::now());
    btnStartXt->Disable();
    btnStopXt->Enable();
}

void MyFrame::OnBitStartClick(wxCommandEvent&)
{
    bitGraph->LedOn();
    bitRecorderActive = true;
    valueRecorderActive = false;
    timerBit->Start(1000, wxTIMER_CONTINUOUS);
    // This timer runs at 3000 ms, unlike the value page's 1000 ms, but its handler is empty.
    timerBitAux->Start(3000, wxTIMER_CONTINUOUS);
    bitSchedule.Begin(TickSchedule::Clock::now());
    btnStartBit->Disable();
    btnStopBit->Enable();
}

void MyFrame::OnXtStopClick(wxCommandEvent&)
{
    StopTimers();
    ShowIdle(btnStartXt, btnStopXt);
}

void MyFrame::OnBitStopClick(wxCommandEvent&)
{
    StopTimers();
    ShowIdle(btnStartBit, btnStopBit);
}

void MyFrame::OnInfoClick(wxCommandEvent&)
{
    AppAbout about(this, 0);
}

void MyFrame::OnTimeWindowSelect(wxCommandEvent&)
{
    const int kind = GetId();
    // With any other id the canvas and chooser were not created by the constructor, so nothing
    // below may be touched.
    if (kind != kValuePage && kind != kBitPage)
        return;
    const bool valuePage = kind == kValuePage;
    neGraph* graph = valuePage ? xtGraph : bitGraph;
    const wxString chosen = (valuePage ? xtCombo : bitCombo)->GetValue();
    // The chosen text is matched against the page's own table. On the bit page "10 Sekunden" gives
    // time base 1, limit 10 and sets bitIndex to 0, leaving the value page's index alone.
    for (const TimeWindow& window : valuePage ? valueWindows : bitWindows) {
        if (chosen == window.text) {
            graph->timeBase = window.timeBase;
            (valuePage ? xtIndex : bitIndex) = 0;
            sampleLimit = window.limit;
        }
    }
    // Empties only the canvas's list of curves, which holds copies made by AddCurve.
    graph->ClearCurves();
    graph->LedOn();
}
