#pragma once

#include "common/core/SignalRecords.h"
#include "gui/widgets/tcPageContext.h"

#include <QString>

#include <cstddef>
#include <functional>

class QPushButton;
class QTableWidget;
class tcHubReader;
class tcSigCapGui;

// How the LIO table of one owner differs from the other's.
struct tcLioTableOptions
{
    // Column 0 names a peripheral device ("product: name") for cards "0" to "D", and an unknown
    // unit by an empty text rather than the hub's fallback name.
    bool peripheralNames = false;
    // Columns start this many pixels wide; 0 leaves the table's default.
    int columnWidth = 0;
    // The columns are fitted again after the Add and Edit dialogs.
    bool resizeAfterDialogs = false;

    // The signal wizard's "LIO Info" page.
    static tcLioTableOptions SignalWizardPage() { return {true, 90, true}; }
    // The LIO tab of the AES67 signal wizard.
    static tcLioTableOptions Aes67Tab() { return {}; }
};

// Runs a 12-row table of a signal's LIO entries with its Add, Edit and Delete buttons: the in-use
// entries fill the rows from the top, column 0 carrying the entry index; the settings dialog edits
// one entry in place and the table is rebuilt from the record afterwards. The owner connects the
// buttons to Add, Edit and Delete. The widgets, the record and the capability record must outlive
// it; units, names and the settings dialog's services come from the context. Boxes and the dialog
// run through the asker. GUI thread only.
class tcLioAssignTable
{
public:
    static constexpr int kColumnCount = 6;
    static constexpr int kHintColumn = 5;
    enum teRole : int {
        // Of column 0: the index of the record's LIO entry the row shows.
        kRoleEntry = Qt::UserRole,
    };

    // `signalName` gives the name that the dialogs' titles end with (" to <name>"); without it
    // the titles carry no name. Sets the table up, fills it and sets the buttons.
    tcLioAssignTable(QTableWidget& table, QPushButton& add, QPushButton& edit, QPushButton& remove,
                     tcSignal& record, bool source, const tcSigCapGui& capability,
                     const tcLioTableOptions& options, const tcPageContext& context,
                     std::function<QString()> signalName = {});

    // Whether the LIO editing of the signal is open at all: the signal is editable and its unit,
    // known to the hub, has logic circuits.
    [[nodiscard]] static bool LioPageEnabled(const tcHubReader& units,
                                             const tcSigCapGui& capability);

    void Add();
    void Edit();
    void Delete();

    // Rebuilds the rows from the record, keeping the current row.
    void Refresh();
    void UpdateButtons();

private:
    void FillRow(int row, const tcSigLio& entry, size_t index);
    QString UnitText(uint32_t unit, const tcSigLio& entry) const;
    // Runs the settings dialog on the entry (-1 adds) with the title "<verb> - Assign an LIO".
    void RunDialog(int index, const QString& verb);
    // The entry index of the current row; -1, after telling the operator, when no filled row is
    // current.
    int CurrentIndex(const QString& title, const QString& text);
    void FitColumns();
    size_t InUseCount() const;

    QTableWidget& m_table;
    QPushButton& m_add;
    QPushButton& m_edit;
    QPushButton& m_remove;
    tcSignal& m_record;
    bool m_source;
    const tcSigCapGui& m_capability;
    tcLioTableOptions m_options;
    const tcPageContext m_context;
    std::function<QString()> m_signalName;
    uint32_t m_ownUnit;
};
