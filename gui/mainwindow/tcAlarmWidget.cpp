/*
 * Keeps a tree of alarm entries in step with three inputs: the meter records read by the silence
 * pass, the AES error signal of the meter manager and the alarm lists the units announce. Since no
 * list is kept beside the tree, each path finds its entries again through find_alarm, by kind and
 * roles. New entries come from append_alarm, and the caller then sets the roles on which later
 * lookups and clicks depend. An alarm ends by deleting its top-level item, which takes the detail
 * lines with it and leaves the tree by itself.
 */
#include "gui/mainwindow/tcAlarmWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/meters/tcMeterMgr.h"

#include <QHeaderView>
#include <QMutexLocker>

#include <algorithm>

namespace {

// The failure mask has a bit per circuit; a unit may announce more circuits than that.
constexpr uint16_t kMaskCircuits = 16;
// These direction numbers for the database run opposite to the kinds that showDetails takes, where
// 0 is a source and 1 a destination, so the two must not be exchanged.
constexpr uint32_t kSourceDirection = 1;
constexpr uint32_t kDestinationDirection = 0;

QString LevelText(uint8_t level)
{
    switch (level) {
    case 1:
        return QStringLiteral("Error");
    case 2:
        return QStringLiteral("Warning");
    default:
        return QStringLiteral("None");
    }
}

} // namespace

tcAlarmWidget::tcAlarmWidget(tcSquareManager& hub, tcMeterMgr* meters, tcDbController& db,
                             const tcAppGlobalBase& app, tcHost host, QWidget* parent)
    : QTreeWidget(parent), m_hub(hub), m_meters(meters), m_db(db), m_app(app),
      m_host(std::move(host))
{
    setObjectName(QStringLiteral("tcAlarmWidget"));
    setColumnCount(1);
    header()->hide();
    connect(this, &QTreeWidget::itemClicked, this, &tcAlarmWidget::slot_itemClicked);
    if (m_meters != nullptr)
        connect(m_meters, &tcMeterMgr::sig_src_aes_error, this, &tcAlarmWidget::slot_src_aes_error);
}

QTreeWidgetItem*
tcAlarmWidget::find_alarm(int kind,
                          const std::function<bool(const QTreeWidgetItem&)>& matches) const
{
    // A role that was never set reads as 0, which is also kSilenceAlarm, so a new entry needs its
    // kind set before the next search. The predicate runs only for entries of the wanted kind and
    // may rely on the roles that kind fills in.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (item->data(0, kRoleAlarmKind).toInt() == kind && matches(*item))
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* tcAlarmWidget::append_alarm(const QString& text, const QStringList& details)
{
    // A line longer than the dock is wide shows whole in its tooltip.
    auto* item = new QTreeWidgetItem(this);
    set_item_name(item, text);
    for (const QString& line : details)
        set_item_name(new QTreeWidgetItem(item), line);
    // Expansion is a state of the view, so this works only because the item was constructed into
    // the tree above.
    item->setExpanded(true);
    return item;
}

void tcAlarmWidget::slot_update_alarm_dock()
{
    // isHidden() tells of this widget's own hidden state; when merely a parent is hidden, the pass
    // still runs.
    if (isHidden() || m_meters == nullptr)
        return;
    for (const tcSquare* square : m_hub.GetSquareList()) {
        const tcTrellInfo& info = square->TrellInfo();
        if ((info.featureFlags & tcTrellInfo::kFeatureBit3) != 0)
            silence_pass(square->TrellId(), info.outputCircuits);
    }
}

void tcAlarmWidget::silence_pass(int trellId, uint16_t circuits)
{
    tcTrellMeterRec meters;
    // A unit without a meter record yet has a cleared one: no circuit fails.
    static_cast<void>(m_meters->GetSquareMeters(trellId, meters));
    const int card = meters.silence.byte1;
    const uint16_t failed = meters.silence.words[0];
    // A unit announcing 24 circuits has just 0 to 15 examined, and one announcing 8 has 0 to 7.
    const uint16_t count = std::min(circuits, kMaskCircuits);
    // A set bit n means that circuit n fails. With failed = 0x0005 and count = 4, circuits 0 and 2
    // get entries while 1 and 3 lose theirs. If the destination on circuit 0 has width 2, circuit
    // 1 is stepped over and neither added nor removed.
    for (int circuit = 0; circuit < count; ++circuit) {
        // Locked here because the add and remove methods do not lock themselves; QMutex is not
        // recursive by default, so locking in them as well would deadlock. The lock is released at
        // the end of each turn, also on continue.
        const QMutexLocker lock(&m_mutex);
        if ((failed & (1u << circuit)) == 0) {
            remove_silence_alarm(trellId, card, circuit);
            continue;
        }
        // A stereo destination's second circuit belongs to its entry.
        if (add_silence_alarm(trellId, card, circuit) == 2)
            ++circuit;
    }
}

int tcAlarmWidget::add_silence_alarm(int trellId, int card, int circuit)
{
    const auto same = [&](const QTreeWidgetItem& item) {
        return int(SigIdUnit(item.data(0, kRoleSignalId).toUInt())) == trellId &&
               item.data(0, kRoleCard).toInt() == card &&
               item.data(0, kRoleCircuit).toInt() == circuit;
    };
    // The stored width is returned so that the pass can still step over a stereo destination's
    // second circuit without asking the database again.
    if (const QTreeWidgetItem* known = find_alarm(kSilenceAlarm, same))
        return known->data(0, kRoleWidth).toInt();
    tcSigDbRec signal;
    // Nothing is remembered for a circuit without a destination, so the query repeats on each pass
    // while the circuit fails, and a destination assigned later gets its entry then.
    if (!m_db.GetDBSignalItemByCircuit(kDestinationDirection, uint32_t(trellId), uint32_t(card),
                                       uint32_t(circuit), signal))
        return 0;
    QTreeWidgetItem* item = append_alarm(
        QStringLiteral("Silence Detect - Failed Id: %1").arg(m_app.sig_id_text(signal.id)),
        {QStringLiteral("Name: %1").arg(signal.name),
         QStringLiteral("Location: %1").arg(signal.location),
         QStringLiteral("Width: %1").arg(tcAppGlobalBase::width_text(signal.width))});
    // kRoleTrellId stays unset on these entries; lookups and clicks derive the unit from the
    // signal id with SigIdUnit.
    item->setData(0, kRoleSignalId, signal.id);
    item->setData(0, kRoleAlarmKind, int(kSilenceAlarm));
    item->setData(0, kRoleCard, card);
    item->setData(0, kRoleCircuit, circuit);
    item->setData(0, kRoleWidth, int(signal.width));
    return int(signal.width);
}

void tcAlarmWidget::remove_silence_alarm(int trellId, int card, int circuit)
{
    // find_alarm returns null when the circuit has no entry, and deleting null does nothing, so
    // the pass can call this for every circuit that does not fail.
    delete find_alarm(kSilenceAlarm, [&](const QTreeWidgetItem& item) {
        return int(SigIdUnit(item.data(0, kRoleSignalId).toUInt())) == trellId &&
               item.data(0, kRoleCard).toInt() == card &&
               item.data(0, kRoleCircuit).toInt() == circuit;
    });
}

void tcAlarmWidget::slot_src_aes_error(quint32 sourceId, bool error)
{
    if (error)
        add_aes_alarm(sourceId);
    else
        remove_aes_alarm(sourceId);
}

void tcAlarmWidget::add_aes_alarm(uint32_t sourceId)
{
    const auto same = [sourceId](const QTreeWidgetItem& item) {
        return item.data(0, kRoleSignalId).toUInt() == sourceId;
    };
    // A repeated error report leaves the first entry as it is, with the name, location and width
    // read when it was added.
    if (find_alarm(kAesAlarm, same) != nullptr)
        return;
    QTreeWidgetItem* item = append_alarm(
        QStringLiteral("AES Detection - Error Id: %1").arg(m_app.sig_id_text(sourceId)),
        {QStringLiteral("Name: %1").arg(m_db.GetSignalName(kSourceDirection, sourceId)),
         QStringLiteral("Location: %1").arg(m_db.GetSignalLocation(kSourceDirection, sourceId)),
         QStringLiteral("Width: %1").arg(m_db.GetSignalWidthText(kSourceDirection, sourceId))});
    item->setData(0, kRoleSignalId, sourceId);
    item->setData(0, kRoleAlarmKind, int(kAesAlarm));
}

void tcAlarmWidget::remove_aes_alarm(uint32_t sourceId)
{
    delete find_alarm(kAesAlarm, [sourceId](const QTreeWidgetItem& item) {
        return item.data(0, kRoleSignalId).toUInt() == sourceId;
    });
}

void tcAlarmWidget::slot_trell_alarms(int trellId)
{
    const auto ofUnit = [trellId](const QTreeWidgetItem& item) {
        return item.data(0, kRoleTrellId).toInt() == trellId;
    };
    // Each deletion shifts the indexes of the top-level items, so the search starts afresh until
    // no entry of the unit is left.
    while (QTreeWidgetItem* item = find_alarm(kTrellAlarm, ofUnit))
        delete item;
    // Looked up after the clearing, so a unit the hub does not know loses its old entries and gets
    // no new ones.
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    const std::vector<tcIddK7Gui::tcInfoEntry> alarms = square->State().infoEntries;
    for (const tcIddK7Gui::tcInfoEntry& alarm : alarms)
        add_trell_alarm(trellId, square->GetName(), alarm);
}

// Adds without looking for an equal entry; slot_trell_alarms avoids duplicates by clearing the
// unit's entries first.
void tcAlarmWidget::add_trell_alarm(int trellId, const QString& trellName,
                                    const tcIddK7Gui::tcInfoEntry& alarm)
{
    const QString component = QString::fromStdString(alarm.element356);
    const QString location = QString::fromStdString(alarm.element357);
    const QString description = QString::fromStdString(alarm.element358);
    QTreeWidgetItem* item =
        append_alarm(QStringLiteral("Trell Alarm - Trell: %1: %2").arg(trellId).arg(trellName),
                     {QStringLiteral("Type: %1").arg(LevelText(alarm.element355)),
                      QStringLiteral("Component: %1").arg(component),
                      QStringLiteral("Location: %1").arg(location),
                      QStringLiteral("Desc: %1").arg(description)});
    // kRoleSignalId is left unset on purpose of the click handler's check: without a valid id
    // there, a click on such an entry shows nothing.
    item->setData(0, kRoleAlarmKind, int(kTrellAlarm));
    item->setData(0, kRoleTrellId, trellId);
    item->setData(0, kRoleLevel, int(alarm.element355));
    item->setData(0, kRoleComponent, component);
    item->setData(0, kRoleLocation, location);
    item->setData(0, kRoleDescription, description);
    item->setData(0, kRoleCode, QString::number(uint16_t(alarm.element363)));
}

void tcAlarmWidget::slot_itemClicked(QTreeWidgetItem* item, int column)
{
    static_cast<void>(column);
    if (item == nullptr)
        return;
    // A click on a detail line counts for its alarm. Entries are two levels deep, so one step up
    // reaches the item that carries the roles.
    if (item->parent() != nullptr)
        item = item->parent();
    const QVariant idData = item->data(0, kRoleSignalId);
    if (!idData.isValid())
        return;
    const uint32_t id = idData.toUInt();
    if (id == kNoSignal)
        return;
    switch (item->data(0, kRoleAlarmKind).toInt()) {
    case kSilenceAlarm:
        if (m_host.showSilencePage)
            m_host.showSilencePage(int(SigIdUnit(id)), id);
        if (m_host.showDetails)
            m_host.showDetails(1, id);
        break;
    case kAesAlarm:
        if (m_host.showDetails)
            m_host.showDetails(0, id);
        break;
    default:
        break;
    }
}
