#pragma once

#include "common/platform/McastSocket.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The receive step that every UDP receive thread shares: wait on the socket (or its wake-up)
// without the owner's lock, then take one datagram under it, with its real length, so that an
// oversized one is dropped instead of handed on cut.
//
// It owns the socket, so that a close can never free a descriptor the receive thread still
// polls: while a wait runs, Close and Open wake it and hand the old socket over, and the receive
// thread closes that one once its wait has returned.
//
// Threads: every call is made under the owner's lock. Next comes from the receive thread alone,
// which gives the lock up only for the wait; Data belongs to that thread until its next call.
class tcDatagramReceiver
{
public:
    enum class teStep {
        Datagram,      // Data() holds `length` bytes, at least one, from `sender`
        Oversized,     // a datagram of `length` bytes did not fit the buffer and was dropped
        Nothing,       // readable, yet nothing was waiting, or an empty datagram
        Idle,          // the wait timed out or was woken
        Closed,        // there is no socket, or it was closed or replaced during the wait
        WaitFailed,    // the wait itself failed (`error`)
        ReceiveFailed, // taking the datagram failed (`error`)
    };

    struct tcStep
    {
        teStep status = teStep::Closed;
        size_t length = 0;
        uint32_t sender = 0;
        unsigned interfaceIndex = 0; // where it arrived, when the socket asks for packet info
        uint32_t dropped = 0;        // the socket's drop count, when it asks for it
        int error = 0;
    };

    explicit tcDatagramReceiver(size_t capacity);
    ~tcDatagramReceiver();
    tcDatagramReceiver(const tcDatagramReceiver&) = delete;
    tcDatagramReceiver& operator=(const tcDatagramReceiver&) = delete;

    // A new socket in place of the current one, to be set up by the caller; null (and the old
    // one closed all the same) when the system gives none. The system's error is then in errno.
    [[nodiscard]] tcMcastSocket* Open();
    void Close();
    // The current socket, null while there is none.
    [[nodiscard]] tcMcastSocket* Socket() const { return m_socket.get(); }
    // Ends the current or the next wait at once.
    void Wake();

    // Waits at most `timeoutMs`, releasing `lock` meanwhile (anything with unlock and lock that
    // the caller holds), and takes one datagram when one came. Returns with the lock held.
    template <class Lock>
    [[nodiscard]] tcStep Next(Lock& lock, int timeoutMs)
    {
        tcMcastSocket* const socket = BeginWait();
        if (socket == nullptr)
            return {};
        lock.unlock();
        const tcMcastSocket::teWait wait = socket->WaitReadable(timeoutMs);
        lock.lock();
        return EndWait(socket, wait);
    }

    [[nodiscard]] const uint8_t* Data() const { return m_buffer.data(); }

private:
    [[nodiscard]] tcMcastSocket* BeginWait();
    [[nodiscard]] tcStep EndWait(tcMcastSocket* socket, tcMcastSocket::teWait wait);

    std::unique_ptr<tcMcastSocket> m_socket;
    const tcMcastSocket* m_polled = nullptr;  // the socket a wait runs on without the lock
    std::unique_ptr<tcMcastSocket> m_retired; // closed away from under that wait
    std::vector<uint8_t> m_buffer;
};
