/*
 * Gives each unit a tab with a transcript and sends typed lines to the unit whose tab is in front.
 * Both directions meet in the page: onSend echoes the line there before handing it to the hub's
 * senders, and slot_console_message appends output to the page found by unit id. The map used for
 * that lookup and the tab widget are filled together in add_trell_page.
 */
#include "gui/mainwindow/tcConsoleDlg.h"

#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui_tcConsoleDlg.h"

namespace {

QFont ConsoleFont()
{
    return QFont(QStringLiteral("Lucida Console"), 9);
}

} // namespace

tcConsoleTrellPage::tcConsoleTrellPage(int trellId, QWidget* parent)
    : QWidget(parent), m_trellId(trellId), m_text(new QPlainTextEdit(this))
{
    m_text->setReadOnly(true);
    m_text->setFont(ConsoleFont());
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_text, 0, 0);
}

void tcConsoleTrellPage::append(const QString& text)
{
    // Text goes in at the cursor, which a click of the user may have moved, hence the move first.
    // No line break is added, so output arriving in pieces joins up; the second move scrolls to
    // the end.
    m_text->moveCursor(QTextCursor::End);
    m_text->insertPlainText(text);
    m_text->moveCursor(QTextCursor::End);
}

QString tcConsoleTrellPage::text() const
{
    return m_text->toPlainText();
}

tcConsoleDlg::tcConsoleDlg(tcSquareManager& hub, QWidget* parent)
    : QDialog(parent), m_hub(hub), m_ui(std::make_unique<Ui::tcConsoleDlgClass>())
{
    m_ui->setupUi(this);
    for (int id : m_hub.SquareIds())
        add_trell_page(id, QString::fromStdString(m_hub.GetSquareNameStd(id)));
    connect(m_ui->pushButton, &QPushButton::clicked, this, &tcConsoleDlg::onSend);
    m_ui->lineEdit->setFont(ConsoleFont());
}

tcConsoleDlg::~tcConsoleDlg() = default;

void tcConsoleDlg::add_trell_page(int trellId, const QString& name)
{
    if (m_pages.contains(trellId))
        return;
    auto* page = new tcConsoleTrellPage(trellId, this);
    m_pages.insert(trellId, page);
    m_ui->tabWidget->addTab(page, QStringLiteral("%1[%2]").arg(name).arg(trellId));
}

void tcConsoleDlg::slot_console_message(int trellId, QString text)
{
    if (tcConsoleTrellPage* target = page(trellId))
        target->append(text);
}

void tcConsoleDlg::onSend()
{
    auto* current = qobject_cast<tcConsoleTrellPage*>(m_ui->tabWidget->currentWidget());
    const QString line = m_ui->lineEdit->text();
    if (current == nullptr || line.isEmpty())
        return;
    // Typing "help" shows "=> help" in the page, while the unit is sent "help" and a newline
    // without the prefix.
    current->append(QStringLiteral("=> ") + line + QLatin1Char('\n'));
    m_hub.Senders().SendConsoleString(current->trell_id(), line + QLatin1Char('\n'));
    m_ui->lineEdit->clear();
}
