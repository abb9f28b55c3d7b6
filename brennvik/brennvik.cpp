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

// A read looks for the answer only after this wait, then gives the board until kAnswerTimeoutMs after
// its command. An answer later than that is left behind and thrown away before the next command.
const int kDigitalWaitMs = 10;
const int kAnalogWaitMs = 100;
const int kAnswerTimeoutMs = 250;

const char* const kNotFound = "Schnittstelle COM1 ist nicht vorhanden !";
const char* const kInUse = "Schnittstelle COM1 wird bereits verwendet !";
const char* const kConfigFailed = "Schnittstellenkonfiguration fehlgeschlagen !";
const char* const kTimeoutsFailed = "Timeouts konnten nicht gesetzt werden !";

const char* fault = "";

// The port's messages go to standard output, as the console shows them, and stay for BoardFaultText.
void Report(const char* message) {
  puts(message);
  fault = message;
}

const char* const kDefaultPort = "COM1";

const char* BoardPortName() {
  const char* name = std::getenv("BRENNVIK_PORT");
  return name && *name ? name : kDefaultPort;
}

bool ReadAnswer(unsigned char command, int waitMs, unsigned char& value) {
  // Whatever waits in the driver answered an earlier command (late, or twice): it must not be taken as
  // this one's answer.
  PurgeComm(hPort, PURGE_RXCLEAR);
  const auto sent = std::chrono::steady_clock::now();
  if (!WriteByte(command)) {
    // Without an open port the reason is the failed open's, if it gave one.
    if (hPort != NULL || !*fault) fault = kNoBoardText;
    return false;
  }
  sleep(waitMs);
  while (!ReadByte(in)) {
    if (std::chrono::steady_clock::now() - sent >= std::chrono::milliseconds(kAnswerTimeoutMs)) {
      fault = kNoBoardText;
      return false;
    }
    sleep(1);
  }
  value = in;
  fault = "";
  return true;
}

}  // namespace

HANDLE ConfigureSerialPort(const char* name) {
  HANDLE port = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (port == INVALID_HANDLE_VALUE || port == NULL) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
      Report(kNotFound);
    else if (error == ERROR_ACCESS_DENIED)
      Report(kInUse);
    else
      fault = kNoBoardText;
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
    Report(kConfigFailed);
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
    Report(kTimeoutsFailed);
    CloseHandle(port);
    return NULL;
  }
  fault = "";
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

const char* BoardFaultText() { return fault; }

// Spins on a monotonic wall clock. The C runtime's clock() counts wall time on Windows but processor
// time elsewhere, so it would not give milliseconds on every platform this module is built for.
void sleep(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
  }
}
