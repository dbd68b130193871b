/*
 * Sends each request on the channel and turns a failed send into a log warning and an entry in the
 * error panel. The three senders share one pattern: fetch the channel, try, and on failure let
 * Refusal word the cause and Report spread it. A failed route request also marks the dialogs and
 * signals that the destination needs refreshing.
 */
#include "gui/mainwindow/tcRouteRequests.h"

#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/mainwindow/tcErrorSplitter.h"

tcRouteRequests::tcRouteRequests(tfChannel channel, tcErrorSplitter& errors, tfDialogs dialogs,
                                 QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_errors(errors),
      m_dialogs(std::move(dialogs))
{}

QString tcRouteRequests::Refusal(const tcCommAnnounce* channel) const
{
    // Reads the channel's state after the failure: null or closed gives the first text, while an
    // open channel means that the send itself failed.
    if (channel == nullptr || !channel->IsOpen())
        return QStringLiteral("the announcement channel is not open");
    return QStringLiteral("the network did not take it");
}

void tcRouteRequests::Report(uint32_t dst, uint32_t src, const QString& text)
{
    qCWarning(lcComm).noquote()
        << text
        << QStringLiteral("(destination 0x%1, source 0x%2)").arg(dst, 0, 16).arg(src, 0, 16);
    m_errors.AddError(dst, src, text);
}

bool tcRouteRequests::SendConnectRequest(uint32_t dst, uint32_t src)
{
    // Fetched for each request and not kept, because the channel may be null early and late in the
    // window's life.
    tcCommAnnounce* channel = m_channel();
    if (channel != nullptr && channel->SendConnectRequest(dst, src))
        return true;
    const QString text = QStringLiteral("Connect request not sent: %1").arg(Refusal(channel));
    Report(dst, src, text);
    for (tcXPDlg* dialog : m_dialogs())
        dialog->SetDstStatus(dst, src, text, true);
    // No answer will come to settle the pending mark.
    emit sig_update_signal(dst, 0);
    return false;
}

bool tcRouteRequests::SendLockRequest(uint32_t dst, bool lock)
{
    tcCommAnnounce* channel = m_channel();
    if (channel != nullptr && channel->SendLockRequest(dst, lock))
        return true;
    // A lock concerns a destination alone, so kNoSignal fills the source's place.
    Report(dst, tcXPDlg::kNoSignal,
           QStringLiteral("%1 request not sent: %2")
               .arg(lock ? QStringLiteral("Lock") : QStringLiteral("Unlock"), Refusal(channel)));
    return false;
}

bool tcRouteRequests::SendSalvoFire(int salvo)
{
    tcCommAnnounce* channel = m_channel();
    // The number travels as 16 bits, so it must lie within 0 to 65535.
    if (channel != nullptr && channel->SendSalvoFire(uint16_t(salvo)))
        return true;
    Report(
        tcXPDlg::kNoSignal, tcXPDlg::kNoSignal,
        QStringLiteral("Salvo %1 fire request not sent: %2").arg(salvo + 1).arg(Refusal(channel)));
    return false;
}
