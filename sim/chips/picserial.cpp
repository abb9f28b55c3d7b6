/*
 * Turns changes on the adapter lines into commands and data frames for a derived chip model, and
 * shifts read values back out. Drive first settles a finished programming cycle, then handles Vpp,
 * the data line and the clock in that order. Falling edges collect bits until Command, ReadValue
 * or Loaded can be called. The result of a cycle waits in a callback until Settle finds that its
 * time has passed.
 */
#include "picserial.h"

namespace sim {

// Settling first applies a finished earlier cycle before its callback is overwritten.
void PicSerialChip::StartCycle(SimTime t, SimTime ns, void (*apply)(PicSerialChip&, std::uintptr_t),
                               std::uintptr_t arg) {
  Settle(t);
  busy = true;
  busyUntil = t + ns;
  pending = apply;
  pendingArg = arg;
}

// Cycles end lazily, at the next call with a late enough time. The callback must not start another
// cycle, because pending is cleared after it returns.
void PicSerialChip::Settle(SimTime t) {
  if (busy && t >= busyUntil) {
    busy = false;
    if (pending) pending(*this, pendingArg);
    pending = nullptr;
  }
}

void PicSerialChip::CheckContention() {
  // Only the start of a conflict counts, however many calls it lasts.
  const bool now = chipDrives && chipBit && adapterPull;
  if (now && !contended) contention++;
  contended = now;
}

void PicSerialChip::Drive(bool clock, bool dataOut, bool control, SimTime t) {
  const bool oldPull = adapterPull;
  const bool oldPin = !oldPull && !(chipDrives && !chipBit);
  adapterPull = dataOut;
  if (!present) return;
  Settle(t);

  if (control != vpp) {
    vpp = control;
    if (vpp) {
      // Entry only with clock and data held low while Vpp rises; otherwise the part just runs.
      programMode = !clk && !clock && !Pin();
      if (programMode) {
        entryTime = t;
        frame = Frame::Command;
        bits = 0;
        shift = 0;
        haveFall = false;
        cmdJustEnded = false;
        chipDrives = false;
        Entered();
      }
    } else {
      // Settle has already run for this time, so a cycle still busy here is incomplete and is
      // dropped without its callback.
      if (busy) {
        lostCycles++;
        busy = false;
        pending = nullptr;
      }
      if (programMode) Left();
      programMode = false;
      chipDrives = false;
    }
  }

  if (programMode && oldPull != adapterPull) {
    if (haveFall && t - lastFall < holdNs && frame != Frame::DataOut) timingViolations++;
  }
  if (Pin() != oldPin) lastPinChange = t;

  if (programMode && clock != clk) {
    if (clock) {  // rising edge
      if (bits == 0 && frame != Frame::DataOut) {
        if (busy) busyViolations++;
        if (cmdJustEnded && t - lastCmdEnd < cmdSpacingNs) timingViolations++;
        if (t - entryTime < entryHoldNs) timingViolations++;
      }
      if (frame == Frame::DataOut) {
        rises++;
        if (rises >= 2 && rises <= 15) {
          chipDrives = true;
          // Rise 2 puts out bit 0 and rise 15 bit 13, which makes up the 14-bit value.
          chipBit = (outValue >> (rises - 2)) & 1;
          lastPinChange = t;
        } else if (rises >= 16) {
          chipDrives = false;
        }
      }
    } else {  // falling edge: the chip latches the pin
      haveFall = true;
      lastFall = t;
      if (frame != Frame::DataOut && t - lastPinChange < setupNs) timingViolations++;
      const unsigned bit = Pin() ? 1u : 0u;
      shift |= bit << bits;
      bits++;
      cmdJustEnded = false;
      if (frame == Frame::Command && bits == 6) {
        cmd = static_cast<int>(shift & 0x3F);
        bits = 0;
        shift = 0;
        lastCmdEnd = t;
        cmdJustEnded = true;
        frame = Command(cmd, t);
        if (frame == Frame::DataOut) {
          outValue = ReadValue(cmd) & 0x3FFF;
          Log(cmd, Pc(), static_cast<int>(outValue));
          rises = 0;
        } else if (frame == Frame::Command) {
          // Logged after Command has run, so an address change made there already shows in the
          // entry.
          Log(cmd, Pc(), -1);
        }
      } else if (frame == Frame::DataIn && bits == 16) {
        // Drops the start bit (bit 0) and the stop bit (bit 15): a shift of 0x000A gives 5.
        const unsigned v = (shift >> 1) & 0x3FFF;
        bits = 0;
        shift = 0;
        frame = Frame::Command;
        lastCmdEnd = t;
        cmdJustEnded = true;
        Loaded(cmd, v, t);
        Log(cmd, Pc(), static_cast<int>(v));
      } else if (frame == Frame::DataOut && bits == 16) {
        bits = 0;
        shift = 0;
        chipDrives = false;
        frame = Frame::Command;
        lastCmdEnd = t;
        cmdJustEnded = true;
      }
    }
  }
  clk = clock;
  CheckContention();
}

bool PicSerialChip::DataIn(SimTime t) {
  if (!present) return !adapterPull;
  Settle(t);
  return Pin();
}

}  // namespace sim
