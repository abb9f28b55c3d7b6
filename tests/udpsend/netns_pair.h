// Two private network namespaces joined by a veth pair, made and removed by the test itself.
// "Device" side: 10.77.0.1; "controller" side: 10.77.0.2, plus a second address 10.77.0.3
// that plays another host on the same network. Names carry the test's pid, so parallel
// test processes never meet.
#pragma once
#include <string>

class NetnsPair {
public:
    static constexpr const char* kLocalIp = "10.77.0.1";
    static constexpr const char* kPeerIp = "10.77.0.2";
    static constexpr const char* kOtherIp = "10.77.0.3";

    NetnsPair();
    ~NetnsPair();
    NetnsPair(const NetnsPair&) = delete;
    NetnsPair& operator=(const NetnsPair&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Problem() const { return problem_; }
    int LocalFd() const { return localFd_; }
    int PeerFd() const { return peerFd_; }

    // A UDP socket created inside the namespace and bound to ip:port (port 0: any).
    int UdpSocket(int nsFd, const char* ip, int port) const;

private:
    bool Run(const std::string& command);

    std::string local_, peer_;
    int localFd_ = -1, peerFd_ = -1, selfFd_ = -1;
    bool ok_ = false;
    std::string problem_;
};

// Waits up to timeoutMs for one datagram; returns false on time-out.
bool ReceiveDatagram(int fd, std::string& payload, std::string& sourceIp, int& sourcePort,
                     int timeoutMs);
void SendDatagram(int fd, const std::string& payload, const char* ip, int port);
