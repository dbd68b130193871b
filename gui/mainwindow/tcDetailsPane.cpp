/*
 * Renders an item's description as HTML into a text edit and remembers the item, so redraw can
 * rebuild it from a fresh context.
 */
#include "gui/mainwindow/tcDetailsPane.h"

#include <QScrollBar>
#include <QTextEdit>

void tcDetailsPane::update_details(int kind, int id, int subId,
                                   const tcDetailsHtml::tcContext& context, QTextEdit* target)
{
    QTextEdit* edit = target != nullptr ? target : m_browser;
    if (edit == nullptr)
        return;
    m_item = {kind, id, subId};
    const QString html = m_html.Html(kind, id, subId, context);
    QScrollBar* bar = edit->verticalScrollBar();
    // Read before clear(), which loses it; a shorter text clamps it to the bar's new maximum.
    const int scrolled = bar != nullptr ? bar->value() : 0;
    edit->clear();
    edit->setHtml(html);
    if (bar != nullptr)
        bar->setValue(scrolled);
}

void tcDetailsPane::redraw(const tcDetailsHtml::tcContext& context)
{
    update_details(m_item.kind, m_item.id, m_item.subId, context);
}
