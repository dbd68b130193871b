/*
 * Lets the operator pick a unit, then an input and a preset from the names that unit reported. The
 * unit list is filled once; each change of unit refills the other two lists and disables OK, and
 * each change of a list checks whether all three hold a real choice. The constructor follows the
 * same path to show the given preset, so it must choose the unit before the input and preset.
 */
#include "gui/pages/device/tcLIOAddPresetDlg.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcPageContext.h"
#include "ui_tcLIOAddPresetDlg.h"

#include <QComboBox>

#include <algorithm>

namespace {

// Processor presets came with this software.
bool TakesPresets(const tcSquare& square)
{
    const tcTrellInfo& info = square.TrellInfo();
    // A unit with either list empty is left out, as OK needs an entry from both.
    return info.IsTypeGroup1() && info.IsVersionAtLeast(3, 2, 20) &&
           !square.State().processorInputNames.empty() &&
           !square.State().processorPresetNames.empty();
}

} // namespace

tcLIOAddPresetDlg::tcLIOAddPresetDlg(const tcPageContext& context,
                                     const tcIddK7Gui::tcPinPreset& preset, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcLIOAddPresetDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->groupBox->setTitle(preset.unitId != 0 ? tr("LIO Edit Preset") : tr("LIO Add Preset"));
    // Filled before the signals are connected, so building the list does not run the slots.
    FillTrellCombo();

    for (QComboBox* combo : {m_ui->comboBox_trell, m_ui->comboBox_input, m_ui->comboBox_preset})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &tcLIOAddPresetDlg::slot_comboChanged);
    // Connected after slot_comboChanged, so on a change of unit this slot runs last and its
    // disabling of OK stands.
    connect(m_ui->comboBox_trell, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcLIOAddPresetDlg::slot_trellChanged);
    connect(m_ui->pushButton_OK, &QPushButton::clicked, this, &tcLIOAddPresetDlg::slot_OK_clicked);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcLIOAddPresetDlg::slot_Cancel_clicked);

    // A unit that is gone, or can no longer take presets, leaves the empty entry current.
    QComboBox& trells = *m_ui->comboBox_trell;
    trells.setCurrentIndex(std::max(0, trells.findData(int(preset.unitId))));
    // Called directly because setCurrentIndex emits nothing when the index stays at 0.
    slot_trellChanged(trells.currentIndex());
    // The empty entry at the top shifts the inputs by one: input 2 is at index 3. An input the
    // unit does not list leaves the empty entry current.
    if (preset.processorInput + 1 < m_ui->comboBox_input->count())
        m_ui->comboBox_input->setCurrentIndex(preset.processorInput + 1);
    QComboBox& presets = *m_ui->comboBox_preset;
    // Found by item data, not position, because skipped unnamed presets make the two differ.
    presets.setCurrentIndex(std::max(0, presets.findData(int(preset.preset))));
    // slot_trellChanged left OK disabled, so a complete preset needs this check to enable it.
    slot_comboChanged(presets.currentIndex());
}

tcLIOAddPresetDlg::~tcLIOAddPresetDlg() = default;

void tcLIOAddPresetDlg::FillTrellCombo()
{
    QComboBox& combo = *m_ui->comboBox_trell;
    combo.clear();
    combo.addItem(QString(), 0);
    for (int id : m_context.units.SquareIds()) {
        const tcSquare* square = m_context.units.GetSquare(id);
        if (square != nullptr && TakesPresets(*square))
            combo.addItem(square->GetName(), id);
    }
}

const tcSquare* tcLIOAddPresetDlg::ChosenSquare() const
{
    const int id = m_ui->comboBox_trell->currentData().toInt();
    return id != 0 ? m_context.units.GetSquare(id) : nullptr;
}

tcIddK7Gui::tcPinPreset tcLIOAddPresetDlg::GetEntry() const
{
    tcIddK7Gui::tcPinPreset chosen;
    chosen.unitId = uint16_t(m_ui->comboBox_trell->currentData().toUInt());
    // Undoes the shift of the empty entry: index 3 gives input 2. Meaningful only once OK was
    // possible, as the empty entry would wrap to 65535.
    chosen.processorInput = uint16_t(m_ui->comboBox_input->currentIndex() - 1);
    chosen.preset = uint16_t(m_ui->comboBox_preset->currentData().toUInt());
    return chosen;
}

void tcLIOAddPresetDlg::slot_comboChanged(int)
{
    // Index 0 is the empty entry and -1 means an empty list; neither is a choice.
    const bool chosen = m_ui->comboBox_trell->currentIndex() > 0 &&
                        m_ui->comboBox_input->currentIndex() > 0 &&
                        m_ui->comboBox_preset->currentIndex() > 0;
    m_ui->pushButton_OK->setEnabled(chosen);
}

void tcLIOAddPresetDlg::slot_trellChanged(int)
{
    QComboBox& inputs = *m_ui->comboBox_input;
    QComboBox& presets = *m_ui->comboBox_preset;
    inputs.clear();
    presets.clear();
    const tcSquare* square = ChosenSquare();
    if (square != nullptr) {
        inputs.addItem(QString());
        for (const std::string& name : square->State().processorInputNames)
            inputs.addItem(QString::fromStdString(name));
        // The data is -1 so that a search for preset 0 does not stop at the empty entry.
        presets.addItem(QString(), -1);
        const std::vector<std::string>& names = square->State().processorPresetNames;
        // An unnamed preset is not offered, but keeps its place in the unit's numbering.
        for (size_t index = 0; index < names.size(); ++index) {
            // Names "A", "", "C" become entries with data 0 and 2.
            if (!names[index].empty())
                presets.addItem(QString::fromStdString(names[index]), int(index));
        }
    }
    m_ui->pushButton_OK->setEnabled(false);
}

void tcLIOAddPresetDlg::slot_OK_clicked()
{
    if (m_ui->pushButton_OK->isEnabled())
        done(1);
}

void tcLIOAddPresetDlg::slot_Cancel_clicked()
{
    done(0);
}
