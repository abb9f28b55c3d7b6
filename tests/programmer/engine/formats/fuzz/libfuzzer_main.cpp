// The long run: libFuzzer feeds the loaders until it is stopped; a crash, a sanitizer report or a failed
// load that changed the document ends it with the input that did it.
#include "loader_fuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz::LoadEveryWay(data, size) != 0)
        std::abort();
    return 0;
}
