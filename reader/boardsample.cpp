/*
 * Turns one recorder tick's questions to the board into plain structs, opening and closing the
 * port around each round of reads. A byte is copied into its optional only after its read
 * succeeded, so an empty optional means no answer.
 */
#include "boardsample.h"

#include "brennvik.h"

AnalogSample ReadAnalogChannels()
{
    AnalogSample sample;
    for (int c = 0; c < 2; ++c) {
        if (!OpenPort()) {
            sample.fault = BoardFaultText();
            break;
        }
        unsigned char a = 0, b = 0;
        const bool gotA = APortaRead(a);
        const bool gotB = gotA && APortbRead(b);
        ClosePort();
        // On channel 0 a good A is kept even when B then fails; the fault is still noted and
        // channel 1 stays empty.
        if (c == 0 ? gotA : gotB)
            sample.channel[c] = c == 0 ? a : b;
        if (!gotB) {
            sample.fault = BoardFaultText();
            break;
        }
    }
    return sample;
}

DigitalSample ReadDigitalInputs()
{
    DigitalSample sample;
    if (!OpenPort()) {
        sample.fault = BoardFaultText();
        return sample;
    }
    unsigned char inputs = 0;
    if (DPortRead(inputs))
        sample.inputs = inputs;
    else
        sample.fault = BoardFaultText();
    ClosePort();
    return sample;
}
