/*
 * Turns a device type's fuse record into a model of rows, labels and usable boxes, and converts
 * the lock and fuse words to and from boxes or block fields. FuseBoxMask gives both box
 * conversions the same bit for a box, so a word survives the way there and back. The block fields
 * carry only the low eight lock bits and the low four fuse bits.
 */
#include "fusebits.h"

#include <cstdlib>

#include "eeptypes.h"

const char* DefaultFuseLabel(int k) {
    static const char* const kLabels[kFuseBoxes] = {" 7", " 6", " 5", " 4", " 3", " 2", " 1", " 0"};
    return kLabels[k];
}

FuseRowModel FuseRowsFor(long type) {
    FuseRowModel m;
    const int index = eep_FindFuses(type);
    const EEPFuseGroup* g = index >= 0 ? eep_fusebits[index].bits : nullptr;
    m.known = g != nullptr;
    for (int r = 0; r < kFuseRows; ++r) {
        const EEPFuseByte* b = g ? (r < 4 ? &g->lock[r] : &g->fuse[r - 4]) : nullptr;
        const int mask = b ? b->mask : 0;
        // A type without a record hides no row, but its zero mask leaves every box insensitive
        // under its default label.
        m.rowHidden[r] = g && mask == 0;
        for (int k = 0; k < kFuseBoxes; ++k) {
            m.label[r][k] = b && b->names[k] ? b->names[k] : DefaultFuseLabel(k);
            // Box 0 is the top bit of the byte: a mask of 0xC0 enables boxes 0 and 1 only.
            m.sensitive[r][k] = (mask & (0x80 >> k)) != 0;
        }
    }
    m.lockHidden = g && m.rowHidden[0] && m.rowHidden[1] && m.rowHidden[2] && m.rowHidden[3];
    m.fuseHidden = g && m.rowHidden[4] && m.rowHidden[5] && m.rowHidden[6] && m.rowHidden[7];
    return m;
}

void WordsToBoxes(uint32_t lock, uint32_t fuse, bool checked[kFuseRows][kFuseBoxes]) {
    // Row 5, box 2 tests bit 21 of the fuse word, since 31 - 8 - 2 = 21.
    for (int r = 0; r < kFuseRows; ++r)
        for (int k = 0; k < kFuseBoxes; ++k) checked[r][k] = ((r < 4 ? lock : fuse) & FuseBoxMask(r, k)) != 0;
}

void BoxesToWords(const bool checked[kFuseRows][kFuseBoxes], uint32_t& lock, uint32_t& fuse) {
    lock = 0;
    fuse = 0;
    for (int r = 0; r < kFuseRows; ++r)
        for (int k = 0; k < kFuseBoxes; ++k)
            if (checked[r][k]) (r < 4 ? lock : fuse) |= FuseBoxMask(r, k);
}

void WordsToBlockFields(uint32_t lock, uint32_t fuse, std::string fields[3]) {
    fields[0] = std::to_string((lock >> 4) & 0xF);
    fields[1] = std::to_string(lock & 0xF);
    fields[2] = std::to_string(fuse & 0xF);
}

void BlockFieldsToWords(const std::string fields[3], uint32_t& lock, uint32_t& fuse) {
    long v[3];
    for (int i = 0; i < 3; ++i) v[i] = std::strtol(fields[i].substr(0, 8).c_str(), nullptr, 0);
    // Each field keeps its low four bits: 3 and 5 give 0x35, while 18 in the first field is cut to
    // 2.
    lock = static_cast<uint32_t>(((v[0] << 4) & 0xFF) | (v[1] & 0xF));
    fuse = static_cast<uint32_t>(v[2] & 0xF);
}
