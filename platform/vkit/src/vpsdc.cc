/*
 * Lets the user choose between a file and a print command, then writes text pages as PostScript to
 * that target. vPSPrinter holds the choice; vPostScriptDC opens it in BeginPrinting, emits pages
 * and closes it in EndPrinting. Output passes through Put, which records write errors in ok_. Text
 * is drawn only between BeginPage and EndPage.
 */
#include "vkit/vpsdc.h"

#include <cstring>

#include "vkit/vdialog.h"
#include "vkit/vnames.h"

namespace {
CommandObject kSetupList[] = {
    {C_Label, 1, 0, "PostScript-Ausgabe", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
    {C_RadioButton, vPSPrinter::FileRadioId, 1, " In Datei   ", nullptr, 0, 1, 0, 0, 1, 0, nullptr},
    {C_TextIn, vPSPrinter::FileNameId, 0, "", nullptr, 0, 1, 0, vPSPrinter::FileRadioId, 1, 40, nullptr},
    {C_RadioButton, vPSPrinter::CommandRadioId, 0, " An Drucker ", nullptr, 0, 1, 0, 0, vPSPrinter::FileRadioId, 0,
     nullptr},
    {C_TextIn, vPSPrinter::CommandId, 0, "", nullptr, 0, 1, 0, vPSPrinter::CommandRadioId, vPSPrinter::FileRadioId,
     40, nullptr},
    {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, vPSPrinter::CommandRadioId, 0, nullptr},
    {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, vPSPrinter::CommandRadioId, 0, nullptr},
    {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
};
}  // namespace

// Returns 1 if the user confirmed and the chosen target is not empty, else 0. A non-empty default
// name replaces the stored one before the dialog opens, so it stays even after a cancel.
int vPSPrinter::Setup(const char* defaultFileName) {
    if (defaultFileName && *defaultFileName) fileName_ = defaultFileName;
    vModalDialog dialog(parent_, "Drucken");
    dialog.AddCommands(kSetupList);
    const std::string shownName = vFileNames::Shown(fileName_);
    dialog.SetString(FileNameId, shownName.c_str());
    dialog.SetString(CommandId, command_.c_str());
    dialog.SetValue(toFile_ ? FileRadioId : CommandRadioId, 1, Value);
    if (dialog.ShowModalDialog(nullptr) != M_OK) return 0;
    char buf[1024];
    dialog.GetTextIn(FileNameId, buf, sizeof buf);
    // An unedited field keeps the stored name, since converting to the shown form and back need
    // not give the same bytes.
    if (shownName != buf) fileName_ = vFileNames::Typed(buf);
    dialog.GetTextIn(CommandId, buf, sizeof buf);
    command_ = buf;
    toFile_ = dialog.GetValue(FileRadioId) != 0;
    return (toFile_ ? fileName_ : command_).empty() ? 0 : 1;
}

void vPSPrinter::SetToFile(const char* fileName) {
    toFile_ = true;
    fileName_ = fileName ? fileName : "";
}

void vPSPrinter::SetToCommand(const char* command) {
    toFile_ = false;
    command_ = command ? command : "";
}

vPostScriptDC::~vPostScriptDC() {
    if (out_) EndPrinting();
}

// Makes text fit a PostScript string in 7-bit output: a(b becomes a\(b and the byte 0xE4 becomes
// \344. Octal codes have three digits, so a digit that follows in the text is not read as part of
// the code.
std::string vPostScriptDC::Escape(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if (*p == '(' || *p == ')' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 0x20 || *p >= 0x7F) {
            char oct[8];
            std::snprintf(oct, sizeof oct, "\\%03o", *p);
            out += oct;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

// A short write clears ok_, which stays cleared until the next BeginPrinting.
void vPostScriptDC::Put(const std::string& s) {
    if (out_ && std::fwrite(s.data(), 1, s.size(), out_) != s.size()) ok_ = false;
}

// Returns 0 without a printer, when a job is already open or when the target cannot be opened. The
// page total is not known yet, so the header defers it to the trailer that EndPrinting writes.
int vPostScriptDC::BeginPrinting() {
    if (!printer_ || out_) return 0;
    // The print command is what the user typed in the setup dialog; running it is the point.
    if (printer_->ToFile()) {
        out_ = std::fopen(printer_->FileName().c_str(), "w");
        piped_ = false;
    } else {
        out_ = popen(printer_->Command().c_str(), "w");
        piped_ = true;
    }
    if (!out_) return 0;
    ok_ = true;
    pages_ = 0;
    Put("%!PS-Adobe-3.0\n%%Creator: vkit\n%%Pages: (atend)\n%%DocumentData: Clean7Bit\n%%EndComments\n"
        "%%BeginProlog\n"
        "/Courier-Latin1 /Courier findfont dup length dict begin\n"
        "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
        // ISO Latin-1 as PostScript has it, but with the hyphen (not the minus sign) at 0x2D.
        "  /Encoding ISOLatin1Encoding 256 array copy dup 45 /hyphen put def\n"
        "  currentdict end definefont pop\n"
        "%%EndProlog\n");
    return 1;
}

void vPostScriptDC::BeginPage() {
    if (!out_) return;
    // A page left open is finished first, so every page started gets its showpage.
    if (inPage_) EndPage();
    ++pages_;
    inPage_ = true;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%%%%Page: %d %d\n/Courier-Latin1 findfont %d scalefont setfont\n", pages_, pages_,
                  kFontSize);
    Put(buf);
}

void vPostScriptDC::EndPage() {
    if (!out_ || !inPage_) return;
    inPage_ = false;
    Put("showpage\n");
}

void vPostScriptDC::SetTranslate(int x, int y) {
    tx_ = x;
    ty_ = y;
}

void vPostScriptDC::TextHeight(int& ascent, int& descent) const {
    ascent = 8;
    descent = 2;
}

void vPostScriptDC::DrawText(int x, int y, const char* text) {
    if (!out_ || !inPage_ || !text) return;
    int ascent = 0, descent = 0;
    TextHeight(ascent, descent);
    char buf[64];
    // PostScript measures y upwards from the bottom, callers downwards to the top of the text.
    // With ty_ 20, y 30 and ascent 8 the baseline lies at kPageHeight - 58.
    std::snprintf(buf, sizeof buf, "%d %d moveto (", tx_ + x, kPageHeight - (ty_ + y + ascent));
    Put(buf + Escape(text) + ") show\n");
}

void vPostScriptDC::EndPrinting() {
    if (!out_) return;
    if (inPage_) EndPage();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", pages_);
    Put(buf);
    // A popen stream must be closed with pclose, which waits for the command and returns its
    // status, so a failing print command clears ok_. For a file, fclose can still report an error
    // from flushing buffered data.
    const int rc = piped_ ? pclose(out_) : std::fclose(out_);
    if (rc != 0) ok_ = false;
    out_ = nullptr;
}
