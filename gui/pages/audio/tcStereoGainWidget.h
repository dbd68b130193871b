#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/pages/audio/tcControlPairEdits.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class tcStereoGainWidgetClass;
}
class tcGainControl;

// The gain strip of a two-channel signal: a gain control and a balance dial (-100 to +100).
// Every message carries the current gain and the current balance, whichever moved; the page
// forwards sig_send_gain_level2 to the unit. GUI thread only.
class tcStereoGainWidget : public QWidget
{
    Q_OBJECT

public:
    tcStereoGainWidget(int direction, int16_t level, int16_t balance, const tcSigDbRec& signal,
                       QWidget* parent = nullptr);
    ~tcStereoGainWidget() override;

    int SigId() const;
    // A level and a balance the unit reported; they send nothing.
    void SetGainLevel(int16_t level);
    void SetBalance(int16_t balance);
    void SetName(const QString& name);
    // Sends the level the gain box shows with the dial's balance.
    void SendGain();

signals:
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);

private slots:
    void slot_dialBalance_pressed();
    void slot_dialBalance_released();
    void slot_dialBalance_valueChanged(int balance);
    void slot_spinBalance_changed(int balance);
    void slot_spinBalance_editingFinished();

private:
    std::unique_ptr<Ui::tcStereoGainWidgetClass> m_ui;
    tcGainControl* m_gain = nullptr;
    tcControlPairEdits m_balanceEdits;
};
