#include "memimage.h"

#include <cstdio>
#include <memory>

#include "replacefile.h"

namespace {

const char kHeader[] = "v2.0 raw";
// Logisim's own files come from Windows; keep their line ends on every platform.
const char kLineEnd[] = "\r\n";
const int kBytesPerLine = 8;

#ifdef _WIN32
const char kSeparators[] = "\\/";
#else
const char kSeparators[] = "/";
#endif

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

bool WriteImage(FILE* in, FILE* out)
{
    if (std::fputs(kHeader, out) < 0 || std::fputs(kLineEnd, out) < 0)
        return false;
    long count = 0;
    int c;
    while ((c = std::fgetc(in)) != EOF) {
        const char digits[] = {hex(c >> 4), hex(c), ' ', '\0'};
        if (std::fputs(digits, out) < 0)
            return false;
        if (++count % kBytesPerLine == 0 && std::fputs(kLineEnd, out) < 0)
            return false;
    }
    // A read error must not pass for the end of the file: the image would be silently short.
    if (std::ferror(in))
        return false;
    if (count % kBytesPerLine != 0 && std::fputs(kLineEnd, out) < 0)
        return false;
    return true;
}

}  // namespace

char hex(int value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}

std::string ReplaceBinByPro(const std::string& name)
{
    static const std::string from = ".bin", to = ".pro";
    std::string result = name;
    for (size_t at = result.find(from); at != std::string::npos; at = result.find(from, at + to.size()))
        result.replace(at, from.size(), to);
    return result;
}

std::string MemImagePathFor(const std::string& inputPath)
{
    const size_t cut = inputPath.find_last_of(kSeparators);
    const size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    return inputPath.substr(0, nameStart) + ReplaceBinByPro(inputPath.substr(nameStart));
}

bool WriteMemImage(const std::string& inputPath, const std::string& outputPath)
{
    FileHandle in(std::fopen(inputPath.c_str(), "rb"));
    if (!in)
        return false;
    // The image is written beside the output and takes its place only when complete: a conversion
    // that fails (a full disk, a read error) leaves the previous image as it was.
    // A link stays a link: the file it names is the one replaced.
    const std::string target = FileBehindLinks(outputPath);
    const std::string temp = TemporaryNameBeside(target);
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
        return false;
    bool ok = WriteImage(in.get(), out) && FlushToDisk(out);
    // A failed close counts as a failed write too.
    ok = (std::fclose(out) == 0) && ok;
    ok = ok && MoveOver(temp, target);
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool ConvertToMemImage(const std::string& inputPath)
{
    const std::string outputPath = MemImagePathFor(inputPath);
    if (outputPath == inputPath)
        return false;
    return WriteMemImage(inputPath, outputPath);
}
