// udpsend against a responder on the far side of a veth pair: what goes over the wire,
// which answers count, the time-out and the local port.
#include <gtest/gtest.h>

#include <unistd.h>

#include "child_process.h"
#include "netns_pair.h"

namespace {

const std::string kProgram = LAB_BIN_DIR "/udpsend";

struct Reply {
    const char* fromIp;
    std::string text;
};

class UdpsendPeer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!net_.Ok())
            GTEST_SKIP() << net_.Problem();
    }

    std::vector<std::string> Args(std::vector<std::string> args)
    {
        args.insert(args.begin(), kProgram);
        return args;
    }

    // Runs udpsend in the local namespace while the peer listens on listenPort, records what
    // arrived and sends the replies back to the port udpsend waits on.
    ProcessResult Exchange(const std::vector<std::string>& args, int listenPort,
                           const std::vector<Reply>& replies, int replyPort = -1)
    {
        int listener = net_.UdpSocket(net_.PeerFd(), NetnsPair::kPeerIp, listenPort);
        EXPECT_GE(listener, 0);
        ChildProcess udpsend(Args(args), net_.LocalFd());
        received_ = ReceiveDatagram(listener, payload_, sourceIp_, sourcePort_, 5000);
        if (received_) {
            for (const auto& reply : replies) {
                int from = net_.UdpSocket(net_.PeerFd(), reply.fromIp, 0);
                SendDatagram(from, reply.text, NetnsPair::kLocalIp, replyPort < 0 ? listenPort : replyPort);
                close(from);
            }
        }
        auto result = udpsend.Wait();
        close(listener);
        return result;
    }

    NetnsPair net_;
    bool received_ = false;
    std::string payload_, sourceIp_;
    int sourcePort_ = 0;
};

TEST_F(UdpsendPeer, SendsCommandWithItsNulAndPrintsTheAnswer)
{
    struct Case {
        std::string command;
        std::string wire;
    } cases[] = {
        {"GET", std::string("GET\0", 4)},
        {std::string(45, 'c'), std::string(45, 'c') + '\0'},
        {"", std::string(1, '\0')},
        {"\u00e4", std::string("\xc3\xa4\0", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        auto r = Exchange({c.command, NetnsPair::kPeerIp}, 1200, {{NetnsPair::kPeerIp, "ANSWER 42"}});
        ASSERT_TRUE(received_);
        EXPECT_EQ(payload_, c.wire);
        EXPECT_EQ(sourceIp_, NetnsPair::kLocalIp);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "II: data: " + c.command + ", ip: 10.77.0.2 port: 1200\nOK: 10.77.0.2: ANSWER 42\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(UdpsendPeer, PortOptionSetsBothEndsAndPrintsAsTyped)
{
    struct Case {
        std::vector<std::string> args;
        int wirePort;
        std::string shown;
    } cases[] = {
        {{"-p", "5000", "ping", "10.77.0.2"}, 5000, "5000"},
        {{"ping", "10.77.0.2", "-p", "5000"}, 5000, "5000"},  // options may follow the operands
        {{"-p", "4000", "-p", "5001", "ping", "10.77.0.2"}, 5001, "5001"},
        {{"-p", "abc", "ping", "10.77.0.2"}, 1200, "1200"},
        {{"-p", "66736", "ping", "10.77.0.2"}, 1200, "66736"},  // 66736 mod 65536
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto r = Exchange(c.args, c.wirePort, {{NetnsPair::kPeerIp, "pong"}});
        ASSERT_TRUE(received_);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "II: data: ping, ip: 10.77.0.2 port: " + c.shown + "\nOK: 10.77.0.2: pong\n");
    }
}

TEST_F(UdpsendPeer, AnswerIsCutTo499Bytes)
{
    std::string longAnswer;
    for (int i = 0; i < 600; ++i)
        longAnswer += static_cast<char>('a' + i % 26);
    auto r = Exchange({"dump", NetnsPair::kPeerIp}, 1200, {{NetnsPair::kPeerIp, longAnswer}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "II: data: dump, ip: 10.77.0.2 port: 1200\nOK: 10.77.0.2: " + longAnswer.substr(0, 499) + "\n");
}

TEST_F(UdpsendPeer, AnswersFromOtherHostsAreIgnored)
{
    auto r = Exchange({"ping", NetnsPair::kPeerIp}, 1200,
                      {{NetnsPair::kOtherIp, "intruder"}, {NetnsPair::kPeerIp, "device"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "II: data: ping, ip: 10.77.0.2 port: 1200\nOK: 10.77.0.2: device\n");
}

TEST_F(UdpsendPeer, NoAnswerFromTheTargetTimesOutAfterThreeSeconds)
{
    auto r = Exchange({"ping", NetnsPair::kPeerIp}, 1200, {{NetnsPair::kOtherIp, "intruder"}});
    EXPECT_TRUE(received_);
    EXPECT_EQ(r.exitCode, 1);
    // The "II:" line must survive the handler's direct exit even when stdout is a pipe.
    EXPECT_EQ(r.out, "II: data: ping, ip: 10.77.0.2 port: 1200\nEE: timeout, no answer\n");
    EXPECT_EQ(r.err, "");
    EXPECT_GE(r.seconds, 2.9);
}

TEST_F(UdpsendPeer, TakenLocalPortFailsBeforeSending)
{
    int holder = net_.UdpSocket(net_.LocalFd(), "0.0.0.0", 1200);
    ASSERT_GE(holder, 0);
    auto r = Exchange({"ping", NetnsPair::kPeerIp}, 1200, {});
    close(holder);
    EXPECT_FALSE(received_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "II: data: ping, ip: 10.77.0.2 port: 1200\n");
    EXPECT_EQ(r.err, "bind socket failed: Address already in use\n");
}

TEST_F(UdpsendPeer, LocalTargetHearsItsOwnDatagram)
{
    // Sent to a local address, the datagram lands on udpsend's own port with the target as source.
    auto r = RunToEnd(Args({"hello", "localhost"}), net_.LocalFd());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "II: data: hello, ip: 127.0.0.1 port: 1200\nOK: 127.0.0.1: hello\n");
}

TEST_F(UdpsendPeer, UnresolvableNameIsRefused)
{
    // The namespace has no route out, so the lookup fails at once and stays on this machine.
    auto r = RunToEnd(Args({"ping", "no-such-controller.invalid"}), net_.LocalFd());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: no-such-controller.invalid is not a IP address and not a resolvable hostname\n");
}

}  // namespace
