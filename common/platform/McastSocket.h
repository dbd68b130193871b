#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// The index of the network interface that holds the IPv4 address (host order), or 0 when no
// interface holds it. Address 0 gives 0, which lets the kernel choose the interface.
[[nodiscard]] unsigned InterfaceIndexForAddress(uint32_t address);

// One IPv4 UDP socket for multicast reception and plain datagrams, plus a wake-up that ends a wait
// on the socket from another thread. Addresses and ports are in host order throughout. A failing
// call leaves the system's error number in LastError().
//
// Linux receives no multicast on a socket bound to a card's unicast address, so a receiver binds
// the group (or the wildcard) and names the card only when joining.
//
// Threads: Wake may be called from any thread at any time; everything else belongs to one thread
// at a time (the caller's lock). The socket must not be closed while another thread waits on it:
// wake that thread and let the close happen once its wait has returned (tcDatagramReceiver does).
class tcMcastSocket
{
public:
    enum class teWait {
        Readable,
        Woken,
        Timeout,
        Error,
    };

    enum class teReceive {
        Datagram,  // `length` bytes are in the buffer
        Oversized, // the datagram did not fit the buffer; it was consumed and nothing delivered
        NoData,    // nothing was waiting
        Error,
    };

    struct tcReceived
    {
        teReceive status = teReceive::NoData;
        size_t length = 0; // for Oversized, the length the datagram really had
        uint32_t sender = 0;
        uint16_t senderPort = 0;
        // Where the datagram arrived and the address it was sent to (a broadcast or group
        // address, or one of the host's own); both 0 unless SetPacketInfo is on.
        unsigned interfaceIndex = 0;
        uint32_t destination = 0;
        // How many datagrams the system has dropped on this socket so far for want of room in
        // its receive buffer; 0 unless SetDropCount is on (and until the first drop).
        uint32_t dropped = 0;
    };

    tcMcastSocket();
    ~tcMcastSocket();
    tcMcastSocket(const tcMcastSocket&) = delete;
    tcMcastSocket& operator=(const tcMcastSocket&) = delete;

    // Creates the socket, closing one still open first.
    [[nodiscard]] bool Open();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, -1 while closed; for diagnostics.
    int Descriptor() const { return m_fd; }
    int LastError() const { return m_lastError; }

    [[nodiscard]] bool SetReuseAddress(bool on);
    [[nodiscard]] bool SetBufferSizes(int receiveBytes, int sendBytes);
    [[nodiscard]] bool SetBroadcast(bool on);
    // Asks for the arrival card and destination of every datagram (tcReceived). A socket bound to
    // the wildcard address uses it to keep only what came in on its own card.
    [[nodiscard]] bool SetPacketInfo(bool on);
    // Asks for the count of datagrams dropped for a full receive buffer with every datagram
    // (tcReceived), so a receiver can tell that it falls behind.
    [[nodiscard]] bool SetDropCount(bool on);
    // Sends unicast and limited broadcast (255.255.255.255) out of the card holding the address,
    // whatever the routes say; 0 leaves the choice to the routes again. Without it a limited
    // broadcast leaves by the default route, or not at all when there is none. Fails with ENODEV
    // when no card holds the address.
    [[nodiscard]] bool SetSendInterface(uint32_t interfaceAddress);
    [[nodiscard]] bool Bind(uint32_t address, uint16_t port);
    // The bound local port, 0 when unbound or closed.
    uint16_t LocalPort() const;

    // Joins on the card holding `interfaceAddress` (0: the card the kernel routes the group to)
    // and stops the socket from receiving groups that other sockets of the host joined. Fails
    // with ENODEV when no card holds the address.
    [[nodiscard]] bool JoinGroup(uint32_t group, uint32_t interfaceAddress);
    [[nodiscard]] bool LeaveGroup(uint32_t group, uint32_t interfaceAddress);
    // Sends multicast out of the card holding the address (0: the kernel's choice).
    [[nodiscard]] bool SetMulticastInterface(uint32_t interfaceAddress);
    [[nodiscard]] bool SetMulticastTtl(int ttl);
    [[nodiscard]] bool SetMulticastLoop(bool on);
    [[nodiscard]] bool SetTos(int tos);

    // Waits at most `timeoutMs` for a datagram, returning early with Woken after Wake. A wake
    // that comes while nobody waits ends the next wait at once.
    [[nodiscard]] teWait WaitReadable(int timeoutMs);
    void Wake();

    // Takes one waiting datagram without blocking. Linux silently cuts a datagram to the buffer,
    // so its real length is asked for and an oversized one is reported rather than delivered.
    [[nodiscard]] tcReceived Receive(uint8_t* buffer, size_t capacity);
    // The number of bytes sent, or -1. It never blocks: a full send buffer fails with EAGAIN.
    [[nodiscard]] ssize_t SendTo(uint32_t address, uint16_t port, const void* data, size_t length);

private:
    [[nodiscard]] bool SetOption(int level, int name, const void* value, size_t size);
    [[nodiscard]] bool Fail();

    int m_fd = -1;
    int m_wakeFd =
        -1; // an eventfd; -1 when the system could not give one, and then Wake is a no-op
    int m_lastError = 0;
};
