/*
 * Cuts an image into full pages for a callback and recognises pages that need no programming.
 */
#include "pagedwrite.h"

#include <algorithm>
#include <vector>

bool IsBlankPage(const unsigned char* data, long length) {
  return std::all_of(data, data + length, [](unsigned char b) { return b == 0xFF; });
}

long WritePages(BusIO& bus, const unsigned char* data, long length, long page_size,
                const std::function<int(long, const unsigned char*)>& writePage) {
  std::vector<unsigned char> padded;
  long pos = 0;
  for (; pos < length; pos += page_size) {
    // With 300 bytes and pages of 128, the third page starts at 256 and takes 44 image bytes plus
    // 84 of FF; `page_size` must be positive.
    const unsigned char* page = data + pos;
    if (length - pos < page_size) {
      padded.assign(static_cast<size_t>(page_size), 0xFF);
      std::copy(data + pos, data + length, padded.begin());
      page = padded.data();
    }
    if (int r = writePage(pos, page)) return r;
    if (bus.CheckAbort(static_cast<int>(pos * 100 / length))) break;
  }
  return std::min(pos, length);
}
