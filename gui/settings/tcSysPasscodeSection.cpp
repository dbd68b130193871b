/*
 * Lets the operator enter a two-part front-panel passcode and sends it. The boxes do not show a
 * passcode already in force: each filling puts them on "*", held as -1, and the button stays off
 * until both hold a number. Pressing it resets the boxes and then emits the two numbers.
 */
#include "gui/settings/tcSysPasscodeSection.h"

#include "gui/widgets/tcAsker.h"

#include "ui_tcSysPasscodeSection.h"

#include <QSignalBlocker>

namespace {

// The value of a box that shows "*": no passcode entered.
constexpr int kNoPasscode = -1;

// Back on "*"; the box may take it again.
void ShowNoPasscode(QSpinBox& box)
{
    // Keeps the reset from running slot_fp_spin_valueChanged; Fill sets the button itself.
    const QSignalBlocker blocker(box);
    box.setSpecialValueText(QStringLiteral("*"));
    // The special text shows only while the value equals the minimum, and setValue would clamp -1
    // to a minimum of 0, so the minimum has to come down first.
    box.setMinimum(kNoPasscode);
    box.setValue(kNoPasscode);
}

// A box with a passcode can no longer go back to "*".
void LeaveNoPasscode(QSpinBox& box)
{
    if (box.value() == kNoPasscode)
        return;
    box.setMinimum(0);
    // With 0 as the new minimum, an entered 0 would otherwise be shown as "*".
    box.setSpecialValueText(QString());
}

} // namespace

tcSysPasscodeSection::tcSysPasscodeSection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent), m_ui(std::make_unique<Ui::tcSysPasscodeSectionClass>())
{
    m_ui->setupUi(this);
    connect(m_ui->spinBox_PC1, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcSysPasscodeSection::slot_fp_spin_valueChanged);
    connect(m_ui->spinBox_PC2, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcSysPasscodeSection::slot_fp_spin_valueChanged);
    connect(m_ui->pushButton_SetPasscode, &QPushButton::clicked, this,
            &tcSysPasscodeSection::onButtonSetPasscode);
}

tcSysPasscodeSection::~tcSysPasscodeSection() = default;

void tcSysPasscodeSection::Fill()
{
    ShowNoPasscode(*m_ui->spinBox_PC1);
    ShowNoPasscode(*m_ui->spinBox_PC2);
    m_ui->pushButton_SetPasscode->setEnabled(false);
}

void tcSysPasscodeSection::slot_square_update_fp_passcode()
{
    Fill();
}

void tcSysPasscodeSection::slot_fp_spin_valueChanged(int)
{
    LeaveNoPasscode(*m_ui->spinBox_PC1);
    LeaveNoPasscode(*m_ui->spinBox_PC2);
    m_ui->pushButton_SetPasscode->setEnabled(m_ui->spinBox_PC1->value() != kNoPasscode &&
                                             m_ui->spinBox_PC2->value() != kNoPasscode);
}

void tcSysPasscodeSection::onButtonSetPasscode()
{
    const int first = m_ui->spinBox_PC1->value();
    const int second = m_ui->spinBox_PC2->value();
    // "*" is no passcode: the record's byte would turn it into 255.
    if (first == kNoPasscode || second == kNoPasscode)
        return;
    // Only 0 with 0 asks, with No as the default answer; 0 with 5 is sent at once.
    if (first == 0 && second == 0 &&
        Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Set Front Panel Passcode"),
                    QStringLiteral("Setting both passcodes to 0 will disable the front panel "
                                   "accesss locking.\n") +
                        QStringLiteral("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The numbers to send were read above, since this sets both boxes to -1.
    Fill();
    emit sig_send_fp_passcode(first, second);
}
