// A saved image is on the disk before it replaces the old file: the temporary file that each format's save
// renames over its target was synced first. fsync and rename are wrapped here (this test program's own
// definitions come before the C library's) to record the order in which the engine calls them.
#include "e2awinfo.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> events;

std::string PathOf(int fd)
{
    char link[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

} // namespace

extern "C" int fsync(int fd)
{
    using Fn = int (*)(int);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    events.push_back("sync " + PathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Fn = int (*)(const char*, const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    events.push_back(std::string("rename ") + from);
    return real(from, to);
}

TEST(SaveFile, EveryFormatSyncsItsImageBeforeTheRename)
{
    using testutil::MakeDoc;
    for (int format : {E2P, INTEL, MOTOS, BIN, CSM}) {
        SCOPED_TRACE(format);
        auto doc = MakeDoc(0x10008); // 2416
        testutil::FillPattern(*doc, doc->GetSize());
        const std::string path = testutil::TempPath("saved" + std::to_string(format));
        testutil::WriteFile(path, "old");
        doc->SetFileName(path.c_str());
        doc->SetFileBuf(format);
        doc->SetSaveType(ALL_TYPE);
        events.clear();
        ASSERT_GT(doc->Save(), 0);
        // The rename that put the image in place, and a sync of the same file before it.
        size_t renamed = events.size();
        std::string temp;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].rfind("rename ", 0) == 0 && events[i].find("/.saved") != std::string::npos) {
                renamed = i;
                temp = events[i].substr(7);
            }
        ASSERT_LT(renamed, events.size());
        bool synced = false;
        for (size_t i = 0; i < renamed; ++i)
            synced = synced || events[i] == "sync " + temp;
        EXPECT_TRUE(synced) << temp;
        EXPECT_NE(testutil::ReadFile(path), "old");
    }
}
