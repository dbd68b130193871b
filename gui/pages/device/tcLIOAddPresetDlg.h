#pragma once

#include "common/core/LioMessages.h"

#include <QDialog>

#include <memory>

namespace Ui {
class tcLIOAddPresetDlgClass;
}
class tcSquare;
struct tcPageContext;

// Chooses one processor preset for a logic pin to take: a unit, one of its processor inputs and
// one of its presets, by the names the unit reported. Only units that can take presets and have
// reported both name lists are offered. Starts from the given preset (a unit id other than 0
// means editing) and never writes to it; the caller reads the choice through GetEntry after
// result 1. OK is enabled only while a unit, an input and a preset are chosen. Units are told apart
// by id, not by name, as two units may share a name. GUI thread only.
class tcLIOAddPresetDlg : public QDialog
{
    Q_OBJECT

public:
    tcLIOAddPresetDlg(const tcPageContext& context, const tcIddK7Gui::tcPinPreset& preset,
                      QWidget* parent = nullptr);
    ~tcLIOAddPresetDlg() override;

    tcIddK7Gui::tcPinPreset GetEntry() const;

public slots:
    void slot_comboChanged(int index);
    // Fills the input and preset lists with the names of the unit at `index` of the unit list.
    void slot_trellChanged(int index);
    void slot_OK_clicked();
    void slot_Cancel_clicked();

private:
    void FillTrellCombo();
    // The unit the unit list's current entry stands for; null for the empty entry.
    const tcSquare* ChosenSquare() const;

    std::unique_ptr<Ui::tcLIOAddPresetDlgClass> m_ui;
    const tcPageContext& m_context;
};
