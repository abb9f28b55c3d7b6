// The conversion core: exact bytes of the image, where it is written, and when it fails (an old image
// stays whole then).
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "memimage.h"

namespace fs = std::filesystem;

namespace {

// Runs `work` in a child process and returns what it reports. What the child changes about itself
// (mounts, limits, its user) ends with it.
std::string InChild(const std::function<std::string()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string report = work();
        const ssize_t written = write(fds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " (the child ended with status " + std::to_string(status) + ")";
    return report;
}

// Makes `dir` a file system of 16 KB for the calling (child) process: a tmpfs in a mount namespace of
// its own, so the machine's mounts never change. Where no mount can be made (no privilege, a chroot
// whose root is no mount point), "file size limit": the caller then limits the size of its files,
// over which writes fail with EFBIG as they fail with ENOSPC on a full disk.
std::string MakeSmallFileSystem(const std::string& dir)
{
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") == 0)
        return "tmpfs of 16 KB";
    return "file size limit";
}

void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::string Read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class MemImage : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("memimage-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    fs::path dir_;
};

TEST(MemImageHex, DigitsAreUpperCaseOfTheLowNibble)
{
    const std::string expected = "0123456789ABCDEF";
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(hex(v), expected[v]);
        EXPECT_EQ(hex(v + 0x30), expected[v]);
    }
}

TEST_F(MemImage, ImageBytesAreExact)
{
    std::string all256;
    std::string lines256;
    for (int i = 0; i < 256; ++i) {
        all256 += static_cast<char>(i);
        const char* digits = "0123456789ABCDEF";
        lines256 += std::string{digits[i >> 4], digits[i & 15], ' '};
        if (i % 8 == 7)
            lines256 += "\r\n";
    }
    const struct {
        std::string input, image;
    } cases[] = {
        {"", "v2.0 raw\r\n"},
        {std::string("\x00\x1F\xA0", 3), "v2.0 raw\r\n00 1F A0 \r\n"},
        {"\xAB", "v2.0 raw\r\nAB \r\n"},
        {"01234567", "v2.0 raw\r\n30 31 32 33 34 35 36 37 \r\n"},
        {"012345678", "v2.0 raw\r\n30 31 32 33 34 35 36 37 \r\n38 \r\n"},
        {all256, "v2.0 raw\r\n" + lines256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.size());
        const std::string in = Write("data.bin", c.input);
        ASSERT_TRUE(ConvertToMemImage(in));
        EXPECT_EQ(Read((dir_ / "data.pro").string()), c.image);
    }
}

TEST(MemImagePath, OutputIsNamedAfterTheInputBesideIt)
{
    const struct {
        std::string input, output;
    } cases[] = {
        {"/x/data.bin", "/x/data.pro"},
        {"data.bin", "data.pro"},
        {"/x.bin/data.bin", "/x.bin/data.pro"},  // folders keep their names
        {"/x/a.bin.bin", "/x/a.pro.pro"},
        {"/x/data.binary", "/x/data.proary"},
        {"/x/DATA.BIN", "/x/DATA.BIN"},
        {"/x.bin/data", "/x.bin/data"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemImagePathFor(c.input), c.output) << c.input;
}

TEST_F(MemImage, ImageInAFolderNamedBinLandsInThatFolder)
{
    const std::string in = Write("x.bin/data.bin", "\x01");
    ASSERT_TRUE(ConvertToMemImage(in));
    EXPECT_EQ(Read((dir_ / "x.bin" / "data.pro").string()), "v2.0 raw\r\n01 \r\n");
    EXPECT_FALSE(fs::exists(dir_ / "x.pro"));
}

TEST_F(MemImage, SecondConversionOverwritesTheFirst)
{
    const std::string in = Write("data.bin", "0123456789");
    ASSERT_TRUE(ConvertToMemImage(in));
    Write("data.bin", "\x7F");
    ASSERT_TRUE(ConvertToMemImage(in));
    EXPECT_EQ(Read((dir_ / "data.pro").string()), "v2.0 raw\r\n7F \r\n");
}

TEST_F(MemImage, FailuresLeaveNoImageAndTheInputUntouched)
{
    const std::string upper = Write("DATA.BIN", "abc");
    EXPECT_FALSE(ConvertToMemImage(upper));
    EXPECT_EQ(Read(upper), "abc");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);

    EXPECT_FALSE(ConvertToMemImage(""));  // nothing chosen yet
    EXPECT_FALSE(ConvertToMemImage((dir_ / "missing.bin").string()));
    EXPECT_FALSE(fs::exists(dir_ / "missing.pro"));

    // A folder opens for reading but fails on the first read: no header-only image.
    fs::create_directories(dir_ / "folder.bin");
    EXPECT_FALSE(ConvertToMemImage((dir_ / "folder.bin").string()));
    EXPECT_FALSE(fs::exists(dir_ / "folder.pro"));
}

// A conversion that fails on a full disk leaves the previous image byte for byte, and nothing beside it.
TEST_F(MemImage, FailedConversionOnAFullDiskKeepsTheOldImage)
{
    const fs::path small = dir_ / "small";
    fs::create_directories(small);
    const std::string report = InChild([&] {
        const std::string way = MakeSmallFileSystem(small.string());
        const std::string in = (small / "data.bin").string();
        std::ofstream(in, std::ios::binary) << "\x01\x02";
        std::string result = ConvertToMemImage(in) ? "first=converted" : "first=failed";
        const std::string old = Read((small / "data.pro").string());
        // 4 KB in, about 13 KB out: more than the file system has left (or the limit allows).
        std::ofstream(in, std::ios::binary) << std::string(4096, '\xA5');
        if (way == "file size limit")
            LimitFileSize(8192);
        result += ConvertToMemImage(in) ? " second=converted" : " second=failed";
        result += Read((small / "data.pro").string()) == old && old == "v2.0 raw\r\n01 02 \r\n" ? " old=kept" : " old=lost";
        result += " files=";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(small))
            names.insert(entry.path().filename().string());
        for (const std::string& name : names)
            result += name + ";";
        return way + ": " + result;
    });
    std::printf("%s\n", report.c_str());  // names the way the disk was made full
    const size_t colon = report.find(": ");
    ASSERT_NE(colon, std::string::npos) << report;
    EXPECT_EQ(report.substr(colon + 2), "first=converted second=failed old=kept files=data.bin;data.pro;");
}

// Windows will not replace a read-only file, and writing over it failed before as well: it stays.
TEST_F(MemImage, ReadOnlyImageIsLeftAlone)
{
    fs::permissions(dir_, fs::perms::all);
    const std::string in = Write("data.bin", "\x01");
    const std::string out = Write("data.pro", "old");
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string report = InChild([&] {
        // Root may write anything: the conversion runs as nobody.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return std::string("cannot drop root");
        return std::string(ConvertToMemImage(in) ? "converted" : "failed");
    });
    EXPECT_EQ(report, "failed");
    EXPECT_EQ(Read(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 2);
}

// An image kept elsewhere and linked beside its input: the link stays, the file it names is replaced.
TEST_F(MemImage, LinkedImageIsReplacedBehindItsLink)
{
    fs::create_directories(dir_ / "kept");
    const std::string in = Write("data.bin", "\x01");
    Write("kept/data.pro", "old");
    fs::create_symlink("kept/data.pro", dir_ / "data.pro");
    ASSERT_TRUE(ConvertToMemImage(in));
    EXPECT_TRUE(fs::is_symlink(dir_ / "data.pro"));
    EXPECT_EQ(Read((dir_ / "kept/data.pro").string()), "v2.0 raw\r\n01 \r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "kept"), {}), 1);
}

TEST_F(MemImage, OutputThatCannotBeCreatedIsAFailure)
{
    const std::string in = Write("data.bin", "x");
    fs::create_directories(dir_ / "data.pro");
    EXPECT_FALSE(ConvertToMemImage(in));
    EXPECT_TRUE(fs::is_directory(dir_ / "data.pro"));
    EXPECT_EQ(Read(in), "x");
}

}  // namespace
