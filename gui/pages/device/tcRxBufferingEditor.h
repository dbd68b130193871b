#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>

class tcSquare;
namespace Ui {
class tcSqNetInfoDlgClass;
}

// The Trell Info page's receiver buffering editor: the milliseconds the current unit buffers
// received streams. An engineering setting twice hidden: it shows only while advanced controls are
// on and the operator unlocked it with a key on the page, on units that have it. Apply asks first
// and sends the value; the unit's answer, not the Apply, changes what the proxy holds. GUI thread.
class tcRxBufferingEditor : public QObject
{
    Q_OBJECT

public:
    tcRxBufferingEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context, QObject* parent);

    // Shows the unit's value, disables Apply and Cancel and shows or hides the group.
    void Update(const tcSquare& square);
    // Locks or unlocks the group, while advanced controls are on; otherwise does nothing. The
    // unlock lasts as long as the page.
    void ToggleUnlock();

signals:
    void sig_send_receiver_buffering(int unit, int milliseconds);

public slots:
    void slot_spinBox_valueChanged(int value);
    void slot_pushButton_ApplyRxBuff();
    void slot_pushButton_CancelRxBuff();

private:
    void EnableButtons(bool enabled);

    Ui::tcSqNetInfoDlgClass& m_ui;
    const tcPageContext m_context;
    bool m_unlocked = false;
};
