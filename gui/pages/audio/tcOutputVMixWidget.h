#pragma once

#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcPageContext.h"

#include <QWidget>

#include <memory>

namespace Ui {
class tcOutputVMixWidgetClass;
}

// One output bus (A or B) of a utility mixer: its level fader with a dB field on the output column
// of the fader law, its on switch, a stereo meter and the name of the output's source signal.
// The page hands it the current unit's entry and meter levels; an operator change goes out as a
// send signal carrying the new values (the sender stores them in the unit's proxy), only while the
// current unit has a proxy. GUI thread only.
class tcOutputVMixWidget : public QWidget
{
    Q_OBJECT

public:
    // `context` outlives the strip.
    tcOutputVMixWidget(const tcPageContext& context, int mixer, int output,
                       QWidget* parent = nullptr);
    ~tcOutputVMixWidget() override;

    int Mixer() const { return m_mixer; }
    void SetMixer(int mixer) { m_mixer = mixer; }
    int Output() const { return m_output; }

    // The unit's state of this output; nothing it changes is sent.
    void SetValues(int trellId, const tcSqMixerEngine::tcOutput& entry);
    // Levels and peak marks on the meter scale.
    void SetMeters(int leftLevel, int leftPeak, int rightLevel, int rightPeak);

signals:
    void sig_send_square_vmix_output(int mixer, int output, int level, bool on);

public slots:
    void slider_value_changed(int position);
    void spin_value_changed(double value);
    void slot_send_values();

private:
    std::unique_ptr<Ui::tcOutputVMixWidgetClass> m_ui;
    const tcPageContext m_context;
    int m_mixer;
    const int m_output;
    // Set while SetValues shows the unit's state: the fader's changes then are not sent.
    bool m_applying = false;
};
