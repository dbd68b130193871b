#pragma once

#include "common/core/TextHelpers.h"
#include "gui/discovery/tcK7LocatorClient.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <string>

// Writes the device-list signals of a locator service down as text, "add A:one", "nochange A",
// "rep A:one>two" or "del A:two", with the names a test gave its addresses and CRCs (else dotted
// and hexadecimal). Queued delivery lands every signal on the test's thread, whichever thread
// emitted it; direct delivery records it at once.
class tcLocatorEvents
{
public:
    tcLocatorEvents(tcK7LocatorClient& client, Qt::ConnectionType type)
    {
        QObject::connect(
            &client, &tcK7LocatorClient::sig_add_dev_info, &m_context,
            [this](quint32 address, quint32 crc) { events << "add " + Key(address, crc); }, type);
        QObject::connect(
            &client, &tcK7LocatorClient::sig_del_dev_info, &m_context,
            [this](quint32 address, quint32 crc) { events << "del " + Key(address, crc); }, type);
        QObject::connect(
            &client, &tcK7LocatorClient::sig_rep_dev_info, &m_context,
            [this](quint32 address, quint32 oldCrc, quint32 newCrc) {
                events << "rep " + Key(address, oldCrc) + ">" + Crc(newCrc);
            },
            type);
        QObject::connect(
            &client, &tcK7LocatorClient::sig_nochange_dev_info, &m_context,
            [this](quint32 address) { events << "nochange " + Address(address); }, type);
    }

    void NameAddress(uint32_t address, const QString& name) { m_addresses.insert(address, name); }
    void NameCrc(uint32_t crc, const QString& name) { m_crcs.insert(crc, name); }

    QString Key(uint32_t address, uint32_t crc) const { return Address(address) + ":" + Crc(crc); }
    QString Address(uint32_t address) const
    {
        return m_addresses.value(address, QString::fromStdString(Ipv4ToStr(address)));
    }
    QString Crc(uint32_t crc) const
    {
        return m_crcs.value(crc, QString::fromStdString(HexU32ToStr(crc)));
    }

    QStringList events;

private:
    QObject m_context; // lives on the test's thread; the connections end with it
    QHash<uint32_t, QString> m_addresses;
    QHash<uint32_t, QString> m_crcs;
};
