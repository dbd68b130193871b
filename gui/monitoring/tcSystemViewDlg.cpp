/*
 * Builds one page per entry of SysViewTabs and ties the pages to a shared details pane. A page's
 * sig_setDetails carries a type and an id, which slot_setDetails renders to HTML for the pane. The
 * pane counts as hidden when its splitter width is 0; no separate flag is kept, so the button's
 * arrow and tooltip are derived from the splitter after each move. The renderer is held by plain
 * pointer and must outlive the dialog.
 */
#include "gui/monitoring/tcSystemViewDlg.h"

#include "ui_tcSystemViewDlg.h"

#include "gui/monitoring/tcSysViewPage.h"
#include "gui/monitoring/tcSysViewTabs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QToolButton>
#include <QtDebug>

tcSystemViewDlg::tcSystemViewDlg(const tcPageContext& context, const tcDetailsHtml* details,
                                 const tcDetailsHtml::tcContext& detailsContext, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSystemViewDlgClass>()), m_details(details),
      m_detailsContext(detailsContext)
{
    m_ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) |
                   Qt::WindowMaximizeButtonHint);
    setWindowIcon(QApplication::windowIcon());

    m_detailsButton = new QToolButton(this);
    // The side with the tables cannot be dragged down to nothing.
    m_ui->splitter->setCollapsible(0, false);
    m_ui->splitter->setSizes({kSplitterWidth, 0});
    m_detailsButton->setArrowType(Qt::LeftArrow);

    // The form's placeholder tab.
    m_ui->tabWidget->clear();
    // clear() only takes pages off the tab widget without deleting them, so the form's own page is
    // deleted by hand.
    delete m_ui->tab;
    m_ui->tab = nullptr;
    for (const tcSysViewTab& tab : SysViewTabs()) {
        // The page is made without a parent; addTab gives it to the tab widget, which then owns
        // it.
        tcSysViewPage* page = tab.make(context);
        m_pages << page;
        m_ui->tabWidget->addTab(page, tab.text);
    }
    m_ui->tabWidget->setCornerWidget(m_detailsButton, Qt::TopRightCorner);
    m_ui->tabWidget->setCurrentIndex(0);

    connect(m_ui->pushButton_refresh, &QPushButton::clicked, this, &tcSystemViewDlg::slot_refresh);
    connect(m_ui->pushButton_save, &QPushButton::clicked, this, &tcSystemViewDlg::slot_save);
    connect(m_ui->splitter, &QSplitter::splitterMoved, this, &tcSystemViewDlg::slot_splitterMoved);
    connect(m_detailsButton, &QToolButton::clicked, this, &tcSystemViewDlg::slot_detailsBtn);
    for (tcSysViewPage* page : qAsConst(m_pages))
        connect(page, &tcSysViewPage::sig_setDetails, this, &tcSystemViewDlg::slot_setDetails);
}

tcSystemViewDlg::~tcSystemViewDlg() = default;

tcSysViewPage* tcSystemViewDlg::Page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

QTabWidget& tcSystemViewDlg::Tabs() const
{
    return *m_ui->tabWidget;
}

QTextBrowser& tcSystemViewDlg::DetailsPane() const
{
    return *m_ui->textBrowser;
}

void tcSystemViewDlg::slot_refresh()
{
    QElapsedTimer timer;
    timer.start();
    // Pages on hidden tabs are refreshed too, so the cost covers all tables.
    for (tcSysViewPage* page : qAsConst(m_pages))
        page->Refresh();
    qDebug("Refresh System View: %d ms", int(timer.elapsed()));
}

void tcSystemViewDlg::slot_save()
{
    auto* page = qobject_cast<tcSysViewPage*>(m_ui->tabWidget->currentWidget());
    if (page != nullptr)
        page->Save();
}

void tcSystemViewDlg::slot_splitterMoved(int, int)
{
    // Sizes are remembered only while the pane is visible. Dragging from {350, 130} to {480, 0}
    // keeps the last sizes with a non-zero pane, so the button has a width to return to.
    if (IsDetailsShown())
        m_savedSizes = m_ui->splitter->sizes();
    UpdateDetailsButton();
}

void tcSystemViewDlg::slot_detailsBtn()
{
    if (IsDetailsShown())
        m_ui->splitter->setSizes({kSplitterWidth, 0});
    else
        m_ui->splitter->setSizes(m_savedSizes);
    // setSizes does not emit splitterMoved, so the button has to be updated here.
    UpdateDetailsButton();
}

void tcSystemViewDlg::slot_setDetails(int type, int id)
{
    QTextBrowser& pane = *m_ui->textBrowser;
    pane.setHtml(m_details != nullptr ? m_details->Html(type, id, -1, m_detailsContext)
                                      : QString());
    pane.moveCursor(QTextCursor::Start);
}

bool tcSystemViewDlg::IsDetailsShown() const
{
    const QList<int> sizes = m_ui->splitter->sizes();
    return sizes.size() > 1 && sizes.at(1) != 0;
}

void tcSystemViewDlg::UpdateDetailsButton()
{
    const bool shown = IsDetailsShown();
    m_detailsButton->setArrowType(shown ? Qt::RightArrow : Qt::LeftArrow);
    m_detailsButton->setToolTip(shown ? QStringLiteral("Hide Details")
                                      : QStringLiteral("Show Details"));
}
