// Command-line behaviour of udpsend that needs no network: usage, option errors, refused input.
#include <gtest/gtest.h>

#include "child_process.h"

namespace {

const std::string kProgram = LAB_BIN_DIR "/udpsend";

// The port is a parameter because the help shows the one in effect when it is printed: after -p
// 5000 the text must say 5000, not 1200.
std::string Usage(int port)
{
    return "udpsend -- send and receive a string with udp\n"
           "Usage: udpsend [-h][-p portnumber] commandstring ipaddr_or_name\n"
           "Options: -h this help\n"
           "         -p set the port, default is " + std::to_string(port) + "\n"
           "\n"
           "commandstring is the string that will be sent to the microcontroller over the network.\n"
           "The maximum command length is 45.The program prints any answer strings on stdout.\n";
}

ProcessResult Udpsend(std::vector<std::string> args)
{
    // The arguments were taken by value, so the program path goes in as argv[0] without changing
    // the caller's list, which the traces still print afterwards.
    args.insert(args.begin(), kProgram);
    return RunToEnd(args);
}

struct UsageCase {
    std::vector<std::string> args;
    int shownPort;
};

TEST(UdpsendCli, UsageTextOnStdoutWithExitZero)
{
    const UsageCase cases[] = {
        {{"-h"}, 1200},
        {{"-p", "5000", "-h"}, 5000},        // the port as set so far
        {{"-h", "-x", "cmd", "host"}, 1200},  // nothing after -h is read
        {{"-p", "99999", "-h"}, 99999},       // printed as typed
        {{}, 1200},                           // wrong operand counts print the usage too
        {{"cmd"}, 1200},
        {{"cmd", "host", "extra"}, 1200},
        {{"-p", "7", "cmd"}, 7},
    };
    for (const auto& c : cases) {
        auto r = Udpsend(c.args);
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, Usage(c.shownPort));
        EXPECT_EQ(r.err, "");
    }
}

TEST(UdpsendCli, UnknownOptionOrMissingPortIsAnError)
{
    // The second list puts -p last, behind both operands: options are still read there, and a -p
    // without its number gets the same message as an unknown letter.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-x", "cmd", "host"}, {"cmd", "host", "-p"}, {"-q"}}) {
        auto r = Udpsend(args);
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "ERROR: No such option. -h for help.\n");
    }
}

TEST(UdpsendCli, CommandOfMoreThan45BytesIsRefused)
{
    // The limit counts bytes: 43 characters with three two-byte umlauts are 46 bytes.
    for (const std::string& command : {std::string(46, 'x'), std::string(40, 'x') + "\u00e4\u00e4\u00e4"}) {
        // Both commands are one byte over the limit, the smallest length that must fail, so a
        // limit off by one would show here.
        auto r = Udpsend({command, "127.0.0.1"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error: command too long. Max is 45\n");
    }
}

TEST(UdpsendCli, BroadcastAddressIsRefused)
{
    // The address is well formed and is refused for its value. The empty stdout shows that this
    // happens before the "II:" line that announces a sending.
    auto r = Udpsend({"cmd", "255.255.255.255"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: IP addr. not valid\n");
}

}  // namespace
