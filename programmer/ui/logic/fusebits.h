// What the lock and fuse bits dialog shows for a device type, and the way between the two bit words and its
// 64 boxes, without a display. Row r (0..3) is byte r of the lock word counted from the top: box k of
// row r stands for lock bit 31-8r-k; rows 4..7 do the same for the fuse word.
#pragma once
#include <cstdint>
#include <string>

constexpr int kFuseRows = 8;
constexpr int kFuseBoxes = 8;
constexpr int kFuseFirstBoxId = 5011;   // row r, box k: 5011 + 8r + k (lock 5011..5042, fuse 5043..5074)
constexpr int kFuseFirstFrameId = 5003; // row r: 5003 + r
constexpr int kLockGroupId = 5001;
constexpr int kFuseGroupId = 5002;
constexpr long kHighEnduranceType = 0x20020;

struct FuseRowModel {
    bool known = false;                 // the type has a fuse record
    bool rowHidden[kFuseRows] = {};     // only meaningful when known
    bool lockHidden = false, fuseHidden = false;
    const char* label[kFuseRows][kFuseBoxes] = {};
    bool sensitive[kFuseRows][kFuseBoxes] = {};
};

FuseRowModel FuseRowsFor(long type);
const char* DefaultFuseLabel(int k);  // " 7" .. " 0"

inline int FuseBoxId(int row, int k) { return kFuseFirstBoxId + 8 * row + k; }
inline uint32_t FuseBoxMask(int row, int k) { return 1u << (31 - 8 * (row % 4) - k); }

void WordsToBoxes(uint32_t lock, uint32_t fuse, bool checked[kFuseRows][kFuseBoxes]);
void BoxesToWords(const bool checked[kFuseRows][kFuseBoxes], uint32_t& lock, uint32_t& fuse);

// The block dialog of the high-endurance EEPROM: first block, number of blocks, high-endurance block.
void WordsToBlockFields(uint32_t lock, uint32_t fuse, std::string fields[3]);
void BlockFieldsToWords(const std::string fields[3], uint32_t& lock, uint32_t& fuse);
