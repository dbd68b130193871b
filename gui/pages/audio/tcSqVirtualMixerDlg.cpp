/*
 * Shows one of a unit's two mixers at a time as strips of inputs and outputs, and passes the
 * operator's edits on as signals. m_mixer selects the engine, and the Update methods copy its part
 * of the current unit's stored state into the strips; Refresh runs them together after a change of
 * unit or mixer. The slot_square slots redraw just the part reported, and only for the mixer
 * shown. Meter datagrams bypass the stored state and go straight to the output strips.
 */
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/pages/audio/tcOutputVMixWidget.h"
#include "gui/pages/audio/tcVMixLogicCtrlDlg.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcVMixBtn.h"

#include "ui_tcSqVirtualMixerDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>

#include <algorithm>

namespace {

// What an entry update shows for a mixer that is switched off: no signal on either side, the
// faders at the bottom.
constexpr uint16_t kNoChannel = 0xFFFF;
constexpr int16_t kBottomLevel = -8000;
// QCheckBox::stateChanged passes its state as an int, so the enum values are held as ints for the
// comparison.
constexpr int kChecked = Qt::Checked;
constexpr int kUnchecked = Qt::Unchecked;

bool HasMixers(const tcTrellInfo& info)
{
    return (info.featureFlags & tcTrellInfo::kFeatureUtilityMixer) != 0;
}

// Units name their mixers from 3.5.9 on.
bool NamesMixers(const tcTrellInfo& info)
{
    // The feature flag and the version must both fit: a unit with mixers at 3.5.8 still gets the
    // default names.
    return HasMixers(info) && info.IsVersionAtLeast(3, 5, 9);
}

// Ducking and balance came with 1.6.20.
bool DucksAndBalances(const tcTrellInfo& info)
{
    return HasMixers(info) && info.IsVersionAtLeast(1, 6, 20);
}

} // namespace

tcSqVirtualMixerDlg::tcSqVirtualMixerDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqVirtualMixerDlgClass>()),
      m_context(context)
{
    Ui::tcSqVirtualMixerDlgClass& ui = *m_ui;
    ui.setupUi(this);
    ui.scrollArea->setFrameShape(QFrame::NoFrame);
    // The form's own limit, read before SetTitles first changes it; SetTitles uses it as the lower
    // bound.
    m_outputsWidth = ui.groupBox_outputs->maximumWidth();
    ui.scrollAreaWidgetContents_2->layout()->setContentsMargins(0, 0, 0, 0);
    // Until a refresh finds the unit's 1 ms support on, there is nothing to warn of.
    ui.label_vmix_disabled->hide();

    ui.pushButton_VMix0->SetPixmaps(VMixPicture("vmix0on.png"), VMixPicture("vmix0off.png"),
                                    VMixPicture("vmix0off.png"));
    ui.pushButton_VMix1->SetPixmaps(VMixPicture("vmix1on.png"), VMixPicture("vmix1off.png"),
                                    VMixPicture("vmix1off.png"));

    // Adding a strip to the group's layout makes the group its parent, which deletes it; m_inputs
    // and m_outputs keep plain pointers for the updates.
    auto* inputs = new QHBoxLayout(ui.groupBox_inputs);
    for (int input = 0; input < kInputStrips; ++input) {
        auto* strip = new tcInputVMixWidget(m_context, m_mixer, input);
        inputs->addWidget(strip);
        m_inputs.at(size_t(input)) = strip;
        // Strip signals are chained directly to the page's signals of the same name, so a listener
        // connects once to the page and not to each strip.
        connect(strip, &tcInputVMixWidget::sig_send_square_vmix_input, this,
                &tcSqVirtualMixerDlg::sig_send_square_vmix_input);
        connect(strip, &tcInputVMixWidget::sig_send_square_vmix_input_bus, this,
                &tcSqVirtualMixerDlg::sig_send_square_vmix_input_bus);
        connect(strip, &tcInputVMixWidget::sig_launch_floatXP_from_umix, this,
                &tcSqVirtualMixerDlg::sig_launch_floatXP_from_umix);
    }
    auto* outputs = new QHBoxLayout(ui.groupBox_outputs);
    for (int output = 0; output < kOutputStrips; ++output) {
        auto* strip = new tcOutputVMixWidget(m_context, m_mixer, output);
        outputs->addWidget(strip);
        m_outputs.at(size_t(output)) = strip;
        connect(strip, &tcOutputVMixWidget::sig_send_square_vmix_output, this,
                &tcSqVirtualMixerDlg::sig_send_square_vmix_output);
    }

    ConnectEnableBoxes(true);
    connect(ui.pushButton_VMix0, &QPushButton::clicked, this,
            &tcSqVirtualMixerDlg::slot_pushButton_vmix0);
    connect(ui.pushButton_VMix1, &QPushButton::clicked, this,
            &tcSqVirtualMixerDlg::slot_pushButton_vmix1);
    // Both buttons share one slot, which goes by m_mixer. UpdateMixerSelector shows only the
    // current mixer's button, so the two agree.
    for (QPushButton* button : {ui.pushButton_logicCtrl0, ui.pushButton_logicCtrl1})
        connect(button, &QPushButton::clicked, this,
                &tcSqVirtualMixerDlg::slot_pushButton_logicCtrl);
    connect(ui.pushButton_name, &QPushButton::clicked, this,
            &tcSqVirtualMixerDlg::slot_pushButton_name);

    UpdateMixerSelector();
}

tcSqVirtualMixerDlg::~tcSqVirtualMixerDlg() = default;

// Looked up on each call and not kept, because the current unit can change between calls. Null
// when there is no current unit, which the callers test.
const tcSquare* tcSqVirtualMixerDlg::CurrentSquare() const
{
    return m_context.units.GetSquare(m_context.units.CurrentSquareId());
}

// The result points into the unit's stored state, so callers fetch it anew and do not hold on to
// it. m_mixer must be a valid index, as at() throws otherwise.
const tcSqMixerEngine* tcSqVirtualMixerDlg::CurrentEngine() const
{
    const tcSquare* square = CurrentSquare();
    return square != nullptr ? &square->State().mixerEngines.at(size_t(m_mixer)) : nullptr;
}

// Lets the page set the boxes without slot_checkBox_enable_stateChanged taking it for the
// operator's doing. Calls must alternate: connecting twice in a row would run the slot twice for
// one change.
void tcSqVirtualMixerDlg::ConnectEnableBoxes(bool connected)
{
    for (QCheckBox* box : {m_ui->checkBox_enableVMix0, m_ui->checkBox_enableVMix1}) {
        if (connected)
            connect(box, &QCheckBox::stateChanged, this,
                    &tcSqVirtualMixerDlg::slot_checkBox_enable_stateChanged);
        else
            disconnect(box, &QCheckBox::stateChanged, this,
                       &tcSqVirtualMixerDlg::slot_checkBox_enable_stateChanged);
    }
}

void tcSqVirtualMixerDlg::UpdateMixerSelector()
{
    const tcSqMixerEngine* engine = CurrentEngine();
    const bool enabled = engine != nullptr && engine->enabled;
    ConnectEnableBoxes(false);
    const std::array<QCheckBox*, 2> boxes = {m_ui->checkBox_enableVMix0,
                                             m_ui->checkBox_enableVMix1};
    const std::array<QPushButton*, 2> logic = {m_ui->pushButton_logicCtrl0,
                                               m_ui->pushButton_logicCtrl1};
    for (int mixer = 0; mixer < 2; ++mixer) {
        const bool current = mixer == m_mixer;
        boxes.at(size_t(mixer))->setVisible(current);
        // The other mixer's box is unticked here. Going from mixer 0 to an enabled mixer 1 unticks
        // box 0, and a connected slot would then ask whether to disable mixer 1.
        boxes.at(size_t(mixer))->setChecked(current && enabled);
        logic.at(size_t(mixer))->setVisible(current);
        logic.at(size_t(mixer))->setEnabled(current && enabled);
    }
    ConnectEnableBoxes(true);
}

void tcSqVirtualMixerDlg::SelectMixer(int mixer)
{
    // m_mixer comes first because Refresh picks the engine by it, and the strips learn the mixer
    // before Refresh hands them its values.
    m_mixer = mixer;
    m_ui->pushButton_VMix0->setChecked(mixer == 0);
    m_ui->pushButton_VMix1->setChecked(mixer == 1);
    for (tcInputVMixWidget* strip : m_inputs)
        strip->SetMixer(mixer);
    for (tcOutputVMixWidget* strip : m_outputs)
        strip->SetMixer(mixer);
    Refresh();
}

void tcSqVirtualMixerDlg::slot_pushButton_vmix0()
{
    SelectMixer(0);
}

void tcSqVirtualMixerDlg::slot_pushButton_vmix1()
{
    SelectMixer(1);
}

void tcSqVirtualMixerDlg::SetTitles(const QString& name)
{
    m_ui->groupBox_inputs->setTitle(QStringLiteral("Inputs - %1").arg(name));
    // The outputs group is as narrow as its two strips; a longer title widens it rather than being
    // cut, as the form's width was chosen for titles in a smaller font.
    QGroupBox& outputs = *m_ui->groupBox_outputs;
    outputs.setTitle(QStringLiteral("Outputs - %1").arg(name));
    // Starts from the form's limit each time, so a short name narrows the group again after a long
    // one. With a limit of 200, a title needing 260 gives 260 and one needing 150 gives 200. The
    // title must be set first, as the size hint depends on it.
    outputs.setMaximumWidth(std::max(m_outputsWidth, outputs.minimumSizeHint().width()));
}

void tcSqVirtualMixerDlg::Refresh()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    const tcTrellInfo& info = square->TrellInfo();
    const tcSqMixerEngine& engine = square->State().mixerEngines.at(size_t(m_mixer));
    // A unit that does not name its mixers gets the default name, whatever its stored state holds.
    SetTitles(NamesMixers(info) ? engine.ShownName(m_mixer)
                                : tcSqMixerEngine::DefaultName(m_mixer));

    const bool ducksAndBalances = DucksAndBalances(info);
    for (tcInputVMixWidget* strip : m_inputs) {
        strip->SetDuckShown(ducksAndBalances);
        strip->SetBalanceShown(ducksAndBalances);
    }
    m_ui->pushButton_name->setEnabled(NamesMixers(info));

    UpdateEnableState();
    UpdateInputOn();
    UpdateInputBuses();
    UpdateInputDucks();
    UpdateOutputs();

    QLabel& note = *m_ui->label_vmix_disabled;
    // Comes after UpdateEnableState, which sets the inputs and outputs groups by the mixer's own
    // state and would undo the disabling here.
    if (square->GetAes67OneMsSupport() != 0) {
        for (QGroupBox* group :
             {m_ui->groupBox_inputs, m_ui->groupBox_outputs, m_ui->groupBox_Misc})
            group->setEnabled(false);
        note.setStyleSheet(QStringLiteral("QLabel { color : red; }"));
        note.setText(
            QStringLiteral("Utility Mixer is disabled when AES67 1ms Support is enabled."));
        note.show();
    } else {
        // Only this group is enabled again; the inputs and outputs keep what UpdateEnableState
        // gave them, so a switched-off mixer stays disabled.
        m_ui->groupBox_Misc->setEnabled(true);
        note.hide();
    }
}

void tcSqVirtualMixerDlg::UpdateEnableState()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    // Puts the box and the logic button in step with the stored state before the strips are dealt
    // with.
    UpdateMixerSelector();
    const bool enabled = square->State().mixerEngines.at(size_t(m_mixer)).enabled;
    if (!enabled) {
        // The look of an unset mixer; the proxy keeps what the unit reported.
        const int trellId = square->TrellId();
        for (tcInputVMixWidget* strip : m_inputs) {
            // A strip takes its values one bus at a time, so a blank record is made for each bus.
            for (uint8_t bus = 0; bus < tcSqMixerEngine::kBuses; ++bus) {
                strip->SetBusValues(trellId, {kNoChannel, bus, kBottomLevel, 0, 0, 0});
                strip->SetDuck(trellId, {kNoChannel, bus, false});
            }
        }
        for (tcOutputVMixWidget* strip : m_outputs) {
            strip->SetValues(trellId, {kNoChannel, kBottomLevel, false});
            // Clears the meters as well, or the last reading would stay up on a mixer that is off.
            strip->SetMeters(0, 0, 0, 0);
        }
    }
    m_ui->groupBox_inputs->setEnabled(enabled);
    m_ui->groupBox_outputs->setEnabled(enabled);
}

void tcSqVirtualMixerDlg::UpdateInputOn()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    const tcSqMixerEngine& engine = square->State().mixerEngines.at(size_t(m_mixer));
    for (size_t input = 0; input < m_inputs.size(); ++input)
        m_inputs[input]->SetInputOn(square->TrellId(), engine.inputs.at(input));
}

void tcSqVirtualMixerDlg::UpdateInputBuses()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    const tcSqMixerEngine& engine = square->State().mixerEngines.at(size_t(m_mixer));
    for (size_t input = 0; input < m_inputs.size(); ++input) {
        // Bus values are stored by bus and then by input, so each strip picks its own entry out of
        // each bus. The ducks in UpdateInputDucks are stored the other way round, by input first.
        for (const auto& bus : engine.buses)
            m_inputs[input]->SetBusValues(square->TrellId(), bus.at(input));
    }
}

void tcSqVirtualMixerDlg::UpdateInputDucks()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    const tcSqMixerEngine& engine = square->State().mixerEngines.at(size_t(m_mixer));
    for (size_t input = 0; input < m_inputs.size(); ++input) {
        for (const tcSqMixerEngine::tcDuck& duck : engine.ducks.at(input))
            m_inputs[input]->SetDuck(square->TrellId(), duck);
    }
}

void tcSqVirtualMixerDlg::UpdateOutputs()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    const tcSqMixerEngine& engine = square->State().mixerEngines.at(size_t(m_mixer));
    for (size_t output = 0; output < m_outputs.size(); ++output)
        m_outputs[output]->SetValues(square->TrellId(), engine.outputs.at(output));
}

void tcSqVirtualMixerDlg::UpdateMixerState(tMixerSlot first, tMixerSlot second)
{
    // Each datagram carries both mixers, and only the one shown is drawn.
    const tMixerSlot& slot = m_mixer == 0 ? first : second;
    // Per output: left peak and bar at bytes 4 and 5, right ones at 8 and 9, B two bytes on.
    for (size_t output = 0; output < m_outputs.size(); ++output) {
        // Output 0 reads bytes 4, 5, 8 and 9, output 1 reads 6, 7, 10 and 11. SetMeters takes each
        // bar before its peak, so the odd byte of a pair goes first.
        const size_t at = 2 * output;
        m_outputs[output]->SetMeters(slot.at(5 + at), slot.at(4 + at), slot.at(9 + at),
                                     slot.at(8 + at));
    }
}

void tcSqVirtualMixerDlg::UpdateStatus(const tcTrellMeterRec& record)
{
    UpdateMixerState(record.mixer.at(0), record.mixer.at(1));
}

void tcSqVirtualMixerDlg::slot_square_enable_vmix(int mixer)
{
    // A report for the other mixer can be passed over, since SelectMixer reads the stored state
    // afresh when that mixer is chosen. The slots below rely on the same.
    if (mixer == m_mixer)
        UpdateEnableState();
}

void tcSqVirtualMixerDlg::slot_square_output_vmix(int mixer)
{
    if (mixer == m_mixer)
        UpdateOutputs();
}

void tcSqVirtualMixerDlg::slot_square_input_vmix(int mixer)
{
    if (mixer == m_mixer)
        UpdateInputOn();
}

void tcSqVirtualMixerDlg::slot_square_input_vmix_bus(int mixer)
{
    if (mixer == m_mixer)
        UpdateInputBuses();
}

void tcSqVirtualMixerDlg::slot_square_input_vmix_duck(int mixer)
{
    if (mixer == m_mixer)
        UpdateInputDucks();
}

void tcSqVirtualMixerDlg::slot_square_vmix_name(int mixer, const QString& name)
{
    // The signal does not say which unit reported: a name the current unit has not stored for
    // this mixer is another unit's.
    const tcSqMixerEngine* engine = CurrentEngine();
    // Relies on the new name being stored before the signal arrives; a name that differs from the
    // stored one leaves the titles alone.
    if (mixer != m_mixer || engine == nullptr || QString::fromStdString(engine->name) != name)
        return;
    SetTitles(name);
}

void tcSqVirtualMixerDlg::slot_checkBox_enable_stateChanged(int state)
{
    const tcSqMixerEngine* engine = CurrentEngine();
    if (engine == nullptr)
        return;
    if (state == kChecked) {
        // The stored state already agrees with the box, so there is nothing to request.
        if (engine->enabled)
            return;
        emit sig_send_square_vmix_enable(m_mixer, true);
        // Sets the box and the groups from the stored state, not from the click, so the mixer
        // shows as enabled only once that state says so.
        UpdateEnableState();
    } else if (state == kUnchecked) {
        if (!engine->enabled)
            return;
        // Unticking asks first because it discards signals, connections and fader settings; No is
        // the default button.
        const QMessageBox::StandardButton answer = Asker().Box(
            tcAsker::teBox::Question, this, QStringLiteral("Enable Virtual Mixer"),
            QStringLiteral("Disabling the virtual mixer will delete all the vmix signals\nfor "
                           "this trell, remove all connections to those signals and \ndefault all "
                           "fader settings.\n\nAre you sure?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Ticking the box again runs this slot once more with the checked state, which returns
        // without sending as long as the engine is still enabled.
        if (answer != QMessageBox::Yes) {
            (m_mixer == 0 ? m_ui->checkBox_enableVMix0 : m_ui->checkBox_enableVMix1)
                ->setChecked(true);
            return;
        }
        emit sig_send_square_vmix_enable(m_mixer, false);
        UpdateEnableState();
    }
}

// Asks for a name and sends it without touching the titles; they follow when slot_square_vmix_name
// reports the stored name.
void tcSqVirtualMixerDlg::slot_pushButton_name()
{
    const tcSqMixerEngine* engine = CurrentEngine();
    if (engine == nullptr)
        return;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MixerNameDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setWindowTitle(QStringLiteral("Mixer Name"));
    // Mixers count from 0 in the code and from 1 for the operator, so mixer 0 is shown as Utility
    // Mixer 1.
    dialog.setLabelText(QStringLiteral("Utility Mixer %1 Name:").arg(m_mixer + 1));
    dialog.setTextValue(engine->ShownName(m_mixer));
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.textValue();
    // An emptied field goes back to the default name, so an empty name is not sent.
    emit sig_send_square_vmix_name(m_mixer,
                                   name.isEmpty() ? tcSqMixerEngine::DefaultName(m_mixer) : name);
}

void tcSqVirtualMixerDlg::slot_pushButton_logicCtrl()
{
    // The dialog is given the mixer index when it is made. Its record is read only after
    // acceptance, while the dialog still exists, and a cancelled dialog sends nothing.
    tcVMixLogicCtrlDlg dialog(m_context, m_mixer, this);
    if (Asker().Exec(dialog) == QDialog::Accepted)
        emit sig_send_square_vmix_logicCtrl(m_mixer, dialog.Record());
}
