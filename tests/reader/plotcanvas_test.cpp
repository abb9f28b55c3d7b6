// Curve records, the canvas's setters, and what the canvas draws, checked in pixels on a memory bitmap.
#include "negraph.h"
#include "recorderstate.h"
#include "wxtestmain.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <chrono>
#include <limits>
#include <memory>

namespace {

// A canvas of a chosen outer size, in a window that does not lay it out.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas");
        auto* holder = new wxPanel(frame);
        graph = new neGraph(holder);
        graph->SetOrigin(15, 5);  // as the recorder pages place it: (45, 15)
        graph->grid = true;
    }
    void TearDown() override { frame->Destroy(); }

    wxImage Render(int width, int height)
    {
        graph->SetSize(width, height);
        wxBitmap bitmap(width, height, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.Clear();
        graph->DrawGrid(dc);
        graph->DrawScales(dc);
        graph->DrawCurves(dc);
        graph->DrawNotice(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // True when the colour is found at (x, y) or one pixel beside it (2-pixel lines straddle their coordinate).
    static bool Near(const wxImage& image, int x, int y, const wxColour& colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(image, x + dx, y + dy) == colour)
                    return true;
        return false;
    }
    static bool HasInk(const wxImage& image, const wxRect& box)
    {
        for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
            for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
                if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100)
                    return true;
        return false;
    }

    static neCurve Curve(const char* name, std::initializer_list<nePoint> points)
    {
        neCurve curve;
        curve.name = name;
        for (const nePoint& p : points)
            curve.AddPoint(p);
        return curve;
    }

    const wxColour grey{180, 180, 180};
    const wxColour blue{0, 0, 255};
    const wxColour red{255, 0, 0};
    wxFrame* frame = nullptr;
    neGraph* graph = nullptr;
};

}  // namespace

TEST(neCurve, RecordsPointsInOrderAndCopiesStayIndependent)
{
    neCurve curve;
    EXPECT_EQ(curve.name, "<empty>");
    EXPECT_TRUE(curve.points.empty());
    curve.AddPoint({0, 1.5});
    curve.AddPoint({1, 2.5});
    neCurve copy = curve;
    curve.AddPoint({2, 3.5});
    ASSERT_EQ(copy.points.size(), 2u);
    EXPECT_EQ(copy.points[1].t, 1);
    EXPECT_DOUBLE_EQ(copy.points[1].v, 2.5);

    curve.name = "Analog 0";
    curve.Clear();
    EXPECT_TRUE(curve.points.empty());
    EXPECT_EQ(curve.name, "Analog 0");
}

TEST(neGraph, FormatNumber)
{
    struct Case { int value; bool tenths; const char* text; };
    for (const Case& c : {Case{0, false, "0"}, Case{7, false, "7"}, Case{30, false, "30"}, Case{0, true, "0.0"},
                          Case{5, true, "0.5"}, Case{25, true, "2.5"}, Case{50, true, "5.0"}})
        EXPECT_EQ(neGraph::FormatNumber(c.value, c.tenths), c.text) << c.value << " " << c.tenths;
}

TEST_F(CanvasTest, SettersAndTheCurveListHoldCopies)
{
    neGraph fresh(frame);
    EXPECT_EQ(fresh.originX, 0);
    EXPECT_EQ(fresh.originY, 0);
    EXPECT_TRUE(fresh.curves.empty());
    EXPECT_EQ(fresh.GetName(), "panel");
    fresh.ClearCurves();
    EXPECT_TRUE(fresh.curves.empty());

    EXPECT_EQ(graph->originX, 45);
    EXPECT_EQ(graph->originY, 15);
    graph->SetTimeBase(3);
    graph->SetMode(1);
    EXPECT_EQ(graph->timeBase, 3);
    EXPECT_EQ(graph->mode, 1);

    neCurve curve = Curve("Digital 2", {{0, 1.0}});
    graph->AddCurve(curve);
    graph->AddCurve(neCurve());
    curve.AddPoint({1, 0.0});
    ASSERT_EQ(graph->curves.size(), 2u);
    EXPECT_EQ(graph->curves[0].points.size(), 1u);
    EXPECT_EQ(graph->curves[1].name, "<empty>");
    graph->ClearCurves();
    EXPECT_TRUE(graph->curves.empty());
}

// Outer size 565 x 400: plot 400 x 350 with its corner at (45, 15), x axis at y = 365.
TEST_F(CanvasTest, ValueCanvasGridAxesTicksAndScale)
{
    graph->SetMode(0);
    graph->SetTimeBase(2);
    sampleLimit = 0;
    valueRecorderActive = bitRecorderActive = false;
    const wxImage image = Render(565, 400);

    EXPECT_EQ(graph->plotWidth, 400);
    EXPECT_EQ(graph->plotHeight, 350);
    // Vertical grid lines every (400 * i) / 20 pixels, horizontal ones every 35 pixels.
    EXPECT_EQ(At(image, 65, 100), grey);
    EXPECT_EQ(At(image, 425, 100), grey);
    EXPECT_EQ(At(image, 100, 330), grey);
    EXPECT_EQ(At(image, 100, 15), grey);
    EXPECT_NE(At(image, 75, 100), grey);
    // Axes and caps in black, 2 pixels wide.
    EXPECT_TRUE(Near(image, 45, 200, *wxBLACK));
    EXPECT_TRUE(Near(image, 45, 368, *wxBLACK));  // the y axis reaches 5 pixels below the x axis
    EXPECT_TRUE(Near(image, 300, 365, *wxBLACK));
    EXPECT_TRUE(Near(image, 42, 365, *wxBLACK));
    EXPECT_TRUE(Near(image, 49, 15, *wxBLACK));  // cap across the top of the y axis
    EXPECT_TRUE(Near(image, 445, 361, *wxBLACK));  // cap across the right end of the x axis
    // Ticks: 1 pixel black, below the x axis and left of the y axis.
    EXPECT_EQ(At(image, 65, 369), *wxBLACK);
    EXPECT_EQ(At(image, 41, 330), *wxBLACK);
    // Labels: seconds under the ticks, volts left of them.
    EXPECT_TRUE(HasInk(image, wxRect(65 - 6, 375, 8, 12)));
    EXPECT_TRUE(HasInk(image, wxRect(45 - 35, 365 - 10, 20, 12)));   // "0.0"
    EXPECT_TRUE(HasInk(image, wxRect(45 - 35, 15 - 10, 20, 12)));    // "5.0"
    // Painting publishes the window's sample limit and marks only its own recorder active.
    EXPECT_EQ(sampleLimit, 20);
    EXPECT_TRUE(valueRecorderActive);
    EXPECT_FALSE(bitRecorderActive);
    // No curves: no legend and no status light.
    EXPECT_EQ(At(image, 565 - 67 + 8, 400 - 43 + 8), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

TEST_F(CanvasTest, LabelSpacingFollowsThePlotWidth)
{
    graph->SetMode(0);
    graph->SetTimeBase(0);  // 5 seconds: ticks 16, 40 or 40.2 pixels apart
    struct Case { int canvasWidth; std::vector<int> labelled; };
    for (const Case& c : {Case{245, {0, 4}}, Case{365, {0, 2, 4}}, Case{366, {0, 1, 2, 3, 4, 5}}}) {
        const wxImage image = Render(c.canvasWidth, 400);
        const int w = c.canvasWidth - 165;
        for (int i = 0; i <= 5; ++i) {
            const bool expected = std::find(c.labelled.begin(), c.labelled.end(), i) != c.labelled.end();
            EXPECT_EQ(HasInk(image, wxRect(45 + (i * w) / 5 - 6, 375, 6, 12)), expected)
                << "width " << c.canvasWidth << " label " << i;
        }
    }
}

TEST_F(CanvasTest, ThirtySecondWindowDrawsThirtyOneLinesAndSetsTheLimit)
{
    graph->SetMode(1);
    graph->SetTimeBase(3);
    valueRecorderActive = bitRecorderActive = false;
    const wxImage image = Render(565, 405);  // h = 355: lanes every 44 pixels, x axis at y = 370
    for (int i = 1; i <= 30; ++i) {
        const int x = 45 + (400 * i) / 30;
        EXPECT_EQ(At(image, x, 100), grey) << i;
        EXPECT_EQ(At(image, x, 373), *wxBLACK) << i;  // tick
    }
    EXPECT_TRUE(HasInk(image, wxRect(45 + (400 * 29) / 30 - 6, 380, 6, 12)));
    EXPECT_EQ(sampleLimit, 30);
    EXPECT_TRUE(bitRecorderActive);
    EXPECT_FALSE(valueRecorderActive);
    EXPECT_EQ(At(image, 100, 370 - 355 / 8), grey);  // lane line 1
    EXPECT_TRUE(HasInk(image, wxRect(45 - 25, 370 - 25 - (355 * 7) / 8, 10, 12)));  // lane label "7"

    // A time base without a window draws no x scale and leaves the limit alone.
    graph->SetTimeBase(7);
    const wxImage none = Render(565, 405);
    EXPECT_EQ(sampleLimit, 30);
    EXPECT_NE(At(none, 45 + 400 / 30, 100), grey);
}

TEST_F(CanvasTest, ValueCurvesInPaletteColoursWithLegendAndLitLight)
{
    graph->SetMode(0);
    graph->SetTimeBase(2);  // 20 pixels a second
    graph->AddCurve(Curve("Analog 0", {{0, 0.0}, {10, 2.5}, {20, 5.0}}));
    graph->AddCurve(Curve("Analog 1", {{0, 5.0}, {20, 5.0}}));
    const wxImage image = Render(565, 400);

    EXPECT_TRUE(Near(image, 145, 278, blue));  // halfway to (10, 2.5): y = 365 - 350 * 1.25 / 5 = 277.5
    EXPECT_TRUE(Near(image, 245, 190, blue));
    EXPECT_TRUE(Near(image, 300, 15, red));  // 5 V lies on the top of the plot
    // Legend swatches right of the plot, one row of 25 pixels per curve, and the names beside them.
    EXPECT_EQ(At(image, 45 + 400 + 30, 15 + 10), blue);
    EXPECT_EQ(At(image, 45 + 400 + 30, 15 + 25 + 10), red);
    EXPECT_TRUE(HasInk(image, wxRect(45 + 400 + 55, 15, 40, 16)));
    EXPECT_TRUE(HasInk(image, wxRect(45 + 400 + 55, 40, 40, 16)));
    // The paint lights the status light for its blink: red, not background.
    const wxColour led = At(image, 565 - 67 + 8, 400 - 43 + 8);
    EXPECT_GT(led.Red(), 150);
    EXPECT_GT(led.Red() - led.Green(), 80);
    // The lamp is round: the corners of its square stay transparent.
    EXPECT_EQ(At(image, 565 - 67, 400 - 43), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    EXPECT_EQ(At(image, 565 - 67 + 15, 400 - 43 + 15), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

TEST_F(CanvasTest, TheLightBlinksOnATimerWhileTheProgramGoesOn)
{
    struct Case { int mode; int curves; int litMs; };
    // 300 ms per value curve; 3 s for a bit canvas, however many lanes it has.
    for (const Case& c : {Case{0, 2, 600}, Case{1, 3, 3000}}) {
        SCOPED_TRACE(c.mode);
        graph->SetMode(c.mode);
        graph->ClearCurves();
        for (int m = 0; m < c.curves; ++m)
            graph->AddCurve(Curve("x", {{0, 1.0}, {1, 0.0}}));
        const auto painted = std::chrono::steady_clock::now();
        Render(565, 400);
        EXPECT_TRUE(graph->LedLit());
        // The event loop runs on meanwhile: a call queued after the paint is served while the light is lit.
        bool servedWhileLit = false;
        graph->CallAfter([&] { servedWhileLit = graph->LedLit(); });
        EXPECT_TRUE(RunEventLoopUntil([&] { return !graph->LedLit(); }, c.litMs + 5000));
        EXPECT_TRUE(servedWhileLit);
        EXPECT_GE(std::chrono::steady_clock::now() - painted, std::chrono::milliseconds(c.litMs));

        // Left dark, a paint without curves shows the light dark: grey, neither red nor background.
        graph->ClearCurves();
        const wxImage image = Render(565, 400);
        const wxColour led = At(image, 565 - 67 + 8, 400 - 43 + 8);
        EXPECT_EQ(led.Red(), led.Green());
        EXPECT_EQ(led.Green(), led.Blue());
        EXPECT_NE(led, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    }
}

TEST_F(CanvasTest, SamplesWithoutAValueLeaveGaps)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    graph->SetTimeBase(2);  // 20 pixels a second
    // 1 V at seconds 0, 3 and 4; no value at 1 and 2.
    graph->SetMode(0);
    graph->AddCurve(Curve("Analog 0", {{0, 1.0}, {1, none}, {2, none}, {3, 1.0}, {4, 1.0}}));
    wxImage image = Render(565, 400);
    const int oneVolt = 365 - 350 / 5;
    for (int x : {55, 75, 95})
        EXPECT_FALSE(Near(image, x, oneVolt, blue)) << x;
    EXPECT_TRUE(Near(image, 115, oneVolt, blue));

    // Bit lane 0: 1 at seconds 0, 3 and 4; neither level nor riser where a value is missing.
    graph->SetMode(1);
    graph->ClearCurves();
    graph->AddCurve(Curve("Digital 0", {{0, 1.0}, {1, none}, {2, none}, {3, 1.0}, {4, 1.0}}));
    image = Render(565, 405);  // lane 0 base 370, a 1 at 335
    for (int x : {55, 75, 95}) {
        EXPECT_FALSE(Near(image, x, 335, blue)) << x;
        EXPECT_FALSE(Near(image, x, 370, blue)) << x;
    }
    EXPECT_FALSE(Near(image, 65, 352, blue));  // no riser into the gap
    EXPECT_TRUE(Near(image, 115, 335, blue));
}

TEST_F(CanvasTest, NoticeStandsOverThePlotInRedUntilCleared)
{
    graph->SetMode(0);
    graph->SetTimeBase(2);
    auto redInk = [](const wxImage& image) {
        int count = 0;
        for (int y = 15; y < 60; ++y)
            for (int x = 45; x < 445; ++x)
                count += image.GetRed(x, y) == 200 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
        return count;
    };
    graph->SetNotice("Keine Verbindung zum Board");
    EXPECT_GT(redInk(Render(565, 400)), 100);
    graph->SetNotice("");
    EXPECT_EQ(redInk(Render(565, 400)), 0);
}

TEST_F(CanvasTest, SinglePointCurveDrawsItsLegendOnly)
{
    graph->SetMode(0);
    graph->SetTimeBase(2);
    graph->AddCurve(Curve("Analog 0", {{0, 2.5}}));
    const wxImage image = Render(565, 400);
    EXPECT_EQ(At(image, 475, 25), blue);
    for (int x = 46; x < 445; x += 3)
        EXPECT_NE(At(image, x, 190), blue) << x;
}

TEST_F(CanvasTest, PaletteByListPosition)
{
    graph->SetMode(2);  // legend only
    const wxColour palette[] = {{0, 0, 255},     {255, 0, 0},     {0, 255, 255},  {0, 255, 0},
                                {255, 255, 255}, {129, 129, 129}, {255, 153, 51}, {0, 0, 0}};
    for (int m = 0; m < 8; ++m)
        graph->AddCurve(Curve("x", {{0, 1.0}, {1, 1.0}}));
    const wxImage image = Render(565, 400);
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(At(image, 475, 15 + 25 * m + 10), palette[m]) << m;
}

TEST_F(CanvasTest, BitLanesByListPosition)
{
    graph->SetMode(1);
    graph->SetTimeBase(2);  // 20 pixels a second
    // Lanes 2 and 5 ticked: their curves are the first two of the list, so they take lanes 0 and 1.
    graph->AddCurve(Curve("Digital 2", {{0, 0.0}, {1, 1.0}, {2, 1.0}, {3, 0.0}}));
    graph->AddCurve(Curve("Digital 5", {{0, 1.0}, {1, 1.0}}));
    const wxImage image = Render(565, 405);  // h = 355, lane 0 base 370, lane 1 base 326, step 35

    EXPECT_TRUE(Near(image, 55, 370, blue));   // 0 from second 0 to 1 on the lane's base
    EXPECT_TRUE(Near(image, 65, 350, blue));   // riser at second 1
    EXPECT_TRUE(Near(image, 75, 335, blue));   // 1 from second 1 to 2: 35 pixels up
    EXPECT_TRUE(Near(image, 85, 335, blue));
    EXPECT_TRUE(Near(image, 105, 350, blue));  // the fall at second 3 starts at the 1 level
    EXPECT_TRUE(Near(image, 55, 291, red));    // lane 1: 1 at 326 - 35
    EXPECT_FALSE(Near(image, 55, 326, red));
    EXPECT_EQ(At(image, 475, 25), blue);
    EXPECT_EQ(At(image, 475, 50), red);
}
