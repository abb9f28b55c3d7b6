// Where udpsend and its responder meet. Preferably two private network namespaces joined by a veth pair
// (NetnsPair): nothing of the machine's own network is touched and tests may run side by side. Where
// namespaces cannot be made (a chroot, a container without the rights), the responder plays 127.0.0.2 on
// the loopback: another address, so another sender than udpsend's 127.0.0.1. udpsend binds its port on
// every local address, so the responder sees the command through a raw socket rather than a bound one.
// The loopback is one of this process's own network namespace where that can be made, else the machine's:
// then the tests must not run side by side (they share the ports).
#pragma once
#include <memory>
#include <string>

#include "netns_pair.h"

class UdpPeerRig {
public:
    // loopbackOnly: the stand-in even where namespaces could be made, so both ways stay tested.
    explicit UdpPeerRig(bool loopbackOnly);
    ~UdpPeerRig();
    UdpPeerRig(const UdpPeerRig&) = delete;
    UdpPeerRig& operator=(const UdpPeerRig&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Problem() const { return problem_; }
    bool OnLoopback() const { return !net_; }
    bool OnMachinesLoopback() const { return shared_; }

    const char* LocalIp() const;  // udpsend's side
    const char* PeerIp() const;   // the controller
    const char* OtherIp() const;  // another host on the same network
    int LocalNs() const;          // namespace to run udpsend in (-1: the test's own)

    // A listener for datagrams to the controller's port; -1 when it cannot be made.
    int Listen(int port) const;
    // Waits up to timeoutMs for one datagram to the controller's port on a listener from Listen.
    bool Receive(int listener, int port, std::string& payload, std::string& sourceIp, int& sourcePort,
                 int timeoutMs) const;
    // A socket on the controller's network bound to ip (port 0: any), for replies.
    int PeerSocket(const char* ip) const;
    // Answers as a controller does that replies from the port it listens on: from the controller's
    // address and listenPort (the port of the listener from Listen) to toPort on udpsend's side.
    void ReplyFromListenPort(int listener, int listenPort, const std::string& payload, int toPort) const;
    // A socket bound to ip:port on udpsend's side, to hold a port.
    int LocalSocket(const char* ip, int port) const;

private:
    std::unique_ptr<NetnsPair> net_;
    bool ok_ = false;
    bool shared_ = false;
    std::string problem_;
};
