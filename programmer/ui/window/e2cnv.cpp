/*
 * Passes the pane's vertical scrolling, repaint, resize and button 1 clicks to the hex window.
 * Except for clicks, the kit's base class then handles the same event.
 */
#include "e2cnv.h"

#include "e2cmdw.h"

void e2TextCanvasPane::VPage(int shown, int top) {
    win->ScrollV(top);
    vCanvasPane::VPage(shown, top);
}

void e2TextCanvasPane::VScroll(int step) {
    if (step > 0)
        win->NextLine();
    else
        win->PrevLine();
    vCanvasPane::VScroll(step);
}

void e2TextCanvasPane::Redraw(int x, int y, int w, int h) {
    // Zero rows lets Draw ask the pane for its current height.
    win->Draw(0, 0);
    vTextCanvasPane::Redraw(x, y, w, h);
}

void e2TextCanvasPane::ResizeText(int rows, int cols) {
    win->Draw(rows, cols);
    vTextCanvasPane::ResizeText(rows, cols);
}

void e2TextCanvasPane::TextMouseDown(int row, int col, int button) {
    if (button == 1) win->CharEdit(row, col);
}
