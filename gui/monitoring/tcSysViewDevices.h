#pragma once

#include "gui/monitoring/tcSysViewPage.h"

#include <QList>

#include <memory>

class QCheckBox;
class QItemSelection;
class tcDeviceModel;
class tcDeviceSortFilterProxyModel;

namespace Ui {
class tcSysViewDevicesClass;
}

// "Devices": every device attached to any unit (surfaces, peripheral devices, AES67 devices, ORQ
// connections, RQX cards) with its host unit, as the units' proxies hold them when the page
// fills. Fills at once and on every refresh. "Filter Devices" hides the kinds whose boxes are
// unticked while the group box is ticked. The current row describes its host unit in the details
// pane.
class tcSysViewDevices : public tcSysViewPage
{
    Q_OBJECT

public:
    explicit tcSysViewDevices(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewDevices() override;

    const tcDeviceModel& Model() const { return *m_model; }
    const tcDeviceSortFilterProxyModel& Proxy() const { return *m_proxy; }
    // The kind boxes in the order of the device types: Surface, Peripheral, AES67, ORQ, RQX Cards.
    QList<QCheckBox*> KindBoxes() const;

public slots:
    void slot_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void slot_groupBox_filterDevices(bool on);
    void slot_filter_device();
    void slot_filter_device_clearAll();
    void slot_filter_device_selectAll();

protected:
    void Clear() override;
    void Fill() override;
    void AfterFill() override;

private:
    void CheckAllKinds(bool checked);
    void UpdateCountLine();

    std::unique_ptr<Ui::tcSysViewDevicesClass> m_ui;
    tcDeviceModel* m_model;
    tcDeviceSortFilterProxyModel* m_proxy;
};
