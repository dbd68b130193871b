#pragma once

#include "gui/details/tcDetailsHtml.h"

class QTextEdit;

// The Details dock's content: the last item shown (kind, id, sub-id; the system at first) and its
// description, put into the dock's browser or a page's own text edit with the reader's scroll
// position kept. GUI thread only.
class tcDetailsPane
{
public:
    struct tcItem
    {
        int kind = tcDetailsHtml::kSystem;
        int id = -1;
        int subId = -1;
    };

    // `browser` belongs to the window's Details dock and may go before the pane (see Detach).
    tcDetailsPane(const tcDetailsHtml& html, QTextEdit* browser) : m_html(html), m_browser(browser)
    {}

    // Into `target`, or the dock's browser when it is null; nothing when neither exists. Every
    // call that writes somewhere becomes the last item.
    void update_details(int kind, int id, int subId, const tcDetailsHtml::tcContext& context,
                        QTextEdit* target = nullptr);
    // The last item again, into the dock's browser.
    void redraw(const tcDetailsHtml::tcContext& context);
    void set_item(const tcItem& item) { m_item = item; }
    const tcItem& item() const { return m_item; }
    // The dock's browser is gone (the window closes).
    void Detach() { m_browser = nullptr; }

private:
    const tcDetailsHtml& m_html;
    QTextEdit* m_browser;
    tcItem m_item;
};
