#include "udp_peer_rig.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr const char* kLoopLocal = "127.0.0.1";
constexpr const char* kLoopPeer = "127.0.0.2";
constexpr const char* kLoopOther = "127.0.0.3";

int BoundSocket(const char* ip, int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip, &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Moves this test process (and the programs it starts) into a network namespace of its own with only a
// loopback, so its fixed ports never meet another test run's on this machine. False where that is refused.
bool OwnLoopbackNamespace()
{
    static const bool done = [] {
        if (unshare(CLONE_NEWNET) != 0)
            return false;
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq lo{};
        std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &lo) == 0 && (lo.ifr_flags |= IFF_UP) &&
                        ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
        if (fd >= 0)
            close(fd);
        return up;
    }();
    return done;
}

}  // namespace

UdpPeerRig::UdpPeerRig(bool loopbackOnly)
{
    std::string why = "the loopback stand-in was asked for";
    if (!loopbackOnly) {
        auto pair = std::make_unique<NetnsPair>();
        if (pair->Ok()) {
            net_ = std::move(pair);
            ok_ = true;
            return;
        }
        why = pair->Problem();
    }
    if (!OwnLoopbackNamespace())
        shared_ = true;  // the machine's own loopback: the driver's lock keeps its tests apart
    // The loopback stand-in needs a raw socket to see the command beside udpsend's own bound port.
    int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
    if (raw < 0) {
        problem_ = "no network namespaces (" + why + ") and no raw socket for the loopback responder";
        return;
    }
    close(raw);
    ok_ = true;
}

UdpPeerRig::~UdpPeerRig() = default;

const char* UdpPeerRig::LocalIp() const { return net_ ? NetnsPair::kLocalIp : kLoopLocal; }
const char* UdpPeerRig::PeerIp() const { return net_ ? NetnsPair::kPeerIp : kLoopPeer; }
const char* UdpPeerRig::OtherIp() const { return net_ ? NetnsPair::kOtherIp : kLoopOther; }
int UdpPeerRig::LocalNs() const { return net_ ? net_->LocalFd() : -1; }

int UdpPeerRig::Listen(int port) const
{
    if (net_)
        return net_->UdpSocket(net_->PeerFd(), NetnsPair::kPeerIp, port);
    return socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
}

bool UdpPeerRig::Receive(int listener, int port, std::string& payload, std::string& sourceIp, int& sourcePort,
                         int timeoutMs) const
{
    if (net_)
        return ReceiveDatagram(listener, payload, sourceIp, sourcePort, timeoutMs);
    // The raw socket sees every UDP datagram on the machine: take the first one to the controller's port.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    in_addr peer{};
    inet_pton(AF_INET, kLoopPeer, &peer);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{listener, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1)
            return false;
        unsigned char packet[2048];
        const ssize_t n = recv(listener, packet, sizeof packet, 0);
        if (n < static_cast<ssize_t>(sizeof(iphdr)))
            continue;
        iphdr ip;
        std::copy(packet, packet + sizeof ip, reinterpret_cast<unsigned char*>(&ip));
        const size_t ipLength = ip.ihl * 4u;
        if (n < static_cast<ssize_t>(ipLength + sizeof(udphdr)) || ip.daddr != peer.s_addr)
            continue;
        udphdr udp;
        std::copy(packet + ipLength, packet + ipLength + sizeof udp, reinterpret_cast<unsigned char*>(&udp));
        if (ntohs(udp.dest) != port)
            continue;
        const size_t dataLength = std::min<size_t>(ntohs(udp.len) - sizeof udp, n - ipLength - sizeof udp);
        payload.assign(reinterpret_cast<const char*>(packet + ipLength + sizeof udp), dataLength);
        in_addr source{ip.saddr};
        sourceIp = inet_ntoa(source);
        sourcePort = ntohs(udp.source);
        return true;
    }
}

int UdpPeerRig::PeerSocket(const char* ip) const
{
    return net_ ? net_->UdpSocket(net_->PeerFd(), ip, 0) : BoundSocket(ip, 0);
}

void UdpPeerRig::ReplyFromListenPort(int listener, int listenPort, const std::string& payload, int toPort) const
{
    if (net_) {
        SendDatagram(listener, payload, LocalIp(), toPort);
        return;
    }
    // On the loopback udpsend holds the port on every address, the controller's too: the reply is made
    // by hand through a raw socket bound to the controller's address (UDP checksum 0: none).
    int raw = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_UDP);
    if (raw < 0)
        return;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, kLoopPeer, &from.sin_addr);
    udphdr header{};
    header.source = htons(static_cast<uint16_t>(listenPort));
    header.dest = htons(static_cast<uint16_t>(toPort));
    header.len = htons(static_cast<uint16_t>(sizeof header + payload.size()));
    std::string datagram(reinterpret_cast<const char*>(&header), sizeof header);
    datagram += payload;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    inet_pton(AF_INET, kLoopLocal, &to.sin_addr);
    if (bind(raw, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0)
        sendto(raw, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(raw);
}

int UdpPeerRig::LocalSocket(const char* ip, int port) const
{
    return net_ ? net_->UdpSocket(net_->LocalFd(), ip, port) : BoundSocket(ip, port);
}
