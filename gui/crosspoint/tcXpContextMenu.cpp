/*
 * Builds a popup menu for the spot that was clicked on the crosspoint and carries out the entry
 * that is picked. Show drives one round: Build fills the menu according to the request's kind and
 * the dialog's mode, m_chooser returns the picked action, and Run acts on it. The two halves meet
 * in the integer stored as each action's data, so an entry added in Build needs a matching case in
 * Run. Run either changes the dialog directly or emits a signal carrying the ids. Both halves work
 * on the same request, whose record may be empty.
 */
#include "gui/crosspoint/tcXpContextMenu.h"

#include "common/core/MeterChannels.h"
#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSystemState.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpDialogHost.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcAsker.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace {

// The code goes into the action's data, from which Run later reads what was chosen. The entry is
// made checkable before it is checked, since a check mark has meaning only on a checkable action.
QAction* AddEntry(QMenu& menu, const QString& text, int code, bool checkable = false,
                  bool checked = false)
{
    QAction* action = menu.addAction(text);
    action->setData(code);
    action->setCheckable(checkable);
    action->setChecked(checked);
    return action;
}

// A record whose id is kNoRow stands for no signal, so its other fields should not be used.
bool HasRecord(const tcSigDbRec& record)
{
    return record.id != tcSigDbRec::kNoRow;
}

} // namespace

// The dialog's widget is the QObject parent and so deletes this object. The default chooser blocks
// in QMenu::exec and returns null when the menu is dismissed.
tcXpContextMenu::tcXpContextMenu(tcXpDialogHost& dialog, const tcPageContext& context)
    : QObject(&dialog.Widget()), m_dialog(dialog), m_context(context),
      m_chooser([](QMenu& menu, const QPoint& point) { return menu.exec(point); })
{}

// ---- building ---------------------------------------------------------------------------------

void tcXpContextMenu::Build(QMenu& menu, const tcRequest& request)
{
    // Every mode other than salvo counts as routing.
    const bool routing = m_dialog.Mode() != tcXpTable::kModeSalvo;
    const int kind = request.kind;
    AddEntry(menu, QStringLiteral("Find Signal..."), Code(kFindSignal));
    // Separators are added without checking whether entries follow, because QMenu by default
    // collapses neighbouring separators and hides those at either end.
    menu.addSeparator();
    AddViewEntries(menu, request);
    if (routing)
        AddFollowEntries(menu, request);
    menu.addSeparator();
    if (routing)
        AddSalvoEntries(menu);
    menu.addSeparator();
    if (kind == kCell && routing) {
        AddEntry(menu, QStringLiteral("Monitor..."), Code(kMonitor))
            ->setEnabled(MonitorCellEnabled(request.row, request.column));
    }
    menu.addSeparator();
    AddTableEntries(menu, kind);
    if (kind == kElsewhere) {
        menu.addSeparator();
        AddEntry(menu, QStringLiteral("Save Settings"), Code(kSaveSettings));
    }
    // These two entries edit the salvo through the dialog's SalvoEditor, so they appear in salvo
    // mode only.
    if (!routing && kind == kDestination) {
        menu.addSeparator();
        AddEntry(menu, QStringLiteral("Disconnect Destination"), Code(kDisconnectDestination));
        AddEntry(menu, QStringLiteral("Remove [Dis]Connect"), Code(kRemoveEntry));
    }
    if (routing && (kind == kDestination || kind == kSource))
        AddSignalEntries(menu, request);
}

void tcXpContextMenu::AddViewEntries(QMenu& menu, const tcRequest& request)
{
    static_cast<void>(request);
    QMenu* views = menu.addMenu(QStringLiteral("Choose View"));
    QStringList names{tcXPModel::kNoView};
    // The "no view" name comes first, followed by the stored ones. The text itself is the key: Run
    // hands it to SelectView, so a label must stay identical to the view's name.
    names << m_context.db.GetXPViewNames();
    for (const QString& name : names)
        AddEntry(*views, name, Code(kChooseView), true, name == m_dialog.ViewModes().ViewName());
    // One tick stands for both axes and shows when either model is limited to connected signals.
    if (m_dialog.Mode() != tcXpTable::kModeSalvo) {
        AddEntry(menu, QStringLiteral("View Only Connections"), Code(kViewOnlyConnections), true,
                 m_dialog.DstModel()->ConnectedOnly() || m_dialog.SrcModel()->ConnectedOnly());
    }
}

void tcXpContextMenu::AddFollowEntries(QMenu& menu, const tcRequest& request)
{
    const tcSigDbRec& record = request.record;
    if (request.kind == kSource) {
        menu.addSeparator();
        AddEntry(menu, QStringLiteral("View Connected Destinations"),
                 Code(kViewConnectedDestinations), true, m_dialog.ViewModes().IsFollowingSources());
        // Enabled only when the database lists at least one destination for this source; the id is
        // looked up only if there is a record.
        AddEntry(menu, QStringLiteral("Scroll To Connected Destinations"),
                 Code(kScrollToConnectedDestinations))
            ->setEnabled(HasRecord(record) && !ConnectedDestinations(record.id).empty());
    } else if (request.kind == kDestination) {
        menu.addSeparator();
        menu.addSeparator();
        AddEntry(menu, QStringLiteral("View Connected Sources"), Code(kViewConnectedSources), true,
                 m_dialog.ViewModes().IsFollowingDestinations());
        // A destination without a source can hold either of two markers, kNoRow or kNoSignal, and
        // neither can be scrolled to.
        AddEntry(menu, QStringLiteral("Scroll To Connected Source"), Code(kScrollToConnectedSource))
            ->setEnabled(HasRecord(record) && record.connectedSource != tcSigDbRec::kNoRow &&
                         record.connectedSource != tcXpDialogHost::kNoSignal);
    }
}

void tcXpContextMenu::AddSalvoEntries(QMenu& menu)
{
    QMenu* fire = menu.addMenu(QStringLiteral("Fire Salvo"));
    const tcSalvoTable& salvos = m_context.system.salvos;
    // Unused numbers and salvos without connections are left out. The salvo number travels with
    // the action code, so the label plays no part in firing.
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
        const tcSalvo* salvo = salvos.GetSalvo(number);
        if (salvo != nullptr && !salvo->connections.empty())
            AddEntry(*fire, QString::fromLatin1(salvo->GetName().c_str()),
                     Code(kFireSalvo, number));
    }
}

void tcXpContextMenu::AddTableEntries(QMenu& menu, int kind)
{
    // Builds a submenu with one entry per order, ticking the one in force. The row id is packed
    // beside the action, which lets a single case in Run serve the whole submenu.
    const auto orders = [&](const char* title, int action, int current) {
        QMenu* sub = menu.addMenu(QLatin1String(title));
        for (const tcXpOrderRow& row : XpOrderTable())
            AddEntry(*sub, QLatin1String(row.label), Code(action, row.id), true, row.id == current);
    };
    if (kind == kDestination || kind == kElsewhere)
        orders("Destinations Sort By", kDstSortBy, m_dialog.DstOrderBy());
    if (kind == kSource || kind == kElsewhere)
        orders("Sources Sort By", kSrcSortBy, m_dialog.SrcOrderBy());
    // A cell belongs to both axes and gets neither the sort submenus nor the label choice.
    if (kind == kCell)
        return;
    QMenu* show = menu.addMenu(QStringLiteral("Show"));
    for (const tcXpLabelRow& row : XpLabelTable())
        AddEntry(*show, QLatin1String(row.label), Code(kShowLabel, row.id), true,
                 row.id == m_dialog.GridLabel());
}

void tcXpContextMenu::AddSignalEntries(QMenu& menu, const tcRequest& request)
{
    const tcSigDbRec& record = request.record;
    const bool has = HasRecord(record);
    if (request.kind == kSource) {
        tcSrcSignal source;
        // The order of the tests matters: the database is asked only for an existing record, and
        // the width is read only after GetSignal has filled the signal.
        const bool audible =
            has && m_context.db.GetSignal(1, record.id, source) && source.width != 0;
        AddEntry(menu, QStringLiteral("Monitor Source..."), Code(kMonitor))->setEnabled(audible);
    } else {
        tcDstSignal destination;
        // A destination must also pass IsDstLocatable, a test that sources do not have.
        const bool audible = has && m_context.db.GetSignal(0, record.id, destination) &&
                             IsDstLocatable(destination) && destination.width != 0;
        AddEntry(menu, QStringLiteral("Monitor Destination..."), Code(kMonitor))
            ->setEnabled(audible);
    }
    menu.addSeparator();
    // These three stay enabled even without a record; Run then ignores the choice.
    AddEntry(menu, QStringLiteral("Rename Signal..."), Code(kRenameSignal));
    AddEntry(menu, QStringLiteral("Modify Signal..."), Code(kModifySignal));
    AddEntry(menu, QStringLiteral("Copy Signal"), Code(kCopySignal));
    if (request.kind == kSource && has && record.width == 2) {
        menu.addSeparator();
        AddEntry(menu, QStringLiteral("Show SDP..."), Code(kShowSdp));
    }
    if (request.kind == kDestination && has) {
        menu.addSeparator();
        // The label and the request that Run sends both derive from the record's locked flag, so
        // they agree even if the lock changes while the menu is open.
        AddEntry(menu,
                 record.locked ? QStringLiteral("Unlock Signal") : QStringLiteral("Lock Signal"),
                 Code(kLockSignal));
    }
}

bool tcXpContextMenu::MonitorCellEnabled(int row, int column) const
{
    // Columns are sources and rows are destinations.
    const tcSigDbRec source = m_dialog.SrcModel()->GetRecord(column);
    const tcSigDbRec destination = m_dialog.DstModel()->GetRecord(row);
    const bool connected = destination.connectedSource == source.id;
    // A source with a width is enough by itself. With source width 0, the destination must have a
    // width and be fed by this source: width 2 and connected enables the entry, width 2 but
    // unconnected does not.
    return !(source.width == 0 && (destination.width == 0 || !connected));
}

// Sorted by signal id, so the destination that Run scrolls to, the first in the list, does not
// depend on the order shown in the grid.
std::vector<uint32_t> tcXpContextMenu::ConnectedDestinations(uint32_t src) const
{
    return m_context.db.GetDstsBySrc({src}, tcDbOrdering(teDbColumn::SigId));
}

// ---- running ----------------------------------------------------------------------------------

void tcXpContextMenu::Show(const tcRequest& request)
{
    QMenu menu(&m_dialog.Widget());
    Build(menu, request);
    // The action belongs to the local menu, so Run has to finish before this function returns.
    if (QAction* chosen = m_chooser(menu, request.point))
        Run(*chosen, request);
}

void tcXpContextMenu::Run(const QAction& chosen, const tcRequest& request)
{
    // The low 16 bits hold the action and the bits above them the value: 0x0005000A splits into
    // action 10 and value 5.
    const int code = chosen.data().toInt();
    const int action = code & 0xFFFF;
    const int value = code >> 16;
    const tcSigDbRec& record = request.record;
    const bool has = HasRecord(record);
    // Sources are direction 1; every other kind counts as 0, the destination side.
    const int direction = request.kind == kSource ? 1 : 0;
    switch (action) {
    case kChooseView:
        m_dialog.ViewModes().SelectView(chosen.text());
        break;
    case kDstSortBy:
        m_dialog.SetDstOrderBy(value);
        break;
    case kSrcSortBy:
        m_dialog.SetSrcOrderBy(value);
        break;
    case kShowLabel:
        m_dialog.SetGridLabel(value);
        break;
    case kFireSalvo:
        emit sig_fire_salvo(value);
        break;
    case kRenameSignal:
        if (has)
            RenameSignal(record);
        break;
    case kModifySignal:
        if (has)
            emit sig_modify_signal(record.id, direction);
        break;
    case kLockSignal:
        if (has)
            emit sig_make_dst_lock_req(record.id, !record.locked);
        break;
    case kDisconnectDestination:
        // The editor can be null, so it is tested before use.
        if (has && m_dialog.SalvoEditor() != nullptr)
            m_dialog.SalvoEditor()->SalvoDisconnectDestination(record.id);
        break;
    case kRemoveEntry:
        if (has && m_dialog.SalvoEditor() != nullptr)
            m_dialog.SalvoEditor()->SalvoRemoveEntry(record.id);
        break;
    case kSaveSettings:
        m_dialog.StoreSettings();
        break;
    case kMonitor:
        OpenMonitor(request);
        break;
    case kShowSdp:
        if (has)
            emit sig_show_sdp(record.id);
        break;
    case kCopySignal:
        if (has)
            emit sig_copy_signal(record.id, direction);
        break;
    case kFindSignal:
        // Passes the axis that was clicked, or -1 when the click was on neither header.
        m_dialog.ShowFindBar(request.kind == kDestination || request.kind == kSource ? request.kind
                                                                                     : -1);
        break;
    case kViewConnectedSources:
        m_dialog.ViewModes().Reset();
        // QMenu has already toggled the entry when it returns it, so isChecked is the state wanted
        // now: picking a ticked entry passes false.
        m_dialog.ViewModes().FollowDestinations(record.id, chosen.isChecked());
        break;
    case kScrollToConnectedSource:
        // ScrollToCell takes the source first and the destination second.
        m_dialog.ScrollToCell(record.connectedSource, record.id);
        break;
    case kViewConnectedDestinations:
        m_dialog.ViewModes().Reset();
        m_dialog.ViewModes().FollowSources(record.id, chosen.isChecked());
        break;
    case kScrollToConnectedDestinations: {
        // The route may have gone while the menu was open: nothing to scroll to then.
        const std::vector<uint32_t> destinations = ConnectedDestinations(record.id);
        if (!destinations.empty())
            m_dialog.ScrollToCell(record.id, destinations.front());
        break;
    }
    case kViewOnlyConnections:
        m_dialog.ViewModes().ShowConnectedOnly(chosen.isChecked());
        break;
    default:
        break;
    }
}

// A request with a record opens the monitor on that one signal. Otherwise the cell decides: its
// source is used, and its destination too if that source feeds it. For source 7, a destination
// connected to 7 is passed along, while one connected to 9 is left as kNoSignal.
void tcXpContextMenu::OpenMonitor(const tcRequest& request)
{
    uint32_t src = tcXpDialogHost::kNoSignal;
    uint32_t dst = tcXpDialogHost::kNoSignal;
    if (HasRecord(request.record)) {
        (request.kind == kSource ? src : dst) = request.record.id;
    } else {
        // A negative row or column means there is no cell to read.
        if (request.row < 0 || request.column < 0)
            return;
        src = m_dialog.SrcModel()->IdAt(request.column);
        const tcSigDbRec destination = m_dialog.DstModel()->GetRecord(request.row);
        if (destination.connectedSource == src)
            dst = destination.id;
    }
    if (src == tcXpDialogHost::kNoSignal && dst == tcXpDialogHost::kNoSignal)
        return;
    emit sig_open_monitor(src, dst, request.point);
}

// Asks for a name and sends out the stored signal with only its name changed. Cancelling, an empty
// name or a signal no longer in the database ends it without sending.
void tcXpContextMenu::RenameSignal(const tcSigDbRec& record)
{
    const QString title = QStringLiteral("Rename Signal");
    QInputDialog input(&m_dialog.Widget());
    input.setObjectName(QStringLiteral("renameSignalDialog"));
    input.setWindowTitle(title);
    input.setLabelText(QStringLiteral("Signal name:"));
    input.setTextEchoMode(QLineEdit::Normal);
    input.setTextValue(record.name);
    if (Asker().Exec(input) != QDialog::Accepted)
        return;
    QString name = input.textValue();
    if (name.isEmpty())
        return;
    // One less than kNameSize. The warning below spells out the limit as 8, so its text must
    // change along with that constant.
    constexpr int kNameChars = int(tcSignal::kNameSize) - 1;
    if (name.size() > kNameChars) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, &m_dialog.Widget(), title,
                                      QStringLiteral("Signal name will be truncated to 8 "
                                                     "characters."),
                                      QMessageBox::Ok));
        // With a limit of 8, "STUDIO 12A" becomes "STUDIO 1".
        name.truncate(kNameChars);
    }
    const bool source = record.direction == 1;
    tcSrcSignal sourceSignal;
    tcDstSignal destinationSignal;
    // The reference binds to the object of the matching concrete type, so GetSignal fills a whole
    // source or destination through the base class. The cast gives both branches a common type.
    tcSignal& signal = source ? static_cast<tcSignal&>(sourceSignal) : destinationSignal;
    // Read after the dialog closes, so the other fields are current rather than those from when
    // the menu opened.
    if (!m_context.db.GetSignal(record.direction, record.id, signal))
        return;
    signal.SetName(name.toLatin1().toStdString());
    // The pointer refers to a local object and is valid only during the emit; a receiver has to
    // use or copy the signal before returning, which rules out a queued connection.
    emit sig_send_tcp_signal(&signal, source ? 1 : 0);
}
