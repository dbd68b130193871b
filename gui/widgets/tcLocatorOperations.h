#pragma once

#include "gui/widgets/tcLocatorTrellOperation.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The locator operations of one owner (the main window for the system tree's menu, the Trell Info
// page for its factory resets): one at a time, a new one deleting the one still pending. A finished
// operation is deleted later (deleteLater), as it tells its end from inside its own signal,
// sometimes before execute() returned. GUI thread only; needs `context.locator`.
class tcLocatorOperations : public QObject
{
    Q_OBJECT

public:
    tcLocatorOperations(const tcPageContext& context, QObject* parent,
                        int pingTimeoutMs = tcLocatorTrellOperation::kPingTimeoutMs);

    // The operation still running, or null.
    [[nodiscard]] tcLocatorTrellOperation* pending() const { return m_pending; }

public slots:
    // Type 1 reboot, 2 factory reset, 4 identify, 5 initialise; nothing for a unit the locator
    // does not list.
    void start_locator_operation(int type, const QString& macText, const QString& name);
    // Nothing when none is pending.
    void slot_locatorTrellOperation_complete();

private:
    const tcPageContext m_context;
    const int m_pingTimeoutMs;
    QPointer<tcLocatorTrellOperation> m_pending;
};
