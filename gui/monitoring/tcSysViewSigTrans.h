#pragma once

#include "gui/monitoring/tcSysViewPage.h"

#include <QElapsedTimer>

#include <memory>

class tcSigTransModel;
class tcSigTransSortFilterProxyModel;

namespace Ui {
class tcSysViewSigTransClass;
}

// "Latency Resources": the system's stream translators, each with the source routed to it, so an
// operator sees which sources already hold the units' AES67 latency support. Loads on demand: it
// reads the database the first time it is shown, and again when shown after a refresh.
//
// The current row describes its translator destination in the details pane (a destination
// signal, by the translator's signal id).
class tcSysViewSigTrans : public tcSysViewPage
{
    Q_OBJECT

public:
    explicit tcSysViewSigTrans(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysViewSigTrans() override;

    const tcSigTransModel& Model() const { return *m_model; }

protected:
    void Clear() override;
    void Fill() override;
    void AfterFill() override;

private:
    std::unique_ptr<Ui::tcSysViewSigTransClass> m_ui;
    tcSigTransModel* m_model;
    tcSigTransSortFilterProxyModel* m_proxy;
    QElapsedTimer m_fillTime;
};
