#pragma once

#include <QNetworkInterface>

// This machine's loopback card, on which the emulated units and their listeners send and join the
// multicast groups; an invalid card when there is none.
QNetworkInterface LoopbackCard();
