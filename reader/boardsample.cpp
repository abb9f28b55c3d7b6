#include "boardsample.h"

#include "brennvik.h"

unsigned char ReadAnalogChannel(int channel)
{
    unsigned char a = 0, b = 0;
    OpenPort();
    APortaRead(a);
    APortbRead(b);
    ClosePort();
    return channel == 0 ? a : b;
}
