#pragma once

#include "gui/widgets/tcLocatorOperations.h"
#include "gui/widgets/tcLocatorTrellOperation.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>

namespace Ui {
class tcSqNetInfoDlgClass;
}
class tcSquare;

// The Trell Info page's "Factory Reset" group: a full factory reset, or one of the surface signal
// information alone, of the hub's current unit, carried out over the locator, also when the unit's
// link is down. The group must be checked, and confirmed, before its buttons work, and is
// unchecked at every refresh; the operation asks once more before it sends. One operation at a
// time, deleted after it ended. Nothing without the current unit's proxy, or for a unit the
// locator does not list. GUI thread only; needs `context.locator`.
class tcFactoryResetEditor : public QObject
{
    Q_OBJECT

public:
    tcFactoryResetEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context, QObject* parent,
                         int pingTimeoutMs = tcLocatorTrellOperation::kPingTimeoutMs);

    // Shows the group, unchecked, with advanced controls on a unit that takes locator resets.
    void Update(const tcSquare& square);

    // The operation still running, or null.
    [[nodiscard]] tcLocatorTrellOperation* pending() const { return m_operations.pending(); }

public slots:
    void slot_groupFactoryReset();
    void slot_trellReset();

private:
    Ui::tcSqNetInfoDlgClass& m_ui;
    const tcPageContext m_context;
    tcLocatorOperations m_operations;
};
