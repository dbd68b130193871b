#pragma once

#include "gui/appbase/tcSigDbRec.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class tc8PinGainWidgetClass;
}
class tcGainControl;

// The gain strip of an eight-channel signal: one gain control for all its channels. The page
// forwards sig_send_gain_level2 to the unit; the balance is always 0. GUI thread only.
class tc8PinGainWidget : public QWidget
{
    Q_OBJECT

public:
    tc8PinGainWidget(int direction, int16_t level, const tcSigDbRec& signal,
                     QWidget* parent = nullptr);
    ~tc8PinGainWidget() override;

    // -1 for no signal.
    int SigId() const;
    // A level the unit reported; sends nothing.
    void SetGainLevel(int16_t level);
    void SetName(const QString& name);

signals:
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);

private:
    std::unique_ptr<Ui::tc8PinGainWidgetClass> m_ui;
    tcGainControl* m_gain = nullptr;
};
