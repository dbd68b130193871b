#pragma once

#include "common/core/LioMessages.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QMetaType>

#include <cstdint>
#include <memory>
#include <optional>

class QTableWidget;
class QTableWidgetItem;
class tcSalvoTable;

namespace Ui {
class tcSysConnectionsDlgClass;
}

Q_DECLARE_METATYPE(tcAssociatedConnections)

// The "Associated Connections" page of the System set: the triggers that the system master keeps,
// each with the connections that follow it. The page never changes the application's mirror of
// them; it sends its changes to the system master, and the mirror (and with the next Refresh this
// page) changes when the unit's answer arrives. GUI thread.
class tcSysConnectionsDlg : public tcK7TabDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxConnections = 10;

    // Reads the database, the labels' settings, the route master and the mirror of the units'
    // associated connections from `context`.
    explicit tcSysConnectionsDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysConnectionsDlg() override;

    // Reloads the triggers from the mirror and drops unapplied changes; editing only while the
    // route master is known.
    void Refresh();

    // "Disconnect" for 0xFFFF, else the signal's label or id text.
    QString SignalText(bool source, uint32_t id) const;

    QTableWidget* Triggers() const;
    QTableWidget* Connects() const;
    bool HasUnsavedChanges() const { return m_unsaved; }

signals:
    // Message 63 to the system master: the trigger with its whole list (empty clears it).
    void sig_send_add_associated_connects(const tcAssociatedConnections& assocConnects);
    // Message 62 to the system master.
    void sig_send_del_associated_connects(uint32_t triggerDstId, uint32_t triggerSrcId);

public slots:
    void slot_trigger_selectionChanged();
    void slot_trigger_itemDoubleClicked(QTableWidgetItem* item);
    void slot_pushButton_addTrigger();
    void slot_pushButton_editTrigger();
    void slot_pushButton_removeTrigger();
    void slot_connects_itemDoubleClicked(QTableWidgetItem* item);
    void slot_pushButton_addConnect();
    void slot_pushButton_editConnect();
    void slot_pushButton_removeConnect();
    void slot_pushButton_apply();
    void slot_pushButton_cancel();

private:
    struct tcTrigger
    {
        uint32_t dstId;
        uint32_t srcId;
        bool operator==(const tcTrigger& other) const
        {
            return dstId == other.dstId && srcId == other.srcId;
        }
    };

    void SetupTable(QTableWidget& table, const QStringList& headers);
    // Writes the row's three cells: the two signals (id in the user role) and the third text.
    void SetRow(QTableWidget& table, int row, uint32_t dstId, uint32_t srcId, const QString& third);
    // The ids of a row whose two signal cells exist.
    static std::optional<tcTrigger> RowIds(const QTableWidget& table, int row);
    static int FindRow(const QTableWidget& table, const tcTrigger& trigger);
    // Selects the row without running the trigger-selection handling.
    static void SelectQuietly(QTableWidget& table, int row);
    // Fits every column but the last to its contents; the last keeps filling the table's width,
    // which resizeColumnsToContents would leave short of it until the table's next resize.
    static void FitColumns(QTableWidget& table);
    void UpdateTriggerCount();
    void ApplyChanges();
    void MarkUnsaved();
    void ClearUnsaved();
    // Puts an edited trigger that was not applied back to its old ids, row and all.
    void DropTriggerEdit();
    void UpdateAddConnect();
    // Runs the pick dialog; false unless it was accepted.
    bool Pick(int mode, uint32_t& dstId, uint32_t& srcId, bool& lockOverride);

    std::unique_ptr<Ui::tcSysConnectionsDlgClass> m_ui;
    const tcPageContext m_context;
    const tcSalvoTable& m_salvos;
    // None until a trigger row has been selected.
    std::optional<tcTrigger> m_trigger;
    // The ids the current trigger had on the unit before the operator edited it; Apply removes
    // that trigger there, discarding the changes puts them back in the table.
    std::optional<tcTrigger> m_editedFrom;
    bool m_unsaved = false;
    // The route master is known: set by Refresh.
    bool m_editable = false;
};
