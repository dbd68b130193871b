#pragma once

#include "common/core/LioMessages.h"
#include "common/core/SignalRecords.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <cstdint>
#include <memory>

namespace Ui {
class tcAES67SignalsDlgClass;
}
class QMenu;
class QModelIndex;
class QPoint;
class QTableView;
class QTextEdit;
class tcSigModel;
class tcSigSortFilterProxyModel;
class tcSignalTableActions;

// The Sources (direction 1) or Destinations (direction 0) page of the AES67 tab set: the signals
// of the AES67 device that the set shows, in one direction, with the chosen signal's details.
// Signals are added and edited through the hub's AES67 signal wizard; deletes, names and locations
// edited in place and pasted locations go to the host unit, whose new lists come back as a
// refresh. Each refresh reads the device and its signals again. GUI thread only; the context
// outlives the page.
class tcAES67SignalsDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    static constexpr int kSources = 1;
    static constexpr int kDestinations = 0;

    tcAES67SignalsDlg(int direction, const tcPageContext& context, QWidget* parent = nullptr);
    ~tcAES67SignalsDlg() override;

    int Direction() const { return m_direction; }
    QTableView& table() const;

    // Reloads the table for the device the AES67 tab set shows; none shows an empty table.
    void ProxyModel();

    // The table's menu for the selected rows: "Copy Location" and "Paste Location". Empty without
    // a selected row.
    void FillSignalsContextMenu(QMenu& menu);

    // tcK7Page.
    void Reload() override { ProxyModel(); }

signals:
    // The signal's description, into the window's Details pane (`target` null) or into the page's
    // own browser; `kind` 0 a source, 1 a destination.
    void sig_show_details(int kind, quint32 id, QTextEdit* target);
    // To the host unit, through the hub's senders; the records live during the emission only.
    void sig_send_tcp_signal(const tcSignal* signal, int direction);
    void sig_send_tcp_delete_signal(int sigId, int direction);
    void sig_send_add_associated_connects(const tcAssociatedConnections& assocConnects);
    void sig_send_del_associated_connects(uint32_t triggerDstId, uint32_t triggerSrcId);

public slots:
    void slot_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void slot_pushButton_add();
    void slot_pushButton_del();
    void slot_pushButton_edit();
    // The model's notice of a name or location edited in place.
    void slot_tableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void slot_showSignalsContextMenu(const QPoint& position);

private:
    // After an accepted wizard the new record is stored: the table shows it now, and again with
    // the unit's answer.
    void AfterWizard(int result);

    std::unique_ptr<Ui::tcAES67SignalsDlgClass> m_ui;
    const tcPageContext m_context;
    const int m_direction;
    tcSigModel* m_model = nullptr;
    tcSigSortFilterProxyModel* m_proxy = nullptr;
    tcSignalTableActions* m_actions = nullptr;
};
