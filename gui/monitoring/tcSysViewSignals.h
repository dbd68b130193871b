#pragma once

#include "gui/monitoring/tcSysViewSigFilterPage.h"

#include <memory>

namespace Ui {
class tcSysViewSignalsClass;
}
class tcSigModel;
class tcSigSortFilterProxyModel;

// The System View's "Sources" (direction 1) and "Destinations" (direction 0) pages: every signal
// of the direction that the system database holds, one row each, with the columns that mean
// something for the direction, sorted by id until the operator sorts. Filled when first shown.
class tcSysViewSignals : public tcSysViewSigFilterPage
{
    Q_OBJECT

public:
    tcSysViewSignals(int direction, const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewSignals() override;

    const tcSigModel& Model() const { return *m_model; }

protected:
    void ClearRows() override;
    void FillRows() override;

private:
    std::unique_ptr<Ui::tcSysViewSignalsClass> m_ui;
    tcSigModel* m_model = nullptr;
    tcSigSortFilterProxyModel* m_proxy = nullptr;
};
