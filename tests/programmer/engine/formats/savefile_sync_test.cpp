// A saved image or settings file is on the disk before it replaces the old file, and its new name after:
// the temporary file that each save renames over its target was synced first, and the folder after the
// rename. fsync and rename are wrapped here (this test program's own definitions come before the C
// library's) to record the order in which the engine calls them, and to make a sync fail.
#include "e2awinfo.h"
#include "e2profil.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> events;
// A sync of a path that `failWhen` picks fails with `failErrno` (0: every sync goes through).
std::function<bool(const std::string&)> failWhen;
int failErrno = 0;

std::string PathOf(int fd)
{
    char link[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    return n > 0 ? std::string(link, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The rename that put a file in place (its temporary file's name starting with `stem`), a sync of that
// temporary file before it and a sync of the target's folder after it.
void ExpectSyncedAroundTheRename(const std::string& target, const std::string& stem)
{
    size_t renamed = events.size();
    std::string temp;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind("rename ", 0) == 0 && events[i].find("/" + stem) != std::string::npos) {
            renamed = i;
            temp = events[i].substr(7);
        }
    ASSERT_LT(renamed, events.size());
    bool before = false, after = false;
    for (size_t i = 0; i < renamed; ++i)
        before = before || events[i] == "sync " + temp;
    for (size_t i = renamed + 1; i < events.size(); ++i)
        after = after || events[i] == "sync " + FolderOf(target);
    EXPECT_TRUE(before) << temp;
    EXPECT_TRUE(after) << FolderOf(target);
}

} // namespace

extern "C" int fsync(int fd)
{
    using Fn = int (*)(int);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    const std::string path = PathOf(fd);
    events.push_back("sync " + path);
    if (failErrno != 0 && failWhen(path)) {
        errno = failErrno;
        return -1;
    }
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Fn = int (*)(const char*, const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    events.push_back(std::string("rename ") + from);
    return real(from, to);
}

TEST(SaveFile, EveryFormatSyncsItsImageBeforeTheRenameAndTheFolderAfter)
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
        ExpectSyncedAroundTheRename(path, ".saved");
        EXPECT_NE(testutil::ReadFile(path), "old");
    }
}

TEST(SaveFile, TheSettingsFileIsSyncedBeforeTheRenameAndItsFolderAfter)
{
    const std::string dir = testutil::TempPath("synced-settings");
    mkdir(dir.c_str(), 0755);
    setenv("KALMISTO_INI", (dir + "/e2p.ini").c_str(), 1);
    E2Profile p;
    events.clear();
    ASSERT_EQ(p.SetParPortNo(3), 0);
    ExpectSyncedAroundTheRename(dir + "/e2p.ini", ".e2p.ini.");
}

// A sync that fails fails the save: before the rename the old file stays; after it (the folder) the new
// file is in place but may not survive a power loss, which the caller is told all the same. A file system
// that cannot sync at all (EINVAL) saves.
TEST(SaveFile, AFailedSyncFailsTheSave)
{
    struct Case {
        const char* what;
        bool folder; // the folder's sync fails, else the temporary file's
        int error;
        int result;
        bool replaced;
    };
    const Case cases[] = {
        {"image, I/O error", false, EIO, -7, false},
        {"image, no space", false, ENOSPC, -7, false},
        {"image, file system without sync", false, EINVAL, 1, true},
        {"folder, I/O error", true, EIO, -7, true},
        {"folder, file system without sync", true, EINVAL, 1, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testutil::TempPath("failsync-" + std::to_string(n++));
        mkdir(dir.c_str(), 0755);
        const std::string path = dir + "/image";
        testutil::WriteFile(path, "old");
        auto doc = testutil::MakeDoc(0x10008);
        testutil::FillPattern(*doc, doc->GetSize());
        doc->SetFileName(path.c_str());
        doc->SetFileBuf(BIN);
        doc->SetSaveType(ALL_TYPE);
        failWhen = [&](const std::string& synced) {
            return c.folder ? synced == dir : synced.rfind(dir + "/.image.", 0) == 0;
        };
        failErrno = c.error;
        const int r = doc->Save();
        failErrno = 0;
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(testutil::ReadFile(path) != "old", c.replaced);
        EXPECT_EQ(testutil::Names(dir).size(), 1u); // no temporary file left behind
    }
}
