/*
 * Runs one locator command against one unit as an asynchronous sequence. execute looks the unit
 * up, asks the operator where needed, remembers the unit's address and sends a ping; then the
 * object waits in the event loop for a locator notification or the timer. Both ways out meet in
 * doOperation, which looks the unit up again, performs the command unless m_type is
 * kLocatorCancel, and finishes in Complete. Setting m_type to kLocatorCancel before calling
 * doOperation is how the failure paths end without sending.
 */
#include "gui/widgets/tcLocatorTrellOperation.h"

#include "common/core/tcDevInfo.h"
#include "gui/appbase/LogCategories.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/LocatorCommands.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcK7DetachedIdentifyDlg.h"
#include "gui/widgets/tcK7DetachedInitializeDlg.h"

#include "common/core/TextHelpers.h"

using IddTlnxLocator::tcDevInfo;

const char* const tcLocatorTrellOperation::kReadyComponent = "Play";

namespace {

// Callers test `found` before they use the returned record.
tcDevInfo Lookup(const tcPageContext& context, const QString& macText, bool& found)
{
    return context.locator->get_dev_info_by_mac(macText.toLatin1().constData(), &found);
}

} // namespace

tcLocatorTrellOperation::tcLocatorTrellOperation(const tcPageContext& context, int type,
                                                 const QString& macText, const QString& name,
                                                 int pingTimeoutMs)
    : m_context(context), m_type(type), m_macText(macText), m_name(name),
      m_pingTimeoutMs(pingTimeoutMs)
{
    tcK7LocatorClient* locator = m_context.locator;
    // Queued, so an answer emitted while execute is still inside send_ping is handled only once
    // control is back in the event loop. Handled directly, it could stop the timer before execute
    // starts it, and the timeout would then fire on a finished operation.
    connect(locator, &tcK7LocatorClient::sig_add_dev_info, this,
            &tcLocatorTrellOperation::slot_loc_add_dev_info, Qt::QueuedConnection);
    connect(locator, &tcK7LocatorClient::sig_rep_dev_info, this,
            &tcLocatorTrellOperation::slot_loc_rep_dev_info, Qt::QueuedConnection);
    connect(locator, &tcK7LocatorClient::sig_del_dev_info, this,
            &tcLocatorTrellOperation::slot_loc_del_dev_info, Qt::QueuedConnection);
    connect(locator, &tcK7LocatorClient::sig_nochange_dev_info, this,
            &tcLocatorTrellOperation::slot_loc_nochange_dev_info, Qt::QueuedConnection);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &tcLocatorTrellOperation::slot_timeout);
}

tcLocatorTrellOperation::~tcLocatorTrellOperation()
{
    m_timer.stop();
}

// An unknown type gives a null string. The text is also the title of the box that TellNothingSent
// shows.
QString tcLocatorTrellOperation::typeText(int type)
{
    switch (type) {
    case kLocatorCancel:
        return QStringLiteral("Cancel Operation");
    case kLocatorReboot:
        return QStringLiteral("Trell Reboot");
    case kLocatorFactoryReset:
        return QStringLiteral("Trell Factory Reset");
    case kLocatorSurfaceReset:
        return QStringLiteral("Factory Reset Surface");
    case kLocatorIdentify:
        return QStringLiteral("Trell Identify");
    case kLocatorInitialize:
        return QStringLiteral("Trell Initialize");
    default:
        return QString();
    }
}

void tcLocatorTrellOperation::execute()
{
    qCDebug(lcApp).noquote() << QStringLiteral("%1: %2").arg(
        QStringLiteral("tcLocatorTrellOperation::execute"), typeText(m_type));
    m_dialogOpened = false;
    bool found = false;
    const tcDevInfo unit = Lookup(m_context, m_macText, found);
    if (!found) {
        // The box takes its title from m_type, so it has to come before the change to
        // kLocatorCancel.
        TellNothingSent(QStringLiteral("is not listed by the locator"));
        m_type = kLocatorCancel;
        doOperation();
        return;
    }
    // Tested before Confirm, so the operator is not asked about a reboot that will not go out. A
    // unit whose reboot field is 0 ends the operation here without a ping.
    if (m_type == kLocatorReboot && unit.GetReboot() == 0) {
        m_type = kLocatorCancel;
        doOperation();
        return;
    }
    if (!Confirm()) {
        m_type = kLocatorCancel;
        doOperation();
        return;
    }
    // Notifications carry an address and no MAC, so the address is what ties an answer to this
    // unit. Until this line m_expectedAddress is 0, which keeps notifications for another address
    // from starting the command while the confirmation box is still open.
    m_expectedAddress = unit.GetIp(IddTlnxLocator::kIpAddr);
    tcDevInfo ping;
    uint8_t mac[6];
    ParseMac(m_macText.toStdString(), mac);
    ping.SetMac(mac);
    m_context.locator->send_ping(&ping);
    m_timer.start(m_pingTimeoutMs);
}

bool tcLocatorTrellOperation::Confirm() const
{
    QString title;
    QString text;
    switch (m_type) {
    case kLocatorFactoryReset:
        title = QStringLiteral("Trell Factory Reset");
        text = QStringLiteral("Are you sure you want to Factory Reset this Trell \"%1\"?");
        break;
    case kLocatorSurfaceReset:
        title = QStringLiteral("Trell Surface Factory Reset");
        text =
            QStringLiteral("Are you sure you want to Factory Reset this Trell's \"%1\" surface?");
        break;
    case kLocatorReboot:
        title = QStringLiteral("Reboot Trell");
        text = QStringLiteral("Are you sure you want to Reboot this Trell \"%1\"?");
        break;
    // Identify and initialize go on without a question, as does an unknown type.
    default:
        return true;
    }
    return Asker().Box(tcAsker::teBox::Question, nullptr, title, text.arg(m_name),
                       QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton) != QMessageBox::No;
}

// `why` continues a sentence that begins with the unit's name and MAC, so it starts with a verb,
// as in "is not listed by the locator". All three texts go into one arg call, which replaces the
// markers in a single pass: a unit name that contains "%2" stays as it is.
void tcLocatorTrellOperation::TellNothingSent(const QString& why) const
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, nullptr, typeText(m_type),
                    QStringLiteral("The Trell \"%1\" (%2) %3; nothing was sent to it.")
                        .arg(m_name, m_macText, why)));
}

// Decides whether a notification is the awaited answer. The cheap tests come first, then a fresh
// lookup, as the component is read from the locator's current record. The match is case-sensitive
// and takes part of a text: "Player" passes, "play" does not. A refused notification leaves the
// timer running, so a unit with another component ends in slot_timeout.
bool tcLocatorTrellOperation::checkDevice(quint32 address) const
{
    if (m_ended || m_dialogOpened || address != m_expectedAddress)
        return false;
    bool found = false;
    const tcDevInfo unit = Lookup(m_context, m_macText, found);
    return found && QString::fromUtf8(unit.GetComponent().c_str())
                        .contains(QLatin1String(kReadyComponent), Qt::CaseSensitive);
}

// All four locator notifications come here, since each of them can be the sign that the unit
// answered the ping. `slot` only names the caller in the debug line.
void tcLocatorTrellOperation::OnNotification(const char* slot, quint32 address)
{
    if (!checkDevice(address))
        return;
    qCDebug(lcApp).noquote() << QStringLiteral("%1: %2").arg(
        QLatin1String(slot), QString::fromStdString(Ipv4ToStr(address)));
    doOperation();
}

void tcLocatorTrellOperation::slot_loc_add_dev_info(quint32 address, quint32 /*crc*/)
{
    OnNotification("tcLocatorTrellOperation::slot_loc_add_dev_info", address);
}

void tcLocatorTrellOperation::slot_loc_rep_dev_info(quint32 address, quint32 /*oldCrc*/,
                                                    quint32 /*newCrc*/)
{
    OnNotification("tcLocatorTrellOperation::slot_loc_rep_dev_info", address);
}

void tcLocatorTrellOperation::slot_loc_del_dev_info(quint32 address, quint32 /*crc*/)
{
    // A removal counts as an answer only if the lookup in checkDevice still finds the MAC.
    OnNotification("tcLocatorTrellOperation::slot_loc_del_dev_info", address);
}

void tcLocatorTrellOperation::slot_loc_nochange_dev_info(quint32 address)
{
    OnNotification("tcLocatorTrellOperation::slot_loc_nochange_dev_info", address);
}

void tcLocatorTrellOperation::slot_timeout()
{
    qCDebug(lcApp).noquote() << QStringLiteral("%1 %2").arg(
        QStringLiteral("tcLocatorTrellOperation::slot_timeout"), typeText(m_type));
    // Dividing by 1000.0 keeps fractions: 5000 ms reads "5 seconds", 2500 ms "2.5 seconds". The
    // message needs the requested type for its title, so m_type changes only afterwards.
    TellNothingSent(QStringLiteral("did not answer the locator within %1 seconds, or does not "
                                   "take locator commands")
                        .arg(m_pingTimeoutMs / 1000.0));
    m_type = kLocatorCancel;
    doOperation();
}

void tcLocatorTrellOperation::doOperation()
{
    qCDebug(lcApp).noquote() << QStringLiteral("%1: %2").arg(
        QStringLiteral("tcLocatorTrellOperation::doOperation"), typeText(m_type));
    // Stopped before Perform, because a dialog opened there runs its own event loop, in which the
    // timeout could otherwise fire.
    m_timer.stop();
    if (m_type != kLocatorCancel) {
        bool found = false;
        // Looked up again instead of keeping the record from execute: the unit may have gone or
        // changed since the ping, and Perform builds the factory command from the record's current
        // CRC.
        const tcDevInfo unit = Lookup(m_context, m_macText, found);
        if (found)
            Perform(unit);
        else
            TellNothingSent(QStringLiteral("is no longer listed by the locator"));
    }
    // An operation object serves one run: the type is cancelled here, and Complete sets m_ended,
    // which nothing sets back.
    m_type = kLocatorCancel;
    Complete();
}

void tcLocatorTrellOperation::Perform(const tcDevInfo& unit)
{
    // Holds just the field that the command changes; `unit` goes along separately to
    // SendLocatorCommand. The dialog cases return early and never send it.
    tcDevInfo change;
    switch (m_type) {
    case kLocatorReboot:
        change.SetReboot(1);
        break;
    case kLocatorFactoryReset:
    case kLocatorSurfaceReset:
        // The detail joins the unit's identity CRC and a letter for the scope: with CRC 1234 a
        // surface reset gives ":1234:s:" and a full factory reset ":1234:f:".
        change.SetDetail("factory", tcString().Format(":%u:%c:", unit.IdentityCrc(),
                                                      m_type == kLocatorFactoryReset ? 'f' : 's'));
        break;
    case kLocatorIdentify: {
        // Keeps the unit's answers to the dialog's own commands from running the operation again
        // inside the dialog's event loop.
        m_dialogOpened = true;
        tcK7DetachedIdentifyDlg dialog(m_context, m_macText);
        // Returns when the dialog closes, so the operation completes only after that.
        static_cast<void>(Asker().Exec(dialog));
        return;
    }
    case kLocatorInitialize: {
        m_dialogOpened = true;
        tcK7DetachedInitializeDlg dialog(m_context, m_macText);
        static_cast<void>(Asker().Exec(dialog));
        return;
    }
    default:
        return;
    }
    static_cast<void>(SendLocatorCommand(m_context, typeText(m_type), unit, change));
}

void tcLocatorTrellOperation::Complete()
{
    // Told once: later answers of the unit pass checkDevice no more.
    m_ended = true;
    emit sig_locatorTrellOperation_complete();
}
