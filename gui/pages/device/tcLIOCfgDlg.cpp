/*
 * Edits one of two actions of a logic pin directly in the caller's entry. The constructor fills
 * the lists, shows the entry and hides the group the mode does not ask for; after that each tick
 * or choice runs UpdateOk. The entry is written only in slot_OK_clicked, which relies on UpdateOk
 * having found the shown group complete.
 */
#include "gui/pages/device/tcLIOCfgDlg.h"

#include "common/core/LioMessages.h"
#include "common/core/SignalId.h"
#include "common/core/tcSalvo.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbOrdering.h"
#include "gui/widgets/tcPageContext.h"
#include "ui_tcLIOCfgDlg.h"

#include <QComboBox>

namespace {

constexpr uint32_t kDestinations = 0;

// Makes the entry with `value` as item data current; none is current when no entry has it.
void SelectByData(QComboBox& combo, uint32_t value)
{
    combo.setCurrentIndex(combo.findData(value));
}

bool HasChoice(const QComboBox& combo)
{
    return combo.currentIndex() >= 0;
}

} // namespace

tcLIOCfgDlg::tcLIOCfgDlg(const tcPageContext& context, tcIddK7Gui::tcPinEntry& entry, teMode mode,
                         QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcLIOCfgDlgClass>()), m_entry(entry), m_mode(mode)
{
    m_ui->setupUi(this);
    FillSalvos(context);
    FillSignals(context);
    // Must follow the filling: the lists are searched for the stored numbers, and a combo box
    // makes its first added item current, which would pass for a choice if it were not replaced
    // here.
    ShowEntry();
    m_ui->groupBox_FireSalvo->setVisible(mode == kFireSalvo);
    m_ui->groupBox_FireXYC->setVisible(mode == kMomentaryConnection);
    UpdateOk();
    // Sized after one group is hidden, so the dialog fits the one that remains.
    adjustSize();

    // Connected after the entry is shown, which is why UpdateOk is called once by hand above.
    for (QGroupBox* group : {m_ui->groupBox_FireSalvo, m_ui->groupBox_FireXYC})
        connect(group, &QGroupBox::toggled, this, &tcLIOCfgDlg::UpdateOk);
    for (QComboBox* combo : {m_ui->comboBox_SalvoId, m_ui->comboBox_DstId, m_ui->comboBox_SrcId})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &tcLIOCfgDlg::UpdateOk);
    connect(m_ui->pushButton_OK, &QPushButton::clicked, this, &tcLIOCfgDlg::slot_OK_clicked);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcLIOCfgDlg::slot_Cancel_clicked);
}

tcLIOCfgDlg::~tcLIOCfgDlg() = default;

void tcLIOCfgDlg::FillSalvos(const tcPageContext& context)
{
    QComboBox& combo = *m_ui->comboBox_SalvoId;
    combo.clear();
    // A salvo without connections would fire nothing.
    const tcSalvoTable& salvos = context.system.salvos;
    // The item data is the salvo number, not the list position: if only salvos 3 and 7 have
    // connections, the second entry carries 7.
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
        const tcSalvo* salvo = salvos.GetSalvo(number);
        if (salvo != nullptr && !salvo->connections.empty())
            combo.addItem(QString::fromStdString(salvo->GetName()), uint32_t(number));
    }
    if (combo.count() == 0) {
        QGroupBox& group = *m_ui->groupBox_FireSalvo;
        // The note is added to the current title, so a second call on the same dialog would add it
        // twice.
        group.setTitle(group.title() + tr(" (There are no defined salvos)"));
        group.setEnabled(false);
    }
}

void tcLIOCfgDlg::FillSignals(const tcPageContext& context)
{
    const tcDbOrdering bySigId(teDbColumn::SigId);
    // Signal ids go in as item data; ShowEntry searches for them and OK stores them, while the
    // label is only for display.
    for (const tcSigDbRec& item : context.db.GetSignalItems(kDestinations, {}, bySigId))
        m_ui->comboBox_DstId->addItem(SigLabel(context.app, item), item.id);
    for (const tcSigDbRec& item : context.db.GetSignalItems(kDbDirSource, {}, bySigId))
        m_ui->comboBox_SrcId->addItem(SigLabel(context.app, item), item.id);
}

void tcLIOCfgDlg::ShowEntry()
{
    m_ui->groupBox_FireSalvo->setChecked(m_entry.element154);
    // An action that is off selects the "none" number, which no salvo entry carries, so the list
    // shows no choice instead of a leftover number from the entry.
    SelectByData(*m_ui->comboBox_SalvoId, m_entry.element154 ? m_entry.salvoNumber : kNoSalvo);
    m_ui->groupBox_FireXYC->setChecked(m_entry.element153);
    SelectByData(*m_ui->comboBox_DstId, m_entry.element153 ? m_entry.dstId : kNoSignal);
    SelectByData(*m_ui->comboBox_SrcId, m_entry.element153 ? m_entry.srcId : kNoSignal);
}

void tcLIOCfgDlg::UpdateOk()
{
    bool complete = true;
    // An unticked group is complete without a choice, because OK then stores that the pin has no
    // such action.
    if (m_mode == kFireSalvo)
        complete = !m_ui->groupBox_FireSalvo->isChecked() || HasChoice(*m_ui->comboBox_SalvoId);
    else
        complete = !m_ui->groupBox_FireXYC->isChecked() ||
                   (HasChoice(*m_ui->comboBox_DstId) && HasChoice(*m_ui->comboBox_SrcId));
    m_ui->pushButton_OK->setEnabled(complete);
}

void tcLIOCfgDlg::slot_OK_clicked()
{
    // The slot is public, so a call that does not come from the button must also pass the check.
    if (!m_ui->pushButton_OK->isEnabled())
        return;
    if (m_mode == kFireSalvo) {
        const bool fire = m_ui->groupBox_FireSalvo->isChecked();
        m_entry.element154 = fire;
        // Switching the action off also resets the number to 0xFFFF, so no old salvo stays in the
        // entry.
        m_entry.salvoNumber =
            fire ? uint16_t(m_ui->comboBox_SalvoId->currentData().toUInt()) : kNoSalvo;
    } else {
        // The flag and both ends are written together: either a destination and a source are
        // stored, or neither is.
        const bool connect = m_ui->groupBox_FireXYC->isChecked();
        m_entry.element153 = connect;
        m_entry.dstId = connect ? m_ui->comboBox_DstId->currentData().toUInt() : kNoSignal;
        m_entry.srcId = connect ? m_ui->comboBox_SrcId->currentData().toUInt() : kNoSignal;
    }
    done(1);
}

void tcLIOCfgDlg::slot_Cancel_clicked()
{
    done(0);
}
