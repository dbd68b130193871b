#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <memory>

namespace Ui {
class tcSysTabAES67DevClass;
}
class tcAES67SortFilterProxyModel;
class tcModelAES67Dev;

// The "AES67 Devices" page of the Devices tab set: the AES67 devices the units host, one row per
// (unit, device id) as the units reported them. Add, Edit and Remove only ask the host unit; the
// rows change when the unit reports back. GUI thread only.
class tcSysTabAES67Dev : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysTabAES67Dev(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysTabAES67Dev() override;

    // Adds or updates a row for every device the unit's proxy lists; nothing for an unknown unit.
    void UpdateTrellDevices(int trellId);
    void RemoveDevice(int trellId, int deviceId);
    // Every row of the unit, as it leaves the system.
    void RemoveTrellDevices(int trellId);
    // Selects the device's row; none when it has no row.
    void SelectDevice(int trellId, int deviceId);
    // Address, device id and name of the device's row into `out`; `out` is left as it was when
    // the device has no row.
    void GetDevice(int trellId, int deviceId, tcIddK7Gui::tcAES67Info& out) const;

    // tcK7Page: every known unit's devices again; a tree click selects.
    void Reload() override;
    void Select(int id, int subId) override { SelectDevice(id, subId); }

    const tcModelAES67Dev& Model() const { return *m_model; }

signals:
    // The record lives only during the emission: connected directly.
    void sig_send_AES67device_add(int trellId, const tcIddK7Gui::tcAES67DevAdd* device);
    void sig_send_AES67device_info(int trellId, const tcIddK7Gui::tcAES67Info* device);
    void sig_send_AES67device_del(int trellId, int deviceId);

public slots:
    void slot_btn_add();
    void slot_btn_edit();
    void slot_btn_remove();

private:
    // The row the operator chose, -1 when none.
    int CurrentRow() const;

    std::unique_ptr<Ui::tcSysTabAES67DevClass> m_ui;
    const tcPageContext m_context;
    tcModelAES67Dev* m_model;
    tcAES67SortFilterProxyModel* m_proxy;
};
