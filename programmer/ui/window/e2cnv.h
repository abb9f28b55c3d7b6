// The hex view's pane: hands the kit's text-pane events (resize, redraw, clicks, scrolling) to its window.
#pragma once
#include "vkit/vcanvas.h"

class e2CmdWindow;

class e2TextCanvasPane : public vTextCanvasPane {
public:
    // The window is borrowed, not owned: it must not be null, since the handlers use it unchecked,
    // and it must outlive the pane's events.
    explicit e2TextCanvasPane(e2CmdWindow* window) : win(window) {}
    ~e2TextCanvasPane() override = default;

    // Horizontal events go to the base alone, as the hex window keeps no horizontal position.
    void HPage(int shown, int top) override { vCanvasPane::HPage(shown, top); }
    void VPage(int shown, int top) override;
    void HScroll(int step) override { vCanvasPane::HScroll(step); }
    void VScroll(int step) override;
    void FontChanged(vFont& font) override { vTextCanvasPane::FontChanged(font); }
    void Redraw(int x, int y, int w, int h) override;
    void ResizeText(int rows, int cols) override;
    void TextMouseDown(int row, int col, int button) override;
    // Empty on purpose of the override: releases and moves reach neither the window nor the base
    // class.
    void TextMouseUp(int, int, int) override {}
    void TextMouseMove(int, int, int) override {}

private:
    e2CmdWindow* win;
};
