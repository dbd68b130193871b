#pragma once

#include "gui/monitoring/tcDeviceLauncher.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPoint>

#include <memory>

namespace Ui {
class tcSysTab3rdPartyDevClass;
}
class QTableView;
class tc3rdPartyLaunchViewDelegate;
class tc3rdPartyModel;
class tc3rdPartySortFilterProxyModel;
struct tcPeripheralInfo;

// The "Peripheral Devices" tab of the Devices set: the devices of other makers that the units
// host, added, edited and removed from here, and their maker's program started from the table.
// The rows are copies of what the units reported; the buttons only send, and the rows change
// when the host reports back. A device a later report omits stays until its host reports it
// deleted; the rows of a unit that leaves stay too, with an empty host name.
//
// The send signals carry a pointer to a record that lives only during the emit, so they are
// connected directly. GUI thread only.
class tcSysTab3rdPartyDev : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysTab3rdPartyDev(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysTab3rdPartyDev() override;

    // Adds or updates a row for every peripheral the unit's proxy lists; none for an unknown
    // unit.
    void UpdateTrellDevices(int trellId);
    // Overwrites the row of (unit, device id) in place, else appends one.
    void UpdateDevice(int trellId, const tcPeripheralInfo& device);
    void RemoveDevice(int trellId, int deviceId);
    // Selects the device's row; no row when it is not listed.
    void SelectDevice(int trellId, int deviceId);

    // tcK7Page: every known unit's list again; the tree's peripheral items select their row.
    void Reload() override;
    void Select(int id, int subId) override { SelectDevice(id, subId); }

    tc3rdPartyModel& Model() const { return *m_model; }
    QTableView& Table() const;

signals:
    void sig_send_3rdPartyAdd(int trellId, const tcPeripheralInfo* device);
    void sig_send_3rdPartyInfo(int trellId, const tcPeripheralInfo* device);
    void sig_send_3rdPartyDel(int trellId, int deviceId);

public slots:
    void slot_btn_add();
    void slot_btn_edit();
    void slot_btn_remove();
    // `row` is the table's row, `pos` in its viewport.
    void slot_launch_gui(int row, QPoint pos);

private:
    std::unique_ptr<Ui::tcSysTab3rdPartyDevClass> m_ui;
    const tcPageContext m_context;
    tcDeviceLauncher m_launcher;
    tc3rdPartyModel* m_model = nullptr;
    tc3rdPartySortFilterProxyModel* m_proxy = nullptr;
};
