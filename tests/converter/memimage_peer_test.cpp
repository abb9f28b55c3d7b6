// Programs no one here wrote read our memory images: Logisim's loader takes them into a
// memory's contents, and srec_cat's own Logisim writer agrees with them value by value.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "memimage.h"

namespace fs = std::filesystem;

namespace {

// Output of a shell command; the commands are built from our own temporary paths only.
std::string Capture(const std::string& command, int& status)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    status = pclose(p);
    return out;
}

// Values of a "v2.0 raw" image, with Logisim's "count*value" runs spelled out.
std::vector<int> ImageValues(const std::string& text)
{
    std::istringstream in(text);
    std::string header, raw, token;
    in >> header >> raw;
    std::vector<int> values;
    while (in >> token) {
        size_t star = token.find('*');
        int repeat = star == std::string::npos ? 1 : std::stoi(token.substr(0, star));
        int value = std::stoi(star == std::string::npos ? token : token.substr(star + 1), nullptr, 16);
        values.insert(values.end(), repeat, value);
    }
    return values;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += hex(b >> 4);
        out += hex(b);
    }
    return out;
}

class MemImagePeer : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("memimage-peer-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // Runs of zeros and of one value, every value once, and a length that is no multiple of 8.
        input_ = std::string(20, '\0') + std::string(9, '\xAB');
        for (int i = 0; i < 256; ++i)
            input_ += static_cast<char>((i * 37 + 11) & 0xFF);
        input_ += "\x01\x02\x03";
        in_ = (dir_ / "image.bin").string();
        std::ofstream(in_, std::ios::binary) << input_;
        ASSERT_TRUE(ConvertToMemImage(in_));
        out_ = (dir_ / "image.pro").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string LoadWithLogisim(const std::string& path, size_t count, int& status)
    {
        return Capture("java -Djava.awt.headless=true -cp '" LOGISIM_JAR ":" LOGISIM_HELPER_DIR
                       "' com.cburch.logisim.std.memory.LoadImage '" + path + "' " + std::to_string(count) +
                           " 2>&1",
                       status);
    }

    fs::path dir_;
    std::string input_, in_, out_;
};

TEST_F(MemImagePeer, LogisimLoadsTheInputBytesBack)
{
    if (!fs::exists(LOGISIM_JAR))
        GTEST_SKIP() << "Logisim is not installed";
    int status;
    std::string values = LoadWithLogisim(out_, input_.size() + 8, status);
    ASSERT_EQ(status, 0) << values;
    EXPECT_EQ(values, Hex(input_) + " 00 00 00 00 00 00 00 00\n");

    // An empty input gives an image Logisim takes as all zeros.
    const std::string empty = (dir_ / "empty.bin").string();
    std::ofstream(empty, std::ios::binary).close();
    ASSERT_TRUE(ConvertToMemImage(empty));
    values = LoadWithLogisim((dir_ / "empty.pro").string(), 4, status);
    EXPECT_EQ(status, 0) << values;
    EXPECT_EQ(values, "00 00 00 00\n");
}

TEST_F(MemImagePeer, LogisimRefusesAWrongHeader)
{
    // Shows the helper really goes through Logisim's format check.
    if (!fs::exists(LOGISIM_JAR))
        GTEST_SKIP() << "Logisim is not installed";
    const std::string bad = (dir_ / "bad.pro").string();
    std::ofstream(bad, std::ios::binary) << "v2.1 raw\r\n00 \r\n";
    int status;
    std::string values = LoadWithLogisim(bad, 1, status);
    EXPECT_NE(status, 0);
    EXPECT_NE(values.find("invalid format header"), std::string::npos) << values;
}

TEST_F(MemImagePeer, SrecCatWritesTheSameValues)
{
    int status;
    const std::string theirs = Capture("srec_cat '" + in_ + "' -binary -o - -logisim", status);
    ASSERT_EQ(status, 0);
    std::ifstream f(out_, std::ios::binary);
    const std::string ours{std::istreambuf_iterator<char>(f), {}};
    EXPECT_EQ(ImageValues(ours), ImageValues(theirs));
    EXPECT_EQ(ImageValues(ours).size(), input_.size());
}

}  // namespace
