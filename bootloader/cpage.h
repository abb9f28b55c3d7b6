// One flash page of the image: its address, its bytes and its place in the page list.
#pragma once

#include <vector>

class Communicate;

class CPage {
 public:
  // address: any byte address inside the page; the page starts at it rounded down.
  CPage(unsigned int address, unsigned int pagesize);
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  unsigned int getPageaddress() const { return pageaddress_; }
  void insert(unsigned int address, unsigned char byte);
  CPage* getNext() const { return next_; }
  CPage* getPrev() const { return prev_; }
  void setNext(CPage* page) { next_ = page; }
  void setPrev(CPage* page) { prev_ = page; }
  unsigned char* getData() { return data_.data(); }
  int getPagesize(Communicate* window) const;
  // Appends the bytes as hex rows of 16, each row led by its address.
  void display(Communicate* window) const;

 private:
  unsigned int pageaddress_;
  // Bytes the file does not set keep the value of erased flash.
  std::vector<unsigned char> data_;
  CPage* next_ = nullptr;
  CPage* prev_ = nullptr;
};
