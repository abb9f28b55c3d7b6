#include "brennvik_linux.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "board_protocol.h"

using namespace board_protocol;

namespace {

int fd = -1;
termios oldtios;
termios options;

const char* const kDefaultPort = "/dev/ttyS0";
// Latin-1, as the lab PCs' consoles show it.
const char* const kOpenFailed = "Fehler: Device /dev/ttyS0 kann nicht ge\xF6" "ffnet werden.";

const useconds_t kAnswerWaitUs = 10000;

const char* fault = "";

const char* BoardPortName() {
  const char* name = std::getenv("BRENNVIK_PORT");
  return name && *name ? name : kDefaultPort;
}

void ReadAnswer(unsigned char command, unsigned char& value) {
  // An answer that came after an earlier read gave up must not be taken as this command's.
  tcflush(fd, TCIFLUSH);
  ssize_t sent = write(fd, &command, 1);
  (void)sent;  // a lost command shows as a missing answer
  usleep(kAnswerWaitUs);
  unsigned char answer;
  if (read(fd, &answer, 1) == 1) {
    value = answer;
    fault = "";
  } else if (fd >= 0 || !*fault) {
    fault = kNoBoardText;  // with no port the failed open's reason stands
  }
}

}  // namespace

void SetBoardLineOptions(termios& tio) {
  cfsetispeed(&tio, B19200);
  cfsetospeed(&tio, B19200);
  tio.c_cflag &= ~CSIZE;
  tio.c_cflag |= CS8;
  tio.c_cflag &= ~CSTOPB;
  tio.c_cflag |= PARENB | CREAD | CLOCAL;
  tio.c_lflag &= ~(ICANON | ECHO | ECHOE | ISIG);
  tio.c_oflag &= ~OPOST;
  // A read returns with the first byte, or with none after 1.0 s.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 10;
}

int OpenPort() {
  fd = open(BoardPortName(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    puts(kOpenFailed);
    fault = kOpenFailed;
    return -1;
  }
  tcgetattr(fd, &oldtios);
  fcntl(fd, F_SETFL, 0);
  if (tcgetattr(fd, &options) != 0) {
    // Not a terminal: the caller gets no descriptor to close, so close it here.
    close(fd);
    fd = -1;
    fault = kNoBoardText;
    return -1;
  }
  SetBoardLineOptions(options);
  tcflush(fd, TCIOFLUSH);
  tcsetattr(fd, TCSAFLUSH, &options);
  fault = "";
  return fd;
}

int ClosePort() {
  tcflush(fd, TCIOFLUSH);
  bool restored = tcsetattr(fd, TCSAFLUSH, &oldtios) == 0;
  close(fd);
  fd = -1;
  return restored ? 0 : -1;
}

int DPortWrite(unsigned char value) {
  const unsigned char frame[2] = {kSetOutputs, value};
  return static_cast<int>(write(fd, frame, sizeof frame));
}

void DPortRead(unsigned char& value) { ReadAnswer(kReadDigital, value); }

void APortaRead(unsigned char& value) { ReadAnswer(kReadAnalogA, value); }

void APortbRead(unsigned char& value) { ReadAnswer(kReadAnalogB, value); }

const char* BoardFaultText() { return fault; }

void sleep(int ms) {
  if (ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}
