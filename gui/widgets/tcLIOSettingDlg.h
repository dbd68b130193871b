#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTreeWidgetItem;
struct tcAliasGroupWire;
class tcDbController;
class tcHubReader;
struct tcPageContext;
struct tcSystemState;

namespace Ui {
class tcLIOSettingDlgClass;
}

// Assigns one LIO entry of a signal to a logic wire of a unit: the wire, direction, invert and
// function. Works on the caller's record in place: every accepted change is in the entry at once,
// and nothing is sent to a unit (the signal wizard sends the whole signal later). Offers the LIO
// wires the units reported and shows who uses each, from the system database and from the record
// itself. Signals sharing an alias base may share wires, at most 12 distinct ones for the group
// (the rules of gui/signals/LioWireRules.h).
//
// With entry index -1 it fills free entries one after the other; with an index it edits that
// entry. Boxes and the question on closing go through the asker. GUI thread only.
class tcLIOSettingDlg : public QDialog
{
    Q_OBJECT

public:
    // Item roles of column 0 of the tree's rows.
    enum teRole : int {
        kRoleUnit = Qt::UserRole,
        kRoleCard = Qt::UserRole + 1,
        kRoleCircuit = Qt::UserRole + 2,
        // Signal id of the wire's first use; -1 for a free wire.
        kRoleAssignment = Qt::UserRole + 3,
        kRoleDirection = Qt::UserRole + 4,
        kRoleInvert = Qt::UserRole + 5,
        kRoleInput = Qt::UserRole + 6,
        // The use's function; a free wire's own default; -1 once vacated.
        kRoleFunction = Qt::UserRole + 7,
        // 1 input only, 2 output only, any other value either.
        kRoleCapability = Qt::UserRole + 9,
        // Of column 1: how many signals use the wire.
        kRoleUseCount = Qt::UserRole + 10,
    };

    // `record` must outlive the dialog; the units, database and application come from `context`.
    // Without a free entry to add to, the dialog says so and ends itself with result 0 as soon as
    // it runs.
    tcLIOSettingDlg(tcSignal* record, bool source, int entryIndex, const tcPageContext& context,
                    QWidget* parent = nullptr);
    ~tcLIOSettingDlg() override;

public slots:
    void slot_Apply_clicked();
    // Ends the dialog with result 1, after asking whether to store a change not yet applied.
    void slot_close_clicked();
    void slot_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_itemExpanded(QTreeWidgetItem* item);
    void slot_invert_changed(int state);
    void slot_input_output_clicked();
    void slot_function_index_changed(const QString& text);

protected:
    // The title bar's close button only hides the dialog: no question, nothing stored.
    void closeEvent(QCloseEvent* event) override;

private:
    // One use of a wire: a signal and its entry naming the wire.
    struct tcUse
    {
        uint32_t sigId;
        bool source;
        QString name;
        tcSigLio entry;
    };
    void FindFreeEntry();
    [[nodiscard]] bool CommitEntry();
    void UpdateApplyButton();
    void LoadSettings(int function, bool input, bool output, bool invert);
    void EnableSettings(bool enable, bool functionAllowed, int capability, bool directionAllowed,
                        bool invertAllowed);
    void DisableSettings();
    void ClearWireRow(QTreeWidgetItem* row);
    QTreeWidgetItem* FindUnitRow(uint32_t unit) const;
    // ShowUses, then every column fitted to its contents.
    void SetWireRow(QTreeWidgetItem* row, const QString& names, uint32_t sigId, bool source,
                    const tcSigLio& entry, int count);
    // The uses' names, count and first use on the row, the signal's own first use in dark green.
    void ShowUses(QTreeWidgetItem* row, const QString& names, uint32_t sigId, bool source,
                  const tcSigLio& entry, int count);
    void ResizeColumns();
    void FillEntryOnly();
    // The number of distinct wires the record's alias group names (see CollectAliasGroupWires).
    int CollectAliasGroupLios(uint32_t baseId, std::vector<tcAliasGroupWire>& items) const;
    void FillTree();
    class tcTreeRows;
    using tmWireGroups = std::map<std::string, std::vector<tcWireEntry>>;
    // Unit rows of the group's wires only.
    void FillRestrictedTree(const std::vector<tcAliasGroupWire>& items, tcTreeRows& rows);
    void FillNormalTree(tcTreeRows& rows);
    // A unit row with its group rows (ascending) and wire rows, each wire with its own default
    // function and no use.
    QTreeWidgetItem* AddUnitRow(const QString& text, uint32_t unit, const tmWireGroups& groups,
                                tcTreeRows& rows);
    void MarkUses(const tcTreeRows& rows);
    void SelectStartRow();

    // The unit of the current entry's wire.
    uint32_t EntryUnit() const;
    // The row is a wire row on that unit, card and circuit.
    static bool IsWire(const QTreeWidgetItem* row, uint32_t unit, uint32_t card, uint32_t circuit);
    bool InAliasGroup() const;
    void Refuse(const QString& text);

    std::unique_ptr<Ui::tcLIOSettingDlgClass> m_ui;
    const tcHubReader& m_units;
    tcDbController& m_db;
    const tcSystemState& m_system;
    tcSignal& m_record;
    bool m_source;
    uint32_t m_ownUnit;
    uint32_t m_sigId;
    bool m_alias;
    std::unique_ptr<tcSigCapGui> m_cap;
    tcSigLio* m_entry = nullptr;
    bool m_addMode;
    QTreeWidgetItem* m_entryRow = nullptr;
    int m_aliasWireCount = 0;
    bool m_loadedInvert = false;
    bool m_loadedInput = false;
    bool m_loadedOutput = false;
};
