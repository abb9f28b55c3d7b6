// Where bytes stand in the hex view and how it scrolls: 16 bytes a line; byte k at column 10 + 3k (k < 8) or
// 12 + 3k, its character at 63 + k. Pure arithmetic, so it is tested without a display.
#pragma once

namespace hexgeom {

constexpr int kPerLine = 16;

// Buffer index shown at (row, col) with firstLine at the top, or -1 outside the bytes.
long CoordToIndex(int firstLine, int row, int col);
// Row and column of the byte's first hex digit; both -1 when not on screen (rows: the pane's text rows).
void IndexToCoord(int firstLine, int rows, long index, int& row, int& col);

// Scrolling with `lines` = size / 16 rounded down and R = the pane's rows; each returns the new first line.
int NextLine(int first, long lines, int rows);
int PrevLine(int first);
int NextPage(int first, long lines, int rows);
int PrevPage(int first, int rows);
int FirstPage(int first, long lines, int rows);
int LastPage(int first, long lines, int rows);
int ScrollV(int percent, long lines, int rows);

// Drawing: the first line kept in range and the scroll bar (shown, top, visible flag) for `drawLines`
// (size / 16 rounded up) and `visible` = rows - 1.
struct View {
    int first;
    int shown;
    int top;
    bool scrollBar;
};
View Layout(int first, long drawLines, int visible);

}  // namespace hexgeom
