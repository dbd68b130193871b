#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Ui {
class tcAES67AddDeviceDlgClass;
}

namespace tcIddK7Gui {
struct tcAES67Info;
}
class tcHubReader;
struct tcPageContext;

// Adds or edits an AES67 device hosted by a unit. The dialog sends nothing: once it is accepted
// the caller reads name, address and host and sends them as an AES67 device add, or, editing,
// copies name and address into its record, keeps the device id and sends it as AES67 info. Only
// linked units from software 3.3 on are offered; a host at its maximum takes no new device.
// Boxes go through the asker.
class tcAES67AddDeviceDlg : public QDialog
{
    Q_OBJECT

public:
    // The most AES67 devices one unit hosts.
    static constexpr size_t kMaxDevices = 16;

    // `hostTrellId` -1 adds a device and `device` may be null; any other id edits `device` of that
    // unit, which then stays the host (without a device there is nothing to edit: it adds).
    tcAES67AddDeviceDlg(const tcPageContext& context, int hostTrellId,
                        const tcIddK7Gui::tcAES67Info* device, QWidget* parent = nullptr);
    ~tcAES67AddDeviceDlg() override;

    // True when no unit can host the device: the caller then does not run the dialog.
    bool NoHostTrells() const;

    // The entries, valid once the dialog was accepted.
    const QString& GetName() const { return m_name; }
    uint32_t GetIpAddress() const { return m_ipAddress; }
    int GetHostTrellId() const { return m_hostTrellId; }

public slots:
    // Accepts once name, address and host are given and the host has room; otherwise names what
    // is missing and stays open with the entries as they are.
    void slot_pushButton_okay();
    void slot_pushButton_cancel();

private:
    // False, after telling the operator, when the host is missing, gone or full.
    bool CheckHost(int hostTrellId);

    std::unique_ptr<Ui::tcAES67AddDeviceDlgClass> m_ui;
    const tcHubReader& m_units;
    const bool m_editing;
    QString m_name;
    uint32_t m_ipAddress = 0;
    int m_hostTrellId = 0;
};
