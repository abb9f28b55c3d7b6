#include "cflashmem.h"

#include <cctype>
#include <cstring>
#include <string>

#include "communicate.h"
#include "pagewright_texts.h"

namespace text = pagewright_text;

CFlashmem::CFlashmem(unsigned int size, Communicate*) : pagesize(size) {}

CFlashmem::~CFlashmem() {
  CPage* page = firstpage;
  while (page) {
    CPage* next = page->getNext();
    delete page;
    page = next;
  }
}

CPage* CFlashmem::getPageToAddress(unsigned int address) const {
  if (!firstpage) return nullptr;
  const unsigned int pageaddress = address - address % pagesize;
  // Records usually come in address order, so the newest page is the likely one.
  if (lastpage->getPageaddress() == pageaddress) return lastpage;
  for (CPage* page = firstpage; page; page = page->getNext())
    if (page->getPageaddress() == pageaddress) return page;
  return nullptr;
}

void CFlashmem::insertData(unsigned int address, unsigned char byte) {
  CPage* page = getPageToAddress(address);
  if (!page) {
    page = new CPage(address, pagesize);
    ++pagecount;
    if (lastpage) {
      lastpage->setNext(page);
      page->setPrev(lastpage);
    } else {
      firstpage = page;
    }
    lastpage = page;
  }
  page->insert(address, byte);
}

void CFlashmem::display(Communicate* window) const {
  for (CPage* page = firstpage; page; page = page->getNext()) {
    window->AppendLog(std::string(text::kPageAddress) + std::to_string(page->getPageaddress()) + text::kLineEnd);
    page->display(window);
  }
}

void CFlashmem::readFromIHEX(char* filename, Communicate* window) {
  error = 0;
  errorText.clear();
  FILE* file = std::fopen(filename, "rb");
  if (!file) {
    Refuse(std::string(text::kCannotOpen1) + filename + text::kCannotOpen2, window);
    return;
  }
  unsigned int address = 0;
  unsigned int lineno = 0;
  unsigned long stored = 0;
  unsigned char data[256];
  int n;
  while ((n = readhex(file, &address, data, &lineno)) >= 0) {
    for (int i = 0; i < n; ++i) insertData(address + static_cast<unsigned int>(i), data[i]);
    stored += static_cast<unsigned long>(n);
  }
  std::fclose(file);
  // A bad line must not pass for the end of the file: the image would be cut short unnoticed.
  if (n != kHexEnd) {
    const char* what = n == kHexChecksum        ? text::kBadChecksum
                       : n == kHexBeyond64K     ? text::kBeyond64K
                       : n == kHexDataBeyond64K ? text::kDataBeyond64K
                                                : text::kBadRecord;
    Refuse(std::string(what) + std::to_string(lineno) + text::kOfFile + filename + text::kBangEnd, window);
  } else if (stored == 0) {
    // Nothing to upload: an empty file, or one of its end record only.
    Refuse(text::kNoData, window);
  }
}

void CFlashmem::Refuse(const std::string& message, Communicate* window) {
  window->AppendLog(message);
  errorText = message;
  error = 1;
}

int sscanhex(unsigned char* text, unsigned int* result, int digits) {
  unsigned int value = 0;
  int i = 0;
  for (; i < digits; ++i) {
    const unsigned char c = text[i];
    unsigned int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else break;
    value = value * 16 + digit;
  }
  *result = value;
  return digits - i;
}

namespace {

constexpr unsigned int kExtendedSegment = 0x02;
constexpr unsigned int kExtendedLinear = 0x04;

bool IsBlank(const char* line) {
  for (; *line; ++line)
    if (!std::isspace(static_cast<unsigned char>(*line))) return false;
  return true;
}

}  // namespace

int readhex(FILE* file, unsigned int* address, unsigned char* data, unsigned int* lineno) {
  char line[524];
  do {
    if (!std::fgets(line, sizeof line, file)) return kHexEnd;
    if (lineno) ++*lineno;
  } while (IsBlank(line));

  // A full buffer without a line end is a line longer than any record can be.
  const size_t length = std::strlen(line);
  if (length == sizeof line - 1 && line[length - 1] != '\n') return kHexMalformed;
  if (line[0] != ':') return kHexMalformed;

  unsigned char* fields = reinterpret_cast<unsigned char*>(line);
  unsigned int count, type, value;
  if (sscanhex(fields + 1, &count, 2) || sscanhex(fields + 3, address, 4) || sscanhex(fields + 7, &type, 2))
    return kHexMalformed;
  if (length < 11 + 2 * count) return kHexMalformed;
  unsigned int sum = count + (*address >> 8) + (*address & 0xFF) + type;
  for (unsigned int i = 0; i <= count; ++i) {  // the data bytes, then the checksum
    if (sscanhex(fields + 9 + 2 * i, &value, 2)) return kHexMalformed;
    if (i < count) data[i] = static_cast<unsigned char>(value);
    sum += value;
  }
  if (sum & 0xFF) return kHexChecksum;
  // The board takes 16-bit page addresses, and the bytes past 0xFFFF would go on at 0x10000: the
  // upload would write the first pages and stop there, leaving a half-programmed board.
  if (type == 0 && *address + count > 0x10000) return kHexDataBeyond64K;
  // Likewise data above 64 KB would land on the lowest pages and overwrite the application's start, so
  // an extended segment or linear base other than 0 refuses the file.
  if (type == kExtendedSegment || type == kExtendedLinear)
    for (unsigned int i = 0; i < count; ++i)
      if (data[i] != 0) return kHexBeyond64K;
  if (type != 0 || count == 0) return 0;
  return static_cast<int>(count);
}
