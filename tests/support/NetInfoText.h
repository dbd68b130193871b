#pragma once

#include "common/core/SettingsMessages.h"
#include "common/core/TextHelpers.h"

#include <QString>

#include <cstdint>

// A unit's Net Info record as one text, for comparing whole records field by field. The addresses
// are dotted; `hostOrder` turns them to host order first where the record holds them as the proxy
// stores them.
inline QString NetInfoFields(const tcIddK7Gui::tcNetInfo& net,
                             uint32_t (*hostOrder)(uint32_t) = nullptr)
{
    const auto dotted = [hostOrder](uint32_t address) {
        return QString::fromStdString(
            Ipv4ToStr(hostOrder != nullptr ? hostOrder(address) : address));
    };
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
        .arg(QString::fromStdString(net.name), dotted(net.ipAddress), dotted(net.subnetMask),
             dotted(net.gateway))
        .arg(net.element198)
        .arg(net.element199)
        .arg(net.element242)
        .arg(net.element243)
        .arg(net.element245)
        .arg(net.element254)
        .arg(net.element385)
        .arg(net.element386);
}
