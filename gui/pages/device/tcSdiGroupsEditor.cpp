/*
 * Edits the input group word of the Net Info record through eight combo boxes. Update unpacks the
 * word into one group per box, and Apply reads the boxes back, refuses two equal groups on one
 * input, packs them and emits a copy of the record. A changed box enables Apply and Cancel, even
 * when it is set back to the unit's group.
 */
#include "gui/pages/device/tcSdiGroupsEditor.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSqNetInfoDlg.h"

namespace {

// The unit type with SDI inputs.
constexpr uint32_t kSdiUnitType = 13;
constexpr int kGroups = 4;

} // namespace

tcSdiGroupsEditor::tcSdiGroupsEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context,
                                     QObject* parent)
    : QObject(parent), m_ui(ui),
      m_context(context), m_blocks{ui.comboBox_a1, ui.comboBox_a2, ui.comboBox_b1, ui.comboBox_b2,
                                   ui.comboBox_c1, ui.comboBox_c2, ui.comboBox_d1, ui.comboBox_d2}
{
    for (QComboBox* block : m_blocks) {
        // The items are added before the connect, as the first one makes itself current and would
        // signal a change. An item's index equals its group, so "Group 1" is index 0 with data 0,
        // and Update can select by index.
        for (int group = 0; group < kGroups; ++group)
            block->addItem(tr("Group %1").arg(group + 1), group);
        connect(block, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &tcSdiGroupsEditor::slot_sdi_combobox_changed);
    }
    connect(m_ui.pushButton_sdiApply, &QPushButton::clicked, this,
            &tcSdiGroupsEditor::slot_pushButton_sdiApply_clicked);
    connect(m_ui.pushButton_sdiCancel, &QPushButton::clicked, this,
            &tcSdiGroupsEditor::slot_pushButton_sdiCancel_clicked);
}

void tcSdiGroupsEditor::Update(const tcSquare& square)
{
    const bool sdi = square.TrellInfo().unitType == kSdiUnitType;
    m_ui.groupBox_SDI->setVisible(sdi);
    if (!sdi)
        return;
    const tSdiGroups groups = SdiGroupsOf(square.State().netInfo.element254);
    for (int block = 0; block < kSdiBlocks; ++block)
        m_blocks[block]->setCurrentIndex(groups[block]);
    // Must come last: selecting a different group above runs the slot that enables the buttons.
    EnableButtons(false);
}

void tcSdiGroupsEditor::slot_sdi_combobox_changed()
{
    EnableButtons(true);
}

void tcSdiGroupsEditor::slot_pushButton_sdiApply_clicked()
{
    const tSdiGroups groups = Chosen();
    // The result is the input's index, or negative when there is no duplicate. Index 2 is input C,
    // whose boxes are m_blocks[4] and m_blocks[5]; both show the same group, so naming the first
    // one is enough.
    if (const int input = FirstDuplicateSdiInput(groups); input >= 0) {
        const QString text =
            tr("BNC Input %1 can not have duplicate group of %2, you must select unique values.")
                .arg(QChar('A' + input), m_blocks[2 * input]->currentText());
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, m_ui.groupBox_SDI, tr("Error"), text,
                                      QMessageBox::Ok));
        // Cancel stays: it brings back the unit's groups.
        m_ui.pushButton_sdiApply->setEnabled(false);
        return;
    }
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    // A copy of the whole record, so its other fields go out as the proxy holds them.
    tcIddK7Gui::tcNetInfo record = square->State().netInfo;
    record.element254 = GetSdiGroupBits(groups);
    EnableButtons(false);
    emit sig_send_tcp_net_info(square->TrellId(), record);
}

void tcSdiGroupsEditor::slot_pushButton_sdiCancel_clicked()
{
    emit sig_reload_page();
}

tSdiGroups tcSdiGroupsEditor::Chosen() const
{
    tSdiGroups groups{};
    for (int block = 0; block < kSdiBlocks; ++block)
        groups[block] = m_blocks[block]->currentData().toInt();
    return groups;
}

void tcSdiGroupsEditor::EnableButtons(bool enabled)
{
    m_ui.pushButton_sdiApply->setEnabled(enabled);
    m_ui.pushButton_sdiCancel->setEnabled(enabled);
}
