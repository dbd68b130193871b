#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class tcCommAnnounce;
class tcErrorSplitter;
class tcXPDlg;

// The route, lock and salvo requests of the crosspoint pages and of the crosspoint restore, sent
// on the announcement channel. A request that cannot go out is not dropped: developers get a
// warning, the operator an entry in the error panel, and a route request also the failure mark on
// its cell, whose pending look gives way to what the units last reported. The error panel rather
// than a message box: a click in the grid is one of many, and a restore replays hundreds of them,
// so one modal box each would bury the operator while the panel lists each failure once, where
// the units' own refusals are listed and cleared. GUI thread only; what it is given outlives it.
class tcRouteRequests : public QObject
{
    Q_OBJECT

public:
    // The announcement channel; null before it is made and after the close sequence.
    using tfChannel = std::function<tcCommAnnounce*()>;
    // The dialogs that show failure marks.
    using tfDialogs = std::function<std::vector<tcXPDlg*>()>;

    tcRouteRequests(tfChannel channel, tcErrorSplitter& errors, tfDialogs dialogs,
                    QObject* parent = nullptr);

    // Each says whether the whole request went out. Source 0xFFFF disconnects.
    bool SendConnectRequest(uint32_t dst, uint32_t src);
    bool SendLockRequest(uint32_t dst, bool lock);
    // Salvo numbers run from 0; the operator sees them from 1.
    bool SendSalvoFire(int salvo);

signals:
    // A destination whose pending mark must show the units' last report again (direction 0).
    void sig_update_signal(quint32 id, int direction);

private:
    // Why the channel did not send; called right after a send failed.
    QString Refusal(const tcCommAnnounce* channel) const;
    void Report(uint32_t dst, uint32_t src, const QString& text);

    tfChannel m_channel;
    tcErrorSplitter& m_errors;
    tfDialogs m_dialogs;
};
