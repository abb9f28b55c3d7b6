// The port objects under the adapters: direct register access and the ppdev driver, on the simulated PC.
#include <gtest/gtest.h>

#include <filesystem>

#include "lpt_io_interf.h"
#include "lptinterf.h"
#include "portint.h"
#include "simrig.h"

namespace {

// A PortInterface that shows its output register, to reach the serial open/close path.
struct SerialPort : PortInterface {
  int Write() const { return writePort; }
  int Read() const { return readPort; }
};

TEST(DirectPortIO, PortNumbersAndAddressesOutsideTheTablesAreRefused) {
  TempSettings ini;
  SimRig rig;
  PortInterface p;
  EXPECT_EQ(p.OpenSerial(5), -16);
  EXPECT_EQ(p.OpenParallel(0), -16);
  EXPECT_EQ(p.OpenParallel(4), -16);  // LPT4 has no address
  base_len low{0xFF, 8};
  EXPECT_EQ(p.OpenPort(&low), -16);
  EXPECT_EQ(p.IOperm(0x3FC, 8, 1), -1);  // beyond 0x3FF
  EXPECT_EQ(p.InPort(), -18);
  EXPECT_EQ(p.OutPort(1), -18);
  EXPECT_EQ(rig.backend.violations, 0);
}

TEST(DirectPortIO, RefusedAccessIsMinus17AndNoRegisterIsTouched) {
  TempSettings ini;
  SimRig rig;
  rig.backend.refuseIoperm = true;
  LPTIOInterface io;
  EXPECT_EQ(io.InDataPort(1), -17);
  EXPECT_EQ(rig.backend.portIo, 0);
}

TEST(DirectPortIO, RegistersAtTheirOffsetsAndMaskOperations) {
  TempSettings ini;
  SimRig rig;
  LPTIOInterface io;
  ASSERT_GE(io.InDataPort(1), 0);
  EXPECT_EQ(io.OutDataPort(0x5A), 0);
  EXPECT_EQ(rig.lpt1.DataPins(), 0x5A);
  EXPECT_EQ(io.InPort(0), 0x5A);  // base+0 read back
  io.OutDataMask(0x02, 2);
  io.OutDataMask(0x02, 2);  // toggled twice: as before
  EXPECT_EQ(rig.lpt1.DataPins(), 0x5A);
  io.OutDataMask(0x80, 1);
  io.OutDataMask(0x08, 0);
  EXPECT_EQ(rig.lpt1.DataPins(), 0xD2);
  EXPECT_EQ(io.OutControlPort(0x0B), 0);
  EXPECT_EQ(rig.lpt1.ControlPins(), 0x00);  // bits 0, 1, 3 are inverted by the port
  // Status: nothing drives the pins, they float high; BUSY reads inverted.
  rig.lpt1.Connect(nullptr);
  EXPECT_EQ(io.InDataPort() & 0xF8, 0x78);
  // Switching to LPT2 releases LPT1's range.
  io.OutDataPort(0x11, 2);
  EXPECT_EQ(rig.lpt2.DataPins(), 0x11);
  EXPECT_EQ(rig.backend.violations, 0);
}

TEST(DirectPortIO, SerialCloseRestoresLineControlWithoutBreak) {
  TempSettings ini;
  SimRig rig;
  sim::SerialPort com1(rig.clock);
  rig.backend.AddSerial(0, 0x3F8, &com1);
  com1.WriteRegister(3, 0x43);  // 8 bits, break on
  com1.WriteRegister(1, 0x05);
  SerialPort p;
  ASSERT_EQ(p.OpenSerial(1), 0);
  EXPECT_EQ(p.Write(), 0x3FC);
  EXPECT_EQ(p.Read(), 0x3FE);
  EXPECT_EQ(com1.ReadRegister(3), 0x00);  // line control and interrupts off while in use
  EXPECT_EQ(com1.ReadRegister(1), 0x00);
  p.OutPort(0x02);
  EXPECT_TRUE(com1.Rts());
  p.CloseSerial();
  EXPECT_EQ(com1.ReadRegister(3), 0x03);  // restored without the break bit
  EXPECT_EQ(com1.ReadRegister(1), 0x05);
  EXPECT_EQ(p.Write(), 0);
  EXPECT_EQ(p.InPort(), -18);
}

TEST(DirectPortIO, SameAddressForTwoComPortsStaysGranted) {
  TempSettings ini({"COMPorts=3F8,3F8"});
  SimRig rig;
  PortInterface p;
  ASSERT_EQ(p.OpenSerial(1), 0);
  ASSERT_EQ(p.OpenSerial(2), 0);
  EXPECT_NE(p.InPort(7), -18);
  EXPECT_EQ(rig.backend.violations, 0);
}

TEST(PpdevPort, MissingDeviceIsMinus18AndNotRetriedForTheSamePort) {
  TempSettings ini;
  SimRig rig;
  LPTInterface lpt;
  EXPECT_EQ(lpt.InDataPort(4), -18);
  EXPECT_EQ(rig.backend.openCalls, 0);
  EXPECT_EQ(lpt.InDataPort(3), -18);  // /dev/parport2 does not exist
  EXPECT_EQ(lpt.InDataPort(3), -18);
  EXPECT_GE(lpt.InDataPort(1), 0);  // another port starts over
  EXPECT_TRUE(lpt.IsOpen());
  EXPECT_EQ(rig.backend.openCalls, 2);
}

TEST(PpdevPort, ClaimHeldWhileSelectedAndRegistersNeedIt) {
  TempSettings ini;
  SimRig rig;
  LPTInterface lpt;
  rig.backend.refuseClaim = true;
  EXPECT_EQ(lpt.InDataPort(1), -18);
  EXPECT_EQ(rig.backend.OpenFds(), 0);  // closed again after the refused claim
  rig.backend.refuseClaim = false;
  lpt.SetPort(1);
  ASSERT_TRUE(lpt.IsOpen());
  EXPECT_EQ(lpt.OutControlPort(0xFF), 0);
  EXPECT_EQ(lpt.GetControlShadow(), 0x0F);
  lpt.OutDataMask(0x10, 1);
  lpt.OutDataMask(0x10, 0);
  EXPECT_EQ(rig.lpt1.DataPins(), 0x00);
  // Selecting LPT2 releases and closes LPT1 first.
  lpt.OutDataPort(0x42, 2);
  EXPECT_EQ(rig.lpt2.DataPins(), 0x42);
  EXPECT_EQ(rig.backend.OpenFds(), 1);
  lpt.Close();
  EXPECT_EQ(rig.backend.OpenFds(), 0);
  EXPECT_EQ(lpt.GetCurrentPort(), 0);
  // An unclaimed descriptor gets EINVAL from the register requests, as from the real driver.
  int fd = rig.backend.open("/dev/parport0", 0, 0);
  unsigned char v = 0;
  EXPECT_EQ(rig.backend.ioctl(fd, 0x80017081, &v), -1);
  rig.backend.close(fd);
}

TEST(PortSeam, RealBackEndsRefuseWhenTestsForbidRealPorts) {
  setenv("LAB_NO_REAL_PORTS", "1", 1);
  EXPECT_LT(hw::sys().open("/dev/ttyS0", 0, 0), 0);
  EXPECT_NE(hw::portio().ioperm(0x378, 3, 1), 0);
}

}  // namespace

#include "e2appbase.h"

namespace {

TEST(PpdevPort, DeviceNodeStemComesFromTheSettings) {
  TempSettings ini({"ParportDevName=/dev/elsewhere"});
  SimRig rig;
  e2AppBase app;  // the settings reach the port objects through the application
  LPTInterface lpt;
  EXPECT_EQ(lpt.InDataPort(1), -18);  // the simulation has only /dev/parportN
  EXPECT_EQ(rig.backend.openCalls, 1);
}

TEST(DirectPortIO, AddressesThatNoPortCanHaveCountAsAbsent) {
  TempSettings ini({"InterfaceType=EasyI2C-I/O", "PortNumber=1", "LPTPorts=7FFFFFFC,278,3BC"});
  SimRig rig;
  e2AppBase app;
  EXPECT_EQ(app.OpenPort(0), -16);  // the start-up check: LPT1 has no address
  app.ClosePort();
  PortInterface p;
  EXPECT_EQ(p.GetParBasePort(1), 0);
  EXPECT_EQ(p.GetParBasePort(2), 0x278);
  EXPECT_EQ(p.OpenParallel(2), 0);
  struct Case {
    int first, count;
  } refused[] = {{0x7FFFFFFC, 8}, {0x7FFFFFFF, 1}, {-8, 8}, {0x3F8, -1}};
  for (const Case& c : refused) EXPECT_EQ(p.IOperm(c.first, c.count, 1), -1) << std::hex << c.first;
  EXPECT_EQ(rig.backend.violations, 0);
}

}  // namespace

#include <fcntl.h>

#include "docfixture.h"
#include "e2awinfo.h"

namespace {

TEST(PpdevPort, DescriptorIsClosedOnExecAndALongStemIsRefusedNotCut) {
  {
    TempSettings ini;
    SimRig rig;
    LPTInterface lpt;
    ASSERT_GE(lpt.InDataPort(1), 0);
    // Programs started from the program (CALL, help, printing) must not inherit the claimed port.
    EXPECT_EQ(rig.backend.fcntl(lpt.Descriptor(), F_GETFD, 0) & FD_CLOEXEC, FD_CLOEXEC);
  }
  // A stem that fills the path buffer: cut, it would name "/dev/parport" (a real node) instead.
  TempSettings ini({"ParportDevName=/dev/parport" + std::string(1011, '/')});
  SimRig rig;
  e2AppBase app;
  LPTInterface lpt;
  EXPECT_EQ(lpt.InDataPort(1), -18);
  EXPECT_EQ(rig.backend.openCalls, 0);
}

// Every operation on every adapter kind gives back what it took: the ppdev claim and descriptor of the
// driver kinds, the register range of the direct-I/O kinds, the tty and its lock of the serial ones.
TEST(PortsGivenBack, AfterEveryOperationOnEveryKind) {
  for (HInterfaceType kind : {AVRISP_API, AVRISP_IO, DT006_API, DT006_IO, EASYI2C_API, EASYI2C_IO, VELTO_API,
                              VELTO_IO}) {
    SCOPED_TRACE(TypeToInterfName(kind));
    AdapterDocRig d(kind, 0, nullptr, AdapterSettings(kind, 0, {}, {}));
    d.rig.AddChip("24C16");
    d.doc->SetEEProm(1, 8);
    auto nothingHeld = [&](const char* after) {
      EXPECT_EQ(d.rig.backend.ClaimsHeld(), 0) << after;
      EXPECT_EQ(d.rig.backend.GrantsHeld(), 0) << after;
      EXPECT_EQ(d.rig.backend.OpenFds(), 0) << after;
    };
    EXPECT_GT(d.doc->Read(ALL_TYPE), 0);
    nothingHeld("read");
    EXPECT_GT(d.doc->Write(ALL_TYPE), 0);
    nothingHeld("write");
    EXPECT_EQ(d.doc->Verify(ALL_TYPE), 1);
    nothingHeld("verify");
    d.doc->Erase(ALL_TYPE);
    nothingHeld("erase");
    EXPECT_TRUE(std::filesystem::is_empty(d.ini.LockDir()));
  }
}

}  // namespace
