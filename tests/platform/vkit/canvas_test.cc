// The text canvas: the character grid, colours on the screen, resizing, scrolling and the mouse.
#include <gtest/gtest.h>  // first: X11 defines names that GoogleTest uses
#include <X11/StringDefs.h>
#include <X11/Xaw/Scrollbar.h>
#include <X11/Xutil.h>

#include <memory>

#include "fixtures.h"
#include "fonts.h"
#include "vkit/vtest.h"

namespace {
// Drives the text canvas in a live X window and checks it from two sides: the character grid it
// keeps, and the pixels read back from the server. The fixture opens a new window for each of its
// tests and pumps events so that it is on the screen first. The test canvas records the callbacks
// it gets for resizes, font changes, scrolling and mouse presses, and the tests compare those
// records with real pointer clicks and size changes.
class Canvas : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<TestWindow>();
        vTest::Pump(100);
        c = win->canvas;
    }
    // How many pixels of a cell range have the colour.
    int CountColour(int row, int col0, int col1, uint32_t rgb) {
        // XSync makes the server finish the drawing requests sent so far, so the image holds what
        // the test just drew.
        XSync(theApp->XDisplay(), False);
        const int x = col0 * c->CellWidth(), y = row * c->CellHeight();
        XImage* img = XGetImage(theApp->XDisplay(), XtWindow(c->DrawingWidget()), x, y,
                                (col1 - col0) * c->CellWidth(), c->CellHeight(), AllPlanes, ZPixmap);
        // No colour count can be -1, so a failed capture fails the comparisons with 0 as well as
        // those that want more than a few pixels.
        if (!img) return -1;
        const unsigned long pixel = kit::Colour(theApp->XDisplay(), rgb);
        int n = 0;
        for (int py = 0; py < img->height; ++py)
            for (int px = 0; px < img->width; ++px) n += XGetPixel(img, px, py) == pixel;
        XDestroyImage(img);
        return n;
    }
    std::unique_ptr<TestWindow> win;
    TestCanvas* c = nullptr;
};
}  // namespace

// The window is shown inside its constructor, before the program has anything to draw: the size is known
// then, without a ResizeText call into the unfinished window.
TEST(CanvasStart, RowsKnownAtShowWithoutResizeText) {
    TestWindow w("Kalmisto - Start");
    EXPECT_GT(w.canvas->GetRows(), 10);
    // The division drops a partly visible row at the bottom: 205 pixels with cells 20 high give 10
    // rows.
    EXPECT_EQ(w.canvas->GetRows(), w.canvas->Height() / w.canvas->CellHeight());
    EXPECT_TRUE(w.canvas->resized.empty());
}

TEST_F(Canvas, GridHoldsCharactersAndAttributes) {
    ASSERT_GT(c->GetRows(), 10);
    ASSERT_GT(c->GetCols(), 60);
    c->GotoRC(2, 3);
    c->DrawAttrText("ABC", 0xC0);
    c->DrawText("d");
    // Columns 0 to 2 are blank, A, B and C fill 3 to 5, and d follows at 6, so drawing moves the
    // position on by the length of the text.
    EXPECT_EQ(c->RowText(2).substr(0, 8), "   ABCd ");
    EXPECT_EQ(c->AttrAt(2, 4), 0xC0);
    EXPECT_EQ(c->AttrAt(2, 6), 0);

    const int last = c->GetCols() - 1;
    c->GotoRC(3, last - 1);
    c->DrawText("XYZ");  // clipped at the right edge
    EXPECT_EQ(c->CharAt(3, last - 1), 'X');
    EXPECT_EQ(c->CharAt(3, last), 'Y');
    EXPECT_EQ(c->CharAt(4, 0), ' ') << "no wrap into the next row";
    c->GotoRC(c->GetRows() + 5, 0);
    c->DrawText("outside");  // below the last row: nothing happens

    c->GotoRC(5, 0);
    c->DrawText("0123456789");
    // Clearing starts at the given cell and includes it: columns 0 to 3 of row 2 survive, so A
    // stays and B goes, and the rows below are emptied to the end.
    c->ClearToEnd(2, 4);
    EXPECT_EQ(c->RowText(2).substr(0, 5), "   A ");
    EXPECT_EQ(c->CharAt(3, last), ' ');
    EXPECT_EQ(c->CharAt(5, 0), ' ');

    c->DrawTextCursor(1, 1);
    int r = 0, col = 0;
    c->GetTextCursor(r, col);
    EXPECT_EQ(r, 1);
    c->DrawTextCursor(-1, -1);
    c->GetTextCursor(r, col);
    EXPECT_EQ(r, -1);
}

TEST_F(Canvas, TextShowsInItsColours) {
    c->GotoRC(1, 0);
    c->DrawAttrText("MMMM", 0xC0);
    c->DrawAttrText("MMMM", 0x90);
    c->DrawAttrText("MMMM", 0x00);
    vTest::Pump(50);
    EXPECT_GT(CountColour(1, 0, 4, vTextCanvasPane::AttrColour(0xC0)), 10);
    EXPECT_EQ(CountColour(1, 0, 4, vTextCanvasPane::AttrColour(0x90)), 0);
    EXPECT_GT(CountColour(1, 4, 8, vTextCanvasPane::AttrColour(0x90)), 10);
    EXPECT_GT(CountColour(1, 8, 12, 0x000000), 10);
    EXPECT_GT(CountColour(1, 8, 12, 0xFFFFFF), 10) << "paper stays white behind the text";
    // The cursor shows as a reversed cell.
    EXPECT_EQ(CountColour(6, 0, 1, 0x000000), 0);
    c->DrawTextCursor(6, 0);
    // The cell is blank, so reversing it turns it black almost entirely; half its area is a limit
    // that a thin caret line would miss.
    EXPECT_GT(CountColour(6, 0, 1, 0x000000), c->CellWidth() * c->CellHeight() / 2);
    c->DrawTextCursor(-1, -1);
    EXPECT_EQ(CountColour(6, 0, 1, 0x000000), 0);
    // An expose repaints from the grid.
    XClearArea(theApp->XDisplay(), XtWindow(c->DrawingWidget()), 0, 0, 0, 0, True);
    vTest::Pump(100);
    EXPECT_GT(CountColour(1, 0, 4, vTextCanvasPane::AttrColour(0xC0)), 10);
}

TEST_F(Canvas, ResizeCallsResizeTextWithTheGridResized) {
    const int rows = c->GetRows();
    Dimension h = 0;
    XtVaGetValues(win->ShellWidget(), XtNheight, &h, nullptr);
    // Taking off a whole number of cell heights leaves any partial row as it was, so exactly nine
    // rows go, whatever height the window started with.
    XtVaSetValues(win->ShellWidget(), XtNheight, h - 9 * c->CellHeight(), nullptr);
    vTest::Pump(300);
    ASSERT_FALSE(c->resized.empty());
    const TestCanvas::Resized& last = c->resized.back();
    EXPECT_EQ(last.rows, rows - 9);
    EXPECT_EQ(last.gridRows, last.rows) << "the grid must be resized before ResizeText";
    EXPECT_EQ(last.gridCols, last.cols);
    EXPECT_EQ(c->GetRows(), rows - 9);

    vFont font(vfDefaultFixed, 10, vfNormal, vfNormal);
    c->SetFont(font);
    EXPECT_EQ(c->fontChanges, 1);
}

TEST_F(Canvas, ScrollMappingBothWays) {
    // The thumb can travel over the part that is not shown, and top is a percentage of that
    // travel. With 25 shown and top 50 the thumb starts at 0.75 * 0.5 = 0.375; the way back gives
    // 0.375 / 0.75 = 50 %.
    struct Case {
        int shown, top;
        float thumb;
    } cases[] = {{100, 0, 0.0f}, {50, 0, 0.0f}, {50, 100, 0.5f}, {25, 50, 0.375f}, {10, 100, 0.9f}};
    for (const Case& k : cases) {
        EXPECT_FLOAT_EQ(vCanvasPane::ThumbTop(k.shown, k.top), k.thumb);
        // With everything shown there is no travel, and different tops share the thumb position 0,
        // so the way back is not tested for that case here.
        if (k.shown < 100) {
            EXPECT_EQ(vCanvasPane::TopFromFraction(k.thumb, k.shown), k.top);
        }
    }
    // 0.99 / 0.5 would be 198 %.
    EXPECT_EQ(vCanvasPane::TopFromFraction(0.99f, 50), 100) << "clamped";
    EXPECT_EQ(vCanvasPane::TopFromFraction(0.3f, 100), 0);

    c->SetVScroll(25, 50);
    float top = 0, shown = 0;
    XtVaGetValues(c->ScrollWidget(), XtNtopOfThumb, &top, XtNshown, &shown, nullptr);
    EXPECT_FLOAT_EQ(top, 0.375f);
    EXPECT_FLOAT_EQ(shown, 0.25f);

    // Athena's scroll bar: button 1 scrolls forward, button 3 back, button 2 jumps; the wheel on the canvas.
    const Rect bar = Geo(c->ScrollWidget());
    ClickAt(bar.x + bar.w / 2, bar.y + bar.h / 4, 1);
    ClickAt(bar.x + bar.w / 2, bar.y + bar.h / 4, 3);
    const Rect canvas = Centre(Geo(c->DrawingWidget()));
    ClickAt(canvas.x, canvas.y, 5);
    ClickAt(canvas.x, canvas.y, 4);
    EXPECT_EQ(c->scrolls, (std::vector<int>{1, -1, 1, -1}));
    // The click lands near the bottom, past the last thumb position of 0.75, so the page callback
    // gets the shown 25 from SetVScroll and a top clamped to 100.
    ClickAt(bar.x + bar.w / 2, bar.y + bar.h - 2, 2);
    ASSERT_FALSE(c->pages.empty());
    EXPECT_EQ(c->pages.back().first, 25);
    EXPECT_EQ(c->pages.back().second, 100);

    c->ShowVScroll(false);
    vTest::Pump(50);
    EXPECT_FALSE(XtIsManaged(c->ScrollWidget()));
    c->ShowVScroll(true);
    EXPECT_TRUE(XtIsManaged(c->ScrollWidget()));
}

TEST_F(Canvas, MouseGivesRowAndColumn) {
    const Rect origin = Geo(c->DrawingWidget());
    const int cw = c->CellWidth(), ch = c->CellHeight();
    struct Case {
        int x, y, row, col;
    } cases[] = {
        {5 * cw + cw / 2, 3 * ch + ch / 2, 3, 5},
        {5 * cw, 3 * ch, 3, 5},          // first pixel of the cell
        {5 * cw - 1, 3 * ch - 1, 2, 4},  // last pixel of the cell before
        {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        // Emptied for each case, so that the size check proves one press gives one record.
        c->downs.clear();
        ClickAt(origin.x + k.x, origin.y + k.y);
        ASSERT_EQ(c->downs.size(), 1u);
        EXPECT_EQ(c->downs[0], std::make_tuple(k.row, k.col, 1)) << k.x << "," << k.y;
    }
}
