// The program image as a list of flash pages, read from an Intel HEX file.
#pragma once

#include <cstdio>
#include <string>

#include "cpage.h"

class Communicate;

class CFlashmem {
 public:
  CFlashmem(unsigned int pagesize, Communicate* window);
  // The list owns its pages and releases each one here.
  ~CFlashmem();
  CFlashmem(const CFlashmem&) = delete;
  CFlashmem& operator=(const CFlashmem&) = delete;

  CPage* getFirstpage() const { return firstpage; }
  CPage* getPageToAddress(unsigned int address) const;
  void insertData(unsigned int address, unsigned char byte);
  void display(Communicate* window) const;
  // Reads a file into the list (adding to pages already there). A file that cannot be opened,
  // a malformed record, a wrong checksum, an address above 64 KB (an extended segment or linear
  // base other than 0, or a data record running past 0xFFFF) or a file without a data byte sets the
  // error flag and is reported in the log.
  void readFromIHEX(char* filename, Communicate* window);

  unsigned int getPagecount() const { return pagecount; }
  unsigned int getPagesize() const { return pagesize; }
  int getError() const { return error; }
  // The message the last failed read reported (Latin-1); empty while the error flag is 0.
  const std::string& getErrorText() const { return errorText; }

 private:
  // Reports why the file is refused and sets the error flag.
  void Refuse(const std::string& message, Communicate* window);

  unsigned int pagecount = 0;
  int error = 0;
  std::string errorText;
  unsigned int pagesize;
  CPage* firstpage = nullptr;
  CPage* lastpage = nullptr;
};

// Reads digits hexadecimal digits from text into *result. Returns the number of characters not
// taken, so 0 means the whole field was valid.
int sscanhex(unsigned char* text, unsigned int* result, int digits);

// Results of readhex besides a byte count.
enum : int { kHexEnd = -1, kHexMalformed = -2, kHexChecksum = -3, kHexBeyond64K = -4, kHexDataBeyond64K = -5 };

// Reads one record. Blank lines are passed over. Returns the number of data bytes of a data
// record (stored in data, at least 255 bytes), 0 for a record without data (an extended address
// record with base 0 among them), kHexEnd at the end of the file, kHexMalformed or kHexChecksum for
// a bad line, kHexBeyond64K for an extended segment or linear address record with a base other
// than 0, kHexDataBeyond64K for a data record whose bytes run past 0xFFFF. lineno, if given,
// counts lines read.
int readhex(FILE* file, unsigned int* address, unsigned char* data, unsigned int* lineno = nullptr);
