/*
 * Holds the chosen card and lists the machine's cards afresh on each request.
 */
#include "gui/appbase/tcNicChoice.h"

#include "common/platform/NetworkAdapters.h"

tcNicChoice::tcNicChoice(QObject* parent) : QObject(parent) {}

tcNicChoice::~tcNicChoice() = default;

void tcNicChoice::set_nic(const QString& address, const QString& mac)
{
    if (address == m_address && mac == m_mac)
        return;
    // Both texts are stored before the one signal, so slots read a matching pair.
    m_address = address;
    m_mac = mac;
    emit sig_nic_changed();
}

std::vector<tcNetworkAdapter> tcNicChoice::list_adapters() const
{
    return ListNetworkAdapters();
}
