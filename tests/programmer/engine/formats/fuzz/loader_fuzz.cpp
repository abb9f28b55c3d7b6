#include "loader_fuzz.h"

#include "binfbuf.h"
#include "csmfbuf.h"
#include "e2awinfo.h"
#include "e2pfbuf.h"
#include "eeptypes.h"
#include "intfbuf.h"
#include "motsfbuf.h"
#include "regularfile.h"
#include "wholetext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fuzz {
namespace {

constexpr long kATmega2560 = 0x30037; // whole buffer, program and data part

constexpr long k24C16 = 0x10008; // a small image, saved and reopened once per input

struct Rig {
    std::string dir, input, image;
    std::unique_ptr<e2AppWinInfo> doc;

    Rig()
    {
        // Settings and input in memory where there is a tmpfs: a fuzz run writes the input a million times.
        char shm[] = "/dev/shm/engfuzz-XXXXXX";
        char tmp[] = "/tmp/engfuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        dir = made ? made : mkdtemp(tmp);
        setenv("KALMISTO_INI", (dir + "/e2p.ini").c_str(), 1);
        input = dir + "/input";
        image = dir + "/image.bin";
        doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, nullptr, nullptr);
        doc->SetFileName(input.c_str());
    }
    ~Rig()
    {
        doc.reset();
        unlink(input.c_str());
        unlink(image.c_str());
        unlink((dir + "/e2p.ini").c_str());
        rmdir(dir.c_str());
    }
};

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

struct State {
    std::vector<unsigned char> buffer;
    long type, split;
    unsigned lock, fuse;
    bool changed;
    std::string note;

    explicit State(e2AppWinInfo& d)
        : buffer(d.GetBufPtr(), d.GetBufPtr() + d.GetBufSize()), type(d.GetEEPType()), split(d.GetSplitted()),
          lock(d.GetLockBits()), fuse(d.GetFuseBits()), changed(d.IsBufChanged()), note(d.GetComment(nullptr))
    {
    }
    bool operator==(const State& o) const
    {
        return buffer == o.buffer && type == o.type && split == o.split && lock == o.lock && fuse == o.fuse &&
               changed == o.changed && note == o.note;
    }
};

} // namespace

int LoadEveryWay(const uint8_t* data, size_t size)
{
    Rig& rig = TheRig();
    e2AppWinInfo& doc = *rig.doc;
    {
        FILE* f = std::fopen(rig.input.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    doc.SetEEProm(GetE2PPriType(kATmega2560), GetE2PSubType(kATmega2560));

    std::unique_ptr<FileBuf> formats[] = {
        std::make_unique<e2pFileBuf>(&doc), std::make_unique<IntelFileBuf>(&doc),
        std::make_unique<MotorolaSFileBuf>(&doc), std::make_unique<binFileBuf>(&doc),
        std::make_unique<csmFileBuf>(&doc)};
    const struct {
        int type;
        long relocation;
    } ways[] = {{ALL_TYPE, 0}, {PROG_TYPE, 0}, {DATA_TYPE, 0}, {CONFIG_TYPE, 0}, {ALL_TYPE, 0x40FF0}};
    for (auto& format : formats)
        for (const auto& w : ways) {
            // Only E2P treats the configuration part on its own.
            if (w.type == CONFIG_TYPE && format->GetFileType() != E2P)
                continue;
            format->Load(w.type, w.relocation);
            // An E2P file may have chosen another device; the next way starts from the same one again.
            doc.SetEEProm(GetE2PPriType(kATmega2560), GetE2PSubType(kATmega2560));
        }

    doc.SetBufChanged(true);
    const State before(doc);
    if (doc.Load() <= 0 && !(State(doc) == before))
        return 1;
    return 0;
}

int SaveAsBinaryAndReopen(const uint8_t* data, size_t size)
{
    Rig& rig = TheRig();
    e2AppWinInfo& doc = *rig.doc;
    doc.SetEEProm(GetE2PPriType(k24C16), GetE2PSubType(k24C16));
    const long device = doc.GetSize();
    // The input as the start of an image, behind it what an image holds (0xFF), or line feeds, which lets
    // text inputs be wholly text.
    for (unsigned char fill : {0xFF, 0x0A}) {
        std::vector<unsigned char> image(static_cast<size_t>(device), fill);
        std::copy_n(data, std::min(size, image.size()), image.begin());
        std::copy(image.begin(), image.end(), doc.GetBufPtr());
        doc.SetFileName(rig.image.c_str());
        doc.SetFileBuf(BIN);
        doc.SetLoadType(ALL_TYPE);
        if (doc.Save() != 1)
            return 1;
        int wholeText = -1;
        for (int t : {INTEL, MOTOS, CSM}) {
            const FilePtr f(OpenRegularForReading(rig.image.c_str(), "r"));
            if (IsWholeText(t, f.get()))
                wholeText = t;
        }
        std::fill_n(doc.GetBufPtr(), device, 0x5A);
        doc.SetBufChanged(true);
        const State before(doc);
        const int r = doc.Load();
        doc.SetFileName(rig.input.c_str());
        if (wholeText >= 0) {
            // Itself exactly a text file: loaded as that format, or refused by it with nothing changed.
            if (doc.GetFileBuf() != wholeText || (r <= 0 && !(State(doc) == before)))
                return 1;
        } else if (r != 1 || doc.GetFileBuf() != BIN || !std::equal(image.begin(), image.end(), doc.GetBufPtr())) {
            return 1;
        }
    }
    return 0;
}

std::vector<std::string> ReadCorpus(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
            files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        closedir(d);
    }
    return files;
}

void Mutate(std::string& s, uint32_t& rng)
{
    auto next = [&rng](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return n ? (rng >> 8) % n : 0;
    };
    // Characters that steer the parsers: record starts, digits at the edges of the hex range, line ends.
    static const char interesting[] = ":S\"\n\r 0F9AGfx\xFF";
    const uint32_t steps = 1 + next(4);
    for (uint32_t i = 0; i < steps; ++i) {
        const size_t at = s.empty() ? 0 : next(static_cast<uint32_t>(s.size()));
        switch (next(6)) {
        case 0:
            if (!s.empty())
                s[at] = static_cast<char>(s[at] ^ (1 << next(8)));
            break;
        case 1:
            if (!s.empty())
                s[at] = interesting[next(sizeof interesting - 1)];
            break;
        case 2:
            s.insert(at, 1, interesting[next(sizeof interesting - 1)]);
            break;
        case 3:
            s.erase(at, next(32));
            break;
        case 4:
            s.resize(at);
            break;
        default:
            s.insert(at, s.substr(at, next(64)));
            break;
        }
    }
}

} // namespace fuzz
