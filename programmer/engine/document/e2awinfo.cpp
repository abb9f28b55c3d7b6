// The document's data, device selection, buffer editing, texts, and loading and saving through the formats.
#include "e2awinfo.h"

#include "binfbuf.h"
#include "crc.h"
#include "csmfbuf.h"
#include "e2pfbuf.h"
#include "e2profil.h"
#include "eeptypes.h"
#include "intfbuf.h"
#include "motsfbuf.h"
#include "regularfile.h"
#include "wholetext.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>

namespace {

constexpr int kPic16Family = 5;
constexpr int kPic168Family = 11;
constexpr int kPic12Family = 14;
// PIC hex-file layout: ID locations and configuration word of PIC16, data EEPROM words, PIC12 config word.
constexpr long kPic16IdArea = 0x4000;
constexpr long kPic16Config = 0x400E;
constexpr long kPic16Data = 0x4200;
constexpr long kPic12Config = 0x1FFE;

bool IsPic16(int pri) { return pri == kPic16Family || pri == kPic168Family; }

// Types whose single code-protect bit stands for all of them in the configuration word.
bool HasSingleCodeProtect(long type)
{
    return type == BuildE2PType(5, 2) || type == BuildE2PType(5, 1) || type == BuildE2PType(11, 1);
}

} // namespace

e2AppWinInfo::e2AppWinInfo(e2DocWindow* window, const char* name, BusIO** busTable, e2DocHost* appHost)
    : cmdWindow(window), host(appHost), buffer(static_cast<size_t>(kBufSize), 0xFF)
{
    if (!host)
        ownSettings = std::make_unique<E2Profile>();
    if (cmdWindow)
        cmdWindow->SetDocument(this);
    BuildDevices(busTable);
    if (name && *name)
        SetFileNameOnly(name);

    fileBufTable.emplace_back(new e2pFileBuf(this));
    fileBufTable.emplace_back(new IntelFileBuf(this));
    fileBufTable.emplace_back(new MotorolaSFileBuf(this));
    fileBufTable.emplace_back(new binFileBuf(this));
    fileBufTable.emplace_back(new csmFileBuf(this));

    stringID[0] = '\0';
    comment[0] = '\0';
    ClearBuffer(ALL_TYPE);
    const long type = Settings().GetLastDevType();
    SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    SetFileBuf(Settings().GetDefaultFileType());
    clearBeforeLoad = Settings().GetClearBufBeforeLoad();

    if (host && host->GetRunMode() == 1) {
        if (cmdWindow && !host->StartedWithScript())
            cmdWindow->About();
        if (host->LoadDriver(1) != 0 && cmdWindow)
            cmdWindow->Notice("Notice", "Load I/O driver failed.");
        if (BusIO* bus = DeviceBus())
            host->SetCurrentBus(bus);
        if (GetFileName()) {
            if (Load() <= 0)
                SetFileName(nullptr);
            else
                RecordLastFile();
        } else {
            if (host->OpenPort(0) == -17 && cmdWindow)
                cmdWindow->Notice("Notice", "I/O access denied. Run as root, or change the interface");
            host->ClosePort();
        }
    } else if (GetFileName()) {
        if (Load() <= 0)
            SetFileName(nullptr);
        else
            RecordLastFile();
    }
    if (cmdWindow)
        cmdWindow->PostInit();
}

e2AppWinInfo::~e2AppWinInfo()
{
    fileBufTable.clear();
    DestroyDevices();
}

E2Profile& e2AppWinInfo::Settings()
{
    return host ? host->Settings() : *ownSettings;
}

long e2AppWinInfo::GetEEPType() const
{
    return BuildE2PType(priType, subType);
}

int e2AppWinInfo::SetEEProm(int pri, int sub)
{
    if (pri == 0)
        pri = 1;
    if (sub == 0)
        sub = GetEEPFamilyDefaultSub(pri);
    priType = pri;
    subType = sub;
    SelectDevice(pri, sub);
    fuseValid = false;
    lockValid = false;
    splitted = GetEEPTypeSplit(pri, sub);
    noOfBank = GetEEPTypeSize(pri, sub);
    bankSize = DeviceBankSize();
    return bankSize;
}

unsigned short e2AppWinInfo::RecalcCRC()
{
    long size = std::min(std::max(GetSize(), 0L), bufSize);
    crc = mcalc_crc(buffer.data(), size);
    return crc;
}

// ---------------------------------------------------------------- buffer editing

unsigned short e2AppWinInfo::ClearBuffer(int type)
{
    const long size = std::min(std::max(GetSize(), 0L), bufSize);
    unsigned char* buf = buffer.data();
    if (type == ALL_TYPE) {
        std::fill(buffer.begin(), buffer.end(), 0xFF);
        bufValid = true;
    } else if (type == PROG_TYPE) {
        long end = (splitted <= 0 || splitted > bufSize) ? size : splitted;
        std::fill(buf, buf + end, 0xFF);
    } else if (type == DATA_TYPE) {
        long from = (splitted < 0 || splitted >= size) ? 0 : splitted;
        std::fill(buf + from, buf + size, 0xFF);
    }
    return RecalcCRC();
}

long e2AppWinInfo::FillBuffer(long start, int value, long count)
{
    if (count <= 0)
        count = bufSize;
    if (start < 0 || start >= bufSize)
        return bufSize;
    if (count > bufSize - start)
        count = bufSize - start;
    if (!bufValid)
        ClearBuffer(ALL_TYPE);
    std::fill(buffer.begin() + start, buffer.begin() + start + count, static_cast<unsigned char>(value & 0xFF));
    long r = RecalcCRC();
    bufChanged = true;
    return r;
}

void e2AppWinInfo::DoubleSize()
{
    const long size = GetSize();
    if (size == E2P_AUTO_SIZE || size <= 0 || 2 * size > bufSize)
        return;
    unsigned char* buf = buffer.data();
    for (int i = noOfBank - 1; i >= 0; --i) {
        const unsigned char* src = buf + static_cast<long>(i) * bankSize;
        std::memmove(buf + 2L * i * bankSize, src, static_cast<size_t>(bankSize));
        std::memmove(buf + (2L * i + 1) * bankSize, buf + 2L * i * bankSize, static_cast<size_t>(bankSize));
    }
    RecalcCRC();
    bufChanged = true;
}

unsigned short e2AppWinInfo::SwapBytes()
{
    const long size = std::min(std::max(GetSize(), 0L), bufSize);
    for (long i = 0; i < size && i + 1 < bufSize; i += 2)
        std::swap(buffer[i], buffer[i + 1]);
    unsigned short r = RecalcCRC();
    bufChanged = true;
    return r;
}

// ---------------------------------------------------------------- texts

const char* e2AppWinInfo::Dump(int line, int mode)
{
    if (!bufValid)
        return "";
    long range = GetSize() > 0 ? std::min(GetSize(), bufSize) : bufSize;
    long off = static_cast<long>(line) * hexPerLine;
    if (line < 0 || off >= range)
        return dumpLine;
    const unsigned char* b = buffer.data() + off;
    unsigned char row[16];
    for (int i = 0; i < 16; ++i)
        row[i] = off + i < bufSize ? b[i] : 0xFF;
    char ascii[17];
    for (int i = 0; i < hexPerLine && i < 16; ++i)
        ascii[i] = (row[i] >= 0x20 && row[i] <= 0x7E) ? static_cast<char>(row[i]) : '.';
    ascii[std::min(hexPerLine, 16)] = '\0';
    const char* hex = " %02X %02X %02X %02X %02X %02X %02X %02X - %02X %02X %02X %02X %02X %02X %02X %02X";
    switch (mode) {
    case 0: {
        char h[64];
        std::snprintf(h, sizeof h, hex, row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8],
                      row[9], row[10], row[11], row[12], row[13], row[14], row[15]);
        std::snprintf(dumpLine, sizeof dumpLine, "  %06lX)%s    %s\n", off, h, ascii);
        break;
    }
    case 1:
        std::snprintf(dumpLine, sizeof dumpLine, "  %06lX)", off);
        break;
    case 2: {
        char h[64];
        std::snprintf(h, sizeof h, hex, row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8],
                      row[9], row[10], row[11], row[12], row[13], row[14], row[15]);
        std::snprintf(dumpLine, sizeof dumpLine, "%s  ", h);
        break;
    }
    default:
        std::snprintf(dumpLine, sizeof dumpLine, "  %s\n", ascii);
        break;
    }
    return dumpLine;
}

char* e2AppWinInfo::GetStringID(char* out)
{
    if (!out)
        return stringID;
    std::memcpy(out, stringID, kIdLen);
    out[kIdLen] = '\0';
    return out;
}

void e2AppWinInfo::SetStringID(const char* id)
{
    if (!id)
        return;
    size_t n = strnlen(id, kIdLen);
    std::memcpy(stringID, id, n);
    stringID[n] = '\0';
}

char* e2AppWinInfo::GetComment(char* out)
{
    if (!out)
        return comment;
    std::memcpy(out, comment, kCommentLen);
    out[kCommentLen] = '\0';
    return out;
}

void e2AppWinInfo::SetComment(const char* text)
{
    if (!text)
        return;
    size_t n = strnlen(text, kCommentLen);
    std::memcpy(comment, text, n);
    comment[n] = '\0';
}

// ---------------------------------------------------------------- files

void e2AppWinInfo::SetFileBuf(int t)
{
    if (t < 0 || t >= LAST_FILETYPE)
        t = E2P;
    fileBuf = fileBufTable[static_cast<size_t>(t)].get();
}

int e2AppWinInfo::GetFileBuf() const
{
    return fileBuf ? fileBuf->GetFileType() : E2P;
}

namespace {

// Stores a MemType setting: 1 when t is one, else 0 and nothing changes.
int StoreMemType(int t, int& slot)
{
    if (t != PROG_TYPE && t != DATA_TYPE && t != CONFIG_TYPE && t != ALL_TYPE)
        return 0;
    slot = t;
    return 1;
}

// Stores a relocation that lies inside the buffer; returns what it was given.
long StoreRelocation(long r, long bufSize, long& slot)
{
    if (r >= 0 && r < bufSize)
        slot = r;
    return r;
}

} // namespace

int e2AppWinInfo::SetLoadType(int t) { return StoreMemType(t, loadType); }
int e2AppWinInfo::SetSaveType(int t) { return StoreMemType(t, saveType); }
long e2AppWinInfo::SetLoadRelocation(long r) { return StoreRelocation(r, bufSize, loadRelocation); }
long e2AppWinInfo::SetSaveRelocation(long r) { return StoreRelocation(r, bufSize, saveRelocation); }

void e2AppWinInfo::SetFileName(const char* name)
{
    if (name)
        Settings().SetLastFile(name, loadType);
    fileName = name ? name : "";
}

void e2AppWinInfo::RecordLastFile()
{
    if (!fileName.empty())
        Settings().SetLastFile(fileName.c_str(), loadType);
}

e2AppWinInfo::State e2AppWinInfo::Snapshot() const
{
    return State{buffer,   priType,   subType,  bankSize,   noOfBank, rollOver, splitted, lockBits, fuseBits,
                 fuseValid, lockValid, bufValid, bufChanged, crc, fileName, stringID, comment, GetFileBuf()};
}

void e2AppWinInfo::Restore(const State& s)
{
    RestoreContents(s);
    fileName = s.fileName;
    SetFileBuf(s.fileType);
}

void e2AppWinInfo::RestoreContents(const State& s)
{
    // Device first: selecting it (an E2P file selects its type before it can still fail) sets sizes and
    // split from the catalogue, which the saved values then replace (a probed auto size differs from the
    // catalogue's), and makes the device objects match the type again.
    if (s.priType != priType || s.subType != subType)
        SetEEProm(s.priType, s.subType);
    priType = s.priType;
    subType = s.subType;
    buffer = s.buffer;
    bankSize = s.bankSize;
    noOfBank = s.noOfBank;
    rollOver = s.rollOver;
    splitted = s.splitted;
    lockBits = s.lockBits;
    fuseBits = s.fuseBits;
    fuseValid = s.fuseValid;
    lockValid = s.lockValid;
    bufValid = s.bufValid;
    bufChanged = s.bufChanged;
    crc = s.crc;
    SetStringID(s.stringID.c_str());
    SetComment(s.comment.c_str());
}

void e2AppWinInfo::ClearLoadPart(int type)
{
    if (type == ALL_TYPE) {
        ClearBuffer(ALL_TYPE);
        return;
    }
    if (type & PROG_TYPE)
        ClearBuffer(PROG_TYPE);
    if (type & DATA_TYPE)
        ClearBuffer(DATA_TYPE);
}

int e2AppWinInfo::LoadFile()
{
    return LoadFileOver(Snapshot());
}

int e2AppWinInfo::LoadFileOver(const State& before)
{
    // A load that fails leaves the document as it was: a file that breaks off half-way must not leave a
    // mixture in the buffer that the next save would write out as if it were whole.
    if (clearBeforeLoad)
        ClearLoadPart(loadType);
    int r = fileBuf->Load(loadType, loadRelocation);
    if (r <= 0) {
        RestoreContents(before);
        return r;
    }
    bufValid = true;
    bufChanged = false;
    RecalcCRC();
    return r;
}

bool e2AppWinInfo::HasBinaryName() const
{
    static const char ext[] = ".bin";
    const size_t n = sizeof ext - 1;
    if (fileName.size() < n)
        return false;
    return std::equal(ext, ext + n, fileName.end() - static_cast<long>(n), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

bool e2AppWinInfo::LoadStoredData() const
{
    return fileBuf && fileBuf->StoredData();
}

bool e2AppWinInfo::IsWholeTextFile(int t) const
{
    const FilePtr f(OpenRegularForReading(GetFileName(), "r"));
    return IsWholeText(t, f.get());
}

int e2AppWinInfo::Load()
{
    static const int order[] = {E2P, MOTOS, INTEL, CSM, BIN};
    refusedAs = -1;
    // Only a regular file is read: a FIFO would hold the program in its open, a device never end. Told
    // before anything is opened.
    if (KindOfPath(GetFileName()) != PathKind::Regular)
        return -3;
    const State before = Snapshot();
    // A binary image may begin with anything, text records too. Under a binary name a file is taken for a
    // text format only when it is wholly that format's text; then that format loads it or refuses it, and
    // it is never read as binary after all.
    const bool binaryName = HasBinaryName();
    int r = 0;
    for (int t : order) {
        const bool text = t == INTEL || t == MOTOS || t == CSM;
        if (binaryName && text && !IsWholeTextFile(t))
            continue;
        SetFileBuf(t);
        r = LoadFileOver(before);
        if (r > 0) {
            // The PIC hex-file layout exists only in the formats that Save writes it to, and only for
            // whole images; other files hold the flat image already.
            if ((t == INTEL || t == MOTOS) && loadType == ALL_TYPE) {
                ConvertFromPicLayout();
                RecalcCRC();
            }
            return r;
        }
        if (binaryName && text) {
            refusedAs = t;
            return r;
        }
        // A file that has a format's shape and still failed is damaged: its error is the answer, not a
        // binary load of its raw text. Under a binary name only the E2P magic is left to this rule, and
        // such a file is read as binary then.
        if (t != BIN && fileBuf->Recognised()) {
            if (!binaryName) {
                refusedAs = t;
                return r;
            }
            SetFileBuf(BIN);
            return LoadFileOver(before);
        }
    }
    return r;
}

void e2AppWinInfo::ConvertFromPicLayout()
{
    const long size = GetSize();
    unsigned char* buf = buffer.data();
    const bool tailFits = size >= 0 && size + 16 <= bufSize;
    if (IsPic16(priType)) {
        if (!(splitted > 0 && splitted < size))
            return;
        if (tailFits)
            std::memcpy(buf + size, buf + kPic16IdArea, 16);
        for (long i = 0; i < size - splitted && kPic16Data + 2 * i < bufSize; ++i)
            buf[splitted + i] = buf[kPic16Data + 2 * i];
        if (tailFits)
            lockBits = ~static_cast<unsigned int>(buf[size + 14] | buf[size + 15] << 8) & 0x3FFF;
    } else if (priType == kPic12Family && tailFits) {
        buf[size + 14] = buf[kPic12Config];
        buf[size + 15] = buf[kPic12Config + 1];
        lockBits = ~static_cast<unsigned int>(buf[size + 14] | buf[size + 15] << 8) & 0x0FFF;
    }
}

bool e2AppWinInfo::HasPicLayout() const
{
    const long size = std::min(GetSize(), bufSize);
    return (IsPic16(priType) && splitted > 0 && splitted < size) || priType == kPic12Family;
}

void e2AppWinInfo::ConvertToPicLayout(const std::vector<unsigned char>& image)
{
    const long size = std::min(GetSize(), bufSize);
    unsigned char* buf = buffer.data();
    if (IsPic16(priType) && splitted > 0 && splitted < size) {
        std::fill(buffer.begin(), buffer.end(), 0xFF);
        unsigned int v = lockBits & 0xFFFF;
        if (HasSingleCodeProtect(GetEEPType()))
            v = (v & 0x10) ? (v | ~0xFu) : (v & 0xF);
        unsigned int w = ~v & 0x3FFF;
        buf[kPic16Config] = w & 0xFF;
        buf[kPic16Config + 1] = (w >> 8) & 0xFF;
        std::copy(image.begin(), image.begin() + splitted, buf);
        const long d = size - splitted;
        if (d > 0 && kPic16Data + 2 * d <= bufSize)
            for (long i = 0; i < d; ++i) {
                buf[kPic16Data + 2 * i] = image[static_cast<size_t>(splitted + i)];
                buf[kPic16Data + 2 * i + 1] = 0;
            }
    } else if (priType == kPic12Family) {
        std::fill(buffer.begin(), buffer.end(), 0xFF);
        std::copy(image.begin(), image.begin() + size, buf);
        unsigned int w = ~lockBits & 0x0FFF;
        buf[kPic12Config] = w & 0xFF;
        buf[kPic12Config + 1] = (w >> 8) & 0xFF;
    }
}

int e2AppWinInfo::Save()
{
    // Bytes beyond the device are no part of any file: a whole-image save would otherwise write leftovers
    // of a larger image that was loaded before.
    const long size = std::min(std::max(GetSize(), 0L), bufSize);
    std::fill(buffer.begin() + size, buffer.end(), 0xFF);
    const int format = GetFileBuf();
    // Only a PIC image saved whole as Intel HEX or S-record is rearranged, and needs its working copy.
    std::vector<unsigned char> image;
    const bool picLayout = saveType == ALL_TYPE && (format == INTEL || format == MOTOS) && HasPicLayout();
    if (picLayout) {
        try {
            image = buffer;
        } catch (const std::bad_alloc&) {
            return -31;
        }
        ConvertToPicLayout(image);
    }
    int r = fileBuf->Save(saveType, saveRelocation);
    if (r > 0)
        bufChanged = false;
    if (picLayout)
        buffer.swap(image);
    return r;
}
