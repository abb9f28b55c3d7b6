// The temporary files of saves: a save or settings rewrite that was killed half-way leaves its temporary
// file, recognisable by its name; the next save of the same file removes it when its process is gone, and
// leaves everything else alone.
#include "e2profil.h"
#include "savefile.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Host()
{
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// A process that begins saving `path`, has written part of it, and is killed: its temporary file stays.
// Gives that file's name.
std::string KilledSave(const std::string& path)
{
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::set<std::string> before = testutil::Names(dir);
    const pid_t pid = fork();
    if (pid == 0) {
        SaveFile out;
        if (out.Open(path.c_str(), "wb") && std::fputs("half of it", out.Get()) >= 0 && std::fflush(out.Get()) == 0)
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << status;
    for (const std::string& n : testutil::Names(dir))
        if (!before.count(n))
            return n;
    ADD_FAILURE() << "no temporary file left by the killed save";
    return {};
}

// A child that sleeps until the test ends it; its pid is a running process.
struct Sleeper {
    pid_t pid = fork();
    Sleeper()
    {
        if (pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~Sleeper()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

} // namespace

// A killed save's temporary file is removed by the next save of that file, an image save or a settings
// rewrite alike; temporary files of processes still running, of other machines, of other files, and
// whatever is not a regular file of that form stay.
TEST(SaveFileLeftovers, AKilledSavesTemporaryFileGoesWithTheNextSave)
{
    Sleeper running;
    const std::string host = Host();
    for (bool settings : {false, true}) {
        SCOPED_TRACE(settings ? "settings rewrite" : "image save");
        const std::string dir = testutil::TempPath(settings ? "leftovers-settings" : "leftovers-image");
        mkdir(dir.c_str(), 0755);
        const std::string base = settings ? "e2p.ini" : "image.bin";
        const std::string path = dir + "/" + base;
        testutil::WriteFile(path, settings ? "PortNumber=1\n" : "old");

        const std::string killed = KilledSave(path);
        ASSERT_EQ(killed.rfind("." + base + "." + host + ".", 0), 0u) << killed;
        const std::string stem = "." + base + "." + host + ".";
        const std::string gone = stem + "999999999.abcDEF"; // no such pid
        const std::set<std::string> kept = {
            stem + std::to_string(running.pid) + ".abcDEF",         // still running
            stem + std::to_string(getpid()) + ".abcDEF",            // our own
            "." + base + ".other-host." + "999999999.abcDEF",       // another machine's
            ".other.bin." + host + ".999999999.abcDEF",             // another file's
            stem + "999999999.abc",                                 // not of that form
            stem + "12x.abcDEF",
            base + ".999999999.abcDEF",
            stem + "999999998.folder",                              // not a regular file
        };
        testutil::WriteFile(dir + "/" + gone, "left");
        for (const std::string& n : kept)
            if (n.find("folder") == std::string::npos)
                testutil::WriteFile(dir + "/" + n, "left");
        mkdir((dir + "/" + stem + "999999998.folder").c_str(), 0755);

        if (settings) {
            setenv("KALMISTO_INI", path.c_str(), 1);
            E2Profile p;
            ASSERT_EQ(p.SetParPortNo(2), 0);
        } else {
            SaveFile out;
            ASSERT_TRUE(out.Open(path.c_str(), "wb"));
            std::fputs("new", out.Get());
            ASSERT_TRUE(out.Commit());
        }
        std::set<std::string> expected = kept;
        expected.insert(base);
        if (settings)
            expected.insert(base + ".lock");
        EXPECT_EQ(testutil::Names(dir), expected);
    }
}
