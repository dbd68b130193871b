#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>

namespace Ui {
class tcSqNetInfoDlgClass;
}
class tcSquare;

// The Trell Info page's "Support" group: AES67 1 ms support or the utility mixers on a unit whose
// stream translators can carry 1 ms streams. Turning support off is refused while this unit's
// translated destinations in use outnumber the free ones of the other units, in either sub-group;
// every change is confirmed first and goes to the unit through sig_send_tranlationInfo, whose
// sender stores the new state in the proxy. A declined or refused click shows the proxy's state
// again, as it was before the click. Works on the hub's current unit; nothing without its proxy.
// GUI thread only.
class tcTrellSupportEditor : public QObject
{
    Q_OBJECT

public:
    tcTrellSupportEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context,
                         QObject* parent);

    // Shows the group for a unit capable of 1 ms support, with the proxy's state.
    void Update(const tcSquare& square);

signals:
    void sig_send_tranlationInfo(int unit, bool on);

public slots:
    void slot_radioButton_support();

private:
    void ShowSupport(const tcSquare& square);
    // The questions and refusals of turning support off; true to go on.
    [[nodiscard]] bool MayTurnOff(int unit);
    // The sources routed to the unit's translated destinations, one "  unit: label\n" each.
    [[nodiscard]] QString SourceLines(const std::vector<uint32_t>& sources) const;
    [[nodiscard]] bool Ask(const QString& text) const;
    void Tell(const QString& text) const;

    Ui::tcSqNetInfoDlgClass& m_ui;
    const tcPageContext m_context;
};
