#include "emulator/LoopbackCard.h"

QNetworkInterface LoopbackCard()
{
    for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
        if (card.flags() & QNetworkInterface::IsLoopBack)
            return card;
    }
    return {};
}
