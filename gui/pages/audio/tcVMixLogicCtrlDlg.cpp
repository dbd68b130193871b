/*
 * Edits one mixer's logic control as a grid of check boxes, a row per logic function and a column
 * per input channel. The constructor names the rows from the function catalogue and ticks the
 * boxes from the record stored in the current unit's proxy. Pressing a row or channel label
 * inverts its boxes through the event filter, which knows the label by a dynamic property. OK
 * packs the grid into a record, one bit per channel, but only while the unit the dialog was opened
 * for is still the current one.
 */
#include "gui/pages/audio/tcVMixLogicCtrlDlg.h"

#include "common/core/tcLioFuncCatalog.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"

#include "ui_tcVMixLogicCtrlDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>

namespace {

using tcIddK7Gui::tcVMixLioConfig;

// The dynamic properties that tell the label filter which row or channel a label heads.
const char* const kRowProperty = "row";
const char* const kColumnProperty = "col";

// The duck functions came with the mixers' 3.6.800 software.
bool HasDuckFunctions(const tcTrellInfo& info)
{
    // Both conditions count: the version alone does not show that the unit has the utility mixers.
    return (info.featureFlags & tcTrellInfo::kFeatureUtilityMixer) != 0 &&
           info.IsVersionAtLeast(3, 6, 800);
}

// A widget of the form by its object name; the form holds every name asked for.
template <class T>
T& FormChild(const QWidget& form, const QString& name)
{
    T* child = form.findChild<T*>(name);
    Q_ASSERT(child != nullptr);
    return *child;
}

// The property's index when it is set and below `count`, else -1.
int IndexProperty(const QObject& object, const char* name, size_t count)
{
    // An unset property also converts to 0, which would pass for row or channel 0; the flag tells
    // the two apart.
    bool ok = false;
    const int index = object.property(name).toInt(&ok);
    return ok && index >= 0 && size_t(index) < count ? index : -1;
}

void Invert(QCheckBox& box)
{
    box.setChecked(!box.isChecked());
}

} // namespace

tcVMixLogicCtrlDlg::tcVMixLogicCtrlDlg(const tcPageContext& context, int mixer, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcVMixLogicCtrlDlgClass>()), m_context(context),
      m_mixer(mixer), m_trellId(context.units.CurrentSquareId())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    // The unit's id was stored just before, so this is null only when there is no proxy for it.
    const tcSquare* square = OpenedSquare();
    m_tenRows = square != nullptr && HasDuckFunctions(square->TrellInfo());
    setWindowTitle(QStringLiteral("Utility Mixer %1 Logic Control").arg(mixer + 1));
    m_ui->label_grid->setText(QStringLiteral("Utility Mixer %1 Input Channel").arg(mixer + 1));

    // Without a unit nothing is known to be missing, so no row is disabled.
    const bool rowsMissing = square != nullptr && !m_tenRows;
    const tcLioFuncCatalog& catalogue = m_context.system.lioFunctions;
    for (size_t row = 0; row < kRows; ++row) {
        // A function missing from the catalogue leaves its row without a name, but its boxes still
        // work.
        const tcLioFuncEntry* function = catalogue.Lookup(tcVMixLioConfig::kCodes[row]);
        const QString name =
            function != nullptr ? QString::fromStdString(function->name) : QString();
        // A unit known to lack the duck functions gets only the first kBasicRows rows enabled.
        const bool enabled = !rowsMissing || row < kBasicRows;
        for (const char* side : {"left", "rght"}) {
            auto& label = FormChild<QLabel>(
                *this, QStringLiteral("label_logic_%1_%2").arg(row + 1).arg(QLatin1String(side)));
            label.setText(name);
            label.setProperty(kRowProperty, int(row));
            label.installEventFilter(this);
            label.setEnabled(enabled);
        }
        for (size_t channel = 0; channel < kChannels; ++channel) {
            // The form counts from 1 and the arrays from 0: row 0, channel 2 is
            // "checkBox_ch3_logic_1".
            m_boxes[row][channel] = &FormChild<QCheckBox>(
                *this, QStringLiteral("checkBox_ch%1_logic_%2").arg(channel + 1).arg(row + 1));
            m_boxes[row][channel]->setEnabled(enabled);
        }
    }
    for (size_t channel = 0; channel < kChannels; ++channel) {
        auto& label = FormChild<QLabel>(*this, QStringLiteral("label_ch_%1").arg(channel + 1));
        label.setProperty(kColumnProperty, int(channel));
        label.installEventFilter(this);
    }

    // The cast turns a negative mixer into a huge index, so this one test rejects both ends.
    // Without a record the boxes stay as the form set them.
    if (square != nullptr && size_t(mixer) < square->State().mixerLogicControl.size())
        ShowRecord(square->State().mixerLogicControl[size_t(mixer)]);

    connect(m_ui->pushButton_ok, &QPushButton::clicked, this,
            &tcVMixLogicCtrlDlg::slot_pushButton_ok);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this,
            &tcVMixLogicCtrlDlg::slot_pushButton_cancel);
    connect(m_ui->pushButton_selectAll, &QPushButton::clicked, this,
            &tcVMixLogicCtrlDlg::slot_pushButton_selectAll);
    connect(m_ui->pushButton_clearAll, &QPushButton::clicked, this,
            &tcVMixLogicCtrlDlg::slot_pushButton_clearAll);
}

tcVMixLogicCtrlDlg::~tcVMixLogicCtrlDlg() = default;

// Compares ids on each call, because the current unit can change while the dialog is open. Null
// then stands both for another unit being current and for the unit's proxy being gone.
const tcSquare* tcVMixLogicCtrlDlg::OpenedSquare() const
{
    if (m_context.units.CurrentSquareId() != m_trellId)
        return nullptr;
    return m_context.units.GetSquare(m_trellId);
}

// Bit n of a row's word is channel n + 1: a value of 5 has bits 0 and 2 set and ticks channels 1
// and 3. Rows past the active ones are not touched.
void tcVMixLogicCtrlDlg::ShowRecord(const tcVMixLioConfig& record)
{
    for (size_t row = 0; row < ActiveRows(); ++row) {
        for (size_t channel = 0; channel < kChannels; ++channel)
            m_boxes[row][channel]->setChecked((record.values[row] & (1u << channel)) != 0);
    }
}

bool tcVMixLogicCtrlDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button counts. The filter is installed on the labels alone, and each carries
    // either a row or a channel, so at most one of the two indexes is valid.
    if (event->type() == QEvent::MouseButtonPress) {
        const int row = IndexProperty(*watched, kRowProperty, kRows);
        const int channel = IndexProperty(*watched, kColumnProperty, kChannels);
        if (row >= 0) {
            for (QCheckBox* box : m_boxes[size_t(row)]) {
                // Keeps a press on the label of a disabled row from changing boxes the operator
                // cannot reach.
                if (box->isEnabled())
                    Invert(*box);
            }
        } else if (channel >= 0) {
            // Inactive rows of a channel are left alone even when they are enabled.
            for (size_t r = 0; r < ActiveRows(); ++r)
                Invert(*m_boxes[r][size_t(channel)]);
        }
    }
    // The label still gets the press.
    return QDialog::eventFilter(watched, event);
}

// Serves both buttons and keeps to the active rows, so the other rows hold their ticks whichever
// button is pressed.
void tcVMixLogicCtrlDlg::SetActiveBoxes(bool checked)
{
    for (size_t row = 0; row < ActiveRows(); ++row) {
        for (QCheckBox* box : m_boxes[row])
            box->setChecked(checked);
    }
}

void tcVMixLogicCtrlDlg::slot_pushButton_selectAll()
{
    SetActiveBoxes(true);
}

void tcVMixLogicCtrlDlg::slot_pushButton_clearAll()
{
    SetActiveBoxes(false);
}

void tcVMixLogicCtrlDlg::slot_pushButton_ok()
{
    // A record for a unit that has gone would go nowhere, and one edited on another unit's rows
    // would go to the wrong unit.
    if (OpenedSquare() == nullptr) {
        // Ends like Cancel, before m_record is assigned, so the edits are dropped.
        reject();
        return;
    }
    tcVMixLioConfig record;
    record.mixer = static_cast<uint8_t>(m_mixer);
    // Covers every row, not just the active ones, so an inactive row contributes whatever its
    // boxes show. Channels 1 and 4 ticked give 1 + 8 = 9, the reverse of what ShowRecord does.
    for (size_t row = 0; row < kRows; ++row) {
        for (size_t channel = 0; channel < kChannels; ++channel) {
            if (m_boxes[row][channel]->isChecked())
                record.values[row] |= 1u << channel;
        }
    }
    // Stored before accept(), which emits accepted() and finished(), so a slot connected to them
    // already finds the new record.
    m_record = record;
    accept();
}

void tcVMixLogicCtrlDlg::slot_pushButton_cancel()
{
    reject();
}
