// brennvik-boardsim: a simulated Brennvik board for the demo and for manual tries. Prints the path of
// its pseudo-terminal on the first line, then answers until SIGTERM or SIGINT.
//
//   brennvik-boardsim [--link PATH] [--fixed A B D] [--delay MS]
//
// Without --fixed the analog inputs move (A a slow sine, B a triangle) and the digital inputs show the
// outputs, as with a loop-back plug, so that a plot or the test console has something to show.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

#include "board_simulator.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

struct Options {
  std::string link;
  bool fixed = false;
  boardsim::Inputs inputs;
  int delayMs = 0;
};

bool ParseByte(const char* text, unsigned char& value) {
  char* end = nullptr;
  long number = std::strtol(text, &end, 0);
  if (!*text || *end || number < 0 || number > 255) return false;
  value = static_cast<unsigned char>(number);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--link" && i + 1 < argc) {
      options.link = argv[++i];
    } else if (arg == "--delay" && i + 1 < argc) {
      options.delayMs = std::atoi(argv[++i]);
    } else if (arg == "--fixed" && i + 3 < argc) {
      options.fixed = ParseByte(argv[i + 1], options.inputs.analogA) &&
                      ParseByte(argv[i + 2], options.inputs.analogB) &&
                      ParseByte(argv[i + 3], options.inputs.digital);
      if (!options.fixed) return false;
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

boardsim::Inputs MovingInputs(double seconds, unsigned char outputs) {
  const double pi = 3.14159265358979;
  boardsim::Inputs inputs;
  inputs.analogA = static_cast<unsigned char>(std::lround(127.5 + 127.5 * std::sin(2 * pi * seconds / 20.0)));
  double phase = std::fmod(seconds, 12.0) / 6.0;  // 0..2
  inputs.analogB = static_cast<unsigned char>(std::lround(255.0 * (phase < 1.0 ? phase : 2.0 - phase)));
  inputs.digital = outputs;
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--link PATH] [--fixed A B D] [--delay MS]\n", argv[0]);
    return 2;
  }
  boardsim::BoardSimulator board;
  if (!board.start()) {
    std::perror("brennvik-boardsim: no pseudo-terminal");
    return 1;
  }
  board.setAnswerDelay(std::chrono::milliseconds(options.delayMs));
  board.setInputs(options.inputs);
  if (!options.link.empty()) {
    ::unlink(options.link.c_str());
    if (::symlink(board.path().c_str(), options.link.c_str()) != 0) {
      std::perror("brennvik-boardsim: link");
      return 1;
    }
  }
  std::printf("%s\n", options.link.empty() ? board.path().c_str() : options.link.c_str());
  std::fflush(stdout);

  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  const auto begin = std::chrono::steady_clock::now();
  while (!stopRequested) {
    if (!options.fixed) {
      std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
      board.setInputs(MovingInputs(elapsed.count(), board.outputs()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  board.stop();
  if (!options.link.empty()) ::unlink(options.link.c_str());
  return 0;
}
