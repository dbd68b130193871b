/*
 * Finds the first interface flagged as loopback, and binds a sender to the wanted address or, if
 * that fails, to localhost.
 */
#include "emulator/LoopbackCard.h"

#include <QUdpSocket>

QNetworkInterface LoopbackCard()
{
    for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
        if (card.flags() & QNetworkInterface::IsLoopBack)
            return card;
    }
    return {};
}

bool BindUnitSender(QUdpSocket& socket, uint32_t address)
{
    return socket.bind(QHostAddress(address), 0) ||
           socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
}
