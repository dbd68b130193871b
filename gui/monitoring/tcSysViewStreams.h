#pragma once

#include "gui/monitoring/tcSysViewSigFilterPage.h"

#include <memory>

namespace Ui {
class tcSysViewStreamsClass;
}
class tcStreamModel;
class tcStreamSortFilterProxyModel;

// The System View's "Source Streams" (direction 1) and "Destination Streams" (direction 0)
// pages: every AES67 stream of the direction that the system database holds, each row in its
// unit's colour, in the order the database gives them until the operator sorts. Filled when
// first shown.
class tcSysViewStreams : public tcSysViewSigFilterPage
{
    Q_OBJECT

public:
    tcSysViewStreams(int direction, const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewStreams() override;

    const tcStreamModel& Model() const { return *m_model; }

protected:
    void ClearRows() override;
    void FillRows() override;

private:
    std::unique_ptr<Ui::tcSysViewStreamsClass> m_ui;
    tcStreamModel* m_model = nullptr;
    tcStreamSortFilterProxyModel* m_proxy = nullptr;
};
