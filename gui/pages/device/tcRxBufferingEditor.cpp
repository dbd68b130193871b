/*
 * Edits one value in milliseconds for the current unit and sends it after a confirmation. Update
 * copies the unit's value into the spin box and decides whether the group shows; a later change of
 * the spin box enables Apply and Cancel. Whether the group is unlocked is the editor's one piece
 * of state of its own.
 */
#include "gui/pages/device/tcRxBufferingEditor.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSqNetInfoDlg.h"

namespace {

// Bit of the second flag word: the unit's receiver buffering can be set.
constexpr uint32_t kRxBufferingBit = 1u << 20;
constexpr int kMinimumMs = 5;
constexpr int kMaximumMs = 100;
constexpr int kStepMs = 5;

} // namespace

tcRxBufferingEditor::tcRxBufferingEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context,
                                         QObject* parent)
    : QObject(parent), m_ui(ui), m_context(context)
{
    m_ui.spinBox_rxBuffering->setRange(kMinimumMs, kMaximumMs);
    // The step applies to the arrows; a typed value such as 7 is accepted as it is.
    m_ui.spinBox_rxBuffering->setSingleStep(kStepMs);
    connect(m_ui.spinBox_rxBuffering, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &tcRxBufferingEditor::slot_spinBox_valueChanged);
    connect(m_ui.pushButton_ApplyRxBuff, &QPushButton::clicked, this,
            &tcRxBufferingEditor::slot_pushButton_ApplyRxBuff);
    connect(m_ui.pushButton_CancelRxBuff, &QPushButton::clicked, this,
            &tcRxBufferingEditor::slot_pushButton_CancelRxBuff);
}

void tcRxBufferingEditor::Update(const tcSquare& square)
{
    m_ui.spinBox_rxBuffering->setValue(square.State().rxBuffering);
    // Must follow setValue, whose valueChanged signal enables the buttons when the shown value
    // changes.
    EnableButtons(false);
    m_ui.groupBox_rxBuffering->setVisible(m_context.AdvancedControls() && m_unlocked &&
                                          (square.TrellInfo().featureFlags2 & kRxBufferingBit) !=
                                              0);
}

void tcRxBufferingEditor::ToggleUnlock()
{
    if (!m_context.AdvancedControls())
        return;
    m_unlocked = !m_unlocked;
    // Update sets the visibility anew, and it also puts the unit's value back over an edit that
    // was not applied.
    if (const tcSquare* square = m_context.units.GetCurrentSquare())
        Update(*square);
}

void tcRxBufferingEditor::slot_spinBox_valueChanged(int value)
{
    static_cast<void>(value);
    EnableButtons(true);
}

void tcRxBufferingEditor::slot_pushButton_ApplyRxBuff()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    const QMessageBox::StandardButton answer = Asker().Box(
        tcAsker::teBox::Question, m_ui.groupBox_rxBuffering, m_ui.groupBox_rxBuffering->title(),
        tr("Are you sure you wish to change the Receiver Buffering value?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::No)
        return;
    // Disabled before the emit, so a change that the send brings about can still set the buttons
    // afterwards.
    EnableButtons(false);
    emit sig_send_receiver_buffering(square->TrellId(), m_ui.spinBox_rxBuffering->value());
}

void tcRxBufferingEditor::slot_pushButton_CancelRxBuff()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    // Here too the value comes first, because setting it may enable the buttons that the next line
    // disables.
    m_ui.spinBox_rxBuffering->setValue(square->State().rxBuffering);
    EnableButtons(false);
}

void tcRxBufferingEditor::EnableButtons(bool enabled)
{
    m_ui.pushButton_ApplyRxBuff->setEnabled(enabled);
    m_ui.pushButton_CancelRxBuff->setEnabled(enabled);
}
