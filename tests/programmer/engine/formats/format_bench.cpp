// Loads and saves a 256 KB image as Intel HEX and as S-record, and times srec_cat doing the same
// conversions on the same image. Prints the figures; it checks nothing.
#include "e2awinfo.h"
#include "eeptypes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double Millis(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Tool(const std::string& cmd)
{
    auto t0 = std::chrono::steady_clock::now();
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
        return -1;
    return Millis(t0);
}

} // namespace

int main()
{
    char dir[] = "/tmp/engbench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string d = dir;
    setenv("KALMISTO_INI", (d + "/e2p.ini").c_str(), 1);
    e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
    doc.SetEEProm(3, 55); // ATmega2560: 266240 bytes
    unsigned x = 1;
    for (long i = 0; i < 262144; ++i) {
        x = x * 1103515245u + 12345u;
        doc.GetBufPtr()[i] = static_cast<unsigned char>(x >> 16);
    }
    FILE* bin = std::fopen((d + "/image.bin").c_str(), "wb");
    std::fwrite(doc.GetBufPtr(), 1, 262144, bin);
    std::fclose(bin);

    const int rounds = 5;
    struct Format {
        int type;
        const char* name;
        const char* ext;
        const char* tool;
    } formats[] = {{INTEL, "Intel HEX", ".hex", "-intel"}, {MOTOS, "S-record", ".s19", "-motorola"}};
    std::printf("256 KB image, best of %d runs (ms)\n", rounds);
    for (const Format& f : formats) {
        const std::string file = d + "/ours" + f.ext;
        double save = 1e9, load = 1e9, toolOut = 1e9, toolIn = 1e9;
        for (int i = 0; i < rounds; ++i) {
            doc.SetFileName(file.c_str());
            doc.SetFileBuf(f.type);
            auto t0 = std::chrono::steady_clock::now();
            doc.Save();
            save = std::min(save, Millis(t0));
            t0 = std::chrono::steady_clock::now();
            doc.Load();
            load = std::min(load, Millis(t0));
            toolOut = std::min(toolOut, Tool("srec_cat " + d + "/image.bin -binary -o " + d + "/tool" + f.ext + " " + f.tool));
            toolIn = std::min(toolIn, Tool("srec_cat " + d + "/tool" + f.ext + " " + f.tool + " -o " + d + "/back.bin -binary"));
        }
        std::printf("%-10s  Kalmisto save %7.1f  load %7.1f   srec_cat bin->%s %7.1f  %s->bin %7.1f\n", f.name, save,
                    load, f.ext + 1, toolOut, f.ext + 1, toolIn);
    }
    std::system(("rm -rf " + d).c_str());
    return 0;
}
