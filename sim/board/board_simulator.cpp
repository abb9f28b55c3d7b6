/*
 * Plays a serial board on a pseudo-terminal, with a worker thread at the master end. run reads
 * command bytes, handleByte records them and queues answers with a due time, and sendDueAnswers
 * writes those whose time has come. The mutex guards inputs, script, fault, delay, record and
 * queue, so other threads may change or read them while the worker runs. The descriptors are not
 * under it: start opens them before the thread exists, and stop closes them after it has ended.
 */
#include "board_simulator.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "board_protocol.h"

namespace boardsim {

using namespace board_protocol;

BoardSimulator::BoardSimulator() = default;

BoardSimulator::~BoardSimulator() { stop(); }

// A second call while running changes nothing and returns true. On failure stop releases whatever
// was opened so far.
bool BoardSimulator::start() {
  if (master_ >= 0) return true;
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return false;
  const char* name = (grantpt(master_) == 0 && unlockpt(master_) == 0) ? ptsname(master_) : nullptr;
  // Holding the slave end open keeps the master from seeing a hang-up whenever no client is
  // connected, and gives the line settings a descriptor to work on.
  if (name) slave_ = ::open(name, O_RDWR | O_NOCTTY);
  int pipeFds[2];
  if (slave_ < 0 || ::pipe(pipeFds) != 0) {
    stop();
    return false;
  }
  path_ = name;
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  // A UART passes bytes unchanged; a fresh pseudo-terminal would echo the answers back as commands.
  termios raw;
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  thread_ = std::thread(&BoardSimulator::run, this);
  return true;
}

// Also cleans up after a start that failed halfway, and may be called repeatedly. The record, the
// script and pending answers are kept for a later start.
void BoardSimulator::stop() {
  if (thread_.joinable()) {
    char stopByte = 0;
    ssize_t n = ::write(wakeWrite_, &stopByte, 1);
    (void)n;
    // The join must come before the closing: the worker still polls these descriptors, and a
    // closed number could be reused for something else.
    thread_.join();
  }
  for (int* fd : {&master_, &slave_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void BoardSimulator::setInputs(const Inputs& inputs) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_ = inputs;
}

void BoardSimulator::setAnalogA(unsigned char value) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.analogA = value;
}

void BoardSimulator::setAnalogB(unsigned char value) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.analogB = value;
}

void BoardSimulator::setDigitalInputs(unsigned char value) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputs_.digital = value;
}

Inputs BoardSimulator::inputs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inputs_;
}

// Adds to what is already queued for the command. Each value serves one answer; once they are used
// up, the inputs answer again.
void BoardSimulator::queueAnswers(unsigned char command, const std::vector<unsigned char>& answers) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_[command].insert(script_[command].end(), answers.begin(), answers.end());
}

// Applies to commands handled from now on; answers already pending keep their due time.
void BoardSimulator::setAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ = delay;
}

void BoardSimulator::setFault(Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
}

unsigned char BoardSimulator::outputs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputs_;
}

std::vector<ReceivedByte> BoardSimulator::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<unsigned char> BoardSimulator::receivedBytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<unsigned char> bytes;
  for (const ReceivedByte& r : received_) bytes.push_back(r.value);
  return bytes;
}

void BoardSimulator::clearReceived() {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.clear();
}

// The wait releases the mutex, so the worker can go on recording. The count covers everything
// since the last clearReceived, not just bytes that arrive during the call; false means the
// timeout passed first.
bool BoardSimulator::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return receivedChanged_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

// Settings belong to the terminal, not to a descriptor, so this shows what a client has set at its
// end. Before start the structure comes back zeroed.
termios BoardSimulator::lineSettings() const {
  termios settings{};
  tcgetattr(slave_, &settings);
  return settings;
}

bool BoardSimulator::setLineSettings(const termios& settings) {
  return slave_ >= 0 && tcsetattr(slave_, TCSANOW, &settings) == 0;
}

// Called with the mutex held.
unsigned char BoardSimulator::answerFor(unsigned char command) {
  auto scripted = script_.find(command);
  if (scripted != script_.end() && !scripted->second.empty()) {
    unsigned char value = scripted->second.front();
    scripted->second.pop_front();
    return value;
  }
  // handleByte passes on the three read commands only, so the last case is the digital one.
  return command == kReadAnalogA ? inputs_.analogA : command == kReadAnalogB ? inputs_.analogB : inputs_.digital;
}

// Called with the mutex held.
void BoardSimulator::handleByte(unsigned char byte, Clock::time_point now) {
  received_.push_back({now, byte});
  if (expectOutputValue_) {
    // The second byte of an output frame is data, even when it equals a command byte.
    outputs_ = byte;
    expectOutputValue_ = false;
    return;
  }
  // The flag outlasts the call, so the value byte may arrive in a later read.
  if (byte == kSetOutputs) {
    expectOutputValue_ = true;
    return;
  }
  if (byte != kReadDigital && byte != kReadAnalogA && byte != kReadAnalogB) return;
  // The command is already recorded, and no scripted answer is used up.
  if (fault_ == Fault::NoAnswer) return;
  int answers = fault_ == Fault::DoubleAnswer ? 2 : 1;
  // The value is fixed on receipt, so a later change of the inputs does not alter it. A double
  // answer asks twice: with 10 and 20 queued, one command sends both.
  for (int i = 0; i < answers; ++i) pending_.push_back({now + delay_, answerFor(byte)});
}

// Due answers are taken out under the mutex but written after its release, so a slow write does
// not hold up the other threads.
void BoardSimulator::sendDueAnswers() {
  std::vector<unsigned char> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = Clock::now();
    // Only the front is tested, so answers leave in command order: after the delay drops from 500
    // ms to 0, a new answer still waits behind an older one.
    while (!pending_.empty() && pending_.front().due <= now) {
      due.push_back(pending_.front().value);
      pending_.pop_front();
    }
  }
  if (!due.empty()) {
    ssize_t n = ::write(master_, due.data(), due.size());
    (void)n;  // nobody listening: the answer is lost, as on a real line
  }
}

void BoardSimulator::run() {
  for (;;) {
    // With nothing pending, poll waits without limit until a byte or the stop signal arrives.
    int waitMs = -1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!pending_.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.front().due - Clock::now());
        // The cast cuts fractions off, so one is added to avoid waking early: 2.7 ms left becomes
        // 3.
        waitMs = left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
      }
    }
    pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = ::poll(fds, 2, waitMs);
    // After an interrupted poll both revents are still the zeros set above, so the loop simply
    // goes round again.
    if (ready < 0 && errno != EINTR) return;
    // Tested before the master is read, so a stop takes precedence over bytes still waiting there.
    if (fds[1].revents) return;
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      unsigned char buffer[256];
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      const auto now = Clock::now();
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (ssize_t i = 0; i < n; ++i) handleByte(buffer[i], now);
        receivedChanged_.notify_all();
      }
    }
    sendDueAnswers();
  }
}

}  // namespace boardsim
