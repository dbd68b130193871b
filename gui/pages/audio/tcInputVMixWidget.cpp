/*
 * Builds one mixer input strip in code and moves values between its controls and the page. The
 * page pushes unit entries in through the Set methods, which write them to the per-bus faders,
 * balances and ramps and look up the signal names in the database. Operator changes leave by
 * another path: a bus control calls SendBus, or one of the two buttons fires its slot, and a
 * signal carries the values out. The m_sendEnabled flag separates the two directions, so values
 * being shown are not sent back as if the operator had made them. The signal ids found by
 * SetBusValues are kept for the later click on the source button.
 */
#include "gui/pages/audio/tcInputVMixWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/audio/VMixStripParts.h"
#include "gui/pages/audio/tcVMixInpControls.h"
#include "gui/widgets/tcVMixBtn.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A floor for both the group box and the whole strip; BuildStrip goes above it when the controls
// need more height.
constexpr int kStripMinimumHeight = 500;

// `widget` centred in a row of its own.
void AddCenteredRow(QVBoxLayout& column, QWidget* widget)
{
    // The row has no parent until addLayout hands it to the column. The two expanding spacers
    // share the spare width equally, which is what centres the widget.
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column.addLayout(row);
}

QFrame* MakeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("class", QStringLiteral("vmix_seperator QFrame"));
    return line;
}

} // namespace

tcInputVMixWidget::tcInputVMixWidget(const tcPageContext& context, int mixer, int input,
                                     QWidget* parent)
    : QWidget(parent), m_context(context), m_mixer(mixer), m_input(input)
{
    // Has to run before the connects, because it creates the two buttons they use.
    BuildStrip();
    connect(m_onButton, &QPushButton::clicked, this, &tcInputVMixWidget::slot_pushButton_enable);
    connect(m_srcButton, &QPushButton::clicked, this,
            &tcInputVMixWidget::slot_pushButton_sigNameConn);
    // Turned on last: until here SendBus returns at its first test, so a control that reports a
    // value while the strip is being built cannot make it read the pointers of controls not yet
    // created.
    m_sendEnabled = true;
}

void tcInputVMixWidget::BuildStrip()
{
    setFixedWidth(80);
    setMaximumHeight(1000);
    QFont stripFont = font();
    stripFont.setPointSize(7);
    stripFont.setBold(true);
    setFont(stripFont);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(this);
    group->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    group->setFixedWidth(75);
    group->setMaximumHeight(700);
    outer->addWidget(group);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    m_srcButton = new QPushButton(QStringLiteral("No SRC"), group);
    m_srcButton->setObjectName(QStringLiteral("pushButton_sigNameConn"));
    m_srcButton->setFlat(true);
    m_srcButton->setFixedSize(64, 16);
    m_srcButton->setProperty("class", QStringLiteral("umixInputConnSignal QPushButton"));
    AddCenteredRow(*column, m_srcButton);

    // The loop index is the bus number everywhere: 0 is A and 1 is B, both in the control arrays
    // and in the number each control is given to report with.
    for (int bus = 0; bus < 2; ++bus) {
        const QString letter = bus == 0 ? QStringLiteral("A") : QStringLiteral("B");
        AddCenteredRow(*column, MakeSeparator(group));
        m_faders[size_t(bus)] = new tcVMixInpFaderWidget(*this, bus, group);
        m_faders[size_t(bus)]->setObjectName(QStringLiteral("fader_") + letter);
        AddCenteredRow(*column, m_faders[size_t(bus)]);
        m_balances[size_t(bus)] = new tcVMixInpBalWidget(*this, bus, group);
        m_balances[size_t(bus)]->setObjectName(QStringLiteral("balance_") + letter);
        AddCenteredRow(*column, m_balances[size_t(bus)]);
        m_ramps[size_t(bus)] = new tcVMixInpRampWidgetCombo(*this, bus, group);
        m_ramps[size_t(bus)]->setObjectName(QStringLiteral("ramp_") + letter);
        AddCenteredRow(*column, m_ramps[size_t(bus)]);
    }
    AddCenteredRow(*column, MakeSeparator(group));
    // Takes up the spare height, so the on button and the destination label stay at the bottom of
    // the strip.
    column->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));

    m_onButton = new tcVMixBtn(QStringLiteral("On"), group);
    m_onButton->setObjectName(QStringLiteral("m_on_btn"));
    m_onButton->setFixedSize(34, 21);
    m_onButton->setCheckable(true);
    AddCenteredRow(*column, m_onButton);

    m_dstLabel = new QLabel(QStringLiteral("No DST"), group);
    m_dstLabel->setObjectName(QStringLiteral("label_dstName"));
    m_dstLabel->setFixedSize(64, 15);
    m_dstLabel->setFrameShape(QFrame::NoFrame);
    m_dstLabel->setFrameShadow(QFrame::Sunken);
    m_dstLabel->setAlignment(Qt::AlignCenter);
    m_dstLabel->setProperty("class", QStringLiteral("umixSignalName QLabel"));
    AddCenteredRow(*column, m_dstLabel);

    // Never less than the controls need: squeezed, the layout would lay them over each other.
    group->setMinimumHeight(std::max(kStripMinimumHeight, group->minimumSizeHint().height()));
    // Done after the group's own minimum is set, because the strip's size hint includes the group.
    // If the controls need 560, the group gets 560 and the strip at least as much.
    setMinimumHeight(std::max(kStripMinimumHeight, minimumSizeHint().height()));
}

bool tcInputVMixWidget::HasCurrentUnit() const
{
    // Asks for the current unit on each call, so the answer follows the page when it moves to
    // another unit.
    return m_context.units.IsSquareAccepted(m_context.units.CurrentSquareId());
}

void tcInputVMixWidget::SetInputOn(int, const tcSqMixerEngine::tcInput& entry)
{
    // setChecked does not emit clicked(), the one signal of this button that is connected, so
    // showing the state sends nothing.
    if (entry.channel == m_input)
        m_onButton->setChecked(entry.on);
}

void tcInputVMixWidget::SetBusValues(int trellId, const tcSqMixerEngine::tcBus& entry)
{
    // The bus indexes two-element arrays below, so this test has to come first. The entry's
    // channel is not compared with m_input: the caller must hand over an entry of this input.
    if (entry.bus > 1)
        return;
    // The balance and ramp controls report the values shown here as changes.
    const QScopedValueRollback<bool> holdSends(m_sendEnabled, false);
    const size_t bus = entry.bus;
    m_faders[bus]->SetValues(entry);
    m_balances[bus]->SetValues(entry);
    m_ramps[bus]->SetValues(entry);

    QString dstText = QStringLiteral("No DST");
    QString srcText = QStringLiteral("No SRC");
    // Both ids are reset before the lookup, so when it finds nothing a click on the source button
    // does not open the crosspoint on the signals of an earlier entry.
    m_dstId = kNoSignal;
    m_srcId = kNoSignal;
    tcSigDbRec dst;
    // Each mixer takes eight consecutive destination channels: channel 3 of mixer 2 is 3 + 2 * 8 =
    // 19. For an entry without a channel the result is not used, as the next condition rejects it.
    const uint32_t dstId = VMixSignalId(trellId, entry.channel + m_mixer * 8);
    if (entry.channel != kNoSignal &&
        m_context.db.GetDBSignalItem(kVMixDestinationTable, dstId, dst)) {
        m_dstId = dstId;
        dstText = dst.name;
        // Two different values mean that nothing is connected; either one leaves the "No SRC" text
        // and the reset source id.
        if (dst.connectedSource != kNoSignal && dst.connectedSource != tcSigDbRec::kNoRow) {
            m_srcId = dst.connectedSource;
            tcSigDbRec src;
            // A source id without a database record is still a real connection, so its id is shown
            // as text and m_srcId keeps it.
            srcText = m_context.db.GetDBSignalItem(kVMixSourceTable, m_srcId, src)
                          ? src.name
                          : m_context.app.sig_id_text(m_srcId);
        }
    }
    ShowName(*m_dstLabel, dstText);
    ShowName(*m_srcButton, srcText);
}

void tcInputVMixWidget::SetDuck(int, const tcSqMixerEngine::tcDuck& entry)
{
    if (entry.bus <= 1)
        m_faders[entry.bus]->SetDucked(entry.duckOn);
}

void tcInputVMixWidget::SetDuckShown(bool shown)
{
    for (tcVMixInpFaderWidget* fader : m_faders)
        fader->SetDuckShown(shown);
}

void tcInputVMixWidget::SetBalanceShown(bool shown)
{
    for (tcVMixInpBalWidget* balance : m_balances)
        balance->SetShown(shown);
}

void tcInputVMixWidget::SendBus(int bus)
{
    // The flag is tested first, so calls made during construction or from within SetBusValues end
    // before any control is read.
    if (!m_sendEnabled || bus < 0 || bus > 1 || !HasCurrentUnit())
        return;
    const size_t k = size_t(bus);
    // The four values of a bus travel together: moving only the fader also resends the balance and
    // ramps as shown. The controls must therefore hold the unit's values before the operator
    // changes one of them.
    emit sig_send_square_vmix_input_bus(m_mixer, m_input, bus, m_faders[k]->Level(),
                                        m_balances[k]->Balance(), m_ramps[k]->GetRampUp(),
                                        m_ramps[k]->GetRampDown());
}

void tcInputVMixWidget::slot_pushButton_enable()
{
    // clicked() arrives after the checkable button has toggled, so isChecked() is already the
    // state the operator wants.
    if (HasCurrentUnit())
        emit sig_send_square_vmix_input(m_mixer, m_input, m_onButton->isChecked());
}

void tcInputVMixWidget::slot_pushButton_sigNameConn()
{
    // The ids are those of the last SetBusValues call, or the no-signal mark if that found none.
    if (HasCurrentUnit())
        emit sig_launch_floatXP_from_umix(int(m_srcId), int(m_dstId));
}
