#pragma once

#include "gui/pages/audio/tcControlPairEdits.h"
#include "gui/pages/audio/tcGainTypes.h"

#include <QObject>

#include <cstdint>

class QAbstractSlider;
class QDoubleSpinBox;
class QLabel;
class QSlider;

// One gain control of a gain strip: a slider counting in steps of the signal's gain type and a
// numeric box in dB, bound to the strip's form. Every operator change goes out at once through
// sig_send_gain_level2; a level the unit reports (SetGainLevel) is only shown, so a level that is
// not a step multiple is never echoed back to the unit.
//
// A slider move goes out as it comes, typing into the box when editing finishes
// (tcControlPairEdits). A control paired with a balance dial sends the dial's balance with every
// level, and after editing it sends what the box shows once the slider followed; an unpaired one
// sends balance 0 and the typed level.
// The bound widgets belong to the strip and must outlive the control (make it a child of the
// strip). GUI thread only.
class tcGainControl : public QObject
{
    Q_OBJECT

public:
    tcGainControl(int direction, int sigId, uint8_t gainType, QSlider& slider, QDoubleSpinBox& box,
                  QObject* parent);

    int SigId() const { return m_sigId; }

    // Shows a level in hundredths of a dB without sending anything.
    void SetGainLevel(int16_t level);
    // Writes this control's scale into the strip's three scale labels.
    void ShowScale(QLabel& max, QLabel& mid, QLabel& min) const;
    // From now on every send carries `dial`'s value as the balance; `dial` outlives the control.
    void PairWithBalance(const QAbstractSlider& dial);
    // Sends what the box shows, with the paired balance.
    void SendGain();

signals:
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);

private slots:
    void slot_slider_pressed();
    void slot_slider_released();
    void slot_slider_valueChanged(int position);
    void slot_box_changed(double dB);
    void slot_box_editingFinished();

private:
    void Send(int level);

    const int m_direction;
    const int m_sigId;
    const tcGainRange m_range;
    QSlider& m_slider;
    QDoubleSpinBox& m_box;
    const QAbstractSlider* m_balance = nullptr;
    tcControlPairEdits m_edits;
};
