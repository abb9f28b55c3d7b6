// Canvas panes. vCanvasPane is a drawing area with a vertical scroll bar; vTextCanvasPane adds a grid of
// characters in a fixed-pitch font, each with an attribute byte (high nibble: colour 0-15, bit 0: reverse),
// a text cursor, and mouse positions in rows and columns.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>

#include <string>
#include <vector>

#include "vkit/vfont.h"
#include "vkit/vpane.h"

class vCanvasPane : public vPane {
public:
    vCanvasPane();
    ~vCanvasPane() override;

    virtual void VScroll(int) {}
    virtual void VPage(int, int) {}
    virtual void HScroll(int) {}
    virtual void HPage(int, int) {}
    virtual void Redraw(int, int, int, int) {}
    virtual void Resize(int, int) {}
    virtual void MouseDown(int, int, int) {}
    virtual void MouseUp(int, int, int) {}
    virtual void MouseMove(int, int, int) {}

    // Both in percent: the thumb's length, and its place within the scroll range (0 top, 100 bottom).
    void SetVScroll(int shown, int top);
    void ShowVScroll(bool show);
    void GetVScroll(int& shown, int& top) const;
    int Width() const;
    int Height() const;
    Widget DrawingWidget() const { return canvas_; }
    Widget ScrollWidget() const { return scroll_; }

    // Kit internals: scroll bar and pointer events in, the scroll mapping both ways.
    static float ThumbTop(int shown, int top);
    static int TopFromFraction(float fraction, int shown);

protected:
    void Attach(vWindow* win, Widget parent) override;
    void Detach() override;
    bool Stretches() const override { return true; }
    // The program learns the first size from GetRows/GetCols; ResizeText only reports later changes.
    void Realized() override { Sized(Width(), Height()); }
    virtual void Sized(int, int) {}
    virtual void CanvasCreated() {}
    virtual void Exposed(int x, int y, int w, int h);
    virtual void Configured(int w, int h);
    virtual void Key(unsigned key, unsigned shift);

    Widget canvas_ = nullptr;
    Widget scroll_ = nullptr;
    int shown_ = 100;
    int top_ = 0;

private:
    static void Event(Widget, XtPointer self, XEvent* ev, Boolean*);
    static void Scrolled(Widget, XtPointer self, XtPointer pixels);
    static void Jumped(Widget, XtPointer self, XtPointer fraction);
    Widget form_ = nullptr;
    bool scrollShown_ = true;
    int buttons_ = 0;
    bool exposing_ = false;
    int exposed_[4] = {};
};

class vTextCanvasPane : public vCanvasPane {
public:
    vTextCanvasPane();
    ~vTextCanvasPane() override;

    virtual void ResizeText(int, int) {}
    virtual void TextMouseDown(int, int, int) {}
    virtual void TextMouseUp(int, int, int) {}
    virtual void TextMouseMove(int, int, int) {}
    virtual void FontChanged(vFont&) {}
    void Redraw(int x, int y, int w, int h) override;
    void Resize(int w, int h) override;
    void MouseDown(int x, int y, int button) override;
    void MouseUp(int x, int y, int button) override;
    void MouseMove(int x, int y, int button) override;

    void SetFont(vFont& font);
    int GetRows() const { return rows_; }
    int GetCols() const { return cols_; }
    void GotoRC(int row, int col);
    void DrawAttrText(const char* text, int attr);
    void DrawText(const char* text) { DrawAttrText(text, 0); }
    void ClearToEnd(int row, int col);
    void Clear();
    // (-1, -1) hides the cursor.
    void DrawTextCursor(int row, int col);
    void GetTextCursor(int& row, int& col) const;

    // The grid, for tests: the character and attribute at a cell (0, 0 outside).
    char CharAt(int row, int col) const;
    int AttrAt(int row, int col) const;
    std::string RowText(int row) const;
    int CellWidth() const { return cellW_; }
    int CellHeight() const { return cellH_; }
    // 0xRRGGBB of an attribute's colour.
    static uint32_t AttrColour(int attr);
    void Dump(std::string& out) const override;

protected:
    void CanvasCreated() override;
    void Configured(int w, int h) override;
    void Sized(int w, int h) override;

private:
    struct Cell {
        char ch = ' ';
        unsigned char attr = 0;
    };
    void Regrid(int rows, int cols);
    void PaintCells(int row, int col0, int col1);
    bool CellShown(int row, int col) const;

    std::vector<Cell> grid_;
    int rows_ = 0;
    int cols_ = 0;
    int curRow_ = 0;
    int curCol_ = 0;
    int cursorRow_ = -1;
    int cursorCol_ = -1;
    int cellW_ = 7;
    int cellH_ = 13;
    XFontStruct* font_ = nullptr;
    GC gc_ = nullptr;
};
