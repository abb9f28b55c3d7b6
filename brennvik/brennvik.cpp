#include "brennvik.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board_protocol.h"

HANDLE hPort = NULL;
unsigned char Ausgabe[2];
unsigned char in = 0;

namespace {

using namespace board_protocol;

// The board gets this long to answer; a later answer stays in the driver and answers the next read.
const int kDigitalWaitMs = 10;
const int kAnalogWaitMs = 100;

const char* const kDefaultPort = "COM1";

const char* BoardPortName() {
  const char* name = std::getenv("BRENNVIK_PORT");
  return name && *name ? name : kDefaultPort;
}

bool ReadAnswer(unsigned char command, int waitMs, unsigned char& value) {
  WriteByte(command);
  sleep(waitMs);
  ReadByte(in);
  value = in;
  return true;
}

}  // namespace

HANDLE ConfigureSerialPort(const char* name) {
  HANDLE port = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (port == INVALID_HANDLE_VALUE || port == NULL) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
      puts("Schnittstelle COM1 ist nicht vorhanden !");
    else if (error == ERROR_ACCESS_DENIED)
      puts("Schnittstelle COM1 wird bereits verwendet !");
    return NULL;
  }

  DCB dcb;
  dcb.DCBlength = sizeof(dcb);
  GetCommState(port, &dcb);
  dcb.BaudRate = CBR_19200;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fAbortOnError = 0;
  if (!SetCommState(port, &dcb)) {
    puts("Schnittstellenkonfiguration fehlgeschlagen !");
    CloseHandle(port);
    return NULL;
  }

  // A read returns at once with what has arrived: the fixed wait before it is all the time the board gets.
  COMMTIMEOUTS timeouts;
  GetCommTimeouts(port, &timeouts);
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  if (!SetCommTimeouts(port, &timeouts)) {
    puts("Timeouts konnten nicht gesetzt werden !");
    CloseHandle(port);
    return NULL;
  }
  return port;
}

HANDLE OpenPort() {
  hPort = ConfigureSerialPort(BoardPortName());
  return hPort;
}

void ClosePort() {
  if (hPort != NULL) CloseHandle(hPort);
  // Forget the handle: the system may hand the same number to another file at once.
  hPort = NULL;
}

bool WriteByte(unsigned char b) {
  DWORD written = 0;
  return WriteFile(hPort, &b, 1, &written, NULL) != 0;
}

bool ReadByte(unsigned char& b) {
  unsigned char received = 0;
  DWORD count = 0;
  if (!ReadFile(hPort, &received, 1, &count, NULL) || count != 1) return false;
  b = received;
  return true;
}

bool DPortWrite(unsigned char value) {
  Ausgabe[0] = kSetOutputs;
  Ausgabe[1] = value;
  if (!WriteByte(Ausgabe[0])) return false;
  return WriteByte(Ausgabe[1]);
}

bool DPortRead(unsigned char& value) { return ReadAnswer(kReadDigital, kDigitalWaitMs, value); }

bool APortaRead(unsigned char& value) { return ReadAnswer(kReadAnalogA, kAnalogWaitMs, value); }

bool APortbRead(unsigned char& value) { return ReadAnswer(kReadAnalogB, kAnalogWaitMs, value); }

// Spins on a monotonic wall clock. The C runtime's clock() counts wall time on Windows but processor
// time elsewhere, so it would not give milliseconds on every platform this module is built for.
void sleep(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
  }
}
