// What one recorder tick gets from the Brennvik board, kept apart from the GUI code (the board module
// brings Win32): a byte for each input it asked for, or nothing and the reason.
#pragma once

#include <optional>
#include <string>

struct AnalogSample {
    std::optional<unsigned char> channel[2];  // analog input A for channel 0, B for channel 1
    std::string fault;                        // why a channel is missing (Latin-1), empty when none is
};

struct DigitalSample {
    std::optional<unsigned char> inputs;  // the eight digital inputs, bit i for input i
    std::string fault;
};

// For each channel in turn: opens the port, reads analog A and B, closes the port, and keeps the byte of
// the channel's own input. The first failed open or unanswered read ends the tick's asking: a board that was
// not there for one read is not waited for again in the same tick.
AnalogSample ReadAnalogChannels();

// Opens the port, reads the digital inputs and closes the port again.
DigitalSample ReadDigitalInputs();
