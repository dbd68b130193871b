/*
 * Builds the HTML description of one salvo: a heading with name and number, then a table with one
 * row per connection. GetSalvoDetailHtml looks the salvo up, gets a text for each signal from
 * Label, which asks the database, and lets HtmlTableRow format the rows. Since HtmlTableRow
 * inserts its texts unchanged, escaping has to happen before it is called.
 */
#include "gui/details/tcDbSalvoPage.h"

#include "common/core/SignalId.h"
#include "common/core/tcSalvo.h"
#include "gui/appbase/HtmlText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"

tcString HtmlTableRow(const char* first, const char* second, bool header)
{
    tcString row;
    if (header)
        row.Format("<tr><th align=\"left\">%s</th><td width=\"10\"></td><th "
                   "align=\"left\">%s</th></tr>\n",
                   first, second);
    else
        row.Format("<tr><td align=\"left\">%s</td><td width=\"10\"></td><td "
                   "align=\"left\">%s</td></tr>\n",
                   first, second);
    return row;
}

tcDbSalvoPage::tcDbSalvoPage(tcDbController& db, tcAppGlobalBase& app, const tcSalvoTable& salvos)
    : m_db(db), m_app(app), m_salvos(salvos)
{}

tcString tcDbSalvoPage::GetSalvoDetailHtml(int number)
{
    // A wider number must not wrap onto a salvo of the table.
    if (number < 0 || number >= tcSalvo::kTableSize)
        return {};
    const tcSalvo* salvo = m_salvos.GetSalvo(static_cast<uint16_t>(number));
    if (salvo == nullptr)
        return {};

    tcString html("<p id=\"head1\">Salvo:</p>\n<p id=\"detail\">Name: ");
    html.Append(HtmlEscaped(QString::fromStdString(salvo->GetName())));
    // Salvo 0 of the table is shown as ID 1.
    html.Append(QStringLiteral("<br>ID: %1</p>\n").arg(number + 1));
    html.Append(
        QStringLiteral("<p id=\"head2\">%1 Connections:</p>\n").arg(salvo->connections.size()));
    html.Append("<p id=\"detail\"><table>");
    html.Append(HtmlTableRow("DST", "SRC", true));
    for (const tcConnection& connection : salvo->connections) {
        // Direction 0 looks up a destination and 1 a source. The named strings keep the c_str()
        // buffers alive until the row is formatted.
        const tcString destination(Label(0, connection.dstId));
        // A connection without a source is a disconnect, so kNoSignal is tested before any
        // database lookup.
        const tcString source(connection.srcId == kNoSignal ? QStringLiteral("Disconnect")
                                                            : Label(1, connection.srcId));
        html.Append(HtmlTableRow(destination.c_str(), source.c_str(), false));
    }
    html.Append("</table></p>");
    return html;
}

QString tcDbSalvoPage::Label(uint32_t direction, uint32_t id)
{
    tcSigDbRec item;
    if (!m_db.GetDBSignalItem(direction, id, item))
        return m_app.sig_id_text(id);
    return HtmlEscaped(SigLabel(m_app, item));
}
