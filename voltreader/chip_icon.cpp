/*
 * Paints a 32 by 32 bitmap in memory, the grey pins first and then the dark body between them with
 * its label, and converts it to an icon.
 */
#include "chip_icon.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

wxIcon ChipIcon() {
  wxBitmap bitmap(32, 32);
  {
    // Lives in its own block so that the bitmap is released before CopyFromBitmap reads it.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(160, 160, 160), 1));
    dc.SetBrush(wxBrush(wxColour(160, 160, 160)));
    for (int i = 0; i < 4; ++i) {  // pins on both long sides
      dc.DrawRectangle(7 + 5 * i, 2, 3, 4);
      dc.DrawRectangle(7 + 5 * i, 26, 3, 4);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(40, 40, 40)));
    dc.DrawRoundedRectangle(3, 6, 26, 20, 2);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(7).Bold()));
    const wxSize text = dc.GetTextExtent("AVR");
    dc.DrawText("AVR", (32 - text.x) / 2, (32 - text.y) / 2);
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}
