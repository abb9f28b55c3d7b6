// A Brennvik board on a pseudo-terminal: programs open path() as their serial port, and a thread
// answers the board's commands with the inputs set here, recording every byte it receives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <termios.h>
#include <thread>
#include <vector>

namespace boardsim {

using Clock = std::chrono::steady_clock;

struct ReceivedByte {
  Clock::time_point time;
  unsigned char value;
};

struct Inputs {
  unsigned char analogA = 0;
  unsigned char analogB = 0;
  unsigned char digital = 0;
};

enum class Fault {
  None,
  NoAnswer,      // the board stays silent
  DoubleAnswer,  // each read command is answered twice (two answers computed one after the other)
};

class BoardSimulator {
 public:
  BoardSimulator();
  ~BoardSimulator();
  BoardSimulator(const BoardSimulator&) = delete;
  BoardSimulator& operator=(const BoardSimulator&) = delete;

  // Opens the pseudo-terminal and starts answering; false when no pseudo-terminal could be had.
  bool start();
  void stop();

  // The device path a program opens as the board's port (/dev/pts/N).
  const std::string& path() const { return path_; }

  void setInputs(const Inputs& inputs);
  void setAnalogA(unsigned char value);
  void setAnalogB(unsigned char value);
  void setDigitalInputs(unsigned char value);
  Inputs inputs() const;

  // Answers for one command, used in order before the set inputs are answered again.
  void queueAnswers(unsigned char command, const std::vector<unsigned char>& answers);

  // Time between a command's arrival and its answer.
  void setAnswerDelay(std::chrono::milliseconds delay);
  void setFault(Fault fault);

  // The value of the last complete output frame (0x51, value); 0 before the first.
  unsigned char outputs() const;

  std::vector<ReceivedByte> received() const;
  std::vector<unsigned char> receivedBytes() const;
  void clearReceived();
  // Waits until at least `count` bytes have been received in all; false on time-out.
  bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

  // The port's line settings as the program on the other end left them.
  termios lineSettings() const;
  // Applies line settings to the port, as a program would find them before opening it.
  bool setLineSettings(const termios& settings);

 private:
  struct PendingByte {
    Clock::time_point due;
    unsigned char value;
  };

  void run();
  void handleByte(unsigned char byte, Clock::time_point now);
  unsigned char answerFor(unsigned char command);
  void sendDueAnswers();

  int master_ = -1;
  int slave_ = -1;  // kept open so the line keeps its settings while no program holds the port
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string path_;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable receivedChanged_;
  Inputs inputs_;
  std::map<unsigned char, std::deque<unsigned char>> script_;
  std::chrono::milliseconds delay_{0};
  Fault fault_ = Fault::None;
  unsigned char outputs_ = 0;
  bool expectOutputValue_ = false;
  std::vector<ReceivedByte> received_;
  std::deque<PendingByte> pending_;
};

}  // namespace boardsim
