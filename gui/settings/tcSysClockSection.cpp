/*
 * Edits the system clock settings: sample frequency, primary and secondary reference, and PTP
 * domain. FillReferenceLists builds the choices and Fill then selects the kept values among them,
 * so the lists must be built first. The primary choice governs the rest, deciding which units the
 * secondary list offers and whether that list and the PTP box are enabled. Lists and the domain
 * are changed from code under signal blockers, so that only the operator's changes reach the slots
 * that mark edits. Apply checks the choices and sends them as one record.
 */
#include "gui/settings/tcSysClockSection.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/StreamFieldText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/SystemChecks.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSysClockSection.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

// Clock types of the Clock Info record; the section sends only the first two.
constexpr uint8_t kClockTypeMetronome = 0;
constexpr uint8_t kClockTypePtp = 1;

// Unit types whose reference input is not the eighth input.
constexpr uint32_t kTypeMadi = 8;
constexpr uint32_t kTypeDars = 13;

// The unit's name and which of its inputs is the reference.
QString ReferenceText(const tcSquare& unit)
{
    switch (unit.TrellInfo().unitType) {
    case kTypeMadi:
        return unit.GetName() + QStringLiteral(" (MADI)");
    case kTypeDars:
        return unit.GetName() + QStringLiteral(" (DARS Input)");
    default:
        return unit.GetName() + QStringLiteral(" (Input 8)");
    }
}

// True for 1 to 2047. 0 stands for no reference and 2048 for PTP, and neither names a unit.
bool IsUnitReference(int reference)
{
    return reference >= 1 && reference < tcSysClockSection::kPtpReference;
}

} // namespace

tcSysClockSection::tcSysClockSection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent), m_ui(std::make_unique<Ui::tcSysClockSectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_ApplyClockInfo, m_ui->pushButton_CancelClockInfo);

    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
    m_lockedDot = tint_pixmap(dot, Qt::green);
    m_lostDot = tint_pixmap(dot, Qt::red);

    // clicked fires for the operator's action but not for setChecked, so Fill can set the radio
    // buttons without a blocker. The combo boxes and the spin box below signal changes made from
    // code too, and need one.
    connect(m_ui->radioButton_44khz, &QRadioButton::clicked, this,
            &tcSysClockSection::slot_radio_freq_clicked);
    connect(m_ui->radioButton_48khz, &QRadioButton::clicked, this,
            &tcSysClockSection::slot_radio_freq_clicked);
    connect(m_ui->comboBox_Primary, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcSysClockSection::slot_combo_externRef_Changed);
    connect(m_ui->comboBox_Secondary, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcSysClockSection::slot_combo_externRef_Changed);
    connect(m_ui->spinBox_domain, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcSysClockSection::slot_spinBox_domain_changed);
    connect(m_ui->pushButton_ApplyClockInfo, &QPushButton::clicked, this,
            &tcSysClockSection::slot_pushButton_applyClockInfo);
    connect(m_ui->pushButton_CancelClockInfo, &QPushButton::clicked, this,
            &tcSysClockSection::slot_pushButton_cancelClockInfo);
}

tcSysClockSection::~tcSysClockSection() = default;

void tcSysClockSection::FillReferenceList(QComboBox& list, int preferred, int excluded)
{
    // Clearing and adding items moves the current index, which would otherwise call
    // slot_combo_externRef_Changed in the middle of the rebuild.
    const QSignalBlocker blocker(list);
    list.clear();
    list.addItem(QStringLiteral("<none>"), 0);
    for (const int id : m_context.units.SquareIds()) {
        const tcSquare* unit = m_context.units.GetSquare(id);
        if (unit == nullptr || !unit->TrellInfo().IsClockReference() || id == excluded)
            continue;
        list.addItem(ReferenceText(*unit), id);
    }
    list.setCurrentIndex(preferred < 0 ? 0 : std::max(list.findData(preferred), 0));
}

void tcSysClockSection::FillReferenceLists()
{
    FillReferenceList(*m_ui->comboBox_Primary, 0, 0);
    FillReferenceList(*m_ui->comboBox_Secondary, 0, 0);
    const QList<int>& ids = m_context.units.SquareIds();
    const bool anyPtp = std::any_of(ids.begin(), ids.end(), [this](int id) {
        const tcSquare* unit = m_context.units.GetSquare(id);
        return unit != nullptr && unit->TrellInfo().SupportsPtp();
    });
    if (anyPtp) {
        const QSignalBlocker blocker(m_ui->comboBox_Primary);
        m_ui->comboBox_Primary->insertItem(1, QStringLiteral("AES67-PTP"), kPtpReference);
    }
    ShowPrimary(0);
}

void tcSysClockSection::ShowPrimary(int primary)
{
    // Primary 5 enables the secondary list and disables the PTP box, 2048 does the reverse, and 0
    // disables both.
    m_ui->comboBox_Secondary->setEnabled(IsUnitReference(primary));
    // The domain matters only to a PTP clock; with any other primary an edit of it would go out
    // with a clock type that ignores it.
    m_ui->groupBox_typePTP->setEnabled(primary == kPtpReference);
}

int tcSysClockSection::CurrentReference(const QComboBox& list) const
{
    return list.currentData().toInt();
}

void tcSysClockSection::Fill()
{
    const tcIddK7Gui::tcClockInfo& clock = m_context.units.SystemState().clockInfo;

    QString reason;
    const bool masterListed = CheckClockMasterInfo(m_context.units, reason);
    m_ui->label_clockStatus->setText(reason);
    m_ui->label_clockStatus->setVisible(!masterListed);
    m_ui->label_clockMaster->setText(
        QString::fromStdString(m_context.units.GetSquareNameStd(m_context.units.ClockMasterId())));
    setEnabled(masterListed);

    (clock.sampleFrequency == 44 ? m_ui->radioButton_44khz : m_ui->radioButton_48khz)
        ->setChecked(true);
    m_ui->label_clkMasterType->setText(ClockTypeName(clock.element260));

    const int primary = clock.element260 == kClockTypePtp ? kPtpReference : clock.element86;
    {
        // Without the blocker the primary's change would run the slot that rebuilds the secondary
        // list from its old selection and marks the section edited.
        const QSignalBlocker blocker(m_ui->comboBox_Primary);
        m_ui->comboBox_Primary->setCurrentIndex(
            std::max(m_ui->comboBox_Primary->findData(primary), 0));
    }
    FillReferenceList(*m_ui->comboBox_Secondary, clock.element87, primary);
    ShowPrimary(CurrentReference(*m_ui->comboBox_Primary));

    m_ui->label_gmidVal->setText(
        masterListed ? QString::fromStdString(Mac8ToStr(
                           m_context.units.SystemState().clockMasterStatus.clockIdentity.data()))
                     : QStringLiteral("unavailable"));
    {
        const QSignalBlocker blocker(m_ui->spinBox_domain);
        m_ui->spinBox_domain->setValue(clock.element262);
    }
    PaintPtpDot();
    MarkFilled();
}

void tcSysClockSection::SetPtpLockLost(int lost)
{
    m_ptpLockLost = lost == 1;
    PaintPtpDot();
}

void tcSysClockSection::PaintPtpDot()
{
    m_ui->label_PTPicon->setPixmap(m_ptpLockLost ? m_lostDot : m_lockedDot);
}

void tcSysClockSection::slot_square_update_clock_info()
{
    Fill();
}

void tcSysClockSection::slot_pushButton_cancelClockInfo()
{
    Fill();
}

void tcSysClockSection::slot_radio_freq_clicked()
{
    MarkEdited();
}

void tcSysClockSection::slot_spinBox_domain_changed(int)
{
    MarkEdited();
}

void tcSysClockSection::slot_combo_externRef_Changed(int)
{
    // sender() tells the two lists apart, as both are connected to this slot. A change of the
    // secondary list only marks the edit.
    if (sender() == m_ui->comboBox_Primary) {
        const int primary = CurrentReference(*m_ui->comboBox_Primary);
        const int secondary = CurrentReference(*m_ui->comboBox_Secondary);
        // Without a unit as primary there is no secondary; a unit is never its own secondary.
        const bool keepSecondary = IsUnitReference(primary) && secondary != primary;
        FillReferenceList(*m_ui->comboBox_Secondary, keepSecondary ? secondary : 0, primary);
        ShowPrimary(primary);
    }
    MarkEdited();
}

void tcSysClockSection::slot_pushButton_applyClockInfo()
{
    tcIddK7Gui::tcClockInfo record;
    // Fill shows any kept frequency other than 44 as 48, so the record carries 44 or 48 and
    // nothing else.
    record.sampleFrequency = m_ui->radioButton_44khz->isChecked() ? 44 : 48;
    const int primary = CurrentReference(*m_ui->comboBox_Primary);
    const bool ptp = primary == kPtpReference;
    record.element260 = ptp ? kClockTypePtp : kClockTypeMetronome;
    // kPtpReference is only an item value in the list and is not sent: PTP goes out as the clock
    // type, with 0 as the unit.
    record.element86 = static_cast<uint16_t>(ptp ? 0 : primary);
    record.element87 = static_cast<uint16_t>(CurrentReference(*m_ui->comboBox_Secondary));
    // Two zeros pass, since they mean that no reference is chosen at all. On a clash nothing is
    // sent and the operator's choices stay as they are.
    if (!ptp && record.element86 != 0 && record.element86 == record.element87) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, this, QStringLiteral("Clock Info"),
            QStringLiteral("Primary and Secondary Clock Masters can not be the same.")));
        return;
    }
    record.element262 = static_cast<uint8_t>(m_ui->spinBox_domain->value());
    if (ptp && !ConfirmPtpWithoutSupport())
        return;
    // The section is not marked filled here; that happens when Fill next runs, on a clock update
    // or on Cancel.
    emit sig_send_clock_master_info(&record);
}

bool tcSysClockSection::ConfirmPtpWithoutSupport()
{
    const tcSquare* master = m_context.units.GetSquare(m_context.units.ClockMasterId());
    // With no master unit to judge by, PTP is sent without a question. Otherwise the question
    // appears only when the master lacks PTP, and any answer but Yes holds the record back; No is
    // the default button.
    if (master == nullptr || master->TrellInfo().SupportsPtp())
        return true;
    return Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Apply Clock Info"),
                       QStringLiteral("The clock master trell does not support PTP.\n") +
                           QStringLiteral("Allowing this will invoke a clock master vote.\n") +
                           QStringLiteral("Are you sure?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
