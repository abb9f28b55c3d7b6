/*
 * Provides the drawing pane of a window with its vertical scroll bar, and on top of it a pane that
 * shows a grid of characters. X events reach Event, which repaints and resizes at once but queues
 * mouse, key and scroll calls with theApp->Defer, so program code does not run inside the Xt
 * handler. The text pane writes to grid_ first and then paints from it, so an exposure can be
 * redrawn without asking the program. Cell size and grid are set in CanvasCreated, which Attach
 * calls last.
 */
#include "vkit/vcanvas.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Scrollbar.h>
#include <X11/Xaw/Simple.h>

#include <algorithm>
#include <cmath>

#include "fonts.h"
#include "keys.h"
#include "kitinternal.h"
#include "vkit/vapp.h"
#include "vkit/vwindow.h"

vCanvasPane::vCanvasPane() : vPane(P_Canvas) {}

vCanvasPane::~vCanvasPane() {
    if (window_) window_->RemovePane(this);
}

// Builds a form with the canvas on the left and the scroll bar at its right edge. The chaining
// lets the canvas grow with the form while the bar keeps its width.
void vCanvasPane::Attach(vWindow* win, Widget parent) {
    window_ = win;
    int w = 0, h = 0, x = 0, y = 0;
    win->GetPosition(x, y, w, h);
    widget_ = form_ = XtVaCreateManagedWidget("canvasframe", formWidgetClass, parent, XtNdefaultDistance, 0,
                                              XtNborderWidth, 0, nullptr);
    const int cw = std::max(50, w - 16), ch = std::max(50, h - 160);
    canvas_ = XtVaCreateManagedWidget("canvas", simpleWidgetClass, form_, XtNwidth, cw, XtNheight, ch, XtNleft,
                                      XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainTop, XtNbottom,
                                      XawChainBottom, XtNborderWidth, 0, nullptr);
    scroll_ = XtVaCreateManagedWidget("vscroll", scrollbarWidgetClass, form_, XtNorientation, XtorientVertical,
                                      XtNheight, ch, XtNfromHoriz, canvas_, XtNleft, XawChainRight, XtNright,
                                      XawChainRight, XtNtop, XawChainTop, XtNbottom, XawChainBottom, nullptr);
    XtAddEventHandler(canvas_,
                      ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                          KeyPressMask,
                      False, &vCanvasPane::Event, this);
    XtAddCallback(scroll_, XtNscrollProc, &vCanvasPane::Scrolled, this);
    XtAddCallback(scroll_, XtNjumpProc, &vCanvasPane::Jumped, this);
    // Scroll values set before the widgets existed were only stored; they are applied now.
    SetVScroll(shown_, top_);
    if (!scrollShown_) ShowVScroll(false);
    CanvasCreated();
}

// The widgets are no longer ours to use; the null pointers make later calls such as SetVScroll or
// Width skip them.
void vCanvasPane::Detach() {
    canvas_ = scroll_ = form_ = nullptr;
    vPane::Detach();
}

int vCanvasPane::Width() const { return canvas_ ? kit::WidthOf(canvas_) : 0; }
int vCanvasPane::Height() const { return canvas_ ? kit::HeightOf(canvas_) : 0; }

// Turns the percentages into the thumb's upper edge as a fraction of the bar. top covers only the
// free part: with 25 shown and top 50 the edge is 0.5 * 0.75 = 0.375, and top 100 puts the thumb's
// end exactly at the bottom.
float vCanvasPane::ThumbTop(int shown, int top) {
    shown = std::clamp(shown, 0, 100);
    top = std::clamp(top, 0, 100);
    return top / 100.0f * (1.0f - shown / 100.0f);
}

// The inverse of ThumbTop: 0.375 with 25 shown gives 0.375 / 0.75 * 100 = 50. With everything
// shown there is no free part, and the early return avoids dividing by zero. A fraction beyond the
// free part is limited to 100.
int vCanvasPane::TopFromFraction(float fraction, int shown) {
    if (shown >= 100) return 0;
    const float top = fraction / (1.0f - shown / 100.0f) * 100.0f;
    return std::clamp(static_cast<int>(std::lround(top)), 0, 100);
}

void vCanvasPane::SetVScroll(int shown, int top) {
    shown_ = std::clamp(shown, 0, 100);
    top_ = std::clamp(top, 0, 100);
    if (scroll_) XawScrollbarSetThumb(scroll_, ThumbTop(shown_, top_), shown_ / 100.0f);
}

void vCanvasPane::GetVScroll(int& shown, int& top) const {
    shown = shown_;
    top = top_;
}

void vCanvasPane::ShowVScroll(bool show) {
    scrollShown_ = show;
    if (!scroll_) return;
    // The canvas takes the scroll bar's room and gives it back.
    XawFormDoLayout(form_, False);
    // The full room of the bar, with its border on both sides: 14 wide with a border of 1 takes
    // 16, so a canvas of 600 shrinks to 584 and later returns to 600.
    const int sw = kit::WidthOf(scroll_) + 2 * kit::BorderOf(scroll_);
    // The managed state is checked so that showing or hiding twice does not change the canvas
    // width twice.
    if (show && !XtIsManaged(scroll_)) {
        XtVaSetValues(canvas_, XtNwidth, std::max(1, kit::WidthOf(canvas_) - sw), nullptr);
        XtManageChild(scroll_);
    } else if (!show && XtIsManaged(scroll_)) {
        XtUnmanageChild(scroll_);
        XtVaSetValues(canvas_, XtNwidth, kit::WidthOf(canvas_) + sw, nullptr);
    }
    // Layout was held back during both changes, so the form arranges its children once, with the
    // final sizes.
    XawFormDoLayout(form_, True);
}

void vCanvasPane::Exposed(int x, int y, int w, int h) { Redraw(x, y, w, h); }

void vCanvasPane::Configured(int w, int h) { Resize(w, h); }

void vCanvasPane::Key(unsigned key, unsigned shift) {
    vWindow* win = window_;
    // Queued under this pane as owner; the values are copied, as the X event is gone when the call
    // runs.
    if (win) theApp->Defer(this, [win, key, shift] { win->KeyFromCanvas(key, shift); });
}

void vCanvasPane::Event(Widget w, XtPointer self, XEvent* ev, Boolean*) {
    auto* pane = static_cast<vCanvasPane*>(self);
    // The area collected so far, as left, top, right and bottom edges rather than a width and
    // height.
    int* r = pane->exposed_;
    switch (ev->type) {
    case Expose: {
        // One repaint per burst of exposures, covering all of them.
        const XExposeEvent& e = ev->xexpose;
        if (!pane->exposing_) {
            r[0] = e.x, r[1] = e.y, r[2] = e.x + e.width, r[3] = e.y + e.height;
            pane->exposing_ = true;
        } else {
            // Grows the area to hold both: 10 x 10 at (0,0) and 10 x 10 at (20,5) give the edges
            // 0, 0, 30, 15.
            r[0] = std::min(r[0], e.x), r[1] = std::min(r[1], e.y);
            r[2] = std::max(r[2], e.x + e.width), r[3] = std::max(r[3], e.y + e.height);
        }
        // count tells how many exposures of this burst are still to come.
        if (e.count == 0) {
            pane->exposing_ = false;
            pane->Exposed(r[0], r[1], r[2] - r[0], r[3] - r[1]);
        }
        break;
    }
    case ConfigureNotify:
        pane->Configured(ev->xconfigure.width, ev->xconfigure.height);
        break;
    case ButtonPress: {
        // No window manager may be around to give the focus to a clicked window.
        if (pane->window_ && XtIsRealized(pane->window_->ShellWidget()))
            kit::FocusIfViewable(XtDisplay(w), XtWindow(pane->window_->ShellWidget()));
        const int b = static_cast<int>(ev->xbutton.button);
        const int x = ev->xbutton.x, y = ev->xbutton.y;
        // Buttons 4 and 5 are the mouse wheel: they scroll one step up or down and never count as
        // a held button. Their releases are ignored below.
        if (b == 4 || b == 5) {
            const int step = b == 4 ? -1 : 1;
            theApp->Defer(pane, [pane, step] { pane->VScroll(step); });
            break;
        }
        // Remembered for MotionNotify, which reports the button to MouseMove; movement with no
        // remembered button is dropped.
        pane->buttons_ = b;
        theApp->Defer(pane, [pane, x, y, b] { pane->MouseDown(x, y, b); });
        break;
    }
    case ButtonRelease: {
        const int b = static_cast<int>(ev->xbutton.button);
        if (b == 4 || b == 5) break;
        const int x = ev->xbutton.x, y = ev->xbutton.y;
        pane->buttons_ = 0;
        theApp->Defer(pane, [pane, x, y, b] { pane->MouseUp(x, y, b); });
        break;
    }
    case MotionNotify: {
        const int x = ev->xmotion.x, y = ev->xmotion.y, b = pane->buttons_;
        if (b) theApp->Defer(pane, [pane, x, y, b] { pane->MouseMove(x, y, b); });
        break;
    }
    case KeyPress: {
        unsigned key = 0, shift = 0;
        if (kit::TranslateKey(&ev->xkey, key, shift)) pane->Key(key, shift);
        break;
    }
    default:
        break;
    }
}

void vCanvasPane::Scrolled(Widget, XtPointer self, XtPointer pixels) {
    auto* pane = static_cast<vCanvasPane*>(self);
    // The callback passes the distance in the pointer itself. Only its sign is used, so one click
    // scrolls one step whatever the distance.
    const long px = reinterpret_cast<long>(pixels);
    if (px == 0) return;
    const int step = px > 0 ? 1 : -1;
    theApp->Defer(pane, [pane, step] { pane->VScroll(step); });
}

void vCanvasPane::Jumped(Widget, XtPointer self, XtPointer fraction) {
    auto* pane = static_cast<vCanvasPane*>(self);
    // The fraction is read now, since the pointer is only good during the callback; the call
    // itself waits in the queue.
    const int top = TopFromFraction(*static_cast<float*>(fraction), pane->shown_);
    theApp->Defer(pane, [pane, top] { pane->VPage(pane->shown_, top); });
}

// ---- text canvas ----

namespace {
// Attribute colours by the high nibble; 0 is the plain text colour.
const uint32_t kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x606060,
                               0x404040, 0x0000E0, 0x007000, 0x00A0A0, 0xC00000, 0xC000C0, 0xA06000, 0x303030};
constexpr uint32_t kPaper = 0xFFFFFF;
}  // namespace

vTextCanvasPane::vTextCanvasPane() = default;

vTextCanvasPane::~vTextCanvasPane() {
    // The program may already have given up its display, and a GC can only be freed while that is
    // open.
    if (gc_ && theApp && theApp->XDisplay()) XFreeGC(theApp->XDisplay(), gc_);
}

// 0x20 and 0x21 both give entry 2, 0x008000; the lowest bit does not choose a colour but swaps it
// with the paper in PaintCells.
uint32_t vTextCanvasPane::AttrColour(int attr) { return kPalette[(attr >> 4) & 0xF]; }

// Runs on Attach and again from SetFont, so an existing font or GC is kept. The cell size is at
// least 1 because rows and columns are found by dividing by it.
void vTextCanvasPane::CanvasCreated() {
    Display* dpy = XtDisplay(canvas_);
    if (!font_) font_ = kit::LoadFont(dpy, vfDefaultFixed, 10, vfNormal, vfNormal);
    cellW_ = std::max<int>(1, font_->max_bounds.width);
    cellH_ = std::max(1, font_->ascent + font_->descent);
    if (!gc_) gc_ = XCreateGC(dpy, DefaultRootWindow(dpy), 0, nullptr);
    XSetFont(dpy, gc_, font_->fid);
    XtVaSetValues(canvas_, XtNbackground, kit::Colour(dpy, kPaper), nullptr);
    Regrid(Height() / cellH_, Width() / cellW_);
}

void vTextCanvasPane::SetFont(vFont& font) {
    if (!canvas_) return;
    font_ = kit::LoadFont(XtDisplay(canvas_), font.GetFamily(), font.GetPointSize(), font.GetStyle(),
                          font.GetWeight());
    // Noted before CanvasCreated regrids, so the program hears of a new size only when the font
    // really changed it.
    const int rows = rows_, cols = cols_;
    CanvasCreated();
    FontChanged(font);
    if (rows != rows_ || cols != cols_) ResizeText(rows_, cols_);
    if (XtIsRealized(canvas_)) {
        // The new cells may not cover the strips at the right and bottom edge, so old pixels are
        // wiped first.
        XClearWindow(XtDisplay(canvas_), XtWindow(canvas_));
        vTextCanvasPane::Redraw(0, 0, Width(), Height());
    }
}

void vTextCanvasPane::Configured(int w, int h) {
    // Only whole cells count: 400 pixels with cells 13 high give 30 rows and leave 10 pixels over.
    const int rows = h / cellH_, cols = w / cellW_;
    if (rows != rows_ || cols != cols_) {
        // The grid has its new size before the program hears of it (it draws into it at once).
        Regrid(rows, cols);
        ResizeText(rows, cols);
    }
    vCanvasPane::Configured(w, h);
}

// Adapts the grid without calling ResizeText.
void vTextCanvasPane::Sized(int w, int h) { Regrid(h / cellH_, w / cellW_); }

void vTextCanvasPane::Regrid(int rows, int cols) {
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    std::vector<Cell> grid(static_cast<size_t>(rows) * cols);
    // Copies the part both grids share, using each grid's own row length: going from 80 to 70
    // columns moves cell (2,5) from index 165 to 145. rows_ and cols_ must keep the old size until
    // this is done.
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c) grid[r * cols + c] = grid_[r * cols_ + c];
    grid_.swap(grid);
    rows_ = rows;
    cols_ = cols;
    // The row stays on the last one, or 0 in an empty grid. The column may equal cols_, the place
    // just after a full row.
    curRow_ = std::min(curRow_, std::max(0, rows_ - 1));
    curCol_ = std::min(curCol_, cols_);
}

void vTextCanvasPane::Resize(int, int) {}

// Only negative values are corrected; a position beyond the grid is allowed, and DrawAttrText then
// stores nothing there.
void vTextCanvasPane::GotoRC(int row, int col) {
    curRow_ = std::max(0, row);
    curCol_ = std::max(0, col);
}

void vTextCanvasPane::DrawAttrText(const char* text, int attr) {
    if (!text) return;
    const int start = curCol_;
    // Text past the right edge is cut off, not wrapped, yet curCol_ keeps counting. With 80
    // columns, four characters from column 78 fill 78 and 79, leave curCol_ at 82 and paint [78,
    // 80).
    for (const char* p = text; *p; ++p, ++curCol_)
        if (curRow_ < rows_ && curCol_ < cols_)
            grid_[curRow_ * cols_ + curCol_] = Cell{*p, static_cast<unsigned char>(attr)};
    if (curRow_ < rows_ && start < cols_) PaintCells(curRow_, start, std::min(curCol_, cols_));
}

// Clears from col in the first row and from column 0 in the rows below. The write position does
// not move.
void vTextCanvasPane::ClearToEnd(int row, int col) {
    row = std::max(0, row);
    col = std::max(0, col);
    for (int r = row; r < rows_; ++r)
        for (int c = r == row ? col : 0; c < cols_; ++c) grid_[r * cols_ + c] = Cell{};
    for (int r = row; r < rows_; ++r) PaintCells(r, r == row ? col : 0, cols_);
}

void vTextCanvasPane::Clear() { ClearToEnd(0, 0); }

void vTextCanvasPane::DrawTextCursor(int row, int col) {
    const int oldRow = cursorRow_, oldCol = cursorCol_;
    // Moved before painting, so the old cell is drawn without the cursor. A position outside the
    // grid hides the cursor.
    cursorRow_ = row;
    cursorCol_ = col;
    if (CellShown(oldRow, oldCol)) PaintCells(oldRow, oldCol, oldCol + 1);
    if (CellShown(row, col)) PaintCells(row, col, col + 1);
}

void vTextCanvasPane::GetTextCursor(int& row, int& col) const {
    row = cursorRow_;
    col = cursorCol_;
}

bool vTextCanvasPane::CellShown(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }

char vTextCanvasPane::CharAt(int row, int col) const { return CellShown(row, col) ? grid_[row * cols_ + col].ch : 0; }

int vTextCanvasPane::AttrAt(int row, int col) const { return CellShown(row, col) ? grid_[row * cols_ + col].attr : 0; }

std::string vTextCanvasPane::RowText(int row) const {
    std::string out;
    // The row is tested in the loop condition, so one outside the grid gives an empty text.
    for (int c = 0; c < cols_ && row >= 0 && row < rows_; ++c) out += grid_[row * cols_ + c].ch;
    return out;
}

// Paints the cells [col0, col1) of a row in runs of equal look.
void vTextCanvasPane::PaintCells(int row, int col0, int col1) {
    // Before the canvas is realized only the grid is updated; the first exposure paints it. The
    // caller must pass a row and columns inside the grid, as they are not checked here.
    if (!canvas_ || !XtIsRealized(canvas_) || !gc_) return;
    Display* dpy = XtDisplay(canvas_);
    ::Window win = XtWindow(canvas_);
    int c = col0;
    while (c < col1) {
        const Cell& first = grid_[row * cols_ + c];
        const bool cursor = row == cursorRow_ && c == cursorCol_;
        int end = c + 1;
        // The cursor cell is a run of its own: ten equal cells with the cursor on 4 are painted as
        // [0,4), [4,5) and [5,10).
        if (!cursor)
            while (end < col1 && grid_[row * cols_ + end].attr == first.attr &&
                   !(row == cursorRow_ && end == cursorCol_))
                ++end;
        uint32_t fg = AttrColour(first.attr), bg = kPaper;
        // Either the reverse bit or the cursor swaps the colours; both together cancel out, so the
        // cursor still stands out on reversed text.
        if ((first.attr & 1) != cursor) std::swap(fg, bg);
        XSetForeground(dpy, gc_, kit::Colour(dpy, fg));
        XSetBackground(dpy, gc_, kit::Colour(dpy, bg));
        std::string run;
        for (int k = c; k < end; ++k) run += grid_[row * cols_ + k].ch;
        // Fills the background of the cells as well, so nothing needs clearing first. The y given
        // is the baseline, hence the ascent.
        XDrawImageString(dpy, win, gc_, c * cellW_, row * cellH_ + font_->ascent, run.data(),
                         static_cast<int>(run.size()));
        c = end;
    }
}

void vTextCanvasPane::Redraw(int x, int y, int w, int h) {
    if (!canvas_ || !XtIsRealized(canvas_) || cellH_ <= 0) return;
    // The end is rounded up to take in a partly covered row: with cells 13 high, y 20 and h 10
    // give rows 1 and 2. Rows are painted whole, so x and w do not matter.
    const int r0 = std::max(0, y / cellH_), r1 = std::min(rows_, (y + h + cellH_ - 1) / cellH_);
    for (int r = r0; r < r1; ++r) PaintCells(r, 0, cols_);
    (void)x;
    (void)w;
}

// The cell is not limited to the grid: the strip left over at the edge gives row rows_ or column
// cols_, and a drag outside the canvas can give negative values. The receiver has to check.
void vTextCanvasPane::MouseDown(int x, int y, int button) { TextMouseDown(y / cellH_, x / cellW_, button); }
void vTextCanvasPane::MouseUp(int x, int y, int button) { TextMouseUp(y / cellH_, x / cellW_, button); }
void vTextCanvasPane::MouseMove(int x, int y, int button) { TextMouseMove(y / cellH_, x / cellW_, button); }

void vTextCanvasPane::Dump(std::string& out) const {
    out += "  canvas name=canvas geom=" + kit::Geometry(canvas_) + " rows=" + std::to_string(rows_) +
           " cols=" + std::to_string(cols_) + " cell=" + std::to_string(cellW_) + "x" + std::to_string(cellH_) +
           " scroll=" + std::to_string(shown_) + "," + std::to_string(top_) + "\n";
    for (int r = 0; r < rows_; ++r) {
        std::string row = RowText(r);
        // Trailing blanks are cut. For an all-blank row the search gives npos, and npos + 1 is 0,
        // so everything is erased and the row is left out.
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty()) out += "  row " + std::to_string(r) + " " + kit::Quote(row) + "\n";
    }
}
