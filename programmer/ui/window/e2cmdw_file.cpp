// File commands: open into the whole buffer or one part, save, the recent-file items, reload and the note.
// Names are kept whole and in the file system's bytes (only what is shown is converted); a load that fails
// puts the document back as it was, and the recent-file list hears of a file only once it has loaded or been
// saved.
#include "e2app.h"
#include "e2cmdw.h"
#include "e2menus.h"
#include "filenames.h"
#include "resulttext.h"
#include "smalldlgs.h"
#include "systemtext.h"
#include "vkit/vfilesel.h"

namespace {

// One filter index for the open and save dialogs of all windows.
int filterIndex = 0;

// A load that put no data byte into the buffer: a script or the program sequence must not go on to write
// the old buffer into the chip as if the file had been loaded.
constexpr int kNothingLoaded = -42;

}  // namespace

// "Save first?" before a command replaces the buffer: "Nein" gives it up; "Ja" lets the command go on only
// once the save went through, and a question closed without an answer (Escape, the window's close) stops it.
bool e2CmdWindow::SaveBeforeLoss(const char* question) {
    if (verbose != 2 || !winInfo->IsBufValid() || !winInfo->IsBufChanged()) return true;
    const int answer = AskYesNoCancel(question, false);
    if (answer > 0) winInfo->SetSaveType(7);  // "Ja" saves the whole buffer
    return MayGoAfter(answer);
}

// Leaving: "Nein" gives the buffer up; only a save that went through stands for "Ja", and a question closed
// without an answer is no permission to lose anything.
bool e2CmdWindow::SaveBeforeClose() {
    if (!IsBufChanged()) return true;
    const char* name = winInfo->GetFileName();
    return MayGoAfter(AskYesNoCancel(SaveQuestion(name ? ShownText(name).c_str() : nullptr)));
}

// The answer to a save question: "Nein" (0) lets the buffer go, no answer (<0) keeps it, and "Ja" lets it go
// only once the save went through and left nothing unsaved.
bool e2CmdWindow::MayGoAfter(int answer) {
    if (answer == 0) return true;
    if (answer < 0) return false;
    const int r = SaveFile(0);
    return r == 0 && !winInfo->IsBufChanged();
}

int e2CmdWindow::CmdOpen(int type, const char* name, long reloc, int clear) {
    if (!winInfo) return -3;
    if (!SaveBeforeLoss("Puffer geändert. Speichern vor dem Beenden?")) return 0;
    return LoadInto(type, name, reloc, clear, false);
}

// The file named when the window opened loads as an opened one does, with the same refusals; no dialog showed
// its name, so a notice names it.
int e2CmdWindow::OpenAtStart(const char* name) {
    if (!winInfo) return -3;
    return LoadInto(7, name, 0, -1, true);
}

int e2CmdWindow::LoadInto(int type, const char* name, long reloc, int clear, bool nameInNotice) {
    winInfo->SetLoadType(type);
    winInfo->SetLoadRelocation(reloc);
    if (clear != -1) winInfo->SetClearBeforeLoad(clear != 0);
    const int r = OpenFile(name, nameInNotice);
    UpdateMenuType(0);
    UpdateStatusBar();
    return r;
}

int e2CmdWindow::OpenFile(const char* name, bool nameInNotice) {
    std::string path;
    int r = 0;
    if (name && *name) {
        path = name;
    } else {
        if (verbose == 0) {
            UpdateFileMenu();
            return -3;
        }
        filterIndex = winInfo->GetFileBuf();
        const int load = winInfo->GetLoadType();
        const char* prompt = load == 1   ? "Öffne Programmspeicher-Datei (FLASH)"
                             : load == 2 ? "Öffne Datenspeicher-Datei (EEPROM)"
                                         : "Datei mit Device-Inhalt öffnen";
        const int chosen = vFileSelect(this).SelectFile(prompt, path, kFileFilters, filterIndex);
        if (filterIndex >= 0 && filterIndex <= 4) App()->SetDefaultFileType(static_cast<FileType>(filterIndex));
        if (!chosen) {
            UpdateFileMenu();
            return 0;
        }
    }
    const auto named = [&](const std::string& text) { return nameInNotice ? text + ": " + ShownText(path) : text; };
    // What is not a regular file is named and never opened: a FIFO would hold the program, a device never end.
    if (const std::string problem = FileProblem(path); !problem.empty()) {
        if (verbose != 0) ShowNotice(IsMissing(problem) ? named(problem) : problem + ": " + ShownText(path));
        UpdateFileMenu();
        return -3;
    }
    const e2AppWinInfo::State before = winInfo->Snapshot();
    winInfo->SetFileNameOnly(path.c_str());
    r = winInfo->Load();
    if (r > 0 && !winInfo->LoadStoredData()) r = 0;
    if (r > 0) {
        winInfo->RecordLastFile();
        SetTitle();
        UpdateStrFromBuf();
        firstLine = 0;
        editCursor = 0;
        Draw();
        r = 0;
    } else {
        if (verbose != 0) ShowNotice(named(LoadFailureText(winInfo->LoadRefusedAs(), r)));
        // A half-loaded buffer must not survive: the next Save would write it over a good file.
        winInfo->Restore(before);
        SetTitle();
        Draw();
        if (r == 0) r = kNothingLoaded;
    }
    UpdateFileMenu();
    return r;
}

int e2CmdWindow::SaveWith(int type, long reloc, const char* name, int askName) {
    if (!winInfo || !winInfo->IsBufValid()) {
        if (verbose != 0) ShowNotice("Nichts zu speichern");
        return -43;
    }
    winInfo->SetSaveRelocation(reloc);
    winInfo->SetSaveType(type);
    if (name && *name) winInfo->SetFileNameOnly(name);
    return SaveFile(askName);
}

int e2CmdWindow::CmdSave(int type, const char* name, long reloc) { return SaveWith(type, reloc, name, 0); }

int e2CmdWindow::CmdSaveAs(int type, long reloc) { return SaveWith(type, reloc, nullptr, 1); }

int e2CmdWindow::SaveFile(int askName) {
    const char* current = winInfo->GetFileName();
    int r;
    if (!askName && current && *current) {
        r = winInfo->Save();
        if (r <= 0) {
            if (verbose != 0) ShowNotice(Format(256, "Datei sichern fehlgeschlagen (%d)\n", r));
            return r;
        }
        winInfo->RecordLastFile();
    } else {
        if (verbose == 0) return -2;
        const int save = winInfo->GetSaveType();
        const char* prompt = save == 1   ? "Speichere Programm (FLASH) Inhalt unter"
                             : save == 2 ? "Speichere Data (EEPROM) Inhalt unter"
                                         : "Datei speichern unter";
        std::string name = current ? current : "";
        filterIndex = winInfo->GetFileBuf();
        // A name that is taken is replaced only when the user says so; otherwise the choice starts again.
        for (;;) {
            if (!vFileSelect(this).SelectSaveFile(prompt, name, kFileFilters, filterIndex) || name.empty()) return 0;
            name = WithExtension(name, filterIndex);
            if (!NameTaken(name) || AskYN(OverwriteQuestion(ShownText(name)).c_str())) break;
        }
        const std::string old = current ? current : "";
        winInfo->SetFileBuf(filterIndex);
        App()->SetDefaultFileType(static_cast<FileType>(winInfo->GetFileBuf()));
        winInfo->SetFileNameOnly(name.c_str());
        r = winInfo->Save();
        if (r <= 0) {
            const std::string shown = ShownText(name);
            if (verbose != 0)
                ShowNotice(shown.size() > 217
                               ? std::string("Datei sichern fehlgeschlagen")
                               : Format(256, "Datei sichern fehlgeschlagen %s (%d)\n", shown.c_str(), r));
            winInfo->SetFileNameOnly(old.empty() ? nullptr : old.c_str());
            return r;
        }
        winInfo->RecordLastFile();
    }
    // Also after a save under the current name: CmdSave may have just given the document that name.
    SetTitle();
    winInfo->SetBufChanged(false);
    UpdateStatusBar();
    UpdateFileMenu();
    return 0;
}

// Opens one of the two remembered files with the load type it was saved under.
int e2CmdWindow::OpenRecentFile(bool previous) {
    if (!winInfo) return 0;
    if (!SaveBeforeLoss("Buffer changed. Save it before to close?")) return 0;
    int type = 7;
    const std::string path = previous ? App()->GetPrevFile(type) : App()->GetLastFile(type);
    if (path.empty()) return 0;
    winInfo->SetLoadType(type);
    winInfo->SetClearBeforeLoad(App()->GetClearBufBeforeLoad());
    const int r = OpenFile(path.c_str());
    UpdateMenuType(0);
    UpdateStatusBar();
    return r;
}

int e2CmdWindow::CmdLastFile1() { return OpenRecentFile(false); }

int e2CmdWindow::CmdLastFile2() { return OpenRecentFile(true); }

int e2CmdWindow::CmdReload() {
    int lastType = 7, prevType = 7;
    const std::string last = App()->GetLastFile(lastType);
    const std::string prev = App()->GetPrevFile(prevType);
    if (last.empty() || !FileExist(last)) {
        if (verbose != 0) ShowNotice("Nichts zu laden");
        return -42;
    }
    if (prev.empty() || !FileExist(prev) || lastType == 7 || IsE2PName(prev)) return CmdLastFile1();
    // Two parts of one image: the previous file first, then the one that was last before; a failing open
    // ends the reload with its code.
    int r = CmdLastFile2();
    if (r != 0) return r;
    int t;
    if (!App()->GetPrevFile(t).empty()) r = CmdLastFile2();
    return r;
}

int e2CmdWindow::CmdEditNote() {
    if (!winInfo) return 0;
    char id[e2AppWinInfo::kIdLen + 1];
    char comment[e2AppWinInfo::kCommentLen + 1];
    winInfo->GetStringID(id);
    winInfo->GetComment(comment);
    NoteDialog dlg(this, id, comment, "Editiere Device-Beschreibung");
    const int ok = dlg.NoteAction("Editiere Device-Beschreibung");
    char newId[29 + 1];
    char newComment[87 + 1];
    dlg.GetTextIn(366, newId, sizeof newId);
    dlg.GetTextIn(368, newComment, sizeof newComment);
    if (ok) {
        UpdateStrFromStr(newId, newComment);
        UpdateStatusBar();
    }
    return 0;
}

void e2CmdWindow::UpdateFileMenu() {
    e2App* app = App();
    if (!app->StartedWithScript()) {
        const std::string script = app->GetLastScript();
        if (!script.empty() && script.size() <= 1023) {
            app->ScriptPath() = script;
            ShowRunScript(script);
        }
    }
    int type = 7;
    const std::string last = app->GetLastFile(type);
    SetStringAll(132, last.empty() ? "" : RecentLabel(ShownText(last), type).c_str());
    SetValueAll(132, last.empty() ? 0 : 1, Sensitive);
    const std::string prev = app->GetPrevFile(type);
    SetStringAll(133, prev.empty() ? "" : RecentLabel(ShownText(prev), type).c_str());
    SetValueAll(133, prev.empty() ? 0 : 1, Sensitive);
}

void e2CmdWindow::ShowRunScript(const std::string& path) {
    SetStringAll(162, RunScriptLabel(ShownText(path)).c_str());
    SetValueAll(162, 1, Sensitive);
}

void e2CmdWindow::UpdateStrFromBuf() {
    if (!winInfo) return;
    char comment[e2AppWinInfo::kCommentLen + 1];
    SetString(348, winInfo->GetComment(comment));
}

void e2CmdWindow::UpdateStrFromStr(const char* id, const char* comment) {
    if (!winInfo) return;
    if (id) winInfo->SetStringID(id);
    if (comment) {
        SetString(348, comment);
        winInfo->SetComment(comment);
    }
}

const char* e2CmdWindow::GetFileName() const {
    const char* n = winInfo ? winInfo->GetFileName() : nullptr;
    return n && *n ? n : "Kein Name";
}
