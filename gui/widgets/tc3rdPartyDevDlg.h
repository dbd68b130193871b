#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class tc3rdPartyDevDlgClass;
}

class tcHubReader;
struct tcPageContext;
struct tcPeripheralInfo;

// Adds or edits a peripheral device of another maker that a unit reaches over TCP. The dialog
// sends nothing: on OK it fills the caller's record with name, address and port, and the caller
// sends it to the host (GetHostTrellId) as a peripheral add or info. Only linked units that host
// peripheral devices are offered; a host at its maximum takes no new device. Boxes go through the
// asker.
class tc3rdPartyDevDlg : public QDialog
{
    Q_OBJECT

public:
    // `hostTrellId` 0 adds a device; any other id edits `device` on that unit, which then stays
    // the host, and the name stays as it is. `device` must outlive the dialog.
    tc3rdPartyDevDlg(const tcPageContext& context, int hostTrellId, tcPeripheralInfo& device,
                     QWidget* parent = nullptr);
    ~tc3rdPartyDevDlg() override;

    // The unit chosen as host; 0 when none is offered.
    int GetHostTrellId() const;
    // True when no unit can host the device: the caller then does not run the dialog.
    bool NoHostTrells() const;

public slots:
    // Ends the dialog with 1 once the entries are whole and the host has room; otherwise it stays
    // open with the entries as they are.
    void slot_pushButton_ok();
    void slot_pushButton_cancel();

private:
    // False, after telling the operator, when the address or the port is unusable.
    bool CheckAddressAndPort(uint32_t& address, uint16_t& port);

    std::unique_ptr<Ui::tc3rdPartyDevDlgClass> m_ui;
    const tcHubReader& m_units;
    tcPeripheralInfo& m_device;
    const bool m_editing;
};
