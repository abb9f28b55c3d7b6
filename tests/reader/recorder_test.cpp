// The recorder pages: start-up state, time windows, the ticks of both recorders and how they give way.
#include "readerfixture.h"
#include "aboutapp.h"
#include "wxtestmain.h"

#include <wx/toplevel.h>

#include <cmath>

// Reads the state the frame's constructor leaves behind. No event is sent and no tick runs, so
// whatever is checked here comes from building the two pages alone.
TEST_F(ReaderTest, PagesStartIdleWithTwentySecondsAndTheirDefaultChannels)
{
    EXPECT_EQ(frame->GetTitle(), "Brennvik Reader");
    EXPECT_EQ(frame->notebook->GetPageText(0), "XT-Schreiber");
    EXPECT_EQ(frame->notebook->GetPageText(1), "Bit-Schreiber");
    EXPECT_EQ(frame->notebook->GetSelection(), 0);
    EXPECT_EQ(frame->GetMinSize(), wxSize(670, 450));

    EXPECT_EQ(xtCombo->GetValue(), "20 Sekunden");
    EXPECT_EQ(bitCombo->GetValue(), "20 Sekunden");
    EXPECT_EQ(xtCombo->GetCount(), 3u);
    EXPECT_EQ(xtCombo->GetString(0), "5 Sekunden");
    EXPECT_EQ(bitCombo->GetString(2), "30 Sekunden");
    // The time base is not the position in the combo box: "20 Sekunden" is the second entry on the
    // bit page, between 10 and 30 seconds, yet both canvases hold 2 for it.
    EXPECT_EQ(xtGraph->timeBase, 2);
    EXPECT_EQ(bitGraph->timeBase, 2);
    EXPECT_EQ(xtGraph->mode, 0);
    EXPECT_EQ(bitGraph->mode, 1);

    EXPECT_TRUE(xt->listXt->IsChecked(0));
    EXPECT_FALSE(xt->listXt->IsChecked(1));
    ASSERT_EQ(bit->listBit->GetCount(), 8u);
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_TRUE(bit->listBit->IsChecked(i));
        EXPECT_EQ(bitCurves[i].name, wxString::Format("Digital %u", i));
    }
    for (MyFrame* page : {xt, bit}) {
        wxButton* start = page == xt ? page->btnStartXt : page->btnStartBit;
        wxButton* stop = page == xt ? page->btnStopXt : page->btnStopBit;
        EXPECT_EQ(start->GetLabel(), "Start");
        EXPECT_EQ(stop->GetLabel(), "Stopp");
        EXPECT_TRUE(start->IsEnabled());
        EXPECT_FALSE(stop->IsEnabled());
    }
    // Each page carries only its own recorder's controls, and the pointers checked here for the
    // other recorder stay null. Test the page before using such a pointer.
    EXPECT_EQ(xt->btnStartBit, nullptr);
    EXPECT_EQ(bit->listXt, nullptr);
}

TEST_F(ReaderTest, ChoosingATimeWindowRestartsTheSweepAndClearsTheCanvas)
{
    // A timeBase or limit of -1 marks a text the page does not offer: time base, limit and sample
    // index must then keep the values seeded in the loop.
    struct Case { bool valuePage; const char* text; int timeBase; int limit; };
    const Case cases[] = {
        {true, "5 Sekunden", 0, 5},   {true, "10 Sekunden", 1, 10}, {true, "20 Sekunden", 2, 20},
        {false, "10 Sekunden", 1, 10}, {false, "20 Sekunden", 2, 20}, {false, "30 Sekunden", 3, 30},
        // Texts the page does not offer change nothing but still clear the canvas.
        {true, "30 Sekunden", -1, -1}, {false, "5 Sekunden", -1, -1}, {true, "15 Sekunden", -1, -1},
    };
    for (const Case& c : cases) {
        neGraph* graph = c.valuePage ? xtGraph : bitGraph;
        // A reference, so that seeding it below writes the global index of the recorder under
        // test.
        int& index = c.valuePage ? xtIndex : bitIndex;
        graph->timeBase = 2;
        // 99 and 7 match no expected result, so a choice that leaves the limit or the index alone
        // cannot pass for one that sets it. The empty curve added next does the same for the
        // clearing.
        sampleLimit = 99;
        index = 7;
        graph->AddCurve(neCurve());
        Choose(c.valuePage ? xtCombo : bitCombo, c.text);
        EXPECT_EQ(graph->timeBase, c.timeBase < 0 ? 2 : c.timeBase) << c.text;
        EXPECT_EQ(sampleLimit, c.limit < 0 ? 99 : c.limit) << c.text;
        EXPECT_EQ(index, c.limit < 0 ? 7 : 0) << c.text;
        EXPECT_TRUE(graph->curves.empty()) << c.text;
    }
}

// Channel 0 charges towards 5 V while channel 1 discharges from it. With a limit of 20 the
// exponent is -t/4, so sample 3 of channel 1 is 5 * exp(-0.75), about 2.36, and sample 20 is 5 *
// exp(-5), about 0.034.
TEST_F(ReaderTest, SimulatedChargeAndDischargeOverOneSweep)
{
    xt->chkSimXt->SetValue(true);
    // Start is never clicked here, so the mark it would set is set by hand. The ticks go straight
    // to the page's handler, and no timer has to run.
    valueRecorderActive = true;
    sampleLimit = 20;

    TickXt(xt);
    EXPECT_DOUBLE_EQ(xtTable[0][0], 0.0);
    EXPECT_DOUBLE_EQ(xtTable[0][1], 5.0);
    ASSERT_EQ(xtGraph->curves.size(), 1u);  // only "Analog 0" is ticked
    EXPECT_EQ(xtGraph->curves[0].name, "Analog 0");

    TickXt(xt);
    TickXt(xt);
    // The unticked channel was sampled all along: ticking it shows its sweep from sample 0.
    xt->listXt->Check(1);
    // This fourth tick takes sample 3. The newly ticked curve must hold four points at once, which
    // works only if it is filled from the table and not from this tick on.
    TickXt(xt);
    ASSERT_EQ(xtGraph->curves.size(), 2u);
    EXPECT_EQ(xtGraph->curves[1].name, "Analog 1");
    ASSERT_EQ(xtGraph->curves[1].points.size(), 4u);
    EXPECT_DOUBLE_EQ(xtGraph->curves[1].points[0].v, 5.0);
    EXPECT_EQ(xtGraph->curves[1].points[3].t, 3);
    EXPECT_NEAR(xtGraph->curves[1].points[3].v, 5 * std::exp(-0.75), 1e-9);

    for (int i = 4; i <= 20; ++i)
        TickXt(xt);
    EXPECT_NEAR(xtTable[20][0], 4.966, 0.0005);
    EXPECT_NEAR(xtTable[20][1], 0.034, 0.0005);
    // Both ends of the window are sampled: seconds 0 to 20 make 21 points, and the index then
    // stands one past the limit.
    EXPECT_EQ(xtGraph->curves[0].points.size(), 21u);
    EXPECT_EQ(xtIndex, 21);

    // The tick after the last sample takes none, leaves the canvas empty and starts again at 0.
    TickXt(xt);
    EXPECT_TRUE(xtGraph->curves.empty());
    EXPECT_EQ(xtIndex, 0);
    // The last row is unchanged, which shows that the restarting tick wrote no sample.
    EXPECT_NEAR(xtTable[20][0], 4.966, 0.0005);
    TickXt(xt);
    EXPECT_EQ(xtIndex, 1);
    EXPECT_EQ(xtGraph->curves[0].points.size(), 1u);
    EXPECT_TRUE(xtGraph->Notice().empty());
}

// With a limit of 0 the sweep is a single sample. The first tick takes sample 0 and moves the
// index to 1, past the limit, so the second tick only puts it back to 0.
TEST_F(ReaderTest, SimulationBeforeAnyPaintStartsTheCurvesInsteadOfDividingByZero)
{
    xt->chkSimXt->SetValue(true);
    valueRecorderActive = true;
    sampleLimit = 0;
    TickXt(xt);
    EXPECT_DOUBLE_EQ(xtTable[0][0], 0.0);
    EXPECT_DOUBLE_EQ(xtTable[0][1], 5.0);
    TickXt(xt);
    EXPECT_EQ(xtIndex, 0);
}

TEST_F(ReaderTest, SimulatedBitLanesOverOneSweep)
{
    bit->chkSimBit->SetValue(true);
    // Choosing the window sets the limit to 10 and the index to 0, so it has to come before the
    // first tick.
    Choose(bitCombo, "10 Sekunden");
    bitRecorderActive = true;
    for (int t = 0; t <= 10; ++t) {
        // Lane 3 unticked for two ticks: its curve goes on later with a gap, and the lanes above move down.
        bit->listBit->Check(3, t != 4 && t != 5);
        TickBit(bit);
        ASSERT_EQ(bitGraph->curves.size(), t == 4 || t == 5 ? 7u : 8u) << t;
    }
    EXPECT_EQ(bitIndex, 11);
    for (int lane = 0; lane < 8; ++lane) {
        const neCurve& curve = bitCurves[lane];
        ASSERT_EQ(curve.points.size(), lane == 3 ? 9u : 11u);
        for (const nePoint& p : curve.points)
            EXPECT_TRUE(p.v == 0.0 || p.v == 1.0);
    }
    // Points 0 to 3 hold seconds 0 to 3, so the fifth point is the first one after the gap. Its
    // position in the list no longer equals its time.
    EXPECT_EQ(bitCurves[3].points[4].t, 6);
    EXPECT_EQ(bitGraph->curves[3].name, "Digital 3");
    EXPECT_EQ(bitGraph->curves[3].points.size(), 9u);

    // The tick after the sweep empties the canvas and the lanes, and the next sweep starts at 0.
    TickBit(bit);
    EXPECT_TRUE(bitGraph->curves.empty());
    EXPECT_EQ(bitIndex, 0);
    for (const neCurve& lane : bitCurves)
        EXPECT_TRUE(lane.points.empty());
    // Emptying a lane removes its points but keeps its name, which the next sweep uses again.
    EXPECT_EQ(bitCurves[5].name, "Digital 5");
    TickBit(bit);
    EXPECT_EQ(bitGraph->curves[0].points.size(), 1u);
    EXPECT_EQ(bitGraph->curves[0].points[0].t, 0);
}

// Runs the same steps with the roles swapped. The recorder started first loses: the other's Start
// clears its mark, and it notices only at its own next tick.
TEST_F(ReaderTest, ARecorderGivesWayWhenTheOtherIsMarkedActive)
{
    struct Case { bool valueGivesWay; };
    for (const Case& c : {Case{true}, Case{false}}) {
        MyFrame* loser = c.valueGivesWay ? xt : bit;
        wxButton* loserStart = c.valueGivesWay ? xt->btnStartXt : bit->btnStartBit;
        wxButton* loserStop = c.valueGivesWay ? xt->btnStopXt : bit->btnStopBit;
        wxTimer* loserTimer = c.valueGivesWay ? xt->timerXt : bit->timerBit;
        wxTimer* loserAux = c.valueGivesWay ? xt->timerXtAux : bit->timerBitAux;
        Click(loserStart);
        EXPECT_TRUE(loserTimer->IsRunning());
        EXPECT_FALSE(loserStart->IsEnabled());
        Click(c.valueGivesWay ? bit->btnStartBit : xt->btnStartXt);
        EXPECT_EQ(valueRecorderActive, !c.valueGivesWay);
        EXPECT_EQ(bitRecorderActive, c.valueGivesWay);

        const int index = c.valueGivesWay ? xtIndex : bitIndex;
        c.valueGivesWay ? TickXt(loser) : TickBit(loser);
        EXPECT_FALSE(loserTimer->IsRunning());
        EXPECT_FALSE(loserAux->IsRunning());
        EXPECT_TRUE(loserStart->IsEnabled());
        EXPECT_FALSE(loserStop->IsEnabled());
        EXPECT_EQ(c.valueGivesWay ? xtIndex : bitIndex, index);  // nothing sampled
        // The loser's mark was false after the other's Start and is true again once its tick has
        // given way.
        EXPECT_TRUE(valueRecorderActive && bitRecorderActive);  // both marks stay until the next Start
        EXPECT_TRUE((c.valueGivesWay ? bit->timerBit : xt->timerXt)->IsRunning());
        // Stops the winner, so that the second case begins with neither timer running.
        Click(c.valueGivesWay ? bit->btnStopBit : xt->btnStopXt);
    }
}

TEST_F(ReaderTest, StoppContinuesWhereTheSweepStopped)
{
    xt->chkSimXt->SetValue(true);
    Click(xt->btnStartXt);
    EXPECT_TRUE(xt->timerXt->IsRunning());
    EXPECT_TRUE(xt->timerXtAux->IsRunning());
    EXPECT_EQ(xt->timerXt->GetInterval(), 1000);
    TickXt(xt);
    TickXt(xt);
    TickXt(xt);
    // Each tick sets the timer going again, to the next tick's due time.
    EXPECT_TRUE(xt->timerXt->IsRunning());
    Click(xt->btnStopXt);
    EXPECT_FALSE(xt->timerXt->IsRunning());
    EXPECT_FALSE(xt->timerXtAux->IsRunning());
    EXPECT_TRUE(xt->btnStartXt->IsEnabled());
    EXPECT_FALSE(xt->btnStopXt->IsEnabled());
    // A tick that was already on its way when Stopp came does not set the timer going again.
    TickXt(xt);
    EXPECT_FALSE(xt->timerXt->IsRunning());
    // Sets the index to the three samples taken before Stopp, whatever the late tick did to it.
    // The next tick must then take sample 3 and leave 4, not begin a new sweep.
    xtIndex = 3;
    Click(xt->btnStartXt);
    TickXt(xt);
    EXPECT_EQ(xtIndex, 4);
    // A new window while recording restarts the sweep but keeps the recorder running.
    Choose(xtCombo, "5 Sekunden");
    EXPECT_EQ(xtIndex, 0);
    EXPECT_TRUE(xt->timerXt->IsRunning());

    Click(bit->btnStartBit);
    EXPECT_EQ(bit->timerBit->GetInterval(), 1000);
    EXPECT_EQ(bit->timerBitAux->GetInterval(), 3000);
}

// The click on Info returns only when the modal box has closed, so the code that closes it must be
// scheduled beforehand. It runs inside the box's own event loop.
TEST_F(ReaderTest, InfoShowsTheAboutBoxUntilOk)
{
    wxString shownTitle;
    wxWindow* shownParent = nullptr;
    After(300, [&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<AppAbout*>(w)) {
                // The title and parent are noted while the box is open and compared after the
                // click returns. The captured locals outlive the callback, because the click is
                // still waiting when it runs.
                shownTitle = box->GetTitle();
                shownParent = box->GetParent();
                box->EndModal(wxID_OK);
            }
    });
    Click(xt->btnInfoXt);
    EXPECT_EQ(shownTitle, "Info");
    // The box belongs to the recorder page whose button was pressed, not to the main window.
    EXPECT_EQ(shownParent, xt);
}
