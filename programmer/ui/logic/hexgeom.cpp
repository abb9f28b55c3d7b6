/*
 * Converts between screen cells and buffer indexes, and works out the first line after each scroll
 * step. The functions keep no state: the caller passes the current first line in and stores the
 * one it gets back. One of the pane's rows is left out of the byte area, hence the recurring rows
 * - 1.
 */
#include "hexgeom.h"

#include <algorithm>

namespace hexgeom {

long CoordToIndex(int firstLine, int row, int col) {
    int k;
    if (col >= 10 && col <= 32) {
        // Each byte takes two digit columns and a gap; column 12 is the gap after byte 0 and
        // belongs to no byte.
        if ((col - 10) % 3 == 2) return -1;
        k = (col - 10) / 3;
    } else if (col >= 36 && col <= 58) {
        if ((col - 36) % 3 == 2) return -1;
        k = (col - 36) / 3 + 8;
    } else if (col >= 63 && col <= 78) {
        k = col - 63;
    } else {
        return -1;
    }
    return (static_cast<long>(firstLine) + row) * kPerLine + k;
}

void IndexToCoord(int firstLine, int rows, long index, int& row, int& col) {
    row = col = -1;
    if (index < 0) return;
    const long line = index / kPerLine;
    if (line < firstLine + rows - 1 && line >= firstLine) row = static_cast<int>(line - firstLine);
    const int k = static_cast<int>(index % kPerLine);
    col = k < 8 ? 3 * k + 10 : 3 * k + 12;
    if (row < 0) col = -1;
}

int NextLine(int first, long lines, int rows) { return first < lines - (rows - 1) ? first + 1 : first; }

int PrevLine(int first) { return first > 0 ? first - 1 : first; }

int NextPage(int first, long lines, int rows) {
    // The highest first line that still fills the pane: 100 lines and 21 rows give 80, so a page
    // down from 70 stops there.
    const long end = lines - (rows - 1);
    if (first >= end) return first;
    return static_cast<int>(std::min<long>(first + (rows - 1), end));
}

int PrevPage(int first, int rows) { return first > 0 ? std::max(first - (rows - 1), 0) : first; }

int FirstPage(int first, long lines, int rows) { return lines >= rows ? 0 : first; }

int LastPage(int first, long lines, int rows) {
    return lines > rows - 1 ? static_cast<int>(lines - (rows - 1)) : first;
}

int ScrollV(int percent, long lines, int rows) {
    long f = percent * lines / 100;
    // The upper limit comes first and the zero floor last, because the limit is negative when the
    // lines do not fill the pane.
    f = std::min<long>(f, lines - (rows - 1));
    return static_cast<int>(std::max<long>(f, 0));
}

View Layout(int first, long drawLines, int visible) {
    View v{first, 100, 0, false};
    if (drawLines > visible && drawLines >= 1 && visible > 0) {
        const long maxFirst = drawLines - visible;
        if (v.first > maxFirst) v.first = static_cast<int>(maxFirst);
        if (v.first < 0) v.first = 0;
        v.shown = static_cast<int>(visible * 100 / drawLines);
        // The divisor is the largest first line, so the last position gives 100: with 100 lines,
        // 20 visible and first 80, top is 100 and shown is 20.
        v.top = static_cast<int>(v.first * 100 / (drawLines - visible));
        v.scrollBar = true;
    } else {
        v.first = 0;
    }
    return v;
}

}  // namespace hexgeom
