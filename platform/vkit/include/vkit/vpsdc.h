// PostScript printing: the printer (where the output goes, chosen in a setup dialog) and the drawing device
// that writes pages of Latin-1 text in Courier.
#pragma once
#include <cstdio>
#include <string>

class vBaseWindow;

class vPSPrinter {
public:
    explicit vPSPrinter(vBaseWindow* parent = nullptr) : parent_(parent) {}

    // Asks where to print, proposing the file defaultFileName; non-zero when the user confirmed.
    int Setup(const char* defaultFileName);

    // The choice, also settable without the dialog.
    void SetToFile(const char* fileName);
    void SetToCommand(const char* command);
    bool ToFile() const { return toFile_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& Command() const { return command_; }

    enum { FileRadioId = 2, FileNameId = 3, CommandRadioId = 4, CommandId = 5 };

private:
    vBaseWindow* parent_;
    bool toFile_ = true;
    std::string fileName_ = "kalmisto.ps";
    std::string command_ = "lpr";
};

class vPostScriptDC {
public:
    vPostScriptDC() = default;
    ~vPostScriptDC();
    vPostScriptDC(const vPostScriptDC&) = delete;
    vPostScriptDC& operator=(const vPostScriptDC&) = delete;

    void SetPrinter(vPSPrinter& printer) { printer_ = &printer; }
    // Opens the output and writes the prolog; non-zero when printing can go on.
    int BeginPrinting();
    void EndPrinting();
    void BeginPage();
    void EndPage();
    // Moves the origin right and down, in points.
    void SetTranslate(int x, int y);
    // y is the top of the text line, measured downwards from the translated origin.
    void DrawText(int x, int y, const char* text);
    void TextHeight(int& ascent, int& descent) const;
    // Whether every write so far succeeded.
    bool Ok() const { return ok_; }

    // A Latin-1 text as a PostScript string literal body: ( ) \ and bytes outside printable ASCII escaped.
    static std::string Escape(const char* text);

    static constexpr int kPageHeight = 842;  // A4, in points
    static constexpr int kFontSize = 10;

private:
    void Put(const std::string& s);
    vPSPrinter* printer_ = nullptr;
    FILE* out_ = nullptr;
    bool piped_ = false;
    bool ok_ = true;
    bool inPage_ = false;
    int pages_ = 0;
    int tx_ = 0;
    int ty_ = 0;
};
