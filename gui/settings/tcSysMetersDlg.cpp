/*
 * Keeps three things in step: the saved layout of signals by slot, the boxes that show them, and
 * the ticks in the two trees. A rebuild empties the boxes, drops unknown signals from the layout,
 * fills the trees and then places what is left; after that, a tick or untick changes the layout
 * and the box together. Such a change lays the grid out again only when a box's channel count
 * changed. Both trees share the same slots, which learn the direction from the sender. The layout
 * is loaded in the constructor and saved in the destructor.
 */
#include "gui/settings/tcSysMetersDlg.h"

#include "common/core/SignalId.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/signals/tcSysMeterInfo.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterGroupBox.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigTreeWidget.h"

#include "ui_tcSysMetersDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kSources = tcSysMeterInfo::kSource;
constexpr int kDestinations = tcSysMeterInfo::kDestination;
constexpr int kSlots = tcSysMeterInfo::kMeterCount;
// An empty slot's channel count.
constexpr int kEmptyChannels = 2;
constexpr int kWideChannels = 8;
// The strip grid: a narrow strip takes one column, an eight-channel strip three; a strip that
// would reach past kColumnLimit starts the next row, and a row ends once it reaches kRowEnd.
constexpr int kWideSpan = 3;
constexpr int kColumnLimit = 9;
constexpr int kRowEnd = 8;

// Deletes the box's strip and its layout; the strip ends its level subscriptions as it goes.
void EmptyBox(tcMeterGroupBox& box)
{
    // Direct children only: a widget deletes its own children, so a recursive search would return
    // pointers already deleted by the time they are reached.
    qDeleteAll(box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // A widget takes a new layout only when it has none, so the old one has to go before
    // SetMeterSlot installs another; deleting a null layout does nothing.
    delete box.layout();
}

} // namespace

tcSysMetersDlg::tcSysMetersDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysMetersDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    const tcPrefManager* prefs = context.prefs;
    if (prefs != nullptr) {
        // The function captures the pointer and asks for the folder whenever it is called, so the
        // preferences must outlive the layout, including the Save in the destructor.
        m_layout =
            std::make_unique<tcSysMeterInfo>([prefs] { return prefs->GetSysMeterInfoFolder(); });
        // A missing or unreadable file leaves the layout empty; the reader logs why.
        static_cast<void>(m_layout->Load());
    } else {
        m_layout = std::make_unique<tcSysMeterInfo>();
    }
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->treeWidget_signals_src->setHeaderLabel(QStringLiteral("Source Signals"));
    m_ui->treeWidget_signals_dst->setHeaderLabel(QStringLiteral("Destination Signals"));

    using Dlg = tcSysMetersDlg;
    connect(m_ui->pushButton_float, &QPushButton::clicked, this, &Dlg::slot_pushButton_float);
    for (tcSigTreeWidget* tree : {m_ui->treeWidget_signals_src, m_ui->treeWidget_signals_dst}) {
        tree->Init(context);
        connect(tree, &tcSigTreeWidget::sig_show_trell_detail, this, &Dlg::slot_show_trell_detail);
        connect(tree, &tcSigTreeWidget::sig_show_sig_detail, this, &Dlg::slot_show_sig_detail);
        connect(tree, &tcSigTreeWidget::sig_id_clicked, this, &Dlg::slot_id_for_meter);
    }
}

tcSysMetersDlg::~tcSysMetersDlg()
{
    // Only with preferences was there a file; Save warns of its own failures.
    if (m_context.prefs != nullptr)
        static_cast<void>(m_layout->Save());
}

tcSigTreeWidget& tcSysMetersDlg::Tree(int direction) const
{
    return direction == kSources ? *m_ui->treeWidget_signals_src : *m_ui->treeWidget_signals_dst;
}

int tcSysMetersDlg::DirectionOf(const QObject* tree) const
{
    // Whatever is not the source tree counts as destination, also the null sender of a slot called
    // directly instead of by a signal.
    return tree == m_ui->treeWidget_signals_src ? kSources : kDestinations;
}

void tcSysMetersDlg::RefreshMeters()
{
    if (!m_stale)
        return;
    // On a later rebuild the boxes exist already, and emptying them all clears slots whose signal
    // is about to be dropped. The results are ignored since LayoutMeters runs below in any case.
    for (int slot = 0; slot < int(m_boxes.size()); ++slot)
        SetMeterSlot(slot, kSources, kNoSignal);
    // Must run before GetMeters is read below, so that dropped signals are not put into boxes.
    KeepKnownSignals(kSources);
    KeepKnownSignals(kDestinations);
    while (int(m_boxes.size()) < kSlots) {
        auto* box = new tcMeterGroupBox(m_context, m_ui->groupBox_meters);
        box->setTitle(QString::number(m_boxes.size() + 1));
        m_boxes.push_back(box);
    }
    for (const auto& [position, meter] : m_layout->GetMeters())
        SetMeterSlot(position, meter.direction, meter.sigId);
    LayoutMeters();
    m_stale = false;
}

void tcSysMetersDlg::KeepKnownSignals(int direction)
{
    QList<uint32_t> kept;
    for (const uint32_t id : m_layout->SigsOfDir(direction)) {
        if (m_context.db.IsSquareSignal(uint32_t(direction), SigIdUnit(id), id))
            kept << id;
        else
            static_cast<void>(m_layout->RemoveSig(direction, id));
    }
    Tree(direction).FillMeterable(direction, kept);
}

bool tcSysMetersDlg::SetMeterSlot(int slot, int direction, uint32_t sigId)
{
    if (slot < 0 || slot >= kSlots || slot >= int(m_boxes.size()))
        return true;
    tcMeterGroupBox& box = *m_boxes[size_t(slot)];
    EmptyBox(box);
    if (sigId == kNoSignal) {
        // Compared before SetSignal overwrites the count. Emptying an eight-channel box gives 8 !=
        // 2 and so a new grid; emptying a two-channel box leaves the grid as it is.
        const bool changed = box.channel_count() != kEmptyChannels;
        box.SetSignal(int(kNoSignal), kSources, QString(), kEmptyChannels);
        box.setTitle(QString::number(slot + 1));
        return changed;
    }
    const int width = m_context.db.GetSignalWidth(uint32_t(direction), sigId);
    const bool changed = width != box.channel_count();
    box.SetSignal(int(sigId), direction, m_context.db.GetSignalName(uint32_t(direction), sigId),
                  width);
    auto* layout = new QVBoxLayout(&box);
    // The strip fills the box below its title: margins would cut off its lower scale.
    layout->setContentsMargins(0, 0, 0, 0);
    if (width == kWideChannels) {
        auto* strip = new tcMeter8PinWidget(m_context, &box);
        layout->addWidget(strip);
        strip->SetSignal(int(sigId), direction);
    } else {
        auto* strip = new tcMeterOnlyWidget(m_context, &box);
        layout->addWidget(strip);
        if (width == 1)
            strip->HideRightMeter();
        strip->SetSignal(int(sigId), direction);
    }
    return changed;
}

void tcSysMetersDlg::LayoutMeters()
{
    QWidget& meters = *m_ui->groupBox_meters;
    // Deleting the layout leaves the boxes alive, since they are children of the group box, and
    // makes room for a new one.
    delete meters.layout();
    auto* grid = new QGridLayout(&meters);
    // The boxes keep their own margins; without gaps between them a row of eight stands whole in
    // the page at the window's default size, the docks beside it.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    int row = 0;
    int column = 0;
    for (tcMeterGroupBox* box : m_boxes) {
        const int span = box->channel_count() == kWideChannels ? kWideSpan : 1;
        // Three wide strips fill columns 0 to 8: the third starts at 6, and 6 + 3 = 9 is still
        // allowed. After seven narrow ones a wide strip would give 7 + 3 = 10 and moves to the
        // next row. Eight narrow ones reach 8 and end the row below.
        if (column + span > kColumnLimit) {
            ++row;
            column = 0;
        }
        grid->addWidget(box, row, column, 1, span);
        column += span;
        if (column >= kRowEnd) {
            ++row;
            column = 0;
        }
    }
    // The strips stay at the top left however large the page is. Each spacer takes one cell past
    // the strips: a spacer across many cells would add the grid's spacing once per cell and push
    // the strips into scroll bars.
    const int rows = column == 0 ? row : row + 1;
    grid->addItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                  kColumnLimit);
    grid->addItem(new QSpacerItem(20, 100, QSizePolicy::Minimum, QSizePolicy::Expanding), rows, 0);
}

int tcSysMetersDlg::FirstFreeSlot() const
{
    for (size_t slot = 0; slot < m_boxes.size(); ++slot) {
        // SetSignal took the id as an int; the cast back to uint32_t makes it comparable with
        // kNoSignal again.
        if (uint32_t(m_boxes[slot]->signal_id()) == kNoSignal)
            return int(slot);
    }
    return -1;
}

int tcSysMetersDlg::SlotOf(int direction, uint32_t sigId) const
{
    for (size_t slot = 0; slot < m_boxes.size(); ++slot) {
        const tcMeterGroupBox& box = *m_boxes[slot];
        // Direction counts too: the same id ticked in both trees occupies two slots.
        if (uint32_t(box.signal_id()) == sigId && box.direction() == direction)
            return int(slot);
    }
    return -1;
}

void tcSysMetersDlg::slot_pushButton_float()
{
    m_floating = !m_floating;
    m_ui->pushButton_float->setText(m_floating ? QStringLiteral("Unfloat")
                                               : QStringLiteral("Float"));
    emit sig_set_floating(m_floating);
}

void tcSysMetersDlg::closeEvent(QCloseEvent* event)
{
    if (!m_floating) {
        tcK7TabDialog::closeEvent(event);
        return;
    }
    // The event is refused and the window stays; the toggle then turns m_floating off and asks for
    // the page to be put back.
    event->ignore();
    slot_pushButton_float();
}

void tcSysMetersDlg::slot_show_trell_detail(int trellId)
{
    emit sig_show_details(tcDetailsHtml::kTrell, quint32(trellId));
}

void tcSysMetersDlg::slot_show_sig_detail(quint32 id)
{
    emit sig_show_details(DirectionOf(sender()) == kSources ? tcDetailsHtml::kSource
                                                            : tcDetailsHtml::kDestination,
                          id);
}

void tcSysMetersDlg::slot_id_for_meter(const QList<quint32>& ids, bool add)
{
    if (ids.isEmpty())
        return;
    const int direction = DirectionOf(sender());
    QList<uint32_t> refused;
    bool relayout = false;
    for (const quint32 id : ids) {
        int slot = SlotOf(direction, id);
        if (add) {
            if (slot != -1)
                continue;
            slot = FirstFreeSlot();
            // Later ids of the same call are still looked at. With 2 free slots and 5 new ids, 2
            // get a strip and 3 are refused, with one message for all of them after the loop.
            if (slot == -1) {
                refused << id;
                continue;
            }
            m_layout->SetMeter(direction, slot, id);
            // The call stands left of || so that it runs for every id; the other way round, the
            // first true would skip the remaining slots.
            relayout = SetMeterSlot(slot, direction, id) || relayout;
        } else {
            if (slot == -1)
                continue;
            m_layout->SetMeter(direction, slot, kNoSignal);
            relayout = SetMeterSlot(slot, direction, kNoSignal) || relayout;
        }
    }
    if (!refused.isEmpty()) {
        Tree(direction).UncheckIds(refused);
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Critical, this, QStringLiteral("System Meters"),
            QStringLiteral("The number of viewable meters (%1) has been exceeded!").arg(kSlots)));
    }
    if (relayout)
        LayoutMeters();
}
