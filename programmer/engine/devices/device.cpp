/*
 * Gives the chip families their common access to the document and a set of defaults to override.
 * Bank count, split and buffer stay in the document, so each call sees their current values. The
 * program and data methods turn the split into an offset and length and pass them to one transfer
 * routine. Read and write results are positive for success, while the verify helpers return
 * nonzero for a difference.
 */
#include "device.h"

#include <new>

#include "e2awinfo.h"
#include "eeptypes.h"

Device::Device(e2AppWinInfo* doc, BusIO* bus, int bank)
    : awip(doc), busio(bus), bank_size(bank), def_bank_size(bank) {}

Device::~Device() = default;

// Without a document the getters give 0 or null, which later tests treat as nothing to move.
int Device::GetNoOfBank() const { return awip ? awip->GetNoOfBank() : 0; }
void Device::SetNoOfBank(int n) {
  if (awip) awip->SetNoOfBank(n);
}
unsigned char* Device::GetBufPtr() const { return awip ? awip->GetBufPtr() : nullptr; }
long Device::GetSplitted() const { return awip ? awip->GetSplitted() : 0; }
void Device::SetSplitted(long n) {
  if (awip) awip->SetSplitted(n);
}
int Device::GetAddrSize() const {
  return awip ? GetEEPAddrSize(awip->GetEEPPriType(), awip->GetEEPSubType()) : -1;
}
long Device::GetSize() const {
  long size = static_cast<long>(GetNoOfBank()) * bank_size;
  return size == E2P_AUTO_SIZE ? 0 : size;
}

int Device::Probe(int) { return 0; }
int Device::Erase(int, int) { return busio ? busio->Erase(0) : NOTSUPPORTED; }
int Device::BankRollOverDetect(int) { return 4; }
// Chips without such registers report success with zero bits, so callers need no special case.
int Device::SecurityRead(unsigned int& bits) {
  bits = 0;
  return 0;
}
int Device::SecurityWrite(unsigned int) { return 0; }
int Device::FusesRead(unsigned int& bits) {
  bits = 0;
  return 0;
}
int Device::FusesWrite(unsigned int) { return 0; }
int Device::HighEnduranceRead(unsigned int& value) {
  value = 0;
  return 0;
}
int Device::HighEnduranceWrite(unsigned int) { return 0; }
int Device::ReadCalibration(int index) { return busio ? busio->ReadCalibration(index) : NOTSUPPORTED; }
void Device::DefaultBankSize() { bank_size = def_bank_size; }

// Program memory is the buffer's [0, split), data memory [split, size); the buses take 0 for program and a
// non-zero selector for data memory.
int Device::Transfer(bool write, int which, long offset, long length, int pageSize) {
  if (!busio || !GetBufPtr()) return BADPARAM;
  // An empty part is no error but returns 0, which callers take as the end of the operation.
  if (length <= 0) return 0;
  unsigned char* p = GetBufPtr() + offset;
  int r = write ? busio->Write(which, p, length, pageSize) : busio->Read(which, p, length, pageSize);
  if (r <= 0) return r;
  // A partial transfer must not pass as success: 300 bytes moved out of 512 give OP_ABORTED, not
  // 300.
  return r < length ? OP_ABORTED : r;
}

int Device::ReadProg() { return Transfer(false, 0, 0, GetSplitted(), progPageRead); }
int Device::ReadData() { return Transfer(false, 1, GetSplitted(), GetSize() - GetSplitted(), dataPageRead); }
int Device::WriteProg() { return Transfer(true, 0, 0, GetSplitted(), progPageWrite); }
int Device::WriteData() { return Transfer(true, 1, GetSplitted(), GetSize() - GetSplitted(), dataPageWrite); }

// `scratch` must hold at least the split's number of bytes. An empty part counts as equal, a short
// or failed read as a difference.
int Device::VerifyProg(unsigned char* scratch) {
  const long n = GetSplitted();
  if (!busio || n <= 0) return 0;
  if (busio->Read(0, scratch, n, progPageRead) < n) return 1;
  return busio->CompareMultiWord(GetBufPtr(), scratch, n, 0) != 0;
}

int Device::VerifyData(unsigned char* scratch) {
  const long split = GetSplitted();
  const long n = GetSize() - split;
  if (!busio || n <= 0) return 0;
  // The data lands at the same offset as in the image, so `scratch` must be as large as the whole
  // image.
  if (busio->Read(1, scratch + split, n, dataPageRead) < n) return 1;
  return busio->CompareMultiWord(GetBufPtr() + split, scratch + split, n, 1) != 0;
}

int Device::ReadProgAndData(int type, int result) {
  if (type & PROG_TYPE) {
    result = ReadProg();
    if (result <= 0) return result;
  }
  // The split test keeps a good program result: with no data memory, ReadData would return 0 and
  // replace it.
  if ((type & DATA_TYPE) && GetSplitted() < GetSize()) {
    result = ReadData();
    if (result <= 0) return result;
  }
  return result;
}

int Device::WriteProgAndData(int type, int result) {
  if (type & PROG_TYPE) {
    result = WriteProg();
    if (result <= 0) return result;
  }
  if ((type & DATA_TYPE) && GetSplitted() < GetSize()) {
    result = WriteData();
    if (result <= 0) return result;
  }
  return result;
}

bool Device::SplitFits() const {
  const long size = GetSize();
  const long split = GetSplitted();
  // The document is tested first because GetBufSize is called on it. A split of 0 or of the full
  // size is valid and leaves one part empty.
  return awip && split >= 0 && split <= size && size <= awip->GetBufSize();
}

// Old contents are overwritten with `fill`. `size` must not be negative.
int NewScratch(std::vector<unsigned char>& scratch, long size, unsigned char fill) {
  try {
    scratch.assign(static_cast<size_t>(size), fill);
  } catch (const std::bad_alloc&) {
    return OUTOFMEMORY;
  }
  return 0;
}
