// A load costs what the buffer holds, not what the file holds, and only a regular file is ever opened.
#include "binfbuf.h"
#include "csmfbuf.h"
#include "e2awinfo.h"
#include "e2pfbuf.h"
#include "forked.h"
#include "intfbuf.h"
#include "motsfbuf.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using testutil::Bytes;
using testutil::MakeDoc;

namespace {

constexpr long ATMEGA2560 = 0x30037; // the whole buffer

// The peak of the resident memory since the last ResetPeak, in KB; -1 when the system does not tell.
long PeakKb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

bool ResetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

// A file of several hundred MB without a line feed, whatever its first bytes, is found to be no text within
// its first block and read as binary up to the buffer's end: no line is gathered beyond the longest record.
TEST(BoundedLoad, AHugeFileWithoutLineFeedsCostsTheBufferNotTheFile)
{
    ASSERT_TRUE(ResetPeak() && PeakKb() > 0) << "the peak memory cannot be measured here (/proc/self/clear_refs)";
    constexpr off_t kFileSize = off_t(512) << 20;
    const struct {
        const char* what;
        std::string head;
    } shapes[] = {
        {"colon and hex digits", ":" + std::string(8000, '0')},
        {"S1 and hex digits", "S1" + std::string(8000, '0')},
        {"quote and REFERENCE", "\"REFERENCE" + std::string(8000, '=')},
        {"NUL bytes only", ""},
    };
    for (const auto& shape : shapes)
        for (const char* name : {"huge.hex", "huge.bin"}) {
            SCOPED_TRACE(testing::Message() << shape.what << ", " << name);
            // The head written, the rest a hole: the file takes no room on the disk.
            const std::string path = testutil::TempPath(name);
            testutil::WriteFile(path, shape.head);
            ASSERT_EQ(truncate(path.c_str(), kFileSize), 0);
            auto doc = MakeDoc(ATMEGA2560);
            doc->SetFileName(path.c_str());

            ResetPeak();
            const long before = PeakKb();
            const auto start = std::chrono::steady_clock::now();
            const int r = doc->Load();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long grownKb = PeakKb() - before;
            std::printf("  %-22s %-9s %7.3f s, peak memory +%ld KB\n", shape.what, name, seconds, grownKb);

            EXPECT_EQ(r, 1);
            EXPECT_EQ(doc->GetFileBuf(), BIN);
            Bytes expected(shape.head.begin(), shape.head.end());
            expected.resize(16, 0);
            EXPECT_EQ(testutil::BufBytes(*doc, 0, 16), expected);
            // The buffer and a copy of it for putting it back are some 0.5 MB; reading the file's single
            // "line" whole would be its 512 MB.
            EXPECT_LT(grownKb, 4096);
            EXPECT_LT(seconds, 10.0); // a generous bound: what the memory check allows takes milliseconds
            unlink(path.c_str());
        }
}

// A FIFO, a device and a folder are refused (-3) before anything is opened: a FIFO would hold the program in
// its open until a writer comes, /dev/zero never end. The document stays as it was, and so does every
// format loading such a name directly.
TEST(BoundedLoad, WhatIsNoRegularFileIsNeverOpened)
{
    const std::string fifo = testutil::TempPath("pipe.hex"), folder = testutil::TempPath("folder.bin");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);

    for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
        SCOPED_TRACE(path);
        const int status = forked::Run([&] {
            auto doc = MakeDoc(ATMEGA2560);
            testutil::FillPattern(*doc, doc->GetSize(), 4);
            doc->SetBufChanged(true);
            const Bytes buffer = testutil::BufBytes(*doc, 0, 0x41000);
            doc->SetFileName(path.c_str());
            if (doc->Load() != -3 || testutil::BufBytes(*doc, 0, 0x41000) != buffer || !doc->IsBufChanged())
                return 1;
            std::unique_ptr<FileBuf> formats[] = {
                std::make_unique<e2pFileBuf>(doc.get()), std::make_unique<IntelFileBuf>(doc.get()),
                std::make_unique<MotorolaSFileBuf>(doc.get()), std::make_unique<binFileBuf>(doc.get()),
                std::make_unique<csmFileBuf>(doc.get())};
            for (auto& format : formats)
                if (format->Load(ALL_TYPE, 0) != -3)
                    return 2;
            return testutil::BufBytes(*doc, 0, 0x41000) == buffer ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << forked::Said(status, "the load waits in an open");
    }
    char events[4096];
    EXPECT_LE(read(watch, events, sizeof events), 0) << "the FIFO or the folder was opened";
    close(watch);
}
