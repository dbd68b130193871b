/*
 * Splits a receive step into two locked halves around an unlocked wait. BeginWait notes which
 * socket is about to be polled; EndWait clears that note, frees a socket retired meanwhile and
 * reads one datagram into the buffer. Close compares the current socket with the note to choose
 * between freeing it at once and parking it until the wait has returned.
 */
#include "common/platform/DatagramReceiver.h"

#include <cerrno>

tcDatagramReceiver::tcDatagramReceiver(size_t capacity) : m_buffer(capacity) {}

tcDatagramReceiver::~tcDatagramReceiver() = default;

tcMcastSocket* tcDatagramReceiver::Open()
{
    Close();
    auto socket = std::make_unique<tcMcastSocket>();
    if (!socket->Open()) {
        // The new socket is destroyed on return, so its error has to be carried out through errno.
        errno = socket->LastError();
        return nullptr;
    }
    m_socket = std::move(socket);
    return m_socket.get();
}

void tcDatagramReceiver::Close()
{
    // A second Close during the same wait finds a newer socket or none, since m_polled still names
    // the first one. The retired socket is therefore not overwritten while it is being polled.
    if (m_socket && m_socket.get() == m_polled) {
        m_socket->Wake();
        m_retired = std::move(m_socket);
    }
    m_socket.reset();
}

void tcDatagramReceiver::Wake()
{
    if (m_socket)
        m_socket->Wake();
}

tcMcastSocket* tcDatagramReceiver::BeginWait()
{
    m_polled = m_socket.get();
    return m_socket.get();
}

tcDatagramReceiver::tcStep tcDatagramReceiver::EndWait(tcMcastSocket* socket,
                                                       tcMcastSocket::teWait wait)
{
    m_polled = nullptr;
    m_retired.reset();
    tcStep step;
    // The socket was closed or replaced during the wait, so `wait` tells nothing about the current
    // one; the step keeps its default status, Closed.
    if (socket != m_socket.get())
        return step;
    switch (wait) {
    case tcMcastSocket::teWait::Timeout:
    case tcMcastSocket::teWait::Woken:
        step.status = teStep::Idle;
        return step;
    case tcMcastSocket::teWait::Error:
        step.status = teStep::WaitFailed;
        step.error = socket->LastError();
        return step;
    case tcMcastSocket::teWait::Readable:
        break;
    }
    const tcMcastSocket::tcReceived received = socket->Receive(m_buffer.data(), m_buffer.size());
    step.length = received.length;
    step.sender = received.sender;
    step.interfaceIndex = received.interfaceIndex;
    step.dropped = received.dropped;
    switch (received.status) {
    case tcMcastSocket::teReceive::Datagram:
        step.status = received.length > 0 ? teStep::Datagram : teStep::Nothing;
        break;
    case tcMcastSocket::teReceive::Oversized:
        step.status = teStep::Oversized;
        step.error = EMSGSIZE;
        break;
    case tcMcastSocket::teReceive::NoData:
        step.status = teStep::Nothing;
        break;
    case tcMcastSocket::teReceive::Error:
        step.status = teStep::ReceiveFailed;
        step.error = socket->LastError();
        break;
    }
    return step;
}
