#pragma once

#include "gui/monitoring/tcLaunchCellDelegate.h"
#include "gui/monitoring/tcStatusDotDelegate.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPoint>

#include <memory>

class QTableView;
class tcDeviceLauncher;
class tcOrqDevModel;
class tcOrqDevSortFilterProxyModel;

// Green while the unit lists the device, red once it stopped.
class tcOrqStatusViewDelegate : public tcStatusDotDelegate
{
public:
    explicit tcOrqStatusViewDelegate(QObject* parent) : tcStatusDotDelegate(OnlineColour, parent) {}
};

// The programs configured for the vendor and product of the device's identity text.
class tcOrqLaunchViewDelegate : public tcLaunchCellDelegate
{
public:
    tcOrqLaunchViewDelegate(const tcDeviceLauncher& launcher, QObject* parent);
};

// The "ORQ Devices" page of the Devices tab set: the devices on the units' automation control
// interfaces, read-only. A device its unit stops listing keeps its row with a red status; a
// program of the device's maker can be started from its launch cell. GUI thread only.
class tcSysTabOrqDev : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysTabOrqDev(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysTabOrqDev() override;

    // Adds or updates the unit's rows from its proxy's list and marks which it still lists;
    // nothing for an unknown unit.
    void UpdateTrellDevices(int trellId);

    // tcK7Page: every known unit's list again.
    void Reload() override;

    const tcOrqDevModel& Model() const { return *m_model; }
    QTableView& Table() const { return *m_table; }

public slots:
    // `row` is a row of the table as shown, `pos` a position in its viewport; -1 does nothing.
    void slot_launch_gui(int row, QPoint pos);

private:
    const tcPageContext m_context;
    std::unique_ptr<tcDeviceLauncher> m_launcher;
    tcOrqDevModel* m_model;
    tcOrqDevSortFilterProxyModel* m_proxy;
    QTableView* m_table;
};
