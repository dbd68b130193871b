/*
 * Shows a status line with buttons that depend on the mode, and keeps the details folded away
 * until they are asked for. The constructor sets the folded state and connects the buttons; the
 * details slot then flips the details box, its line and the copy button together. The answer
 * buttons end the dialog through done(), whose code is the result the caller gets.
 */
#include "gui/transfer/dialogs/tcUpdateResultsDlg.h"

#include "ui_tcUpdateResultsDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLayout>

namespace {

const QString kShowDetailsText = QStringLiteral("Show Details...");

} // namespace

tcUpdateResultsDlg::tcUpdateResultsDlg(int mode, const QString& status, const QString& details,
                                       QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcUpdateResultsDlgClass>())
{
    m_ui->setupUi(this);
    m_ui->label_status->setText(status);
    // Set as plain text, so that angle brackets in the log are shown rather than read as markup.
    m_ui->textEdit_details->setPlainText(details);

    m_ui->pushButton_details->setText(kShowDetailsText);
    m_ui->line_details->hide();
    m_ui->textEdit_details->hide();
    m_ui->pushButton_copy->hide();

    if (mode == kQuestionMode) {
        m_ui->pushButton_ok->hide();
    } else {
        m_ui->pushButton_yes->hide();
        m_ui->pushButton_no->hide();
    }
    adjustSize();

    connect(m_ui->pushButton_details, &QPushButton::clicked, this,
            &tcUpdateResultsDlg::slot_pushButton_details);
    connect(m_ui->pushButton_copy, &QPushButton::clicked, this,
            &tcUpdateResultsDlg::slot_pushButton_copy);
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this,
            &tcUpdateResultsDlg::slot_pushButton_ok);
    connect(m_ui->pushButton_no, &QPushButton::clicked, this,
            &tcUpdateResultsDlg::slot_pushButton_no);
    connect(m_ui->pushButton_yes, &QPushButton::clicked, this,
            &tcUpdateResultsDlg::slot_pushButton_yes);
}

tcUpdateResultsDlg::~tcUpdateResultsDlg() = default;

void tcUpdateResultsDlg::slot_pushButton_details()
{
    // The button's own label holds the folded state: "Show Details..." does not start with "Hide",
    // so a click unfolds, and the next click finds "Hide Details..." and folds. Changing or
    // translating the labels must keep this prefix test working.
    const bool show = !m_ui->pushButton_details->text().startsWith(QLatin1String("Hide"));
    m_ui->pushButton_details->setText(show ? QStringLiteral("Hide Details...") : kShowDetailsText);
    m_ui->line_details->setVisible(show);
    m_ui->textEdit_details->setVisible(show);
    m_ui->pushButton_copy->setVisible(show);
    // The layout's size hint is stale until it runs again: without this the dialog would keep the
    // height of the hidden details box's spacing.
    layout()->activate();
    adjustSize();
}

void tcUpdateResultsDlg::slot_pushButton_copy()
{
    // Takes the whole log whatever part is selected, and works while the box is hidden.
    QApplication::clipboard()->setText(m_ui->textEdit_details->toPlainText(),
                                       QClipboard::Clipboard);
}

void tcUpdateResultsDlg::slot_pushButton_ok()
{
    // OK gives the same code as No, so Accepted can only come from Yes.
    done(QDialog::Rejected);
}

void tcUpdateResultsDlg::slot_pushButton_no()
{
    done(QDialog::Rejected);
}

void tcUpdateResultsDlg::slot_pushButton_yes()
{
    done(QDialog::Accepted);
}
