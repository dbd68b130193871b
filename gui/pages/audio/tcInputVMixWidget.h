#pragma once

#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcPageContext.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class tcVMixBtn;
class tcVMixInpBalWidget;
class tcVMixInpFaderWidget;
class tcVMixInpRampWidgetCombo;

// One input of a utility mixer: its on switch, per bus A and B a level fader, balance, ramps and
// duck indicator, the name of the input's destination signal and, on a button that opens the
// floating crosspoint there, the source routed to it. The strip keeps no mixer state: the page
// hands it the current unit's entries, and an operator change goes out as a send signal carrying
// the new values (the sender stores them in the unit's proxy), only while the current unit has a
// proxy. GUI thread only.
class tcInputVMixWidget : public QWidget
{
    Q_OBJECT

public:
    // `context` outlives the strip.
    tcInputVMixWidget(const tcPageContext& context, int mixer, int input,
                      QWidget* parent = nullptr);

    int Mixer() const { return m_mixer; }
    void SetMixer(int mixer) { m_mixer = mixer; }
    int Input() const { return m_input; }

    // The unit's state; nothing they change is sent. An entry of another input leaves the on
    // switch, one of a bus other than 0 and 1 changes nothing.
    void SetInputOn(int trellId, const tcSqMixerEngine::tcInput& entry);
    void SetBusValues(int trellId, const tcSqMixerEngine::tcBus& entry);
    void SetDuck(int trellId, const tcSqMixerEngine::tcDuck& entry);
    void SetDuckShown(bool shown);
    // Hidden balances are still sent with their bus.
    void SetBalanceShown(bool shown);

    // Sends the bus's level, balance and ramps as its controls show them; the controls call it on
    // every operator change. Nothing while the strip applies the unit's state, for a bus other
    // than 0 and 1, or without a proxy for the current unit.
    void SendBus(int bus);

signals:
    void sig_send_square_vmix_input(int mixer, int input, bool on);
    void sig_send_square_vmix_input_bus(int mixer, int input, int bus, int level, int balance,
                                        int rampUp, int rampDown);
    // Signal ids; 0xFFFF for an unknown one.
    void sig_launch_floatXP_from_umix(int srcId, int dstId);

public slots:
    void slot_pushButton_enable();
    void slot_pushButton_sigNameConn();

private:
    void BuildStrip();
    bool HasCurrentUnit() const;

    const tcPageContext m_context;
    int m_mixer;
    const int m_input;
    bool m_sendEnabled = false;
    uint32_t m_dstId = 0xFFFF;
    uint32_t m_srcId = 0xFFFF;
    QPushButton* m_srcButton = nullptr;
    std::array<tcVMixInpFaderWidget*, 2> m_faders{};
    std::array<tcVMixInpBalWidget*, 2> m_balances{};
    std::array<tcVMixInpRampWidgetCombo*, 2> m_ramps{};
    tcVMixBtn* m_onButton = nullptr;
    QLabel* m_dstLabel = nullptr;
};
