// Both recorders against the simulated board: in single ticks, and running in their window with real
// timers, clicks and paints.
#include "board_simulator.h"
#include "readerfixture.h"
#include "screen.h"
#include "wxtestmain.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using boardsim::Clock;

// The board module's port opens and closes, seen through the linker's wrapping of the two Win32 calls.
struct PortEvent {
    Clock::time_point time;
    std::string what;
};
std::mutex eventsMutex;
std::vector<PortEvent> portEvents;

void Note(const char* what)
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    portEvents.push_back({Clock::now(), what});
}

}  // namespace

extern "C" {
struct _SECURITY_ATTRIBUTES;
void* __real__Z11CreateFileAPKcjjP20_SECURITY_ATTRIBUTESjjPv(const char*, unsigned, unsigned, _SECURITY_ATTRIBUTES*,
                                                             unsigned, unsigned, void*);
int __real__Z11CloseHandlePv(void*);

void* __wrap__Z11CreateFileAPKcjjP20_SECURITY_ATTRIBUTESjjPv(const char* name, unsigned access, unsigned share,
                                                             _SECURITY_ATTRIBUTES* security, unsigned create,
                                                             unsigned flags, void* model)
{
    Note("open");
    return __real__Z11CreateFileAPKcjjP20_SECURITY_ATTRIBUTESjjPv(name, access, share, security, create, flags,
                                                                  model);
}

int __wrap__Z11CloseHandlePv(void* handle)
{
    Note("close");
    return __real__Z11CloseHandlePv(handle);
}
}

namespace {

class BoardTest : public ReaderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.start());
        setenv("BRENNVIK_PORT", board.path().c_str(), 1);
        ReaderTest::SetUp();
        valueRecorderActive = true;
        portEvents.clear();
    }
    void TearDown() override
    {
        ReaderTest::TearDown();
        board.stop();
        setenv("BRENNVIK_PORT", "/nonexistent/brennvik-test-port", 1);
    }

    // Port events and received bytes in the order they happened.
    std::vector<std::string> Sequence()
    {
        std::vector<PortEvent> all = portEvents;
        for (const boardsim::ReceivedByte& b : board.received()) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", b.value);
            all.push_back({b.time, hex});
        }
        std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.time < b.time; });
        std::vector<std::string> names;
        for (const PortEvent& e : all)
            names.push_back(e.what);
        return names;
    }

    boardsim::BoardSimulator board;
};

double Volts(unsigned char byte)
{
    return byte / 255.0 * 5;
}

}  // namespace

TEST_F(BoardTest, BytesBecomeVolts)
{
    struct Case { unsigned char a, b; double voltsA, voltsB; };
    for (const Case& c : {Case{0, 255, 0.0, 5.0}, Case{128, 128, 2.510, 2.510}, Case{255, 0, 5.0, 0.0}}) {
        board.setAnalogA(c.a);
        board.setAnalogB(c.b);
        xtIndex = 0;
        TickXt(xt);
        EXPECT_NEAR(xtTable[0][0], c.voltsA, 0.0005) << int(c.a);
        EXPECT_NEAR(xtTable[0][1], c.voltsB, 0.0005) << int(c.b);
    }
}

TEST_F(BoardTest, EachChannelOpensReadsBothInputsAndCloses)
{
    // Distinct answers per read show which read each channel keeps: A of its first pass, B of its second.
    board.queueAnswers(0x3C, {11, 22});
    board.queueAnswers(0x3A, {33, 44});
    const auto start = Clock::now();
    TickXt(xt);
    const auto took = Clock::now() - start;
    ASSERT_TRUE(board.waitForReceived(4, std::chrono::seconds(2)));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"open", "3C", "3A", "close", "open", "3C", "3A", "close"}));
    EXPECT_DOUBLE_EQ(xtTable[0][0], Volts(11));
    EXPECT_DOUBLE_EQ(xtTable[0][1], Volts(44));
    EXPECT_GE(took, std::chrono::milliseconds(400));  // four analog reads, each waiting 100 ms for its answer
}

TEST_F(BoardTest, AMissingHeldOrSilentBoardLeavesAGapAndIsNamedWhileItLasts)
{
    board.setInputs({128, 51, 0xA5});
    xt->listXt->Check(1);
    frame->Show();
    int holder = -1;
    struct Case {
        const char* name;
        std::function<void()> fail, mend;
        const char* notice;
    };
    const Case cases[] = {
        {"missing", [] { setenv("BRENNVIK_PORT", "/nonexistent/brennvik-test-port", 1); },
         [&] { setenv("BRENNVIK_PORT", board.path().c_str(), 1); }, "Schnittstelle COM1 ist nicht vorhanden !"},
        {"held",
         [&] {
             // Another program holds the port; the stand-in's exclusive use is an advisory lock.
             holder = open(board.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
             ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
         },
         [&] { close(holder); }, "Schnittstelle COM1 wird bereits verwendet !"},
        {"silent", [&] { board.setFault(boardsim::Fault::NoAnswer); }, [&] { board.setFault(boardsim::Fault::None); },
         "Keine Verbindung zum Board"},
    };
    auto tickValues = [&](int ticks) {
        for (int k = 0; k < ticks; ++k) {
            valueRecorderActive = true;
            bitRecorderActive = false;
            TickXt(xt);
        }
    };
    auto tickBits = [&] {
        bitRecorderActive = true;
        valueRecorderActive = false;
        TickBit(bit);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xtIndex = bitIndex = 0;
        for (neCurve& lane : bitCurves)
            lane.Clear();

        tickValues(2);
        c.fail();
        tickValues(2);
        // Samples 2 and 3 have no value, and the page names the reason while it lasts.
        for (int i : {2, 3})
            for (int channel : {0, 1})
                EXPECT_TRUE(std::isnan(xtTable[i][channel])) << i << " " << channel;
        EXPECT_EQ(xtGraph->Notice(), c.notice);
        EXPECT_EQ(xtIndex, 4);  // the recorder goes on
        frame->notebook->SetSelection(0);
        RunEventLoopFor(500);
        const wxRect canvas = xtGraph->GetScreenRect();
        const wxImage shot = Screenshot(frame->GetScreenRect(), ArtifactPath(std::string("reader-board-") + c.name + ".png"));
        ASSERT_TRUE(shot.IsOk());
        const wxPoint offset = canvas.GetPosition() - frame->GetScreenPosition();
        const int h = canvas.height - 50, w = canvas.width - 165;
        const int y = offset.y + 15 + h - static_cast<int>(h * Volts(128) / 5);
        auto blueAt = [&](double second) {
            const int x = offset.x + 45 + static_cast<int>(w * second / 20);
            for (int dy = -1; dy <= 1; ++dy)
                if (shot.GetRed(x, y + dy) == 0 && shot.GetGreen(x, y + dy) == 0 && shot.GetBlue(x, y + dy) == 255)
                    return true;
            return false;
        };
        EXPECT_TRUE(blueAt(0.5));   // samples 0 and 1 are joined
        EXPECT_FALSE(blueAt(1.5));  // nothing runs into the gap
        EXPECT_FALSE(blueAt(2.5));

        c.mend();
        tickValues(2);
        EXPECT_DOUBLE_EQ(xtTable[4][0], Volts(128));
        EXPECT_DOUBLE_EQ(xtTable[5][1], Volts(51));
        EXPECT_TRUE(xtGraph->Notice().empty());

        // The bit recorder reads the board the same way: a tick without the board leaves every lane a gap.
        c.fail();
        tickBits();
        EXPECT_EQ(bitGraph->Notice(), c.notice);
        c.mend();
        tickBits();
        EXPECT_TRUE(bitGraph->Notice().empty());
        for (int lane = 0; lane < 8; ++lane) {
            ASSERT_EQ(bitCurves[lane].points.size(), 2u);
            EXPECT_TRUE(std::isnan(bitCurves[lane].points[0].v)) << lane;
            EXPECT_EQ(bitCurves[lane].points[1].v, (0xA5 >> lane) & 1) << lane;
        }
    }
}

TEST_F(BoardTest, ALateBoardIsReadForEachInput)
{
    // The answers come 20 ms after the analog reads' wait and 110 ms after the digital read's.
    board.setAnswerDelay(std::chrono::milliseconds(120));
    board.setInputs({200, 100, 0x3C});
    TickXt(xt);
    TickXt(xt);
    for (int i : {0, 1}) {
        EXPECT_DOUBLE_EQ(xtTable[i][0], Volts(200)) << i;
        EXPECT_DOUBLE_EQ(xtTable[i][1], Volts(100)) << i;
    }
    EXPECT_TRUE(xtGraph->Notice().empty());
    valueRecorderActive = false;
    bitRecorderActive = true;
    TickBit(bit);
    for (int lane = 0; lane < 8; ++lane)
        EXPECT_EQ(bitCurves[lane].points.at(0).v, (0x3C >> lane) & 1) << lane;
}

TEST_F(BoardTest, BitRecorderPlotsTheBoardsDigitalInputsUnlessSimulationIsTicked)
{
    board.setDigitalInputs(0xA5);
    valueRecorderActive = false;
    bitRecorderActive = true;
    for (int lane = 0; lane < 8; ++lane)
        bit->listBit->Check(lane, lane == 2 || lane == 5);
    TickBit(bit);
    TickBit(bit);
    ASSERT_TRUE(board.waitForReceived(2, std::chrono::seconds(2)));
    // Each tick opens the port, reads the digital inputs and closes it again.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"open", "D3", "close", "open", "D3", "close"}));
    ASSERT_EQ(bitGraph->curves.size(), 2u);
    EXPECT_EQ(bitGraph->curves[0].name, "Digital 2");
    EXPECT_EQ(bitGraph->curves[1].name, "Digital 5");
    for (const nePoint& p : bitGraph->curves[0].points)
        EXPECT_EQ(p.v, 1.0);
    for (const nePoint& p : bitGraph->curves[1].points)
        EXPECT_EQ(p.v, 1.0);
    EXPECT_TRUE(bitCurves[0].points.empty());  // an unticked lane takes no point

    board.clearReceived();
    bit->chkSimBit->SetValue(true);
    TickBit(bit);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(board.receivedBytes().empty());  // simulated lanes leave the board alone
    EXPECT_EQ(bitCurves[2].points.size(), 3u);
}

TEST_F(BoardTest, RecordingInTheWindow)
{
    board.setInputs({128, 255, 0xA5});
    xt->listXt->Check(1);
    frame->Show();
    frame->Raise();
    RunEventLoopFor(1500);
    board.clearReceived();

    const auto clicked = Clock::now();
    ASSERT_TRUE(ClickAt(xt->btnStartXt->GetScreenRect()));
    RunEventLoopFor(300);
    // Start lights the status light at once, before the first tick.
    const wxRect canvasOnScreen = xtGraph->GetScreenRect();
    const wxRect led(canvasOnScreen.GetRight() + 1 - 67, canvasOnScreen.GetBottom() + 1 - 43, 16, 16);
    const wxImage lit = Screenshot(led, ArtifactPath("reader-led-on.png"));
    ASSERT_TRUE(lit.IsOk());
    EXPECT_GT(lit.GetRed(8, 8), 200);
    EXPECT_GT(lit.GetRed(8, 8) - lit.GetGreen(8, 8), 80);
    EXPECT_FALSE(xt->btnStartXt->IsEnabled());
    const size_t kTicks = 6;
    ASSERT_TRUE(RunEventLoopUntil([&] { return board.receivedBytes().size() >= 4 * kTicks; }, 30000));
    RunEventLoopFor(1000);  // the last tick's repaint
    const std::vector<boardsim::ReceivedByte> got = board.received();
    ASSERT_GE(got.size(), 4 * kTicks);
    const size_t ticks = got.size() / 4;
    EXPECT_EQ(got.size(), 4 * ticks);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].value, i % 2 ? 0x3A : 0x3C) << i;
    ASSERT_EQ(xtGraph->curves.size(), 2u);
    EXPECT_EQ(xtGraph->curves[0].points.size(), ticks);
    // One sample per second of the axis: tick k (from 0) asks the board no earlier than k + 1 seconds after
    // the click, and the ticks do not fall behind (a tick that waited inside itself took about 2.5 s).
    for (size_t k = 0; k < ticks; ++k)
        EXPECT_GE(got[4 * k].time - clicked, std::chrono::seconds(k + 1)) << "tick " << k;
    const auto spacing = (got[4 * (kTicks - 1)].time - got[0].time) / (kTicks - 1);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spacing).count(), 1500);

    // The curves as painted: 2.51 V of analog A in blue, 5 V of analog B in red along the top of the plot.
    const wxRect canvas = xtGraph->GetScreenRect();
    const wxImage shot = Screenshot(frame->GetScreenRect(), ArtifactPath("reader-xt-schreiber.png"));
    ASSERT_TRUE(shot.IsOk());
    const wxPoint offset = canvas.GetPosition() - frame->GetScreenPosition();
    int h = canvas.height - 50, w = canvas.width - 165;
    const int x = offset.x + 45 + w / 40;  // halfway between samples 0 and 1 of a 20 s window
    auto colourNear = [&](const wxImage& image, int cx, int cy, const wxColour& colour) {
        for (int dy = -1; dy <= 1; ++dy)
            if (wxColour(image.GetRed(cx, cy + dy), image.GetGreen(cx, cy + dy), image.GetBlue(cx, cy + dy)) == colour)
                return true;
        return false;
    };
    EXPECT_TRUE(colourNear(shot, x, offset.y + 15 + h - static_cast<int>(h * Volts(128) / 5), wxColour(0, 0, 255)));
    EXPECT_TRUE(colourNear(shot, x, offset.y + 15, wxColour(255, 0, 0)));

    // Showing the other page paints its canvas, and the value recorder gives way at its next tick.
    frame->notebook->SetSelection(1);
    EXPECT_TRUE(RunEventLoopUntil([&] { return xt->btnStartXt->IsEnabled(); }, 10000));
    EXPECT_FALSE(xt->timerXt->IsRunning());
    board.clearReceived();

    // The bit recorder, "Simulation" unticked: lane i shows digital input i of the board.
    ASSERT_TRUE(ClickAt(bit->btnStartBit->GetScreenRect()));
    RunEventLoopFor(300);
    EXPECT_FALSE(bit->btnStartBit->IsEnabled());
    EXPECT_TRUE(RunEventLoopUntil([&] { return bitIndex >= 3; }, 15000));
    RunEventLoopFor(500);
    for (unsigned char byte : board.receivedBytes())
        EXPECT_EQ(byte, 0xD3);
    ASSERT_EQ(bitGraph->curves.size(), 8u);
    const wxImage bits = Screenshot(frame->GetScreenRect(), ArtifactPath("reader-bit-schreiber.png"));
    ASSERT_TRUE(bits.IsOk());
    const wxRect bitCanvas = bitGraph->GetScreenRect();
    const wxPoint bitOffset = bitCanvas.GetPosition() - frame->GetScreenPosition();
    h = bitCanvas.height - 50;
    w = bitCanvas.width - 165;
    const wxColour palette[] = {{0, 0, 255},     {255, 0, 0},     {0, 255, 255},  {0, 255, 0},
                                {255, 255, 255}, {129, 129, 129}, {255, 153, 51}, {0, 0, 0}};
    const int lx = bitOffset.x + 45 + w / 40;  // between samples 0 and 1
    for (int lane = 0; lane < 8; ++lane) {
        const int base = bitOffset.y + 15 + h - (lane * h) / 8;
        const int high = base - h / 10;
        const bool one = (0xA5 >> lane) & 1;
        EXPECT_TRUE(colourNear(bits, lx, one ? high : base, palette[lane])) << "lane " << lane;
        EXPECT_FALSE(colourNear(bits, lx, one ? base : high, palette[lane])) << "lane " << lane;
    }
    Click(bit->btnStopBit);
}
