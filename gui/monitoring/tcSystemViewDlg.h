#pragma once

#include "gui/details/tcDetailsHtml.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QList>

#include <memory>

class QTabWidget;
class QTextBrowser;
class QToolButton;
class tcSysViewPage;

namespace Ui {
class tcSystemViewDlgClass;
}

// The System View: every unit, unit status, signal, stream, latency resource and device of the
// system in one tabbed table each, a details pane that describes the current row of a page, and
// Refresh and Save buttons. Read-only: it shows what the pages took when they filled. Made for
// one modal run and thrown away; every opening builds its pages afresh.
//
// The details pane renders through `details` (null leaves it empty) with `detailsContext`, the
// same renderer the main window's details dock uses.
class tcSystemViewDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kSplitterWidth = 400;
    static constexpr int kDetailsWidth = 80;

    tcSystemViewDlg(const tcPageContext& context, const tcDetailsHtml* details,
                    const tcDetailsHtml::tcContext& detailsContext, QWidget* parent = nullptr);
    ~tcSystemViewDlg() override;

    // The page of tab `index` (in the order of SysViewTabs); null for a tab without a page.
    tcSysViewPage* Page(int index) const;
    QTabWidget& Tabs() const;
    QTextBrowser& DetailsPane() const;
    QToolButton& DetailsButton() const { return *m_detailsButton; }
    // What the splitter goes back to when the details pane is shown again.
    const QList<int>& SavedSizes() const { return m_savedSizes; }

public slots:
    void slot_refresh();
    void slot_save();
    void slot_splitterMoved(int position, int index);
    void slot_detailsBtn();
    void slot_setDetails(int type, int id);

private:
    bool IsDetailsShown() const;
    void UpdateDetailsButton();

    std::unique_ptr<Ui::tcSystemViewDlgClass> m_ui;
    const tcDetailsHtml* m_details;
    const tcDetailsHtml::tcContext m_detailsContext;
    // By tab of SysViewTabs; null where a tab has no page.
    QList<tcSysViewPage*> m_pages;
    QToolButton* m_detailsButton = nullptr;
    QList<int> m_savedSizes{kSplitterWidth, kDetailsWidth};
};
