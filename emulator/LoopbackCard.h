#pragma once

#include <QNetworkInterface>

#include <cstdint>

class QUdpSocket;

// This machine's loopback card, on which the emulated units and their listeners send and join the
// multicast groups; an invalid card when there is none.
QNetworkInterface LoopbackCard();

// Binds `socket` to `address` (host order), a unit's own address on the loopback card, at a port
// the system picks; to 127.0.0.1 when this machine does not have that address (a record may name
// any). False when neither can be had.
[[nodiscard]] bool BindUnitSender(QUdpSocket& socket, uint32_t address);
