/*
 * Lists the current unit's destinations that have silence detection on, edits the detector
 * settings of the chosen one and draws its live status. Refresh fills the table from the database;
 * a selection runs slot_tableClicked, which loads the destination and its secondary, announces it,
 * fills the settings boxes and redraws the status. m_primary and m_secondary hold the destination
 * last read, and m_switchState the path last reported for it. Apply and switch only emit requests;
 * the path drawn changes when a report comes in through UpdateStatus or
 * slot_square_silence_manual.
 */
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/SharedHelpers.h"
#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbOrdering.h"
#include "gui/meters/tcTrellMeterRec.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSqSilenceDetectDlg.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace K7 = tcIddK7Gui;

namespace {

constexpr uint32_t kDirectionSource = 1;
constexpr uint32_t kDirectionDestination = 0;
// The Details pane's kind of a destination.
constexpr int kDetailsDestination = 1;
// The stored threshold counts hundredths, so a box value of -45 travels as -4500.
constexpr int kThresholdScale = 100;

// The words of the meter datagram's silence record, by their use here.
constexpr size_t kChannelWord = 0;
constexpr size_t kSilentWord = 1;
// A set bit means the secondary path feeds the output, a clear bit the primary.
constexpr size_t kSecondaryWord = 2;

// A unit reports one card's circuits per silence record, one bit per circuit in 16-bit words,
// the bit numbered by the circuit modulo 32: a circuit whose remainder is 16 or more matches no
// bit and so never shows a status. Units number them so; the rule is kept as they send it.
bool CircuitBit(uint16_t word, uint32_t circuit)
{
    // Circuit 37 leaves 5 and tests mask 0x20; circuit 50 leaves 18 and is false whatever the word
    // holds. The shift binds tighter than the &, so it is the shifted word that is masked.
    const uint32_t bit = circuit % 32;
    return bit < 16 && (word >> bit & 1u) != 0;
}

// How DrawSwitch draws one state: the colour and width of the primary path's lines, of the
// secondary path's lines and of the output line, and the button's text, which names the path a
// press switches to.
struct tcSwitchLook
{
    Qt::GlobalColor primaryColour;
    int primaryWidth;
    Qt::GlobalColor secondaryColour;
    int secondaryWidth;
    Qt::GlobalColor outColour;
    int outWidth;
    const char* buttonText;
};

// Indexed by teSwitchState, so the rows must stay in the order unknown, primary, secondary. The
// unknown row leaves the lines thin and black and the button blank, as no path can be named.
constexpr std::array<tcSwitchLook, 3> kSwitchLooks = {{
    {Qt::black, 1, Qt::black, 1, Qt::black, 1, ""},
    {Qt::darkGreen, 3, Qt::black, 1, Qt::darkGreen, 3, "Sec"},
    {Qt::black, 1, Qt::darkGreen, 2, Qt::darkGreen, 3, "Pri"},
}};

// Recolours through WindowText, the palette role a plain frame line is drawn with. Starting from
// the line's own palette keeps its other roles.
void DrawLine(QFrame& line, Qt::GlobalColor colour, int width)
{
    QPalette palette = line.palette();
    palette.setColor(QPalette::WindowText, colour);
    line.setPalette(palette);
    line.setLineWidth(width);
}

} // namespace

tcSqSilenceDetectDlg::tcSqSilenceDetectDlg(const tcPageContext& context, int mode, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqSilenceDetectDlgClass>()),
      m_context(context)
{
    Ui::tcSqSilenceDetectDlgClass& ui = *m_ui;
    ui.setupUi(this);
    // The form places its layout widget absolutely; the page follows its tab's size.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(ui.layoutWidget);

    // One picture tinted three ways: UpdateStatusView puts up the grey dot, and UpdateStatus
    // replaces it with red or green once the unit reports.
    const QPixmap dot =
        dot_mark(QPixmap(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources"))));
    m_redDot = tint_pixmap(dot, Qt::red);
    m_greenDot = tint_pixmap(dot, Qt::green);
    m_greyDot = tint_pixmap(dot, Qt::lightGray);

    QTableWidget& table = *ui.tableWidget_DstSignals;
    // Both palettes are taken once from the untouched table, so ShowSilent can go back and forth
    // without red staying behind.
    m_normalPalette = table.palette();
    m_silentPalette = m_normalPalette;
    m_silentPalette.setColor(QPalette::WindowText, Qt::red);
    // A selected row is painted with the highlight colours instead of its item's foreground, so a
    // chosen destination can show its silence only through the table's palette.
    m_silentPalette.setColor(QPalette::Highlight, Qt::red);
    m_silentPalette.setColor(QPalette::HighlightedText, Qt::white);
    table.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(table_row_height(table));

    if (mode == kModePage)
        ui.groupBox_Settings->setEnabled(false);
    ui.label_Primary->clear();
    ui.label_Secondary->clear();
    // With no destination chosen this hides the dots and disables the status group; the switch is
    // drawn from the initial value of m_switchState, the primary path.
    UpdateStatusView();

    // clicked comes from the operator only, so LoadSettings can set these boxes without marking
    // the page changed.
    connect(ui.checkBox_AutoFailover, &QCheckBox::clicked, this,
            &tcSqSilenceDetectDlg::slot_local_control_changed);
    connect(ui.checkBox_AutoFailback, &QCheckBox::clicked, this,
            &tcSqSilenceDetectDlg::slot_local_control_changed);
    // valueChanged fires for setValue as well, so loading settings marks the page changed until
    // slot_push_cancel clears the mark.
    for (QSpinBox* box :
         {ui.spinBox_FailedThreshold, ui.spinBox_FailedDuration, ui.spinBox_FailbackDuration})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this,
                &tcSqSilenceDetectDlg::slot_local_control_changed);
    connect(ui.pushButton_Apply, &QPushButton::clicked, this,
            &tcSqSilenceDetectDlg::slot_push_apply);
    connect(ui.pushButton_Cancel, &QPushButton::clicked, this,
            &tcSqSilenceDetectDlg::slot_push_cancel);
    connect(ui.pushButton_Switch, &QPushButton::clicked, this,
            &tcSqSilenceDetectDlg::slot_push_switch);
    // Making a cell current normally selects it too, so SelectSignal reaches slot_tableClicked
    // just as a click does.
    connect(&table, &QTableWidget::itemSelectionChanged, this,
            &tcSqSilenceDetectDlg::slot_tableClicked);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
tcSqSilenceDetectDlg::~tcSqSilenceDetectDlg() = default;

QTableWidgetItem* tcSqSilenceDetectDlg::CurrentItem() const
{
    return m_ui->tableWidget_DstSignals->currentItem();
}

void tcSqSilenceDetectDlg::Refresh()
{
    const int trellId = m_context.units.CurrentSquareId();
    if (m_context.units.GetSquare(trellId) == nullptr)
        return;
    // An earlier report need not hold for the new list, so the path is undetermined until the next
    // one.
    m_switchState = kSwitchUnknown;
    // Read before the table is cleared. If the chosen row's record could not be loaded, this is
    // kNoSignal and nothing is selected again.
    const uint32_t chosen = CurrentItem() != nullptr ? m_primary.id : kNoSignal;
    // Must come before SelectSignal below, or slot_tableClicked would ask about saving the
    // settings being dropped.
    SetSettingsChanged(false);

    const tcDbCondition watched =
        tcDbCondition::And(tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(trellId)),
                           tcDbCondition::Equals(teDbColumn::Silence, 1u));
    const std::vector<tcDstSignal> rows =
        m_context.db.GetDstSignals(watched, tcDbOrdering(teDbColumn::SigId));
    QTableWidget& table = *m_ui->tableWidget_DstSignals;
    {
        // Keeps the clearing of rows from running slot_tableClicked on a half-built table. The
        // scope ends the blocking before SelectSignal, whose selection has to be heard.
        const QSignalBlocker quiet(table);
        table.clearContents();
        table.setRowCount(0);
        for (const tcDstSignal& row : rows) {
            auto* item = new QTableWidgetItem(QString::fromStdString(row.GetName()));
            item->setData(kRoleSigId, row.id);
            // A row's silence is judged by the circuit of the destination's first channel alone.
            item->setData(kRoleCircuit, uint32_t(row.channels[0].circuit));
            // Matches the black text set next; UpdateStatus repaints a row only when its report
            // differs from this role.
            item->setData(kRoleSilent, false);
            item->setForeground(Qt::black);
            const int at = table.rowCount();
            table.insertRow(at);
            table.setItem(at, 0, item);
        }
    }
    ShowSilent(false);
    if (chosen != kNoSignal)
        SelectSignal(chosen);
    // A current item here means the chosen destination is still listed. Otherwise both records are
    // emptied, which makes HasPrimary false, so later replies for the old destination are ignored.
    if (CurrentItem() != nullptr) {
        slot_push_cancel();
    } else {
        m_primary = tcDstSignal();
        m_secondary = tcDstSignal();
        m_ui->groupBox_Settings->setEnabled(false);
    }
    UpdateStatusView();
}

// An id that is not in the table leaves the current row as it was.
void tcSqSilenceDetectDlg::SelectSignal(uint32_t dstId)
{
    QTableWidget& table = *m_ui->tableWidget_DstSignals;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0)->data(kRoleSigId).toUInt() == dstId) {
            table.setCurrentCell(row, 0);
            return;
        }
    }
}

void tcSqSilenceDetectDlg::Select(int id, int subId)
{
    // Only subId matters to this page; it is the destination's signal id.
    static_cast<void>(id);
    SelectSignal(uint32_t(subId));
}

void tcSqSilenceDetectDlg::slot_tableClicked()
{
    const QTableWidgetItem* item = CurrentItem();
    m_ui->groupBox_Settings->setEnabled(item != nullptr);
    if (item == nullptr)
        return;
    // m_primary and the boxes still belong to the destination being left, so a Yes sends the edits
    // under the right id. The question must therefore come before LoadSignals replaces m_primary.
    if (m_settingsChanged &&
        Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Silence Detect"),
                    QStringLiteral("The current settings have been changed.\nDo you wish to save "
                                   "these settings?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        slot_push_apply();
    SetSettingsChanged(false);

    const uint32_t dstId = item->data(kRoleSigId).toUInt();
    if (!LoadSignals(dstId))
        return;
    emit sig_show_details(kDetailsDestination, dstId);
    // Reads the settings by m_primary.id, so LoadSignals has to have succeeded first.
    slot_push_cancel();
    UpdateStatusView();
    // The role keeps the last reported state, so the highlight is right without waiting for the
    // next datagram.
    ShowSilent(item->data(kRoleSilent).toBool());
}

bool tcSqSilenceDetectDlg::LoadSignals(uint32_t dstId)
{
    // Nothing of a destination read before may stand for this one.
    m_primary = tcDstSignal();
    m_secondary = tcDstSignal();
    if (!m_context.db.GetSignal(kDirectionDestination, dstId, m_primary)) {
        qCDebug(lcApp, "GetSignal failed, Primary SD id = %d", int(dstId));
        return false;
    }
    const uint32_t secondaryId = SilenceSecondaryId(dstId);
    // A missing secondary is only logged and does not fail the load, since the settings and the
    // switch request use the primary's id alone.
    if (!m_context.db.GetSignal(kDirectionDestination, secondaryId, m_secondary))
        qCDebug(lcApp, "GetSignal failed, Secondary SD id = %d", int(secondaryId));
    return true;
}

void tcSqSilenceDetectDlg::LoadSettings(uint32_t dstId)
{
    K7::tcSilenceEntry entry;
    if (!m_context.db.GetSilenceDetect(dstId, entry))
        qCDebug(lcApp, "GetSilenceConfig failed");
    Ui::tcSqSilenceDetectDlgClass& ui = *m_ui;
    // Whole dBFS, cut toward zero; the boxes clamp what lies outside their ranges.
    ui.spinBox_FailedThreshold->setValue(entry.threshold / kThresholdScale);
    ui.spinBox_FailedDuration->setValue(entry.failoverDuration);
    ui.spinBox_FailbackDuration->setValue(entry.failbackDuration);
    ui.checkBox_AutoFailover->setChecked(entry.autoFailover);
    ui.checkBox_AutoFailback->setChecked(entry.autoFailback);
}

K7::tcSilenceEntry tcSqSilenceDetectDlg::ReadSettings() const
{
    const Ui::tcSqSilenceDetectDlgClass& ui = *m_ui;
    K7::tcSilenceEntry entry;
    // The loaded record gives the id, not the current row, which is already the next destination
    // while slot_tableClicked asks about saving.
    entry.dstId = m_primary.id;
    // The cast holds for box values from -327 to 327; 328 would give 32800, more than an int16_t
    // can carry.
    entry.threshold = int16_t(ui.spinBox_FailedThreshold->value() * kThresholdScale);
    entry.failoverDuration = uint16_t(ui.spinBox_FailedDuration->value());
    entry.failbackDuration = uint16_t(ui.spinBox_FailbackDuration->value());
    entry.autoFailover = ui.checkBox_AutoFailover->isChecked();
    entry.autoFailback = ui.checkBox_AutoFailback->isChecked();
    return entry;
}

// The one place that sets the mark after construction, which keeps the Apply button in step with
// it.
void tcSqSilenceDetectDlg::SetSettingsChanged(bool changed)
{
    m_settingsChanged = changed;
    m_ui->pushButton_Apply->setEnabled(changed);
}

void tcSqSilenceDetectDlg::slot_local_control_changed()
{
    SetSettingsChanged(true);
}

// Serves the Cancel button and is also the reload step after a selection, a refresh or the unit's
// stored settings arriving.
void tcSqSilenceDetectDlg::slot_push_cancel()
{
    const bool chosen = CurrentItem() != nullptr && HasPrimary();
    m_ui->groupBox_Settings->setEnabled(chosen);
    if (!chosen)
        return;
    LoadSettings(m_primary.id);
    // Must follow LoadSettings, whose spin box changes have just set the mark.
    SetSettingsChanged(false);
}

void tcSqSilenceDetectDlg::slot_push_apply()
{
    if (!HasPrimary())
        return;
    const K7::tcSilenceEntry entry = ReadSettings();
    // The unit comes from the destination's own id, so the entry is addressed to its owner even
    // when another unit has become current.
    emit sig_send_silence_config(int(SigIdUnit(entry.dstId)), &entry);
    SetSettingsChanged(false);
}

void tcSqSilenceDetectDlg::slot_push_switch()
{
    if (CurrentItem() == nullptr || !HasPrimary())
        return;
    // Message 17 goes to the hub's current unit: once another unit is current this page no
    // longer shows the destination's own, and shows the current one instead.
    if (int(SigIdUnit(m_primary.id)) != m_context.units.CurrentSquareId()) {
        Refresh();
        return;
    }
    if (Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Manually Switch Output"),
                    QStringLiteral("Are you sure you wish to manually switch the output?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // From the primary path this asks for the secondary; from the secondary or an unknown state it
    // asks for the primary. m_switchState is left alone here, so the drawing waits for the unit's
    // report.
    emit sig_send_silence_manual(
        int(m_primary.id), m_switchState == kSwitchPrimary ? kSwitchSecondary : kSwitchPrimary);
}

void tcSqSilenceDetectDlg::slot_square_silence_manual(int dstId, int state)
{
    // HasPrimary is needed as well: with nothing loaded m_primary.id is kNoSignal, and a dstId of
    // that value would match.
    if (uint32_t(dstId) != m_primary.id || !HasPrimary())
        return;
    // Folding other values into unknown keeps the index within kSwitchLooks, whose at() would
    // throw in DrawSwitch.
    m_switchState = state == kSwitchPrimary || state == kSwitchSecondary ? state : kSwitchUnknown;
    DrawSwitch();
}

void tcSqSilenceDetectDlg::slot_square_silence_config(int dstId)
{
    // The stored settings replace what the boxes show, unsaved edits included.
    if (uint32_t(dstId) == m_primary.id && HasPrimary())
        slot_push_cancel();
}

void tcSqSilenceDetectDlg::slot_update_signal(quint32 id, int kind)
{
    constexpr int kSourceStatus = 1;
    // The id is compared with destination ids below, so a change reported for a source is left
    // out.
    if (kind == kSourceStatus || CurrentItem() == nullptr || !HasPrimary())
        return;
    if (id != m_primary.id && id != m_secondary.id)
        return;
    // A route to either path changed: the texts follow, the operator's unsaved settings stay.
    if (LoadSignals(CurrentItem()->data(kRoleSigId).toUInt()))
        UpdateStatusView();
}

// Rebuilds the status group from a bare state: the dots and their captions are hidden first, then
// shown again by the destination's width. The dots return to grey until the next UpdateStatus.
void tcSqSilenceDetectDlg::UpdateStatusView()
{
    Ui::tcSqSilenceDetectDlgClass& ui = *m_ui;
    for (QLabel* hidden : {ui.pushButton_Status1, ui.pushButton_Status2, ui.pushButton_Status3,
                           ui.pushButton_Status4, ui.pushButton_Status5, ui.pushButton_Status6,
                           ui.label_Status1, ui.label_Status2})
        hidden->hide();
    DrawSwitch();
    if (CurrentItem() == nullptr || !HasPrimary()) {
        ui.label_Primary->clear();
        ui.label_Secondary->clear();
        ui.groupBox_Status->setEnabled(false);
        return;
    }
    ui.groupBox_Status->setEnabled(true);
    const auto sourceName = [this](const tcDstSignal& destination) {
        if (destination.connectedSource == kNoSignal)
            return QStringLiteral("No SRC");
        return m_context.db.GetSignalName(kDirectionSource, destination.connectedSource);
    };
    ui.label_Primary->setText(
        QStringLiteral("Pri: %1 - %2")
            .arg(sourceName(m_primary), QString::fromStdString(m_primary.GetName())));
    ui.label_Secondary->setText(
        QStringLiteral("Sec: %1 - %2")
            .arg(sourceName(m_secondary), QString::fromStdString(m_secondary.GetName())));

    // One channel gets a single dot marked M, two channels get dots marked L and R; for any other
    // width no dot is shown.
    if (m_primary.width == 1) {
        ui.pushButton_Status1->setPixmap(m_greyDot);
        ui.pushButton_Status1->show();
        ui.label_Status1->setText(QStringLiteral("M"));
        ui.label_Status1->show();
    } else if (m_primary.width == 2) {
        for (QLabel* dot : {ui.pushButton_Status1, ui.pushButton_Status2}) {
            dot->setPixmap(m_greyDot);
            dot->show();
        }
        ui.label_Status1->setText(QStringLiteral("L"));
        ui.label_Status2->setText(QStringLiteral("R"));
        ui.label_Status1->show();
        ui.label_Status2->show();
    }
}

void tcSqSilenceDetectDlg::UpdateStatus(const tcTrellMeterRec& record)
{
    const tcTrellMeterRec::tSilence& status = record.silence;
    QTableWidget& table = *m_ui->tableWidget_DstSignals;
    const QTableWidgetItem* current = CurrentItem();
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* item = table.item(row, 0);
        const bool silent =
            CircuitBit(status.words[kSilentWord], item->data(kRoleCircuit).toUInt());
        // Rows are touched only when their state changes, so a steady stream of datagrams does not
        // keep repainting the table.
        if (item->data(kRoleSilent).toBool() != silent) {
            item->setForeground(silent ? Qt::red : Qt::black);
            item->setData(kRoleSilent, silent);
        }
        if (item == current)
            ShowSilent(silent);
    }
    // The dots and the switch describe the chosen destination, so a record from another card
    // leaves them as they are.
    if (current == nullptr || !HasPrimary() || status.byte1 != m_primary.channels[0].card)
        return;
    const auto dot = [&](const tcSigChannel& channel) {
        return CircuitBit(status.words[kChannelWord], channel.circuit) ? m_redDot : m_greenDot;
    };
    m_ui->pushButton_Status1->setPixmap(dot(m_primary.channels[0]));
    if (m_primary.width == 2)
        m_ui->pushButton_Status2->setPixmap(dot(m_primary.channels[1]));
    // With the first channel on circuit 3, a word of 0x0008 means secondary and 0 means primary.
    // This record cannot say unknown; that state comes from Refresh or slot_square_silence_manual.
    m_switchState = CircuitBit(status.words[kSecondaryWord], m_primary.channels[0].circuit)
                        ? kSwitchSecondary
                        : kSwitchPrimary;
    DrawSwitch();
}

void tcSqSilenceDetectDlg::ShowSilent(bool silent)
{
    m_ui->tableWidget_DstSignals->setPalette(silent ? m_silentPalette : m_normalPalette);
}

void tcSqSilenceDetectDlg::DrawSwitch()
{
    Ui::tcSqSilenceDetectDlgClass& ui = *m_ui;
    const tcSwitchLook& look = kSwitchLooks.at(size_t(m_switchState));
    DrawLine(*ui.line_PrimaryHorz, look.primaryColour, look.primaryWidth);
    DrawLine(*ui.line_PrimaryVert, look.primaryColour, look.primaryWidth);
    DrawLine(*ui.line_SecondHorz, look.secondaryColour, look.secondaryWidth);
    DrawLine(*ui.line_SecondVert, look.secondaryColour, look.secondaryWidth);
    DrawLine(*ui.line_Out, look.outColour, look.outWidth);
    ui.pushButton_Switch->setText(QLatin1String(look.buttonText));

    // The lines meet the button wherever the form put them.
    const QRect button = ui.pushButton_Switch->geometry();
    // QRect::right() is the last pixel inside, so the line starts one further on: a button at x
    // 100 with width 60 has its right at 159 and the line begins at 160. setLeft moves that edge
    // only, and the far end stays.
    QRect out = ui.line_Out->geometry();
    out.setLeft(button.right() + 1);
    ui.line_Out->setGeometry(out);
    QRect primary = ui.line_PrimaryVert->geometry();
    // The primary line ends one pixel above the button and the secondary line starts one pixel
    // below it, each keeping its other end.
    primary.setBottom(button.top() - 1);
    ui.line_PrimaryVert->setGeometry(primary);
    QRect secondary = ui.line_SecondVert->geometry();
    secondary.setTop(button.bottom() + 1);
    ui.line_SecondVert->setGeometry(secondary);
}
