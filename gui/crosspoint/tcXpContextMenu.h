#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class tcSignal;
class tcXpDialogHost;

// The one context menu of the crosspoint dialog, for its grid, its two header tables and its empty
// area. The menu is built anew for each request from the dialog's mode, the place clicked and the
// signal there; it is the only way to choose views, sort orders and label forms, to follow
// connections, to fire salvos from the crosspoint, and to rename, modify, copy, lock or describe a
// signal. What other areas do (the signal wizard, the SDP viewer, the clipboard payload, the listen
// monitor) goes out as signals to the main window.
//
// Every entry carries its code as data: value * 65536 + action. Owned by its dialog; GUI thread.
class tcXpContextMenu : public QObject
{
    Q_OBJECT

public:
    // Where the menu was asked for.
    enum teKind : int {
        kDestination = 0,
        kSource = 1,
        kCell = 2,
        kElsewhere = 3
    };
    enum teAction : int {
        kChooseView = 1,
        kDstSortBy = 2,
        kSrcSortBy = 3,
        kShowLabel = 4,
        kFireSalvo = 5,
        kRenameSignal = 6,
        kModifySignal = 7,
        kLockSignal = 8,
        kDisconnectDestination = 9,
        kRemoveEntry = 10,
        kSaveSettings = 11,
        kMonitor = 12,
        kShowSdp = 13,
        kCopySignal = 14,
        kFindSignal = 15,
        kViewConnectedSources = 16,
        kScrollToConnectedSource = 17,
        kViewConnectedDestinations = 18,
        kScrollToConnectedDestinations = 19,
        kViewOnlyConnections = 20
    };
    static constexpr int Code(int action, int value = 0) { return value * 65536 + action; }

    // Runs the built menu at the point and gives the chosen entry, null when none was chosen.
    using tfChooser = std::function<QAction*(QMenu& menu, const QPoint& point)>;

    tcXpContextMenu(tcXpDialogHost& dialog, const tcPageContext& context);

    // Tests choose an entry without a screen; the start value runs the menu modally.
    void SetChooser(tfChooser chooser) { m_chooser = std::move(chooser); }

    // The request: `record` is the header item's signal for kinds 0 and 1 (id kNoRow when there is
    // no item there), `row` and `column` the grid cell for kind 2.
    struct tcRequest
    {
        QPoint point;
        int kind = kElsewhere;
        tcSigDbRec record;
        int row = -1;
        int column = -1;
    };
    void Build(QMenu& menu, const tcRequest& request);
    // Builds, runs and carries out the choice.
    void Show(const tcRequest& request);
    void Run(const QAction& chosen, const tcRequest& request);

    // An input dialog asks for the new name; 8 characters are kept, with a warning when more were
    // typed. The signal goes to its unit; the database waits for the unit's answer.
    void RenameSignal(const tcSigDbRec& record);

signals:
    // Lock (true) or unlock a destination.
    void sig_make_dst_lock_req(quint32 dst, bool lock);
    void sig_fire_salvo(int salvo);
    void sig_send_tcp_signal(const tcSignal* signal, int direction);
    // The hub runs the signal wizard (of an AES67 device for those signals).
    void sig_modify_signal(quint32 id, int direction);
    void sig_show_sdp(quint32 id);
    // The signal's drag payload onto the clipboard.
    void sig_copy_signal(quint32 id, int direction);
    // The listen monitor for a source, a destination or both (kNoSignal: none) at the point.
    void sig_open_monitor(quint32 src, quint32 dst, const QPoint& point);

private:
    void AddViewEntries(QMenu& menu, const tcRequest& request);
    void AddFollowEntries(QMenu& menu, const tcRequest& request);
    void AddSalvoEntries(QMenu& menu);
    void AddTableEntries(QMenu& menu, int kind);
    void AddSignalEntries(QMenu& menu, const tcRequest& request);
    bool MonitorCellEnabled(int row, int column) const;
    void OpenMonitor(const tcRequest& request);
    // The destinations routed from the source, lowest id first.
    std::vector<uint32_t> ConnectedDestinations(uint32_t src) const;

    tcXpDialogHost& m_dialog;
    const tcPageContext m_context;
    tfChooser m_chooser;
};
