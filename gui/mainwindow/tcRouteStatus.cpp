/*
 * Takes the units' destination and source status announcements as raw bytes and brings the rest of
 * the program up to date. Each passes the same path: check that the body is whole, decode, log,
 * store in the database, then signal the changed id. The database comes before the signal so that
 * whoever redraws on it finds the new state. A failed route also reaches the error panel and the
 * dialogs.
 */
#include "gui/mainwindow/tcRouteStatus.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/SignalId.h"
#include "common/core/TlvWhole.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/widgets/tcLogEntrySink.h"

namespace {

constexpr int kAnnouncerSource = 3;
// As for the units' bad messages: a peer repeating a bad status cannot flood the log.
constexpr int64_t kDropWarningIntervalMs = 5000;

// Appended directly to an id's text in the log lines, hence the empty string for a real signal.
QString NoSrc(uint32_t id)
{
    return id == kNoSignal ? QStringLiteral("(NoSrc)") : QString();
}

QString YesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

tcRouteStatus::tcRouteStatus(tcDbController& db, const tcAppGlobalBase& app,
                             tcErrorSplitter& errors, tfDialogs dialogs, tfLog log, QObject* parent)
    : QObject(parent), m_db(db), m_app(app), m_errors(errors), m_dialogs(std::move(dialogs)),
      m_log(std::move(log)), m_dropWarnings(kDropWarningIntervalMs)
{
    // Must run before the first message arrives, because Whole reads its elapsed time to space out
    // the warnings.
    m_clock.start();
    m_detailsTimer.setSingleShot(true);
    // An interval of 0 fires once control returns to the event loop. Ten statuses handled in one
    // go restart the timer ten times but emit sig_details_stale once.
    m_detailsTimer.setInterval(0);
    connect(&m_detailsTimer, &QTimer::timeout, this, &tcRouteStatus::sig_details_stale);
}

void tcRouteStatus::Log(const QString& text)
{
    // The sink is asked for with each entry, and a null one drops the entry.
    if (tcLogEntrySink* log = m_log())
        log->AddLogEntry(kAnnouncerSource, 0, text);
}

// The record type selects the check, the announcement type goes to the warning limiter, and the
// name appears only in the warning's text.
template <class tRecord>
bool tcRouteStatus::Whole(const uint8_t* data, size_t length, uint16_t type, const char* what)
{
    std::string reason;
    if (TlvBodyIsWhole<tRecord>(data, length, reason))
        return true;
    uint64_t heldBack = 0;
    // The limiter gets the type and the time, and reports through heldBack how many warnings it
    // suppressed. With 40 held back the line ends in "(40 more since the last report)"; with none
    // it has no such ending.
    if (m_dropWarnings.Allow(type, m_clock.elapsed(), heldBack)) {
        qCWarning(lcComm).noquote()
            << QStringLiteral("%1 announcement of %2 bytes dropped: %3%4")
                   .arg(QLatin1String(what))
                   .arg(length)
                   .arg(QString::fromStdString(reason),
                        heldBack == 0
                            ? QString()
                            : QStringLiteral(" (%1 more since the last report)").arg(heldBack));
    }
    return false;
}

void tcRouteStatus::process_dst_status(const uint8_t* data, size_t length)
{
    // Leaves before any effect, so a damaged message changes neither the database nor a page.
    if (!Whole<tcIddK7Gui::tcDstStatus>(data, length, kAnnDstStatus, "Destination status"))
        return;
    tcIddK7Gui::tcDstStatus status;
    // The result can be dropped because Whole has just checked the same bytes.
    static_cast<void>(status.Decode(data, length));
    const QString error = QString::fromStdString(status.errorText);
    // A text is the only sign of failure: an empty one means that the status is a plain report.
    if (!error.isEmpty()) {
        // The values go in through one arg() call, which replaces all markers in a single pass, so
        // a percent sign in the unit's error text is not taken for a marker.
        Log(QStringLiteral("Received: Destination Status indicates failure - Id: %1 CurrentSrc: "
                           "%2%3 FailedSrc: %4%5 Error: %6")
                .arg(m_app.sig_id_text(status.dstId), m_app.sig_id_text(status.srcId),
                     NoSrc(status.srcId), m_app.sig_id_text(status.failedSrcId),
                     NoSrc(status.failedSrcId), error));
    } else {
        Log(QStringLiteral("Received: Destination Status - Id: %1 Src: %2%3 Lock: %4")
                .arg(m_app.sig_id_text(status.dstId), m_app.sig_id_text(status.srcId),
                     NoSrc(status.srcId), YesNo(status.locked)));
    }
    // Done for failures too, since srcId is the source the unit reports as current, whereas
    // failedSrcId is the one that was refused.
    static_cast<void>(m_db.DstStatusUpdate(status.dstId, status.srcId, status.locked ? 1 : 0,
                                           status.alias ? 1 : 0));
    if (!error.isEmpty()) {
        m_errors.AddError(status.dstId, status.failedSrcId, error);
        for (tcXPDlg* dialog : m_dialogs())
            dialog->SetDstStatus(status.dstId, status.failedSrcId, error, true);
    }
    emit sig_update_signal(status.dstId, 0);
    m_detailsTimer.start();
}

void tcRouteStatus::process_src_status(const uint8_t* data, size_t length)
{
    if (!Whole<tcIddK7Gui::tcSrcStatus>(data, length, kAnnSrcStatus, "Source status"))
        return;
    tcIddK7Gui::tcSrcStatus status;
    static_cast<void>(status.Decode(data, length));
    Log(QStringLiteral("Received: Src Status - Id: %1 Dst: %2 Alias: %3 Stream[0]: %4 Offset[0]: "
                       "%5 Stream[1]: %6 Offset[1]: %7")
            .arg(m_app.sig_id_text(status.srcId), m_app.sig_id_text(status.dstId),
                 YesNo(status.alias))
            .arg(status.stream0.address)
            .arg(status.stream0.offset)
            .arg(status.stream1.address)
            .arg(status.stream1.offset));
    // Packs both offsets into one word, the first stream's in the low byte: offsets 3 and 5 give 3
    // + 5 * 256 = 1283. The first must stay below 256 or it would run into the second.
    const uint32_t offsets = uint32_t(status.stream0.offset) | uint32_t(status.stream1.offset) << 8;
    static_cast<void>(m_db.SrcStatusUpdate(status.srcId, status.dstId, status.alias ? 1 : 0,
                                           status.stream0.address, status.stream1.address,
                                           offsets));
    // Direction 1 stands for a source, where the destination status sends 0.
    emit sig_update_signal(status.srcId, 1);
    m_detailsTimer.start();
}
