// The conversion core: exact bytes of the image, where it is written, and when it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "memimage.h"

namespace fs = std::filesystem;

namespace {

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
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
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

TEST_F(MemImage, WriteErrorIsAFailure)
{
    // The image goes to a full device: the last bytes fail when the file is closed.
    const std::string in = Write("full.bin", std::string(100, 'x'));
    fs::create_symlink("/dev/full", dir_ / "full.pro");
    EXPECT_FALSE(ConvertToMemImage(in));
    EXPECT_EQ(Read(in), std::string(100, 'x'));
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
