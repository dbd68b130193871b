#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class tcPhantomPwrWidgetClass;
}
class QCheckBox;

// Switches the phantom power of two input circuits, "left" and "right", of the signal or pair of
// signals above it. Switching on asks the operator first; switching off goes at once. When both
// sides carry the same signal, the left box alone switches both circuits. The page forwards
// sig_send_phantom_power to the unit and shows reported states with SetPhantomPower. GUI thread
// only.
class tcPhantomPwrWidget : public QWidget
{
    Q_OBJECT

public:
    // A signal id of -1 hides that side's box.
    tcPhantomPwrWidget(int leftCircuit, int leftSigId, int rightCircuit, int rightSigId,
                       QWidget* parent = nullptr);
    ~tcPhantomPwrWidget() override;

    int LeftCircuit() const { return m_leftCircuit; }
    int RightCircuit() const { return m_rightCircuit; }
    // The unit's report; sends nothing.
    void SetPhantomPower(bool leftOn, bool rightOn);

signals:
    // `card` is always 0 from this strip.
    void sig_send_phantom_power(int card, int circuit, bool on);

private slots:
    void slot_checkBox_ppwrLeft_clicked();
    void slot_checkBox_ppwrRght_clicked();

private:
    bool Linked() const { return m_leftSigId == m_rightSigId; }
    // A click on `box` of `circuit`; `other` and `otherCircuit` are the opposite side's.
    void Clicked(QCheckBox& box, int circuit, QCheckBox& other, int otherCircuit);

    std::unique_ptr<Ui::tcPhantomPwrWidgetClass> m_ui;
    const int m_leftCircuit;
    const int m_leftSigId;
    const int m_rightCircuit;
    const int m_rightSigId;
};
