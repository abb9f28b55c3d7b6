// udpsend against a responder on the far side of a veth pair (or, where namespaces cannot be made and in
// the driver built with LAB_UDP_PEER_LOOPBACK, on another loopback address): what goes over the wire,
// which answers count, the time-out and the local port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include "child_process.h"
#include "udp_peer_rig.h"

namespace {

const std::string kProgram = LAB_BIN_DIR "/udpsend";

// PeerListening: the controller answers from the port it listens on, as the board's firmware does.
enum class From { Peer, PeerListening, Other };
struct Reply {
    From from;
    std::string text;
};

// The loopback driver's tests are named apart, so a report tells the two drivers' tests apart.
#ifdef LAB_UDP_PEER_LOOPBACK
#define UDP_PEER_SUITE UdpsendLoopbackPeer
#else
#define LAB_UDP_PEER_LOOPBACK false
#define UDP_PEER_SUITE UdpsendPeer
#endif

class UdpsendPeer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!net_.Ok())
            GTEST_SKIP() << net_.Problem();
        peer_ = net_.PeerIp();
    }

    // What udpsend prints before it sends.
    std::string Sending(const std::string& command, const std::string& port = "1200")
    {
        return "II: data: " + command + ", ip: " + peer_ + " port: " + port + "\n";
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
        int listener = net_.Listen(listenPort);
        EXPECT_GE(listener, 0);
        ChildProcess udpsend(Args(args), net_.LocalNs());
        received_ = net_.Receive(listener, listenPort, payload_, sourceIp_, sourcePort_, 5000);
        if (received_) {
            for (const auto& reply : replies) {
                const int toPort = replyPort < 0 ? listenPort : replyPort;
                if (reply.from == From::PeerListening) {
                    net_.ReplyFromListenPort(listener, listenPort, reply.text, toPort);
                    continue;
                }
                int from = net_.PeerSocket(reply.from == From::Peer ? net_.PeerIp() : net_.OtherIp());
                EXPECT_GE(from, 0);
                SendDatagram(from, reply.text, net_.LocalIp(), toPort);
                close(from);
            }
        }
        auto result = udpsend.Wait();
        close(listener);
        return result;
    }

    UdpPeerRig net_{LAB_UDP_PEER_LOOPBACK};
    std::string peer_;
    bool received_ = false;
    std::string payload_, sourceIp_;
    int sourcePort_ = 0;
};
using UdpsendLoopbackPeer = UdpsendPeer;

TEST_F(UDP_PEER_SUITE, SendsCommandWithItsNulAndPrintsTheAnswer)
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
        auto r = Exchange({c.command, peer_}, 1200, {{From::Peer, "ANSWER 42"}});
        ASSERT_TRUE(received_);
        EXPECT_EQ(payload_, c.wire);
        EXPECT_EQ(sourceIp_, net_.LocalIp());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, Sending(c.command) + "OK: " + peer_ + ": ANSWER 42\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(UDP_PEER_SUITE, PortOptionSetsBothEndsAndPrintsAsTyped)
{
    struct Case {
        std::vector<std::string> args;
        int wirePort;
        std::string shown;
    } cases[] = {
        {{"-p", "5000", "ping", peer_}, 5000, "5000"},
        {{"ping", peer_, "-p", "5000"}, 5000, "5000"},  // options may follow the operands
        {{"-p", "4000", "-p", "5001", "ping", peer_}, 5001, "5001"},
        {{"-p", "abc", "ping", peer_}, 1200, "1200"},
        {{"-p", "66736", "ping", peer_}, 1200, "66736"},  // 66736 mod 65536
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto r = Exchange(c.args, c.wirePort, {{From::Peer, "pong"}});
        ASSERT_TRUE(received_);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, Sending("ping", c.shown) + "OK: " + peer_ + ": pong\n");
    }
}

TEST_F(UDP_PEER_SUITE, AnswerIsCutTo499Bytes)
{
    std::string longAnswer;
    for (int i = 0; i < 600; ++i)
        longAnswer += static_cast<char>('a' + i % 26);
    auto r = Exchange({"dump", peer_}, 1200, {{From::Peer, longAnswer}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Sending("dump") + "OK: " + peer_ + ": " + longAnswer.substr(0, 499) + "\n");
}

TEST_F(UDP_PEER_SUITE, AnswersFromOtherHostsAreIgnored)
{
    auto r = Exchange({"ping", peer_}, 1200, {{From::Other, "intruder"}, {From::Peer, "device"}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Sending("ping") + "OK: " + peer_ + ": device\n");
}

TEST_F(UDP_PEER_SUITE, AnswerFromThePortTheControllerListensOnCounts)
{
    for (int port : {1200, 5000}) {
        SCOPED_TRACE(port);
        auto r = Exchange({"-p", std::to_string(port), "ping", peer_}, port, {{From::PeerListening, "pong"}});
        ASSERT_TRUE(received_);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, Sending("ping", std::to_string(port)) + "OK: " + peer_ + ": pong\n");
    }
}

TEST_F(UDP_PEER_SUITE, NoAnswerFromTheTargetTimesOutAfterThreeSeconds)
{
    auto r = Exchange({"ping", peer_}, 1200, {{From::Other, "intruder"}});
    EXPECT_TRUE(received_);
    EXPECT_EQ(r.exitCode, 1);
    // The "II:" line must survive the handler's direct exit even when stdout is a pipe.
    EXPECT_EQ(r.out, Sending("ping") + "EE: timeout, no answer\n");
    EXPECT_EQ(r.err, "");
    EXPECT_GE(r.seconds, 2.9);
}

TEST_F(UDP_PEER_SUITE, TakenLocalPortFailsBeforeSending)
{
    int holder = net_.LocalSocket("0.0.0.0", 1200);
    ASSERT_GE(holder, 0);
    auto r = Exchange({"ping", peer_}, 1200, {});
    close(holder);
    EXPECT_FALSE(received_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, Sending("ping"));
    EXPECT_EQ(r.err, "bind socket failed: Address already in use\n");
}

TEST_F(UDP_PEER_SUITE, LocalTargetWithNothingListeningTimesOut)
{
    // Sent to an address of this PC, the command lands on udpsend's own port with the target as its
    // source; it is not the answer.
    for (const std::string target : {"localhost", net_.LocalIp()}) {
        SCOPED_TRACE(target);
        const std::string ip = target == "localhost" ? "127.0.0.1" : target;
        auto r = RunToEnd(Args({"hello", target}), net_.LocalNs());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "II: data: hello, ip: " + ip + " port: 1200\nEE: timeout, no answer\n");
        EXPECT_EQ(r.err, "");
        EXPECT_GE(r.seconds, 2.9);
    }
}

TEST_F(UDP_PEER_SUITE, AnswerOfAProgramOnThisPcCounts)
{
    // A responder beside udpsend on 127.0.0.1 answers until udpsend ends: udpsend's port is bound by the
    // time the command goes out, so the first answers may still find it closed.
    int responder = net_.LocalSocket("127.0.0.1", 0);
    ASSERT_GE(responder, 0);
    ChildProcess udpsend(Args({"hello", "127.0.0.1"}), net_.LocalNs());
    std::atomic<bool> done{false};
    std::thread answering([&] {
        for (int i = 0; i < 100 && !done; ++i) {
            SendDatagram(responder, "local answer", "127.0.0.1", 1200);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    auto r = udpsend.Wait();
    done = true;
    answering.join();
    close(responder);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "II: data: hello, ip: 127.0.0.1 port: 1200\nOK: 127.0.0.1: local answer\n");
}

TEST_F(UDP_PEER_SUITE, UnresolvableNameIsRefused)
{
    // In a namespace there is no route out, so the lookup fails at once and stays on this machine; on the
    // loopback the name (of the reserved domain "invalid") is refused by the resolver.
    auto r = RunToEnd(Args({"ping", "no-such-controller.invalid"}), net_.LocalNs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: no-such-controller.invalid is not a IP address and not a resolvable hostname\n");
}

}  // namespace
