// udpsend: sends one command string to a networked microcontroller in a single UDP
// datagram and prints the one answer that comes back from it within 3 seconds.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int MAX_COMMAND = 45;
const int ANSWER_SIZE = 500;
const int ANSWER_WAIT_S = 3;

void PrintUsage(int port)
{
    printf("udpsend -- send and receive a string with udp\n");
    printf("Usage: udpsend [-h][-p portnumber] commandstring ipaddr_or_name\n");
    printf("Options: -h this help\n");
    printf("         -p set the port, default is %d\n", port);
    printf("\n");
    printf("commandstring is the string that will be sent to the microcontroller over the network.\n");
    // No line feed: the next sentence continues this line, as users of the tool know it.
    printf("The maximum command length is %d.", MAX_COMMAND);
    printf("The program prints any answer strings on stdout.\n");
}

// Runs inside the signal handler, so only async-signal-safe calls: write and _exit.
void OnAnswerTimeout(int)
{
    static const char text[] = "EE: timeout, no answer\n";
    ssize_t ignored = write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
    _exit(1);
}

// The sender stays open until the answer is in, so no other socket can send from its address and port
// meanwhile: a datagram from there is the command that came back to this PC's own port.
bool IsOwnDatagram(const struct sockaddr_in& source, const struct sockaddr_in& own)
{
    return source.sin_port == own.sin_port && source.sin_addr.s_addr == own.sin_addr.s_addr;
}

}  // namespace

int main(int argc, char* argv[])
{
    int port = 1200;
    opterr = 0;
    int option;
    while ((option = getopt(argc, argv, "hp:")) != -1) {
        switch (option) {
        case 'h':
            PrintUsage(port);
            exit(0);
        case 'p':
            sscanf(optarg, "%d", &port);
            break;
        default:
            fprintf(stderr, "ERROR: No such option. -h for help.\n");
            exit(1);
        }
    }
    if (argc - optind != 2) {
        PrintUsage(port);
        exit(0);
    }
    const char* command = argv[optind];
    const char* target = argv[optind + 1];
    if (strlen(command) > static_cast<size_t>(MAX_COMMAND)) {
        fprintf(stderr, "Error: command too long. Max is %d\n", MAX_COMMAND);
        exit(1);
    }

    struct hostent* host = gethostbyname(target);
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list[0] == nullptr) {
        fprintf(stderr, "Error: %s is not a IP address and not a resolvable hostname\n", target);
        exit(1);
    }
    struct in_addr resolved;
    memcpy(&resolved, host->h_addr_list[0], sizeof resolved);
    const char* dotted = inet_ntoa(resolved);
    in_addr_t address = inet_addr(dotted);
    // inet_addr cannot tell the broadcast address from its error value, so it is refused as well.
    if (address == INADDR_NONE) {
        fprintf(stderr, "Error: IP addr. not valid\n");
        exit(1);
    }

    printf("II: data: %s, ip: %s port: %d\n", command, dotted, port);
    // The time-out handler ends the program with _exit, which would drop buffered output.
    fflush(stdout);

    struct sockaddr_in destination;
    memset(&destination, 0, sizeof destination);
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = address;
    destination.sin_port = htons(static_cast<uint16_t>(port));

    struct sockaddr_in local;
    memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(port));

    int sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (sender < 0) {
        perror("open sender socket failed");
        exit(1);
    }
    int receiver = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (receiver < 0) {
        perror("open server socket failed");
        exit(1);
    }
    if (bind(receiver, reinterpret_cast<struct sockaddr*>(&local), sizeof local) < 0) {
        perror("bind socket failed");
        exit(1);
    }

    // Connected, the sender has its source address and port before it sends: the very ones the datagram
    // carries. What goes on the wire is the same as from an unconnected socket, and so are the errors,
    // since the send still names the destination (port 0 is refused there).
    // The terminating NUL travels with the command: the microcontroller reads a C string.
    struct sockaddr_in own;
    socklen_t ownLength = sizeof own;
    if (connect(sender, reinterpret_cast<struct sockaddr*>(&destination), sizeof destination) < 0 ||
        getsockname(sender, reinterpret_cast<struct sockaddr*>(&own), &ownLength) < 0 ||
        sendto(sender, command, strlen(command) + 1, 0, reinterpret_cast<struct sockaddr*>(&destination),
               sizeof destination) < 0) {
        perror("sendto failed");
        exit(1);
    }

    signal(SIGALRM, OnAnswerTimeout);
    alarm(ANSWER_WAIT_S);

    char answer[ANSWER_SIZE];
    ssize_t length;
    struct sockaddr_in source;
    for (;;) {
        socklen_t sourceLength = sizeof source;
        length = recvfrom(receiver, answer, ANSWER_SIZE - 1, 0,
                          reinterpret_cast<struct sockaddr*>(&source), &sourceLength);
        if (length < 0) {
            perror("recvfrom failed");
            exit(1);
        }
        // Anyone may send to this port; only the addressed device's answer counts. With a target on this
        // PC the command itself lands on this port too, from the target's address: it is no answer.
        if (source.sin_addr.s_addr == address && !IsOwnDatagram(source, own))
            break;
    }
    close(receiver);
    close(sender);
    answer[length] = '\0';
    printf("OK: %s: %s\n", inet_ntoa(source.sin_addr), answer);
    exit(0);
}
