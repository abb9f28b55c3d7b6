// Lock and fuse bits, the bits dialog, the serial number and two buffer utilities. The four transfers share
// one attempt loop; a device that offers no such bits (-9) counts as done, so a program sequence goes on,
// unless bits were asked to be written (non-zero ones): a write that cannot be done is then a failure.
#include <algorithm>

#include "e2app.h"
#include "e2cmdw.h"
#include "eeptypes.h"
#include "fusebits.h"
#include "fusemdlg.h"
#include "resulttext.h"
#include "serialdlgs.h"
#include "serialnum.h"
#include "waitfunc.h"

namespace {
constexpr int kNotOffered = -9;
constexpr int kBadParam = -2;
constexpr long kAT90S4433 = 0x3000D;
constexpr long kAT90S2333 = 0x3000C;
bool BitsDone(int r) { return r == 0 || r == kNotOffered; }
bool BitsWritten(int r) { return r == 0; }
}  // namespace

long e2CmdWindow::DeviceType(bool sizeFallback) const {
    const int pri = winInfo->GetEEPPriType();
    int sub = winInfo->GetEEPSubType();
    if (sizeFallback && sub == 0) sub = GetE2PSubType(GetEEPTypeFromSize(pri, winInfo->GetNoOfBank()));
    return BuildE2PType(pri, sub);
}

// Events are pumped before the error handling even when no error is shown.
int e2CmdWindow::BitsTransfer(const char* title, const char* fallback, const std::function<int()>& op) {
    return AttemptLoop(title, fallback, BitsDone, Pump::EvenUnreported, op, nullptr);
}

// `asked`: non-zero bits are to be written, so "not offered" is shown and returned as the failure it is.
int e2CmdWindow::BitsWrite(const char* title, const char* fallback, const std::function<int()>& op, bool asked) {
    if (!asked) {
        const int r = BitsTransfer(title, fallback, op);
        return r == kNotOffered ? 0 : r;
    }
    return AttemptLoop(title, fallback, BitsWritten, Pump::EvenUnreported, op, nullptr);
}

int e2CmdWindow::CmdWriteLock() {
    if (!winInfo) return kBadParam;
    return BitsWrite("Schreibe Security Bits...", "Schreiben der Security Bits fehlgeschlagen",
                     [this] { return winInfo->SecurityWrite(0, true); }, winInfo->GetLockBits() != 0);
}

int e2CmdWindow::CmdWriteSpecial() {
    if (!winInfo) return kBadParam;
    const bool highEndurance = DeviceType(true) == kHighEnduranceType;
    return BitsWrite("Schreibe Konfigurationsbits...", "Schreiben der Konfigurationsbits fehlgeschlagen",
                     [this, highEndurance] {
                         return highEndurance ? winInfo->HighEnduranceWrite(0, true) : winInfo->FusesWrite(0, true);
                     },
                     winInfo->GetFuseBits() != 0);
}

// The fallback text of the lock read names the configuration bits, as the fuse read's does.
int e2CmdWindow::CmdReadLock() {
    if (!winInfo) return kBadParam;
    const int r = BitsTransfer("Lese Security Bits...", "Lesen der Konfigurationsbits fehlgeschlagen", [this] {
        unsigned bits = 0;
        return winInfo->SecurityRead(bits);
    });
    if (r == 0) {
        Draw();
        UpdateStatusBar();
    }
    return r == kNotOffered ? 0 : r;
}

int e2CmdWindow::CmdReadSpecial() {
    if (!winInfo) return kBadParam;
    const bool highEndurance = DeviceType(true) == kHighEnduranceType;
    const int r = BitsTransfer("Lese Konfigurationsbits...", "Lesen der Konfigurationsbits fehlgeschlagen",
                               [this, highEndurance] {
                                   unsigned bits = 0;
                                   return highEndurance ? winInfo->HighEnduranceRead(bits) : winInfo->FusesRead(bits);
                               });
    return r == kNotOffered ? 0 : r;
}

// The AT90S2333 and AT90S4433 take their lock bits first; every other device its fuses first.
int e2CmdWindow::CmdWriteSecurity() {
    if (!winInfo) return kBadParam;
    const long t = DeviceType(false);
    if (t == kAT90S4433 || t == kAT90S2333) {
        const int r = CmdWriteLock();
        if (r != 0) return r;
        Wait().WaitMsec(100);
        return CmdWriteSpecial();
    }
    const int r = CmdWriteSpecial();
    if (r != 0) return r;
    return CmdWriteLock();
}

int e2CmdWindow::CmdReadSecurity(bool showDialog) {
    int r = CmdReadLock();
    if (r != 0) return r;
    r = CmdReadSpecial();
    if (r != 0) return r;
    if (showDialog) SpecialBits(0);
    return 0;
}

// Bits that were neither read nor set are not offered for writing: the dialog then only reads. This holds
// per register: one the chip cannot give back (no fuses, lock bits it only takes) needs no read, so the
// AT89S51's lock bits can be written once they were read, without the fuse read it does not have.
int e2CmdWindow::SpecialBits(int arg) {
    if (!winInfo) return 0;
    int r = winInfo->LockBitsKnown() ? 0 : CmdReadLock();
    if (r == 0 && !winInfo->FuseBitsKnown()) CmdReadSpecial();
    for (;;) {
        const bool known = winInfo->LockBitsKnown() && winInfo->FuseBitsKnown();
        unsigned lock = winInfo->GetLockBits();
        unsigned fuse = winInfo->GetFuseBits();
        int answer;
        {
            fuseModalDialog dlg(this, "Security und Konfigurationsbits");
            answer = dlg.fuseAction(known ? " " : "Bits nicht gelesen", DeviceType(true), lock, fuse, known ? arg : 1);
        }
        if (answer == 0) return 0;
        if (answer == 3) {
            CmdReadSecurity(false);
            continue;
        }
        winInfo->SetLockBits(lock);
        winInfo->SetFuseBits(fuse);
        if (answer == 2) CmdWriteSecurity();
        return 0;
    }
}

// A number that cannot be placed or counted on stops a program sequence or script with a failure, instead
// of leaving the image without it or giving the next chip the same number. The next number is stored before
// this one is placed: a number whose successor could not be stored is never given out.
int e2CmdWindow::CmdSetSerialNumber() {
    if (!winInfo) return kBadParam;
    e2App& app = *App();
    std::string why;
    bool failed = false;
    bool notStored = false;
    {
        // The number is read and the next one stored under the settings file's lock, so two windows or
        // programs never give out the same number. No dialog opens while it is held.
        Profile::Lock hold(app);
        const uint32_t value = static_cast<uint32_t>(app.GetSerialNumVal());
        long address = 0;
        int size = 1;
        bool inData = false;
        app.GetSerialNumAddress(address, size, inData);
        if (inData) address += winInfo->GetSplitted();
        const bool autoInc = app.GetSerialNumAutoInc();
        uint32_t next = value;
        SerialPlacement at;
        at.address = address;
        at.size = size;
        at.bigEndian = app.GetSerialNumFormat() != FMT_LITTLE_ENDIAN;
        // An automatic type has no size of its own yet: then the buffer bounds the number.
        const long devSize =
            GetDevSize() > 0 ? std::min<long>(GetDevSize(), winInfo->GetBufSize()) : winInfo->GetBufSize();
        if (autoInc && !hold.Held()) {
            why = "Seriennummer nicht vergeben: die Einstellungen lassen sich nicht sperren";
            notStored = failed = true;
        } else if (autoInc && !NextSerialNumber(value, next)) {
            why = "Seriennummer kann nicht weitergezählt werden";
            failed = true;
        } else if (autoInc && app.SetSerialNumVal(static_cast<int>(next)) != 0) {
            why = "Seriennummer nicht vergeben: die nächste lässt sich nicht speichern";
            notStored = failed = true;
        } else if (PlaceSerialNumber(winInfo->GetBufPtr(), devSize, at, value, why) != 0) {
            // Nobody took a number meanwhile (the lock is ours): this one stays the next. Should the put-back
            // fail, a number is skipped, never given twice.
            if (autoInc) app.SetSerialNumVal(static_cast<int>(value));
            failed = true;
        }
    }
    if (failed) {
        if (notStored) return SettingNotStored(why.c_str());
        if (verbose != 0) ShowNotice(why);
        return kBadParam;
    }
    winInfo->RecalcCRC();
    Draw();
    UpdateStatusBar();
    return 0;
}

int e2CmdWindow::SettingNotStored(const char* what) {
    if (verbose != 0) {
        const std::string trouble = SettingsTrouble();
        ShowNotice(trouble.empty() ? std::string(what) : std::string(what) + "\n" + trouble);
    }
    return kBadParam;
}

int e2CmdWindow::CmdByteSwap() {
    if (!winInfo || !winInfo->IsBufValid()) {
        if (verbose == 1 || verbose == 2) ShowNotice("Puffer leer");
        return -39;
    }
    winInfo->SwapBytes();
    Draw();
    UpdateStatusBar();
    return 0;
}

int e2CmdWindow::CmdDoubleSize() {
    if (!winInfo || !winInfo->IsBufValid()) {
        ShowNotice("Puffer leer");
        return 0;
    }
    const long t = GetEEPTypeFromSize(winInfo->GetEEPPriType(), 2 * winInfo->GetNoOfBank());
    if (t > 0) {
        winInfo->DoubleSize();
        CmdSelectDevice(t);
    } else {
        ShowNotice("Aktion nicht unterstützt");
    }
    return 0;
}

int e2CmdWindow::SerialNumberOptions() {
    e2App& app = *App();
    long address = 0;
    int size = 1;
    bool inData = false;
    bool autoInc = false;
    FmtEndian format = FMT_BIG_ENDIAN;
    unsigned value = static_cast<unsigned>(app.GetSerialNumVal());
    app.GetSerialNumAddress(address, size, inData);
    autoInc = app.GetSerialNumAutoInc();
    format = app.GetSerialNumFormat();
    SerNumDialog dlg(this, "Seriennummer-Konfiguration");
    if (dlg.SerNumAction(address, inData, autoInc, format, size, value)) {
        // All four are tried, in this order; the next serial number would use whatever is stored.
        int r = app.SetSerialNumAddress(static_cast<unsigned long>(address), size, inData);
        r = app.SetSerialNumVal(static_cast<int>(value)) != 0 ? -1 : r;
        r = app.SetSerialNumFormat(format) != 0 ? -1 : r;
        r = app.SetSerialNumAutoInc(autoInc) != 0 ? -1 : r;
        if (r != 0) return SettingNotStored(kSerialNotStored);
    }
    return 0;
}

int e2CmdWindow::OscCalibOption() {
    e2App& app = *App();
    long address = 0;
    int size = 1;
    bool inData = false;
    app.GetCalibrationAddress(address, size, inData);
    unsigned char value = 0;
    OscCalibDialog dlg(this, winInfo, "Kalibrierungsbyte für Oszillator");
    if (dlg.OscCalibAction(address, inData, value) &&
        app.SetCalibrationAddress(static_cast<unsigned long>(address), size, inData) != 0)
        return SettingNotStored(kCalibrationNotStored);
    return 0;
}
