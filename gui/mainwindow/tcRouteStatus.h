#pragma once

#include "common/core/tcRateLimiter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcErrorSplitter;
class tcLogEntrySink;
class tcXPDlg;

// The main window's handling of the units' destination and source status announcements: each is
// logged, stored in the system database (which updates the crosspoint dialogs), and a failed
// request also lands in the error panel and marks its crosspoint cell.
//
// A burst of statuses asks for one Details refresh per turn of the event loop (sig_details_stale),
// not one per status. A body that is not whole (an element cut short, or one of the wrong size) is
// dropped before anything changes, with a warning on the comm category: at most one per kind of
// status every 5 s, which tells how many were held back. GUI thread only; everything given outlives
// the object.
class tcRouteStatus : public QObject
{
    Q_OBJECT

public:
    // The dialogs that show failure marks: the Crosspoint page and the floating one while open.
    using tfDialogs = std::function<std::vector<tcXPDlg*>()>;
    // Where log lines go; null while there is no log page.
    using tfLog = std::function<tcLogEntrySink*()>;

    tcRouteStatus(tcDbController& db, const tcAppGlobalBase& app, tcErrorSplitter& errors,
                  tfDialogs dialogs, tfLog log, QObject* parent = nullptr);

    // The body of a type 11 / type 42 announcement; missing elements keep their defaults. The
    // caller keeps the bytes.
    void process_dst_status(const uint8_t* data, size_t length);
    void process_src_status(const uint8_t* data, size_t length);

signals:
    // After each status: direction 0 a destination, 1 a source.
    void sig_update_signal(quint32 id, int direction);
    void sig_details_stale();

private:
    void Log(const QString& text);
    // Whether the body can be taken as a `tRecord` whole; warns when not.
    template <class tRecord>
    bool Whole(const uint8_t* data, size_t length, uint16_t type, const char* what);

    tcDbController& m_db;
    const tcAppGlobalBase& m_app;
    tcErrorSplitter& m_errors;
    tfDialogs m_dialogs;
    tfLog m_log;
    QTimer m_detailsTimer;
    tcRateLimiter m_dropWarnings;
    QElapsedTimer m_clock;
};
