// Device commands: each shows the progress box, runs one document operation, closes the box and hands a
// failure to OnError, whose answer may start the operation again (with or without the type check).
#include <functional>
#include <iterator>

#include "atmelsig.h"
#include "e2app.h"
#include "e2cmdw.h"
#include "e2dlg.h"
#include "eeptypes.h"
#include "resulttext.h"
#include "smalldlgs.h"

namespace {

// A read, write or erase that did nothing (the device did not answer) shows its notice like any failure and
// must count as one for the program sequence and scripts, so the command reports it as a missing device.
constexpr int kNoAnswer = -13;
// The program sequence with no step chosen has done nothing: that is no success either.
constexpr int kNoStepChosen = -46;

// Document operations return a positive value for success, 0 for having done nothing and a
// negative error code.
bool Transferred(int r) { return r > 0; }

}  // namespace

// Turns the error dialog's answer into the ignore flag for the next attempt: 1 repeats with the
// check, 2 repeats without it, and anything else, such as the 0 after a plain notice, ends the
// command.
bool e2CmdWindow::RetryAfter(int answer) {
    e2App& app = *App();
    if (answer == 1) {
        app.ClearIgnoreFlag();
        return true;
    }
    if (answer == 2) {
        app.SetIgnoreFlag();
        return true;
    }
    app.ClearIgnoreFlag();
    return false;
}

int e2CmdWindow::AttemptLoop(const char* title, const char* fallback, bool (*done)(int), Pump pump,
                             const std::function<int()>& op, const std::function<void(int)>& after) {
    e2App& app = *App();
    // A flag left from an earlier command must not switch off the check here. Each way out of the
    // loop clears it too, so an answer of 2 holds for this command alone.
    app.ClearIgnoreFlag();
    for (;;) {
        if (!ProgressShown()) ShowProgress(title);
        const int r = op();
        // The box closes before the result is handled, so that no error dialog appears together
        // with it; the next pass opens it again.
        CloseProgress();
        if (after) after(r);
        if (done(r)) {
            app.ClearIgnoreFlag();
            return r;
        }
        // This pump also runs when verbose is 0 and nothing will be shown, while BeforeReport
        // pumps only if OnError follows.
        if (pump == Pump::EvenUnreported) app.CheckEvents();
        // With verbose 0 no dialog may appear, so nobody can ask for another attempt and the first
        // failure is final.
        if (verbose == 0) {
            app.ClearIgnoreFlag();
            return r;
        }
        if (pump == Pump::BeforeReport) app.CheckEvents();
        if (!RetryAfter(OnError(r, fallback))) return r;
    }
}

// A verification that found a difference (0) has its own notice and code; an error goes to OnError.
int e2CmdWindow::ReportFailure(int r, const char* mismatch, int mismatchCode, const char* fallback) {
    // A difference needs a code of its own because the commands return 0 for success: CmdVerify
    // turns it into -45, CmdWrite into -44. Negative results pass through unchanged, whether shown
    // or not.
    if (r == 0) {
        if (verbose >= 1) ShowNotice(mismatch);
        return mismatchCode;
    }
    if (verbose >= 1) OnError(r, fallback);
    return r;
}

int e2CmdWindow::OnError(int err, const char* msg) {
    // The text is built from AtmelType and SigBytes, so it must exist before they are emptied
    // below; otherwise a later message could name the device of this one.
    const ResultMessage m = ResultText(err, msg, AtmelType, SigBytes);
    if (err == -23 || err == -24) {
        AtmelType[0] = '\0';
        SigBytes[0] = '\0';
    }
    if (m.retry) {
        retryModalDialog retry(this, m.text.c_str(), "Alarm");
        return retry.retryAction();
    }
    // Errors that offer no retry give 0, which RetryAfter takes as the end.
    ShowNotice(m.text);
    return 0;
}

int e2CmdWindow::CmdRead(int type) {
    if (!winInfo) return -2;
    // A save that fails or is cancelled keeps the buffer: the read would overwrite it.
    if (!SaveBeforeLoss("Buffer wurde modifiziert. Vor dem Lesen sichern?")) return 0;
    int r = AttemptLoop(
        "Lesen...", nullptr, Transferred, Pump::NotAtAll,
        [this, type] {
            // The name goes before the read, since the buffer is about to stop matching that file.
            // It stays gone if the read fails.
            winInfo->SetFileName(nullptr);
            SetTitle();
            return winInfo->Read(type, 1, 0);
        },
        [this](int) {
            // Runs after failed attempts too, so the view shows whatever the buffer holds by then.
            firstLine = 0;
            editCursor = 0;
            Draw();
        });
    // The raw result is kept: after a read without an answer LastDeviceResult gives 0, while the
    // caller gets -13.
    lastDeviceResult = r;
    if (r <= 0) return r == 0 ? kNoAnswer : r;
    const int pri = winInfo->GetEEPPriType();
    int sub = winInfo->GetEEPSubType();
    if (sub == 0) sub = GetE2PSubType(GetEEPTypeFromSize(pri, winInfo->GetNoOfBank()));
    UpdateStrFromStr(GetEEPTypeString(pri, sub), "");
    winInfo->RecalcCRC();
    UpdateStatusBar();
    if (verbose == 2) ShowNotice(Format(255, "Lesen erfolgreich\nDevice-Größe: %ld Byte", static_cast<long>(GetDevSize())));
    return 0;
}

int e2CmdWindow::CmdWrite(int type, bool verify) {
    if (!winInfo) return -2;
    if (!winInfo->IsBufValid()) {
        if (verbose >= 1) ShowNotice("Nichts zu schreiben");
        return -40;
    }
    // Asked only at verbose 2. CmdProgram lowers verbose to 1, so its sequence is not interrupted
    // here.
    if (verbose == 2 && !AskYN("Sind Sie sicher, das Device beschreiben zu wollen?\nJeglicher Inhalt geht verloren"))
        return 0;
    e2App& app = *App();
    // With verification, bit 4 is held back until the rest has been compared: type 7 is written as
    // 3 first, and part 4 follows below.
    const int writeType = verify ? (type & ~4) : type;
    int r = AttemptLoop(
        "Schreiben...", "Schreiben fehlgeschlagen", Transferred, Pump::BeforeReport,
        [this, &app, writeType, verify] {
            const int w = winInfo->Write(writeType, 1, verify ? 1 : 0);
            // A write that was to keep the bus awake for its verification and failed must not leave the
            // target powered while the error is shown.
            if (w <= 0) app.SleepBus();
            return w;
        },
        nullptr);
    lastDeviceResult = r;
    if (r <= 0) return r == 0 ? kNoAnswer : r;
    if (verify) {
        ShowProgress("Vergleichen...");
        // For type 7 with lock or fuse bits set, the chain is verify 3, write 4, verify 4, each
        // step running only if the one before gave a positive result. The last argument is 1 while
        // another step follows and 0 on the final one. If both values are 0, only the comparison
        // of part 3 takes place.
        if ((type & 4) && (winInfo->GetLockBits() != 0 || winInfo->GetFuseBits() != 0)) {
            r = winInfo->Verify(writeType, 0, 1);
            if (r > 0) r = winInfo->Write(4, 0, 1);
            if (r > 0) r = winInfo->Verify(4, 0, 0);
        } else {
            r = winInfo->Verify(writeType, 0, 0);
        }
        // A chain that stopped early has left the bus awake.
        app.SleepBus();
        CloseProgress();
    }
    // Without verification r is still the positive result of the write.
    if (r > 0) {
        firstLine = 0;
        editCursor = 0;
        Draw();
        if (GetDevSize() == 0) ChipIdFromType();
        winInfo->RecalcCRC();
        UpdateStatusBar();
        if (verbose == 2) ShowNotice("Schreiben erfolgreich");
        return 0;
    }
    return ReportFailure(r, "Schreiben fehlgeschlagen", -44, "Schreiben fehlgeschlagen");
}

int e2CmdWindow::CmdVerify(int type) {
    if (!winInfo) return -2;
    if (!winInfo->IsBufValid()) {
        if (verbose >= 1) ShowNotice("Nichts zu vergleichen");
        return -41;
    }
    if (!ProgressShown()) ShowProgress("Vergleichen...");
    // One attempt only, without AttemptLoop: a difference is an answer, not something to repeat.
    const int r = winInfo->Verify(type, 1, 0);
    CloseProgress();
    lastDeviceResult = r;
    if (r > 0) {
        if (verbose == 2) ShowNotice("Vergleichen erfolgreich");
        return 0;
    }
    return ReportFailure(r, "Vergleichen fehlgeschlagen", -45,
                         "Kein vergleichen möglich, falsches oder fehlendes Device");
}

int e2CmdWindow::CmdErase(int type) {
    if (!winInfo) return -2;
    // A successful erase changes nothing in the window: buffer, view and CRC stay as they were.
    const int r = AttemptLoop("Löschen...", nullptr, Transferred, Pump::NotAtAll,
                              [this, type] { return winInfo->Erase(type, 1, 0); }, nullptr);
    lastDeviceResult = r;
    if (r <= 0) return r == 0 ? kNoAnswer : r;
    if (verbose == 2) ShowNotice("Löschen erfolgreich");
    return 0;
}

int e2CmdWindow::CmdReset() {
    if (!winInfo) return 0;
    winInfo->Reset();
    if (verbose == 2) ShowNotice("Device zurückgesetzt");
    return 0;
}

int e2CmdWindow::CmdReadCalibration(int index) {
    if (!winInfo) return -2;
    e2App& app = *App();
    app.ClearIgnoreFlag();
    for (;;) {
        long address = 0;
        int size = 1;
        bool inData = false;
        // Fetched again on each pass, so a retry uses the settings as they are then.
        app.GetCalibrationAddress(address, size, inData);
        // An address in the data part counts from the split: with the split at 8192, address 10
        // becomes 8202 in the buffer.
        if (inData) address += winInfo->GetSplitted();
        int r = winInfo->ReadOscCalibration(index);
        // Guards the store below, which would otherwise write outside the buffer. The whole size
        // must fit although one byte is stored: in a buffer of 8704 bytes, address 8703 with size
        // 2 ends at 8705 and gives -2, which is then handled like a device error.
        if (r >= 0 && (size < 1 || size > 4 || address < 0 || address + size > winInfo->GetBufSize())) r = -2;
        if (r < 0) {
            // At verbose 0 the answer is taken as 0, so the flag is cleared and the error returned
            // without a dialog.
            if (RetryAfter(verbose == 0 ? 0 : OnError(r, nullptr))) continue;
            return r;
        }
        app.ClearIgnoreFlag();
        winInfo->GetBufPtr()[address] = static_cast<unsigned char>(r & 0xFF);
        winInfo->RecalcCRC();
        Draw();
        UpdateStatusBar();
        if (verbose == 2)
            ShowNotice(Format(255, "Lesen des Kalibrierungsbytes für Oszillator erfolgreich: 0x%02X (%d)", r, r));
        return 0;
    }
}

int e2CmdWindow::CmdProgram() {
    // One step for each bit of the program options, the lowest bit first.
    const std::function<int()> steps[] = {
        [this] { return CmdReload(); },
        [this] { return CmdRead(1); },
        [this] { return CmdRead(2); },
        [this] { return CmdByteSwap(); },
        [this] { return CmdSetSerialNumber(); },
        [this] { return CmdReadCalibration(0); },
        [this] { return CmdErase(7); },
        [this] { return CmdWrite(1, true); },
        [this] { return CmdWrite(2, true); },
        [this] { return CmdWriteSecurity(); },
    };
    const long mask = App()->GetProgramOptions();
    // Ten steps give the mask 0x3FF. Higher bits do not count, so options of 0x400 alone mean that
    // nothing was chosen.
    if ((mask & ((1L << std::size(steps)) - 1)) == 0) {
        if (verbose >= 1) ShowNotice("Keine Programmierschritte gewählt (Programm-Optionen)");
        return kNoStepChosen;
    }
    const int saved = verbose;
    // Level 1 silences the questions and success notices of the single steps but keeps their error
    // messages.
    if (verbose == 2) verbose = 1;
    int r = 0;
    // The first non-zero result stops the sequence. Options of 0xC0 set bits 6 and 7: the device
    // is erased, then part 1 is written and verified, and a failed erase prevents the write.
    for (size_t i = 0; i < std::size(steps) && r == 0; ++i)
        if (mask & (1L << i)) r = steps[i]();
    // Restored before the closing notices, so that the success message follows the user's own
    // level.
    verbose = saved;
    if (r == 0) {
        if (verbose == 2) ShowNotice("Programmierung erfolgreich");
        return 0;
    }
    if (verbose >= 1) ShowNotice(Format(255, "Programmierung fehlgeschlagen (%d)", r));
    return r;
}

int e2CmdWindow::CmdGetInfo() {
    if (!winInfo) return 0;
    const long size = GetDevSize();
    const int pri = winInfo->GetEEPPriType();
    const unsigned crc = winInfo->GetCRC();
    if (pri == 1 || pri == 2 || pri == 8) {
        int rollOver = pri == 1 ? winInfo->GetRollOver() : 3;
        // Only type 1 with a stored value of 0 is tested, and only after consent, as the test
        // writes to the device. A refusal leaves 0 for the dialog.
        if (pri == 1 && rollOver == 0 &&
            AskYN("EEPROM Bank Roll-over-Test erfordert Schreibzugriff. Zugriff durchführen?"))
            rollOver = winInfo->BankRollOverDetect(1);
        e24xx_infoModalDialog info(this, rollOver, crc, size, "Device Information");
        info.infoAction("Device Info");
    } else {
        long p = winInfo->GetSplitted();
        // A split at the very end is passed on as 0: size 2048 with split 2048 gives the dialog 0
        // and 2048.
        if (p == size) p = 0;
        other_infoModalDialog info(this, p, size - p, crc, "Device Information");
        info.infoAction("Device Info");
    }
    return 0;
}

int e2CmdWindow::CmdCalibration() {
    if (!AskYN("Bus-Timing-Kalibrierung. \nStellen Sie sicher, dass keine Anwendung läuft, außer Kalmisto\n(CPU und "
               "Festplatte sollten im Leerlauf sein)\nDie Kalibrierung kann einige Sekunden dauern.\nWollen Sie die "
               "Kalibrierung jetzt starten?"))
        return 0;
    const int v = App()->Calibration();
    if (v == 0) {
        ShowNotice("Kalibrierung OK");
        UpdateStatusBar();
    } else {
        ShowNotice(Format(255, "Kalibrierung fehlgeschlagen (%d)", v));
    }
    return 0;
}

int e2CmdWindow::ProgramOptions() {
    progOptionDialog dlg(this, "Programm-Optionen");
    // The dialog's answer is not used; CmdProgram fetches the options anew on each run.
    dlg.progAction(" ");
    return 0;
}
