// The value recorder against the simulated board: in single ticks, and running in its window with real
// timers, clicks and paints.
#include "board_simulator.h"
#include "readerfixture.h"
#include "screen.h"
#include "wxtestmain.h"

#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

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

TEST_F(BoardTest, ASilentBoardRepeatsTheLastByteAndTheRecorderGoesOn)
{
    board.setAnalogA(51);
    board.setAnalogB(51);
    TickXt(xt);
    board.setFault(boardsim::Fault::NoAnswer);
    TickXt(xt);
    EXPECT_EQ(xtIndex, 2);
    EXPECT_DOUBLE_EQ(xtTable[1][0], Volts(51));
    EXPECT_DOUBLE_EQ(xtTable[1][1], Volts(51));
}

TEST_F(BoardTest, RecordingInTheWindow)
{
    recorderPause = [](unsigned long ms) { wxMilliSleep(ms); };
    board.setAnalogA(128);
    board.setAnalogB(255);
    xt->listXt->Check(1);
    frame->Show();
    frame->Raise();
    RunEventLoopFor(1500);
    board.clearReceived();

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
    ASSERT_TRUE(RunEventLoopUntil([&] { return board.receivedBytes().size() >= 8 && xtIndex >= 2; }, 15000));
    RunEventLoopFor(1000);  // the second tick's repaint
    const std::vector<unsigned char> bytes = board.receivedBytes();
    ASSERT_GE(bytes.size(), 8u);
    const size_t ticks = bytes.size() / 4;
    EXPECT_EQ(bytes.size(), 4 * ticks);
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], i % 2 ? 0x3A : 0x3C) << i;
    ASSERT_EQ(xtGraph->curves.size(), 2u);
    EXPECT_EQ(xtGraph->curves[0].points.size(), ticks);

    // The curves as painted: 2.51 V of analog A in blue, 5 V of analog B in red along the top of the plot.
    const wxRect canvas = xtGraph->GetScreenRect();
    const wxImage shot = Screenshot(frame->GetScreenRect(), ArtifactPath("reader-xt-schreiber.png"));
    ASSERT_TRUE(shot.IsOk());
    const wxPoint offset = canvas.GetPosition() - frame->GetScreenPosition();
    const int h = canvas.height - 50, w = canvas.width - 165;
    const int x = offset.x + 45 + w / 40;  // halfway between samples 0 and 1 of a 20 s window
    auto colourNear = [&](int cx, int cy, unsigned char r, unsigned char g, unsigned char b) {
        for (int dy = -1; dy <= 1; ++dy)
            if (shot.GetRed(cx, cy + dy) == r && shot.GetGreen(cx, cy + dy) == g && shot.GetBlue(cx, cy + dy) == b)
                return true;
        return false;
    };
    EXPECT_TRUE(colourNear(x, offset.y + 15 + h - static_cast<int>(h * Volts(128) / 5), 0, 0, 255));
    EXPECT_TRUE(colourNear(x, offset.y + 15, 255, 0, 0));

    // Showing the other page paints its canvas, and the value recorder gives way at its next tick.
    frame->notebook->SetSelection(1);
    EXPECT_TRUE(RunEventLoopUntil([&] { return xt->btnStartXt->IsEnabled(); }, 10000));
    EXPECT_FALSE(xt->timerXt->IsRunning());
    const size_t bytesAfterStop = board.receivedBytes().size();

    ASSERT_TRUE(ClickAt(bit->btnStartBit->GetScreenRect()));
    RunEventLoopFor(300);
    EXPECT_FALSE(bit->btnStartBit->IsEnabled());
    EXPECT_TRUE(RunEventLoopUntil([&] { return bitIndex >= 2; }, 15000));
    RunEventLoopFor(500);
    EXPECT_EQ(board.receivedBytes().size(), bytesAfterStop);  // the bit recorder never asks the board
    ASSERT_EQ(bitGraph->curves.size(), 8u);
    EXPECT_GE(bitGraph->curves[0].points.size(), 1u);
    Screenshot(frame->GetScreenRect(), ArtifactPath("reader-bit-schreiber.png"));
    Click(bit->btnStopBit);
}
