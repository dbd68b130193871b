/*
 * Fills a tab page's scroll area with one locator widget and passes refreshes on to it.
 */
#include "gui/discovery/widgets/tcSysLocatorDlg.h"

#include "gui/discovery/widgets/tcLocatorWidget.h"

#include "ui_tcSysLocatorDlg.h"

#include <QGridLayout>

tcSysLocatorDlg::tcSysLocatorDlg(const tcPageContext& context)
    : tcK7TabDialog(nullptr), m_ui(std::make_unique<Ui::tcSysLocatorDlgClass>())
{
    Ui::tcSysLocatorDlgClass& ui = *m_ui;
    // Creates the scroll area and layout used below, so it comes first.
    ui.setupUi(this);
    m_widget = new tcLocatorWidget(context, this, false, QString(), {}, {});
    auto* contents = new QGridLayout(ui.scrollAreaWidgetContents);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->addWidget(m_widget);
    ui.gridLayout_7->setContentsMargins(0, 0, 0, 0);
    ui.scrollArea->setFrameShape(QFrame::NoFrame);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
tcSysLocatorDlg::~tcSysLocatorDlg() = default;

void tcSysLocatorDlg::Refresh()
{
    m_widget->do_refresh();
}
