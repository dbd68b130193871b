#pragma once

#include "common/core/AudioMessages.h"
#include "gui/meters/tcTrellMeterRec.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class tcSqVirtualMixerDlgClass;
}
class tcInputVMixWidget;
class tcOutputVMixWidget;
class tcSquare;
struct tcSqMixerEngine;

// The Utility Mixer page of the Trell tab set: one of the current unit's two mixers at a time,
// its eight input strips, its two output strips with their meters, and the panel that picks the
// mixer, enables it, edits its logic control and names it.
//
// The page keeps only which mixer it shows; everything else is read again from the current
// unit's proxy. Its commands go out with their values, and the senders store them in that proxy
// before they send. The hub's mixer signals carry no unit: the slots re-read the current unit's
// proxy and so never show another unit's report. GUI thread only; the context outlives the page.
class tcSqVirtualMixerDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    static constexpr int kInputStrips = 8;
    static constexpr int kOutputStrips = 2;
    using tMixerSlot = std::array<uint8_t, tcTrellMeterRec::kMixerSlotSize>;

    explicit tcSqVirtualMixerDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqVirtualMixerDlg() override;

    // Shows the current unit's state of the current mixer; without a proxy nothing changes.
    void Refresh();
    // The meter slots of mixer 0 and mixer 1; the shown mixer's feeds the output meters.
    void UpdateMixerState(tMixerSlot first, tMixerSlot second);

    int CurrentMixer() const { return m_mixer; }
    tcInputVMixWidget& InputStrip(int input) const { return *m_inputs.at(size_t(input)); }
    tcOutputVMixWidget& OutputStrip(int output) const { return *m_outputs.at(size_t(output)); }

    // tcK7Page.
    void Reload() override { Refresh(); }
    void UpdateStatus(const tcTrellMeterRec& record) override;

signals:
    void sig_send_square_vmix_enable(int mixer, bool enabled);
    // The record lives on the page's stack during the emission: connect it directly.
    void sig_send_square_vmix_logicCtrl(int mixer, const tcIddK7Gui::tcVMixLioConfig& record);
    void sig_send_square_vmix_name(int mixer, QString name);
    // From the strips.
    void sig_send_square_vmix_input(int mixer, int input, bool on);
    void sig_send_square_vmix_input_bus(int mixer, int input, int bus, int level, int balance,
                                        int rampUp, int rampDown);
    void sig_send_square_vmix_output(int mixer, int output, int level, bool on);
    void sig_launch_floatXP_from_umix(int srcId, int dstId);

public slots:
    // The hub stored a report of the mixer in the reporting unit's proxy.
    void slot_square_enable_vmix(int mixer);
    void slot_square_output_vmix(int mixer);
    void slot_square_input_vmix(int mixer);
    void slot_square_input_vmix_bus(int mixer);
    void slot_square_input_vmix_duck(int mixer);
    // Retitles only with the name the current unit has stored for the mixer.
    void slot_square_vmix_name(int mixer, const QString& name);
    void slot_checkBox_enable_stateChanged(int state);
    void slot_pushButton_name();
    void slot_pushButton_vmix0();
    void slot_pushButton_vmix1();
    void slot_pushButton_logicCtrl();

private:
    // The current unit's proxy and its state of the shown mixer; null without a proxy.
    const tcSquare* CurrentSquare() const;
    const tcSqMixerEngine* CurrentEngine() const;
    void SelectMixer(int mixer);
    void UpdateMixerSelector();
    void UpdateEnableState();
    void UpdateInputOn();
    void UpdateInputBuses();
    void UpdateInputDucks();
    void UpdateOutputs();
    void SetTitles(const QString& name);
    void ConnectEnableBoxes(bool connected);

    std::unique_ptr<Ui::tcSqVirtualMixerDlgClass> m_ui;
    const tcPageContext m_context;
    int m_mixer = 0;
    // The outputs group's width in the form, which titles may widen.
    int m_outputsWidth = 0;
    std::array<tcInputVMixWidget*, kInputStrips> m_inputs{};
    std::array<tcOutputVMixWidget*, kOutputStrips> m_outputs{};
};
