#pragma once

#include "gui/comm/tcSquare.h"

#include <QWidget>

#include <cstdint>

class QComboBox;
class QDial;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class tcInputVMixWidget;

// The controls of one bus of a utility mixer input strip: fader, balance and ramps. Each belongs
// to its strip (the owner, which outlives it as its parent's parent) and one bus (0 = A, 1 = B),
// shows that bus's entry when the strip applies the unit's state, and asks the strip to send the
// bus when the operator changes it. GUI thread only.
class tcVMixInpBaseWidget : public QWidget
{
    Q_OBJECT

public:
    tcVMixInpBaseWidget(tcInputVMixWidget& owner, int bus, QWidget* parent);

    // Shows the unit's entry; what it changes is not sent (the strip holds its sends meanwhile).
    virtual void SetValues(const tcSqMixerEngine::tcBus& entry) = 0;
    virtual void SetShown(bool shown);
    [[nodiscard]] virtual bool IsShown() const;

protected:
    void SendBus();

    int Bus() const { return m_bus; }

private:
    tcInputVMixWidget& m_owner;
    const int m_bus;
};

// Slider and dB field of a bus's level, on the input column of the fader law; the two settle each
// other at a whole dB. Also carries the bus letter and the duck indicator the unit lights.
class tcVMixInpFaderWidget : public tcVMixInpBaseWidget
{
    Q_OBJECT

public:
    tcVMixInpFaderWidget(tcInputVMixWidget& owner, int bus, QWidget* parent);

    void SetValues(const tcSqMixerEngine::tcBus& entry) override;
    // The level the dB field shows, in hundredths of a dB.
    [[nodiscard]] int Level() const;
    void SetDucked(bool ducked);
    void SetDuckShown(bool shown);

public slots:
    void slot_sliderchanged(int position);
    void slot_spnbx_changed(double value);

private:
    QSlider* m_slider = nullptr;
    QDoubleSpinBox* m_spinBox = nullptr;
    QLabel* m_duck = nullptr;
};

// The balance of a bus, -100 to 100: a dial and a number field that follow each other.
class tcVMixInpBalWidget : public tcVMixInpBaseWidget
{
    Q_OBJECT

public:
    tcVMixInpBalWidget(tcInputVMixWidget& owner, int bus, QWidget* parent);

    void SetValues(const tcSqMixerEngine::tcBus& entry) override;
    void SetShown(bool shown) override;
    [[nodiscard]] bool IsShown() const override;
    [[nodiscard]] int Balance() const;

public slots:
    void slot_dial_changed(int value);
    void slot_spnbx_changed(int value);

private:
    bool m_shown = true;
    QLabel* m_label = nullptr;
    QDial* m_dial = nullptr;
    QSpinBox* m_spinBox = nullptr;
};

// The ramps of a bus as the unit's codes: 0 off, 1 fast, 2 medium, 3 slow.
class tcVMixInpRampWidget : public tcVMixInpBaseWidget
{
    Q_OBJECT

public:
    using tcVMixInpBaseWidget::tcVMixInpBaseWidget;

    [[nodiscard]] virtual uint8_t GetRampUp() const = 0;
    [[nodiscard]] virtual uint8_t GetRampDown() const = 0;
};

// The ramps chosen in two combo boxes, "Fast", "Med", "Slow" and "Off" in that order.
class tcVMixInpRampWidgetCombo : public tcVMixInpRampWidget
{
    Q_OBJECT

public:
    tcVMixInpRampWidgetCombo(tcInputVMixWidget& owner, int bus, QWidget* parent);

    // A code other than 0-3 leaves its box as it is.
    void SetValues(const tcSqMixerEngine::tcBus& entry) override;
    [[nodiscard]] uint8_t GetRampUp() const override;
    [[nodiscard]] uint8_t GetRampDown() const override;

public slots:
    void slot_up_ramp(int index);
    void slot_dn_ramp(int index);

private:
    QComboBox* m_up = nullptr;
    QComboBox* m_down = nullptr;
};
