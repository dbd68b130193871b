/*
 * Turns clicks on two check boxes into phantom power commands, one per circuit. Both click slots
 * lead to Clicked, which asks for consent when switching on, then emits the command, and a second
 * one for the opposite circuit when both sides carry the same signal. Reported states come in
 * through SetPhantomPower and go no further than the boxes.
 */
#include "gui/pages/audio/tcPhantomPwrWidget.h"

#include "gui/widgets/tcAsker.h"

#include "ui_tcPhantomPwrWidget.h"

#include <QPointer>

tcPhantomPwrWidget::tcPhantomPwrWidget(int leftCircuit, int leftSigId, int rightCircuit,
                                       int rightSigId, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcPhantomPwrWidgetClass>()),
      m_leftCircuit(leftCircuit), m_leftSigId(leftSigId), m_rightCircuit(rightCircuit),
      m_rightSigId(rightSigId)
{
    m_ui->setupUi(this);
    m_ui->checkBox_ppwrLeft->setVisible(leftSigId != -1);
    // With ids 12 and 12 only the left box shows and stands for both circuits; with -1 and 40 only
    // the right one does.
    m_ui->checkBox_ppwrRght->setVisible(rightSigId != -1 && !Linked());
    // Connected to clicked() and not toggled(), which setChecked would also emit and so turn a
    // report into a command.
    connect(m_ui->checkBox_ppwrLeft, &QCheckBox::clicked, this,
            &tcPhantomPwrWidget::slot_checkBox_ppwrLeft_clicked);
    connect(m_ui->checkBox_ppwrRght, &QCheckBox::clicked, this,
            &tcPhantomPwrWidget::slot_checkBox_ppwrRght_clicked);
}

tcPhantomPwrWidget::~tcPhantomPwrWidget() = default;

void tcPhantomPwrWidget::SetPhantomPower(bool leftOn, bool rightOn)
{
    // setChecked emits no clicked(), so the report is not sent back.
    m_ui->checkBox_ppwrLeft->setChecked(leftOn);
    m_ui->checkBox_ppwrRght->setChecked(rightOn);
}

void tcPhantomPwrWidget::slot_checkBox_ppwrLeft_clicked()
{
    // The clicked side goes first and the opposite one second, so a single handler serves both
    // boxes.
    Clicked(*m_ui->checkBox_ppwrLeft, m_leftCircuit, *m_ui->checkBox_ppwrRght, m_rightCircuit);
}

void tcPhantomPwrWidget::slot_checkBox_ppwrRght_clicked()
{
    Clicked(*m_ui->checkBox_ppwrRght, m_rightCircuit, *m_ui->checkBox_ppwrLeft, m_leftCircuit);
}

void tcPhantomPwrWidget::Clicked(QCheckBox& box, int circuit, QCheckBox& other, int otherCircuit)
{
    // The box has already toggled when clicked() arrives: this is the state asked for, and a
    // refusal has to undo it.
    const bool on = box.isChecked();
    if (on) {
        // While the question is open the unit's gain information may rebuild the strips and
        // delete this one; its new strip shows what the unit reports.
        const QPointer<tcPhantomPwrWidget> alive(this);
        const QMessageBox::StandardButton answer =
            Asker().Box(tcAsker::teBox::Question, this, tr("Set Phantom Power"),
                        tr("Are you sure you wish to enable phantom power?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Must come before any use of `box` or a member, since both are gone when the strip was
        // deleted.
        if (alive.isNull())
            return;
        if (answer != QMessageBox::Yes) {
            // Puts the box back without another clicked(), so the question does not come up again.
            box.setChecked(false);
            return;
        }
    }
    emit sig_send_phantom_power(0, circuit, on);
    if (Linked()) {
        emit sig_send_phantom_power(0, otherCircuit, on);
        // The opposite box is hidden while the sides are linked, but is kept in step with the
        // command just sent for its circuit.
        other.setChecked(on);
    }
}
