// The long run: libFuzzer feeds the loaders until it is stopped; a crash, a sanitizer report, a failed load
// that changed the document, or a binary image that did not open again as itself ends it with the input
// that did it.
#include "loader_fuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (fuzz::LoadEveryWay(data, size) != 0 || fuzz::SaveAsBinaryAndReopen(data, size) != 0)
        std::abort();
    return 0;
}
