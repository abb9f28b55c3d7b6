// The programmer's small modal dialogs: retry question, about box (with the kit's own about box), fill
// parameters, program options, byte and text edit, note editing, device information, and the functions that
// adapt a static command list before it is shown.
#pragma once
#include <string>

#include "vkit/vdialog.h"

class e2AppWinInfo;

// ---- command-list functions: each acts on the first entry with the id and returns 1 when found ----
int SetCommandObject(int id, int value, CommandObject* list);
int GetCommandObject(int id, CommandObject* list);
int SetCommandSensitive(int id, int sensitive, CommandObject* list);
int SetCommandHidden(int id, bool hidden, CommandObject* list);
int SetCommandArrayHidden(int firstId, int count, bool hidden, CommandObject* list);
int SetCommandLabel(int id, const char* text, CommandObject* list);
int SetCBelow(int id, int below, CommandObject* list);

// Automatic base as strtol(…, 0): 0x hexadecimal, leading 0 octal, else decimal; no digits give 0.
long ParseNumber(const char* text);

// The text of a text-in field, at most `size` characters of it.
std::string ReadField(const vDialog& d, int id, int size);

class retryModalDialog : public vModalDialog {
public:
    retryModalDialog(vBaseWindow* parent, const char* message, const char* title);
    // 0 "Abbruch", 1 "Wiederholen", 2 "Ignorieren". Any other ending (window manager, closed by code) is 0.
    int retryAction();
    // How an ending id maps to the answer.
    static int AnswerFor(int id);
    void DialogCommand(int id, int value, CmdType type) override;
    enum { IgnoreId = 380 };

private:
    std::string text;
};

class AboutModalDialog : public vModalDialog {
public:
    AboutModalDialog(vBaseWindow* parent, const char* title);
    // 0 not ended with OK, 1 OK, 2 help requested.
    int AboutAction(const char* message);
    void DialogCommand(int id, int value, CmdType type) override;

private:
    bool help = false;
};

class FillDialog : public vModalDialog {
public:
    FillDialog(vBaseWindow* parent, long start, long end, int value, const char* title);
    // 1 for OK, the fields' texts (start, end, value) then in `fields`; else 0.
    int fillAction(const char* message);
    std::string fields[3];
};

class progOptionDialog : public vModalDialog {
public:
    progOptionDialog(vBaseWindow* parent, const char* title);
    int progAction(const char* message);
};

// One byte: shown as "0x%02X", read back in automatic base.
class ByteEditDialog : public vModalDialog {
public:
    ByteEditDialog(vBaseWindow* parent, int value, const char* title);
    int EditAction(const char* prompt, int& value);

private:
    std::string text;
};

class TextEditDialog : public vModalDialog {
public:
    TextEditDialog(vBaseWindow* parent, const char* text, const char* title);
    int EditAction(const char* prompt, std::string& result, int size);

private:
    std::string text;
};

class NoteDialog : public vModalDialog {
public:
    NoteDialog(vBaseWindow* parent, const char* chipId, const char* comment, const char* title);
    int NoteAction(const char* message);
};

// Three lines about the device and an OK button.
class InfoLinesDialog : public vModalDialog {
public:
    int infoAction(const char* message);

protected:
    InfoLinesDialog(vBaseWindow* parent, std::string first, std::string second, std::string third,
                    const char* title);

private:
    std::string l1, l2, l3;
};

class e24xx_infoModalDialog : public InfoLinesDialog {
public:
    e24xx_infoModalDialog(vBaseWindow* parent, int rollOver, unsigned crc, long size, const char* title);
};

class other_infoModalDialog : public InfoLinesDialog {
public:
    other_infoModalDialog(vBaseWindow* parent, long progSize, long dataSize, unsigned crc, const char* title);
};
