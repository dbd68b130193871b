#pragma once

#include "common/core/SignalRecords.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPalette>
#include <QPixmap>

#include <cstdint>
#include <memory>

namespace Ui {
class tcSqSilenceDetectDlgClass;
}
namespace tcIddK7Gui {
struct tcSilenceEntry;
}
class QTableWidgetItem;

// The Silence Detect page of the Trell tab set: the current unit's destinations that detect
// silence, the detector settings of the chosen one (sent to its unit, message 16), the live status
// the unit multicasts in its meter datagrams (silent rows in red, a dot per channel, which path
// feeds the output) and a button that switches the output by hand (message 17).
//
// The settings shown are the system database's: the unit answers an apply with its stored
// settings, which the hub writes there before it tells the page. The switch follows only what the
// unit reports. GUI thread only; the context outlives the page.
class tcSqSilenceDetectDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    // The page factory's mode: the settings wait for a chosen destination.
    static constexpr int kModePage = 0;

    // Which path feeds the output, as the unit reports it and message 17 asks for it.
    enum teSwitchState {
        kSwitchUnknown = 0,
        kSwitchPrimary = 1,
        kSwitchSecondary = 2
    };

    // Item data roles of the table's rows.
    static constexpr int kRoleSigId = Qt::UserRole;
    static constexpr int kRoleCircuit = Qt::UserRole + 1;
    static constexpr int kRoleSilent = Qt::UserRole + 2;

    explicit tcSqSilenceDetectDlg(const tcPageContext& context, int mode = kModePage,
                                  QWidget* parent = nullptr);
    ~tcSqSilenceDetectDlg() override;

    // Lists the hub's current unit's watched destinations again, keeping the chosen one when it
    // is still listed; unsaved settings are dropped. Without a current unit nothing changes.
    void Refresh();
    // Makes the row of the destination current.
    void SelectSignal(uint32_t dstId);

    // tcK7Page.
    void Reload() override { Refresh(); }
    void Select(int id, int subId) override;
    void UpdateStatus(const tcTrellMeterRec& record) override;

    int SwitchState() const { return m_switchState; }
    // The chosen destination as last read, and its secondary (set 2); default records when none.
    const tcDstSignal& Primary() const { return m_primary; }
    const tcDstSignal& Secondary() const { return m_secondary; }

signals:
    // To the hub's current unit, which owns the destination: 1 primary path, 2 secondary.
    void sig_send_silence_manual(int dstId, int mux);
    // To the unit that owns the destination. Connected directly: the entry lives on the page's
    // stack during the emission.
    void sig_send_silence_config(int trellId, const tcIddK7Gui::tcSilenceEntry* entry);
    // For the Details pane: kind 1, a destination.
    void sig_show_details(int kind, quint32 id);

public slots:
    // A route to a destination (kind 0) or from a source (kind 1) changed.
    void slot_update_signal(quint32 id, int kind);
    void slot_local_control_changed();
    void slot_push_apply();
    void slot_push_cancel();
    void slot_push_switch();
    void slot_tableClicked();
    // The unit's report of its manual switch; any value but 1 and 2 shows an undetermined path.
    void slot_square_silence_manual(int dstId, int state);
    // The unit's stored settings of a destination, already in the database.
    void slot_square_silence_config(int dstId);

private:
    QTableWidgetItem* CurrentItem() const;
    bool HasPrimary() const { return m_primary.id != kNoSignal; }
    // Reads the chosen destination and its secondary again; false when the chosen one has no row.
    bool LoadSignals(uint32_t dstId);
    void LoadSettings(uint32_t dstId);
    [[nodiscard]] tcIddK7Gui::tcSilenceEntry ReadSettings() const;
    void SetSettingsChanged(bool changed);
    void UpdateStatusView();
    void DrawSwitch();
    void ShowSilent(bool silent);

    std::unique_ptr<Ui::tcSqSilenceDetectDlgClass> m_ui;
    const tcPageContext m_context;
    QPixmap m_redDot;
    QPixmap m_greenDot;
    QPixmap m_greyDot;
    QPalette m_normalPalette;
    QPalette m_silentPalette;
    bool m_settingsChanged = false;
    int m_switchState = kSwitchPrimary;
    tcDstSignal m_primary;
    tcDstSignal m_secondary;
};
