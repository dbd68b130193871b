/*
 * Wraps a UDP descriptor and an eventfd that serves as its wake-up. Option calls go through
 * SetOption, which saves errno by way of Fail, and calls that take a card's address first
 * translate it to an interface index. WaitReadable polls both descriptors, and Receive then takes
 * one datagram together with the ancillary data that the options asked for. The eventfd lives as
 * long as the object, not the socket, so a pending wake outlasts Close and Open.
 */
#include "common/platform/McastSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

sockaddr_in make_address(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

// The kernel takes the card by index; the address only names it for the reader of the request.
ip_mreqn make_membership(uint32_t group, uint32_t interfaceAddress, unsigned index)
{
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(interfaceAddress);
    request.imr_ifindex = static_cast<int>(index);
    return request;
}

} // namespace

unsigned InterfaceIndexForAddress(uint32_t address)
{
    if (address == 0)
        return 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    unsigned index = 0;
    for (const ifaddrs* entry = list; entry != nullptr && index == 0; entry = entry->ifa_next) {
        // An entry may carry no address at all, and one of another family must not be read as a
        // sockaddr_in.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (ntohl(inet->sin_addr.s_addr) == address)
            index = if_nametoindex(entry->ifa_name);
    }
    freeifaddrs(list);
    return index;
}

tcMcastSocket::tcMcastSocket() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

tcMcastSocket::~tcMcastSocket()
{
    Close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// Has to run straight after the failing call, before another one changes errno. The constant false
// lets callers write `call || Fail()`.
bool tcMcastSocket::Fail()
{
    m_lastError = errno;
    return false;
}

bool tcMcastSocket::Open()
{
    Close();
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return m_fd >= 0 || Fail();
}

void tcMcastSocket::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Marks the socket closed, so that a repeated Close cannot close a number the system has since
    // given to another descriptor.
    m_fd = -1;
}

bool tcMcastSocket::SetOption(int level, int name, const void* value, size_t size)
{
    return setsockopt(m_fd, level, name, value, static_cast<socklen_t>(size)) == 0 || Fail();
}

bool tcMcastSocket::SetReuseAddress(bool on)
{
    const int value = on ? 1 : 0;
    return SetOption(SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
}

bool tcMcastSocket::SetBufferSizes(int receiveBytes, int sendBytes)
{
    // The send size is set only once the receive size was accepted, so a false result may leave
    // the first one changed.
    return SetOption(SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) &&
           SetOption(SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
}

bool tcMcastSocket::SetBroadcast(bool on)
{
    const int value = on ? 1 : 0;
    return SetOption(SOL_SOCKET, SO_BROADCAST, &value, sizeof value);
}

bool tcMcastSocket::SetPacketInfo(bool on)
{
    const int value = on ? 1 : 0;
    return SetOption(IPPROTO_IP, IP_PKTINFO, &value, sizeof value);
}

bool tcMcastSocket::SetDropCount(bool on)
{
    const int value = on ? 1 : 0;
    return SetOption(SOL_SOCKET, SO_RXQ_OVFL, &value, sizeof value);
}

bool tcMcastSocket::SetSendInterface(uint32_t interfaceAddress)
{
    const unsigned index = InterfaceIndexForAddress(interfaceAddress);
    // Index 0 is right for address 0 but means "not found" for any other. Without this test an
    // unknown address would quietly leave the choice of card to the routes.
    if (interfaceAddress != 0 && index == 0) {
        m_lastError = ENODEV;
        return false;
    }
    // The kernel wants this index in network order, unlike every other interface index.
    const uint32_t value = htonl(index);
    return SetOption(IPPROTO_IP, IP_UNICAST_IF, &value, sizeof value);
}

bool tcMcastSocket::Bind(uint32_t address, uint16_t port)
{
    const sockaddr_in local = make_address(address, port);
    return bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 || Fail();
}

uint16_t tcMcastSocket::LocalPort() const
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // An open but unbound socket gets through getsockname with port 0. After a Bind to port 0 this
    // is how the port chosen by the system is learned.
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool tcMcastSocket::JoinGroup(uint32_t group, uint32_t interfaceAddress)
{
    const unsigned index = InterfaceIndexForAddress(interfaceAddress);
    if (interfaceAddress != 0 && index == 0) {
        m_lastError = ENODEV;
        return false;
    }
    // Linux has this option on by default, which lets in groups joined by other sockets. It is
    // turned off before the join, and a failure here skips the join.
    const int all = 0;
    const ip_mreqn request = make_membership(group, interfaceAddress, index);
    return SetOption(IPPROTO_IP, IP_MULTICAST_ALL, &all, sizeof all) &&
           SetOption(IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request);
}

bool tcMcastSocket::LeaveGroup(uint32_t group, uint32_t interfaceAddress)
{
    const ip_mreqn request =
        make_membership(group, interfaceAddress, InterfaceIndexForAddress(interfaceAddress));
    return SetOption(IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request);
}

bool tcMcastSocket::SetMulticastInterface(uint32_t interfaceAddress)
{
    const unsigned index = InterfaceIndexForAddress(interfaceAddress);
    if (interfaceAddress != 0 && index == 0) {
        m_lastError = ENODEV;
        return false;
    }
    // The group field plays no part in choosing the sending card, hence 0.
    const ip_mreqn request = make_membership(0, interfaceAddress, index);
    return SetOption(IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof request);
}

bool tcMcastSocket::SetMulticastTtl(int ttl)
{
    return SetOption(IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
}

bool tcMcastSocket::SetMulticastLoop(bool on)
{
    const unsigned char value = on ? 1 : 0;
    return SetOption(IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof value);
}

bool tcMcastSocket::SetTos(int tos)
{
    return SetOption(IPPROTO_IP, IP_TOS, &tos, sizeof tos);
}

tcMcastSocket::teWait tcMcastSocket::WaitReadable(int timeoutMs)
{
    // poll skips a negative descriptor, so on a closed socket the wait ends only by a wake, a
    // signal or the timeout.
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
    const int ready = poll(fds, count, timeoutMs);
    // A signal is reported as a timeout, so Timeout does not prove that `timeoutMs` has really
    // passed.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return teWait::Timeout;
    if (ready < 0) {
        m_lastError = errno;
        return teWait::Error;
    }
    // The wake is looked at before the datagram: when both are ready the result is Woken, and the
    // datagram stays queued for the next wait. Reading the eventfd sets its counter back to zero,
    // so three wakes given before one wait end that wait alone.
    if (count == 2 && (fds[1].revents & POLLIN) != 0) {
        eventfd_t drained = 0;
        static_cast<void>(eventfd_read(m_wakeFd, &drained));
        return teWait::Woken;
    }
    if ((fds[0].revents & POLLIN) != 0)
        return teWait::Readable;
    // poll itself succeeded here and reports the trouble in revents, not in errno, so an error
    // number is chosen: EBADF for a descriptor that is not open, EIO for the rest.
    m_lastError = (fds[0].revents & POLLNVAL) != 0 ? EBADF : EIO;
    return teWait::Error;
}

void tcMcastSocket::Wake()
{
    if (m_wakeFd >= 0)
        static_cast<void>(eventfd_write(m_wakeFd, 1));
}

tcMcastSocket::tcReceived tcMcastSocket::Receive(uint8_t* buffer, size_t capacity)
{
    tcReceived result;
    sockaddr_in from{};
    iovec data{buffer, capacity};
    // Holds both items at once, the packet info and the drop count; with less room the kernel
    // would cut the ancillary data. The alignment is needed because the CMSG macros read the
    // headers in place.
    alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(in_pktinfo)) + CMSG_SPACE(sizeof(uint32_t))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // With MSG_TRUNC the call returns the real length: a 2000-byte datagram read into 1500 bytes
    // gives 2000, which the comparison below turns into Oversized. MSG_DONTWAIT matters even after
    // a Readable wait, since Linux may still discard a datagram with a bad checksum and leave
    // nothing to read.
    const ssize_t length = recvmsg(m_fd, &message, MSG_TRUNC | MSG_DONTWAIT);
    if (length < 0) {
        m_lastError = errno;
        result.status =
            (errno == EAGAIN || errno == EWOULDBLOCK) ? teReceive::NoData : teReceive::Error;
        return result;
    }
    result.length = static_cast<size_t>(length);
    result.status = result.length > capacity ? teReceive::Oversized : teReceive::Datagram;
    result.sender = ntohl(from.sin_addr.s_addr);
    result.senderPort = ntohs(from.sin_port);
    // Items appear only for options that are on, so each is recognised by level and type, not by
    // its position; fields without an item keep their 0.
    for (cmsghdr* item = CMSG_FIRSTHDR(&message); item != nullptr;
         item = CMSG_NXTHDR(&message, item)) {
        if (item->cmsg_level == SOL_SOCKET && item->cmsg_type == SO_RXQ_OVFL) {
            std::memcpy(&result.dropped, CMSG_DATA(item), sizeof result.dropped);
            continue;
        }
        if (item->cmsg_level != IPPROTO_IP || item->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(item), sizeof info);
        result.interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
        result.destination = ntohl(info.ipi_addr.s_addr);
    }
    return result;
}

ssize_t tcMcastSocket::SendTo(uint32_t address, uint16_t port, const void* data, size_t length)
{
    const sockaddr_in to = make_address(address, port);
    const ssize_t sent = sendto(m_fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A success does not reset m_lastError, so it tells about this call only when the result is
    // -1.
    if (sent < 0)
        m_lastError = errno;
    return sent;
}
