#pragma once

#include <QObject>
#include <QString>

#include <vector>

struct tcNetworkAdapter;

// The network card of the audio network, as the operator chose it: its IPv4 address and MAC as
// text, empty when none is chosen. Here a choice is only held; the program's own choice also
// saves it and hands it to the logger. GUI thread only.
class tcNicChoice : public QObject
{
    Q_OBJECT

public:
    explicit tcNicChoice(QObject* parent = nullptr);
    ~tcNicChoice() override;

    QString get_nic_address() const { return m_address; }
    QString get_nic_mac() const { return m_mac; }
    // Emits sig_nic_changed when the address or the MAC changed.
    virtual void set_nic(const QString& address, const QString& mac);
    // The machine's network cards, among which the operator picks.
    virtual std::vector<tcNetworkAdapter> list_adapters() const;

signals:
    void sig_nic_changed();

private:
    QString m_address;
    QString m_mac;
};
