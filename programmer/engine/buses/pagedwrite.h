// Page writes of the microcontroller buses (AVR, AT89S): the image goes to the chip one page at a time,
// and a trailing part page goes out of a copy padded with FF, so nothing is read beyond the image.
#ifndef PAGEDWRITE_H
#define PAGEDWRITE_H

#include <functional>

#include "busio.h"

// A page of nothing but FF: erased flash, nothing to program.
bool IsBlankPage(const unsigned char* data, long length);

// Hands `length` bytes to `writePage(address, page)` in pages of `page_size` bytes, with the bus's
// progress and abort check after each page. `writePage` returns 0, or the result to give up with, which
// is returned at once. Otherwise the address of the last page begun (less than `length` after an abort),
// at most `length`.
long WritePages(BusIO& bus, const unsigned char* data, long length, long page_size,
                const std::function<int(long address, const unsigned char* page)>& writePage);

#endif
