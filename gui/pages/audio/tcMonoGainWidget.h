#pragma once

#include "gui/appbase/tcSigDbRec.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Ui {
class tcMonoGainWidgetClass;
}
class tcGainControl;

// The gain strip of a pair of signals shown side by side, "left" and "right": two independent
// gain controls. A side whose record has no signal is hidden; with neither side the strip is an
// empty box. The balance is always 0; the page forwards sig_send_gain_level2 to the unit. GUI
// thread only.
class tcMonoGainWidget : public QWidget
{
    Q_OBJECT

public:
    tcMonoGainWidget(int direction, int16_t leftLevel, const tcSigDbRec& left, int16_t rightLevel,
                     const tcSigDbRec& right, QWidget* parent = nullptr);
    ~tcMonoGainWidget() override;

    // -1: the side is absent (hidden).
    int LeftSigId() const;
    int RightSigId() const;
    // Levels the unit reported; they send nothing.
    void SetLeftGainLevel(int16_t level);
    void SetRightGainLevel(int16_t level);
    void SetLeftName(const QString& name);
    void SetRightName(const QString& name);

signals:
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);

private:
    std::unique_ptr<Ui::tcMonoGainWidgetClass> m_ui;
    tcGainControl* m_left = nullptr;
    tcGainControl* m_right = nullptr;
};
