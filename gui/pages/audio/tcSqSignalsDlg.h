#pragma once

#include "common/core/LioMessages.h"
#include "common/core/SignalRecords.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace Ui {
class tcSqSignalsDlgClass;
}
class QMenu;
class QModelIndex;
class QPoint;
class QTableView;
class QTextEdit;
class tcSigModel;
class tcSigSortFilterProxyModel;
class tcSignalStrips;
class tcSignalTableActions;
class tcSquare;

// The Sources (direction 1) or Destinations (direction 0) page of the Trell tab set: the current
// unit's signals of that direction in a table, the chosen signal's details, the unit's free wires,
// the strips of its wires (meters, gains, phantom power; tcSignalStrips) and a status line
// (clock, temperature, processor load, uptime). Everything is read again from the database, the
// hub's face and the meter manager at each refresh; whatever the page changes goes to the unit,
// whose new signal lists come back as a refresh.
//
// The strips are rebuilt by a refresh only while the rebuild flag is set: a change the page sends
// itself clears it, so the refresh that the unit's echo causes keeps the strips an operator may be
// working with; every refresh and every gain information notice of the unit set it again. GUI
// thread only; the context outlives the page.
class tcSqSignalsDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    static constexpr int kSources = 1;
    static constexpr int kDestinations = 0;

    tcSqSignalsDlg(int direction, const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqSignalsDlg() override;

    int Direction() const { return m_direction; }
    // The unit the table shows; -1 before the first refresh.
    int TrellId() const { return m_trellId; }
    QTableView& table() const;

    // Reloads the page for the hub's current unit; without one nothing changes.
    void Refresh();
    // The table, then the free wires.
    void ReloadTable();
    // The free wires of the current unit by width and logic group; enables "Add..." when there is
    // any.
    void FillFreeResources();
    // The current unit's clock, temperature, processor load and uptime, from the meter manager
    // and the unit's proxy.
    void UpdateStatusLine();

    // The strip area; see tcSignalStrips.
    void BuildStrips();
    // After a name edited in place: the strip of the signal shows it at once.
    void UpdateStripName(int sigId, const QString& name, uint8_t width);

    // "1 year, 0 days, 00:00:00", "1 day, 01:01:01", "00:00:05": years of 365 days, the days
    // shown from one day on or when there is a year.
    static QString UptimeText(uint32_t seconds);

    // The table's menu for the selected rows: "Copy Location", "Paste Location", then "Show Id"
    // or "Hide Id". Empty without a selected row.
    void FillSignalsContextMenu(QMenu& menu);

    // tcK7Page.
    void Reload() override { Refresh(); }
    void UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count) override;

signals:
    // The signal's description, into the window's Details pane (`target` null) or into the page's
    // own browser; `kind` 0 a source, 1 a destination.
    void sig_show_details(int kind, quint32 id, QTextEdit* target);
    // To the unit, through the hub's senders; the records live during the emission only.
    void sig_send_tcp_signal(const tcSignal* signal, int direction);
    void sig_send_tcp_delete_signal(int sigId, int direction);
    void sig_send_add_associated_connects(const tcAssociatedConnections& assocConnects);
    void sig_send_del_associated_connects(uint32_t triggerDstId, uint32_t triggerSrcId);
    // From the gain and phantom power strips.
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);
    void sig_send_phantom_power(int card, int circuit, bool on);

public slots:
    void onButtonAdd();
    void onButtonAddAlias();
    void onButtonEdit();
    void onButtonDelete();
    // The model's notice of a name or location edited in place.
    void tableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void showSignalsContextMenu(const QPoint& position);
    void slot_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    // The unit's reports; those of another unit or direction change nothing.
    void slot_square_gain_info(int trellId, int direction);
    void slot_square_phantom_power();
    void slot_square_gain_level2(int trellId, int direction, int sigId, int level, int balance);

private:
    void BuildForm();
    const tcSquare* CurrentSquare() const;
    void ShowDetails(const QModelIndex& index);
    // Type 0xFFFD units take no new signal, alias or delete from this page: applied after every
    // other rule that enables those buttons.
    void ApplyTypeRule();
    // After an accepted wizard: the unit's answer brings the new lists.
    void AfterWizard(int result);
    // The refusals of a delete that this page makes before asking: a base that aliases still
    // use, and signals that are no user or alias signal. True when the signal may go.
    bool MayDelete(uint32_t id, uint32_t aliasBase);
    // After an alias went: a base that no alias uses any more is sent as a plain signal.
    void ReleaseBase(uint32_t baseId);
    void ToggleIdColumn();

    std::unique_ptr<Ui::tcSqSignalsDlgClass> m_ui;
    const tcPageContext m_context;
    const int m_direction;
    int m_trellId = -1;
    tcSigModel* m_model = nullptr;
    tcSigSortFilterProxyModel* m_proxy = nullptr;
    tcSignalTableActions* m_actions = nullptr;
    tcSignalStrips* m_strips = nullptr;
    bool m_rebuildStrips = true;
};
