// The print command: the layout comes from PrintLayout, the kit's PostScript device draws it and escapes
// every text, and a print file that cannot be opened or written is reported instead of passing for printed.
#include "e2print.h"

#include "e2cmdw.h"
#include "printlayout.h"
#include "systemtext.h"
#include "vkit/vpsdc.h"

PrintResult PrintImage(vPSPrinter& printer, e2AppWinInfo& doc, long devSize) {
    vPostScriptDC dc;
    dc.SetPrinter(printer);
    if (!dc.BeginPrinting()) return PrintResult::CannotOpen;
    dc.SetTranslate(36, 36);
    int ascent = 0, descent = 0;
    dc.TextHeight(ascent, descent);
    // Row numbers become vertical positions by this height: with ascent 9 and descent 3, row 5 is
    // drawn at 60.
    const int height = ascent + descent;

    PrintSummary s;
    const char* name = doc.GetFileName();
    s.fileName = ShownText(name ? name : "");
    // One character more than the length leaves room for the terminating null.
    char id[e2AppWinInfo::kIdLen + 1];
    s.chipId = doc.GetStringID(id);
    char note[e2AppWinInfo::kCommentLen + 1];
    s.note = doc.GetComment(note);
    s.size = devSize;
    s.crc = doc.GetCRC();
    // Line ends are stripped because every row gets its own DrawText call at a computed position.
    const auto dump = [&doc](int line) {
        std::string text = doc.Dump(line, 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text;
    };
    for (const PrintPage& page : PrintLayout(s, PrintLines(devSize), dump)) {
        dc.BeginPage();
        for (const PrintRow& row : page) dc.DrawText(0, row.row * height, row.text.c_str());
        dc.EndPage();
    }
    dc.EndPrinting();
    // Asked only after EndPrinting, so that an error while finishing the output counts as well.
    return dc.Ok() ? PrintResult::Done : PrintResult::WriteFailed;
}

int e2CmdWindow::CmdPrint() {
    if (!winInfo || !winInfo->IsBufValid() || GetDevSize() <= 0) {
        ShowNotice("Nichts zu drucken");
        return 0;
    }
    Print();
    return 0;
}

// Uses winInfo unchecked, so a caller must first make the checks that CmdPrint makes. Leaving the
// printer setup without a choice ends quietly, with no notice.
void e2CmdWindow::Print() {
    vPSPrinter printer(this);
    if (!printer.Setup("kalmisto.ps")) return;
    switch (PrintImage(printer, *winInfo, GetDevSize())) {
    case PrintResult::Done: break;
    case PrintResult::CannotOpen: ShowNotice("Druckausgabe kann nicht geöffnet werden"); break;
    case PrintResult::WriteFailed: ShowNotice("Drucken fehlgeschlagen"); break;
    }
}
