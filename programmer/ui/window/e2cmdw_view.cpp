// The hex view: one line per 16 bytes (address, hex bytes, characters), scrolling, paging keys, editing a
// byte or a run of characters, clearing and filling the buffer.
#include <string>

#include "e2app.h"
#include "e2cmdw.h"
#include "e2cnv.h"
#include "fillrange.h"
#include "hexgeom.h"
#include "resulttext.h"
#include "smalldlgs.h"

namespace {
// Gives an empty string for null and drops every trailing line end, so that the three pieces of a
// dump line join up on one text row.
std::string Piece(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}
}  // namespace

int e2CmdWindow::Rows() const { return textPane ? textPane->GetRows() : 0; }

// Zero rows makes Draw ask the pane; a resize passes the new count instead. One row is held back,
// so 25 rows show at most 24 lines.
void e2CmdWindow::Draw(int rows, int) {
    if (!winInfo || !winInfo->IsBufValid() || !textPane) return;
    const long size = winInfo->GetSize();
    // Rounds up so that a partly filled last line is drawn too: 100 bytes at 16 per line give 115
    // / 16 = 7 lines.
    const long lines = (size + hexgeom::kPerLine - 1) / hexgeom::kPerLine;
    const long splitLine = winInfo->GetSplitted() / hexgeom::kPerLine;
    const int visible = (rows ? rows : Rows()) - 1;
    const hexgeom::View v = hexgeom::Layout(firstLine, lines, visible);
    // The first line that Layout settled on is stored back, because CoordToIndex and IndexToCoord
    // count from firstLine and must agree with what is on screen.
    firstLine = v.first;
    if (v.scrollBar) {
        textPane->SetVScroll(v.shown, v.top);
        textPane->ShowVScroll(true);
    } else {
        textPane->ShowVScroll(false);
    }
    int row = 0;
    for (long l = firstLine; row < visible && l < lines; ++l, ++row) {
        textPane->GotoRC(row, 0);
        const int line = static_cast<int>(l);
        textPane->DrawAttrText(Piece(winInfo->Dump(line, 1)).c_str(), 0xC0);
        textPane->DrawAttrText(Piece(winInfo->Dump(line, 2)).c_str(), l < splitLine ? 0xA0 : 0x90);
        textPane->DrawAttrText(Piece(winInfo->Dump(line, 3)).c_str(), 0xD0);
    }
    // After the loop, row is the first one without data; clearing from there removes what a longer
    // image or an earlier scroll position left behind.
    textPane->ClearToEnd(row, 0);
    // Both stay -1 outside edit mode, and the branch below then passes -1, -1 instead of a cell.
    int r = -1, c = -1;
    if (editMode) IndexToCoord(editCursor, r, c);
    if (editMode && r >= 0 && c >= 0) {
        textPane->GotoRC(r, c);
        textPane->DrawTextCursor(r, c);
    } else {
        textPane->DrawTextCursor(-1, -1);
    }
}

long e2CmdWindow::CoordToIndex(int row, int col) const { return hexgeom::CoordToIndex(firstLine, row, col); }

void e2CmdWindow::IndexToCoord(long index, int& row, int& col) const {
    hexgeom::IndexToCoord(firstLine, Rows(), index, row, col);
}

namespace {
long WholeLines(const e2AppWinInfo* doc) { return doc ? doc->GetSize() / hexgeom::kPerLine : 0; }
}  // namespace

// Redraws only when the first line moved.
void e2CmdWindow::ScrollTo(int line) {
    if (line == firstLine) return;
    firstLine = line;
    Draw();
}

void e2CmdWindow::NextLine() { ScrollTo(hexgeom::NextLine(firstLine, WholeLines(winInfo), Rows())); }

void e2CmdWindow::PrevLine() { ScrollTo(hexgeom::PrevLine(firstLine)); }

void e2CmdWindow::NextPage() { ScrollTo(hexgeom::NextPage(firstLine, WholeLines(winInfo), Rows())); }

void e2CmdWindow::PrevPage() { ScrollTo(hexgeom::PrevPage(firstLine, Rows())); }

void e2CmdWindow::FirstPage() { ScrollTo(hexgeom::FirstPage(firstLine, WholeLines(winInfo), Rows())); }

void e2CmdWindow::LastPage() { ScrollTo(hexgeom::LastPage(firstLine, WholeLines(winInfo), Rows())); }

// Draws even when the first line is unchanged, unlike ScrollTo.
void e2CmdWindow::ScrollV(int percent) {
    firstLine = hexgeom::ScrollV(percent, WholeLines(winInfo), Rows());
    Draw();
}

void e2CmdWindow::KeyIn(unsigned key, unsigned shift) {
    switch (key) {
    case 0xFF50: FirstPage(); break;
    case 0xFF52: PrevLine(); break;
    case 0xFF54: NextLine(); break;
    case 0xFF55: PrevPage(); break;
    case 0xFF56: NextPage(); break;
    case 0xFF57: LastPage(); break;
    // Return carries no cell; -1, -1 tells CharEdit to edit the byte at editCursor.
    case 0x0D: CharEdit(-1, -1); break;
    default: vCmdWindow::KeyIn(key, shift);
    }
}

// Works in two ways: -1, -1 edits the byte at the cursor and steps on, while a real cell edits the
// clicked byte or, in the character column, a run of text.
void e2CmdWindow::CharEdit(int row, int col) {
    // No edits while an operation runs: the buffer belongs to it until it returns.
    if (!editMode || !winInfo || !winInfo->IsBufValid() || App()->GetAppBusy()) return;
    const long size = winInfo->GetSize();
    unsigned char* buf = winInfo->GetBufPtr();
    // Runs only after an accepted dialog. The CRC is recomputed before the status bar is
    // refreshed, so the bar cannot pick up the old one.
    const auto changed = [this] {
        winInfo->RecalcCRC();
        winInfo->SetBufChanged(true);
        UpdateStatusBar();
    };
    const auto editByte = [this, buf, &changed](long index) {
        ByteEditDialog dlg(this, buf[index], "Editiere Puffer");
        int value = buf[index];
        if (dlg.EditAction("Geben Sie den neuen Wert ein", value)) {
            // Only the low eight bits are stored: 0x1FF becomes 0xFF.
            buf[index] = static_cast<unsigned char>(value & 0xFF);
            changed();
        }
    };
    if (row == -1 && col == -1) {
        long index = editCursor;
        // The cursor can lie beyond the end if the image has become smaller since the last edit;
        // it then restarts at 0.
        if (index >= size) index = editCursor = 0;
        editByte(index);
        // Moves on even when the dialog was cancelled, and wraps: in a 256-byte image 255 is
        // followed by 0.
        if (++editCursor >= size) editCursor = 0;
        Draw();
        return;
    }
    const long index = CoordToIndex(row, col);
    if (index < 0 || index >= size) return;
    // The cursor goes to the byte after the clicked one, also for a text edit of several
    // characters; the check before the final Draw wraps it.
    editCursor = static_cast<int>(index + 1);
    if (col <= 62) {
        editByte(index);
    } else {
        std::string run;
        // Collects printable ASCII only and stops at the first other byte, the image end or 255
        // characters: 41 42 00 43 offers "AB".
        for (long i = index; i < size && run.size() < 255 && buf[i] >= 0x20 && buf[i] <= 0x7E; ++i)
            run += static_cast<char>(buf[i]);
        TextEditDialog dlg(this, run.c_str(), "Editiere Puffer");
        std::string text;
        if (dlg.EditAction(Format(64, "Geben Sie den neuen Text ein %04lXh", index).c_str(), text, 255)) {
            const long cap = winInfo->GetBufSize();
            // The new text need not match the old run in length. Typing "XYZ" over "AB" also
            // overwrites the third byte, and a shorter text leaves the rest of the run as it was.
            // The buffer size is the limit here.
            for (size_t i = 0; i < text.size() && index + static_cast<long>(i) < cap; ++i)
                buf[index + i] = static_cast<unsigned char>(text[i]);
            changed();
        }
    }
    if (editCursor >= size) editCursor = 0;
    Draw();
}

int e2CmdWindow::CmdClearBuf(int type) {
    if (!winInfo) return 0;
    winInfo->ClearBuffer(type);
    Draw();
    UpdateStatusBar();
    return 0;
}

int e2CmdWindow::CmdFillBuf() {
    if (!winInfo) return 0;
    // Opens with the values of the last accepted fill; a cancelled or rejected entry leaves them
    // unchanged.
    FillDialog dlg(this, fillStart, fillEnd, fillValue, "Fülle Puffer");
    if (!dlg.fillAction("Parameter einfügen")) return 0;
    FillRange fill;
    if (!ParseFillRange(dlg.fields[0], dlg.fields[1], dlg.fields[2], winInfo->GetBufSize(), fill)) {
        ShowNotice("Falsche Parameter");
        return 0;
    }
    fillStart = fill.start;
    fillEnd = fill.end;
    fillValue = fill.value;
    // The end address is inclusive, hence the + 1: 0x10 to 0x1F fills 16 bytes.
    winInfo->FillBuffer(fillStart, fillValue, fillEnd - fillStart + 1);
    Draw();
    UpdateStatusBar();
    return 0;
}
