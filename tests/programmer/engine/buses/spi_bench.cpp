// Benchmark, not a test: reads a whole ATmega328P (flash and EEPROM) at TURBO speed through each adapter
// that carries SPI, and reports per SPI bit the port operations, the line changes and the time spent in our
// own code (the simulated port's share taken out), and per page of a write the polls it took.
#include <cstdio>
#include <cstring>

#include "avrrig.h"
#include "timedports.h"

namespace {

int Run(const SpiAdapterRow& a) {
  AvrRig r(a.kind, *sim::FindAvrPart("ATmega328P"), {"SPIBusSpeed=TURBO"});
  for (size_t i = 0; i < r.chip.flash.size(); i++) r.chip.flash[i] = static_cast<unsigned char>(i * 7);
  r.Select("ATmega328");
  // Open the bus first, so that power-up and the programming enable are not counted.
  if (r.Open() != 0) return 1;
  PortTimer timer;
  TimedSys sys(r.rig.backend, timer);
  TimedPortIo io(r.rig.backend, timer);
  hw::Sys* oldSys = hw::InstallSys(&sys);
  hw::PortIo* oldIo = hw::InstallPortIo(&io);
  const long pulses0 = r.rig.ClockPulses(), changes0 = r.rig.LineChanges();
  const sim::SimTime v0 = r.rig.clock.Now();
  const auto t0 = BenchClock::now();
  const int result = r.doc->Read(PROG_TYPE | DATA_TYPE, 0, 1);
  const long long totalNs = NsSince(t0);
  const sim::SimTime virt = r.rig.clock.Now() - v0;
  hw::InstallSys(oldSys);
  hw::InstallPortIo(oldIo);

  const long bits = r.rig.ClockPulses() - pulses0;
  const long changes = r.rig.LineChanges() - changes0;
  const double ownNs = static_cast<double>(totalNs - timer.insideNs);
  std::printf("%s\n", a.name);
  std::printf("  read result            %d (%ld bytes)\n", result, r.doc->GetSize());
  std::printf("  SPI bits (SCK pulses)  %ld\n", bits);
  std::printf("  wall time              %.1f ms (simulated port %.1f ms)\n", totalNs / 1e6, timer.insideNs / 1e6);
  std::printf("  port operations        %.2f per bit\n", double(timer.calls) / bits);
  std::printf("  line changes           %.2f per bit, %.2f port ops each\n", double(changes) / bits,
              double(timer.calls) / changes);
  std::printf("  own code               %.1f ns per bit, %.1f ns per line change\n", ownNs / bits, ownNs / changes);
  std::printf("  virtual bus time       %.1f ms\n", virt / 1e6);

  // A write of the whole flash: how many polls each page took.
  std::memcpy(r.doc->GetBufPtr(), r.chip.flash.data(), r.chip.flash.size());
  for (long i = 0; i < 32768; i++) r.doc->GetBufPtr()[i] = static_cast<unsigned char>(i * 3 + 1);
  r.chip.recordInstructions = true;
  const int w = r.doc->Write(PROG_TYPE, 0, 0);
  long pages = 0, polls = 0;
  for (const auto& ins : r.chip.record) {
    pages += ins[0] == 0x4C;
    polls += (ins[0] == 0x20 || ins[0] == 0x28);
  }
  std::printf("  flash write            %d, %ld pages, %.1f polls per page, violations %ld\n", w, pages,
              pages ? double(polls) / pages : 0.0, r.chip.counters.Violations());
  return result > 0 && w > 0 ? 0 : 1;
}

}  // namespace

int main() {
  int rc = 0;
  for (const SpiAdapterRow& a : SpiAdapters()) rc |= Run(a);
  return rc;
}
