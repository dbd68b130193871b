#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class tcLIOCfgPresetDlgClass;
}
namespace tcIddK7Gui {
struct tcPinEntry;
struct tcPinPreset;
} // namespace tcIddK7Gui
struct tcPageContext;

// Edits the processor presets a logic pin takes when it fires, one table row per preset (unit,
// processor input, preset), added and edited through tcLIOAddPresetDlg. OK replaces the entry's
// preset list with the rows in their shown order, or empties it when the group is not ticked, and
// ends with 1; Cancel leaves the entry as it was and ends with 0. A row keeps its numbers even
// when its unit or names are gone; it then shows bracketed placeholders. The entry must outlive
// the dialog. GUI thread only.
class tcLIOCfgPresetDlg : public QDialog
{
    Q_OBJECT

public:
    tcLIOCfgPresetDlg(const tcPageContext& context, tcIddK7Gui::tcPinEntry& entry,
                      QWidget* parent = nullptr);
    ~tcLIOCfgPresetDlg() override;

    // The preset of a row from its cells' data; all 0 for a row without cells.
    tcIddK7Gui::tcPinPreset GetRow(int row) const;

public slots:
    void slot_OK_clicked();
    void slot_Cancel_clicked();
    void slot_addPreset();
    void slot_editPreset();
    void slot_removePreset();
    void slot_tableSelectChanged();

private:
    void FillTable();
    void AddRow(const tcIddK7Gui::tcPinPreset& preset);
    void SetRow(int row, const tcIddK7Gui::tcPinPreset& preset);

    std::unique_ptr<Ui::tcLIOCfgPresetDlgClass> m_ui;
    const tcPageContext& m_context;
    tcIddK7Gui::tcPinEntry& m_entry;
};
