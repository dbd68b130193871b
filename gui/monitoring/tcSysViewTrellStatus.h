#pragma once

#include "gui/monitoring/tcSysViewPage.h"

#include <memory>

class tcTrellStatusModel;
class tcTrellStatusSortFilterProxyModel;

namespace Ui {
class tcSysViewTrellStatusClass;
}

// "Trell Status": each unit's connection, addresses, version and the health its meter datagrams
// report (its clock, temperature, processor load, uptime), copied when the page fills. Fills at
// once and on every refresh.
class tcSysViewTrellStatus : public tcSysViewPage
{
    Q_OBJECT

public:
    explicit tcSysViewTrellStatus(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewTrellStatus() override;

    const tcTrellStatusModel& Model() const { return *m_model; }

protected:
    void Clear() override;
    void Fill() override;

private:
    std::unique_ptr<Ui::tcSysViewTrellStatusClass> m_ui;
    tcTrellStatusModel* m_model;
    tcTrellStatusSortFilterProxyModel* m_proxy;
};
