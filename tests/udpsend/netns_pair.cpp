/*
 * Builds two network namespaces with `ip` commands and holds a descriptor for each, plus one for
 * the process's own. UdpSocket uses these to create sockets inside either side; afterwards the
 * descriptor alone is enough, so ReceiveDatagram and SendDatagram work from the home namespace. A
 * failed set-up leaves its reason in problem_, and the destructor clears away whatever was made.
 */
#include "netns_pair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

NetnsPair::NetnsPair()
{
    const std::string id = std::to_string(getpid());
    local_ = "udps" + id + "a";
    peer_ = "udps" + id + "b";
    // Linux allows interface names of 15 characters; even a seven-digit pid gives only 10 here.
    const std::string vethLocal = "vu" + id + "a", vethPeer = "vu" + id + "b";
    if (geteuid() != 0) {
        problem_ = "needs root for network namespaces";
        return;
    }
    // The order matters: the veth ends need both namespaces, and the addresses need the veth ends.
    // The chain stops at the first command that fails, and Run has then noted which.
    ok_ = Run("ip netns add " + local_) && Run("ip netns add " + peer_) &&
          Run("ip link add " + vethLocal + " netns " + local_ + " type veth peer name " + vethPeer +
              " netns " + peer_) &&
          Run("ip -n " + local_ + " addr add " + kLocalIp + "/24 dev " + vethLocal) &&
          Run("ip -n " + peer_ + " addr add " + kPeerIp + "/24 dev " + vethPeer) &&
          Run("ip -n " + peer_ + " addr add " + kOtherIp + "/24 dev " + vethPeer) &&
          Run("ip -n " + local_ + " link set lo up") && Run("ip -n " + peer_ + " link set lo up") &&
          Run("ip -n " + local_ + " link set " + vethLocal + " up") &&
          Run("ip -n " + peer_ + " link set " + vethPeer + " up");
    if (!ok_)
        return;
    localFd_ = open(("/run/netns/" + local_).c_str(), O_RDONLY | O_CLOEXEC);
    peerFd_ = open(("/run/netns/" + peer_).c_str(), O_RDONLY | O_CLOEXEC);
    // The way back for UdpSocket, so it is opened while the process is still in its own namespace.
    selfFd_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    ok_ = localFd_ >= 0 && peerFd_ >= 0 && selfFd_ >= 0;
    if (!ok_)
        problem_ = "cannot open the namespaces";
}

NetnsPair::~NetnsPair()
{
    // An open descriptor keeps a namespace alive even after its name is deleted, so these are
    // closed first.
    for (int fd : {localFd_, peerFd_, selfFd_})
        if (fd >= 0)
            close(fd);
    // Removing a namespace also removes its end of the veth pair, and with it the other end.
    if (!local_.empty()) {
        Run("ip netns del " + local_ + " 2>/dev/null");
        Run("ip netns del " + peer_ + " 2>/dev/null");
    }
}

bool NetnsPair::Run(const std::string& command)
{
    if (system(command.c_str()) == 0)
        return true;
    // Only the first failure is kept, as later ones may just follow from it.
    if (problem_.empty())
        problem_ = "failed: " + command;
    return false;
}

int NetnsPair::UdpSocket(int nsFd, const char* ip, int port) const
{
    // A socket stays in the namespace it was created in, so the test process hops in and back.
    if (setns(nsFd, CLONE_NEWNET) != 0)
        return -1;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    // Goes back before looking at fd, so a failed socket() also leaves the thread in its home
    // namespace. setns moves only the calling thread.
    setns(selfFd_, CLONE_NEWNET);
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

bool ReceiveDatagram(int fd, std::string& payload, std::string& sourceIp, int& sourcePort,
                     int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    // Both a time-out (0) and an error (-1) end here, with the output arguments unchanged.
    if (poll(&p, 1, timeoutMs) != 1)
        return false;
    char buf[2048];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // Takes one whole datagram; bytes beyond the 2048 of the buffer are dropped by the kernel.
    ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0)
        return false;
    // An empty datagram (n == 0) is a valid one: the payload becomes empty and the result is true.
    payload.assign(buf, static_cast<size_t>(n));
    sourceIp = inet_ntoa(from.sin_addr);
    sourcePort = ntohs(from.sin_port);
    return true;
}

// The datagram leaves from the address and port fd is bound to, which the receiver gets as
// sourceIp and sourcePort.
void SendDatagram(int fd, const std::string& payload, const char* ip, int port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip, &to.sin_addr);
    sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}
