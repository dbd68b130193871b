#pragma once

#include "gui/monitoring/tcSysViewPage.h"

#include <memory>

class QCheckBox;
class tcTrellModel;
class tcTrellSortFilterProxyModel;

namespace Ui {
class tcSysViewTrellsClass;
}

// "Trells": one row per unit with 32 columns of identity, network, roles, hardware, versions,
// signal counts, devices and proxy, read live from the units' proxies. The columns come in six
// groups the operator switches on and off with the "Show" boxes; Route Master and Clock Master
// stay hidden while the advanced controls are off. Fills at once and on every refresh.
class tcSysViewTrells : public tcSysViewPage
{
    Q_OBJECT

public:
    explicit tcSysViewTrells(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewTrells() override;

    const tcTrellModel& Model() const { return *m_model; }
    // The six "Show" boxes: General, Network, Signal, Device, Version, Proxy.
    QList<QCheckBox*> GroupBoxes() const;

public slots:
    void slot_checkBoxShow_stateChanged(int state);
    void slot_pushButton_selectAll();
    void slot_pushButton_clearAll();

protected:
    void Clear() override;
    void Fill() override;

private:
    void ShowGroup(int group, bool shown);
    void CheckAll(bool checked);

    std::unique_ptr<Ui::tcSysViewTrellsClass> m_ui;
    tcTrellModel* m_model;
    tcTrellSortFilterProxyModel* m_proxy;
};
