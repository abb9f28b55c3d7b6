// Converts images between binary, Intel HEX and S-record through the document, as whole processes side by
// side with GNU objcopy and srec_cat doing the same conversions of the same files, and prints the times and
// their ratios. A benchmark: it checks nothing but that every conversion ran.
//
//   engine_format_bench                    runs the benchmark
//   engine_format_bench IN OUT FORMAT      one conversion: loads IN (format detected as the window does) and
//                                          saves OUT as FORMAT (bin, hex or srec)
#include "e2awinfo.h"
#include "eeptypes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr long kATmega2560 = 0x30037; // its image fills the whole buffer

int Convert(const char* in, const char* out, const std::string& format)
{
    e2AppWinInfo doc(nullptr, nullptr, nullptr, nullptr);
    doc.SetEEProm(GetE2PPriType(kATmega2560), GetE2PSubType(kATmega2560));
    doc.SetFileName(in);
    if (doc.Load() <= 0)
        return 2;
    doc.SetFileName(out);
    doc.SetFileBuf(format == "hex" ? INTEL : format == "srec" ? MOTOS : BIN);
    doc.SetSaveType(ALL_TYPE);
    return doc.Save() > 0 ? 0 : 3;
}

// Wall time of one whole process, from its start to its end; negative when it failed.
double RunMs(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int status = -1;
    const bool started = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ) == 0;
    if (started)
        waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&fa);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct Direction {
    std::string name;
    std::vector<std::string> ours, objcopy, srecCat;
};

void WriteImage(const std::string& path, long size)
{
    std::vector<unsigned char> b(static_cast<size_t>(size));
    unsigned x = 1;
    for (unsigned char& c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<unsigned char>(x >> 16);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

int Bench(const std::string& self)
{
    char tmpl[] = "/tmp/engbench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    const std::string d = tmpl;
    // Naming a file records it in the settings file, which lives on the same disk as the files, as a user's
    // does: its rewrites are part of what a conversion costs.
    setenv("KALMISTO_INI", (d + "/e2p.ini").c_str(), 1);
    std::printf("settings file: %s\n", getenv("KALMISTO_INI"));
    const int rounds = 25;
    std::printf("Whole processes, alternated, best of %d runs (ms); ratio = ours / theirs\n", rounds);
    std::printf("%-8s %-10s %8s %8s %8s   %10s %10s\n", "image", "direction", "ours", "objcopy", "srec_cat",
                "/objcopy", "/srec_cat");
    int failures = 0;
    for (long size : {262144L, e2AppWinInfo::kBufSize}) {
        const std::string bin = d + "/image.bin", hex = d + "/image.hex", srec = d + "/image.srec";
        WriteImage(bin, size);
        // The text files every program reads are written by a tool none of us is.
        RunMs({"objcopy", "-I", "binary", "-O", "ihex", bin, hex});
        RunMs({"objcopy", "-I", "binary", "-O", "srec", bin, srec});
        const std::string out = d + "/out";
        const std::vector<Direction> dirs = {
            {"bin->hex", {self, bin, out, "hex"}, {"objcopy", "-I", "binary", "-O", "ihex", bin, out},
             {"srec_cat", bin, "-binary", "-o", out, "-intel"}},
            {"bin->srec", {self, bin, out, "srec"}, {"objcopy", "-I", "binary", "-O", "srec", bin, out},
             {"srec_cat", bin, "-binary", "-o", out, "-motorola"}},
            {"hex->bin", {self, hex, out, "bin"}, {"objcopy", "-I", "ihex", "-O", "binary", hex, out},
             {"srec_cat", hex, "-intel", "-o", out, "-binary"}},
            {"srec->bin", {self, srec, out, "bin"}, {"objcopy", "-I", "srec", "-O", "binary", srec, out},
             {"srec_cat", srec, "-motorola", "-o", out, "-binary"}},
        };
        for (const Direction& dir : dirs) {
            double best[3] = {1e9, 1e9, 1e9};
            const std::vector<std::string>* cmds[3] = {&dir.ours, &dir.objcopy, &dir.srecCat};
            for (int r = 0; r < rounds; ++r)
                for (int k = 0; k < 3; ++k) {
                    const int i = (k + r) % 3; // each program in each place of the order in turn
                    // Every program writes a new file: removing the last one's output is no part of a
                    // conversion.
                    std::remove(out.c_str());
                    const double ms = RunMs(*cmds[i]);
                    if (ms < 0)
                        ++failures;
                    else
                        best[i] = std::min(best[i], ms);
                }
            std::printf("%-8s %-10s %8.2f %8.2f %8.2f   %10.2f %10.2f\n",
                        size == 262144 ? "256 KB" : "266240 B", dir.name.c_str(), best[0], best[1], best[2],
                        best[0] / best[1], best[0] / best[2]);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
    if (failures)
        std::printf("%d runs failed\n", failures);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4)
        return Convert(argv[1], argv[2], argv[3]);
    return Bench(std::filesystem::read_symlink("/proc/self/exe").string());
}
