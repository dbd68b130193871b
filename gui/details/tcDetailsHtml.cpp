/*
 * Turns the kind and ids of the selected item into one HTML text for the details pane. Html starts
 * with the style blocks, then builds a short-lived page object for the kind, which reads the hub,
 * the view or the database through the references held here, and appends its text. The record of
 * an inactive unit is written here, because it comes from the stored ping calls and not from a
 * proxy. Nothing is cached, so a call shows the state at that moment.
 */
#include "gui/details/tcDetailsHtml.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/HtmlText.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/details/tcDbSalvoPage.h"
#include "gui/details/tcDbSignalPage.h"
#include "gui/details/tcHubReport.h"
#include "gui/details/tcSystemPages.h"

// Keeps references only, so all five objects must outlive this one; changes to the inactive map
// show up in the next call.
tcDetailsHtml::tcDetailsHtml(const tcSquareManager& hub, const tcHubView& view, tcDbController& db,
                             tcAppGlobalBase& app, const tcInactiveMap& inactive)
    : m_hub(hub), m_view(view), m_db(db), m_app(app), m_inactive(inactive)
{}

QString tcDetailsHtml::Styles()
{
    return QStringLiteral(
        "<style>#head1 { color:black; font-weight: bold; font-size: large; margin-top:10px; "
        "margin-bottom:0px; margin-left:0px; } </style>\n"
        "<style>#head2 { color:black; font-weight: bold; font-size: normal; margin-top:5px; "
        "margin-bottom:0px; margin-left:10px; } </style>\n"
        "<style>#head3 { color:black; font-weight: bold; font-size: normal; margin-top:5px; "
        "margin-bottom:0px; margin-left:15px; } </style>\n"
        "<style>#detail { color:blue; font-size:normal; margin-top:5px; margin-bottom:0px; "
        "margin-left:15px; } </style>\n"
        "<style>#detail2 { color:blue; font-size:normal; margin-top:5px; margin-bottom:0px; "
        "margin-left:20px; } </style>\n"
        "<style>#error { color:red; font-size:normal; margin-top:5px; margin-bottom:0px; "
        "margin-left:15px; } </style>\n");
}

QString tcDetailsHtml::Html(int kind, int id, int subId, const tcContext& context) const
{
    QString html = Styles();
    switch (kind) {
    case kSource:
    case kDestination:
        // The kinds and the page's directions number the two sides the opposite way round: kSource
        // is 0 but a source is direction 1, so passing kind on unchanged would describe the wrong
        // side. The cast restores ids above 0x7FFFFFFF, which arrive here as negative ints.
        html += tcDbSignalPage(m_db, m_hub, m_app)
                    .GetSignalDetailHtml(kind == kSource ? 1 : 0, uint32_t(id))
                    .toQString();
        break;
    case kTrell:
    case kTrellToo:
        html += tcSystemPages(m_hub, m_view).GetSquareInfoHtml(id).toQString();
        break;
    case kSystem:
        html += tcSystemPages(m_hub, m_view).GetSystemInfoHtml(context.systemId).toQString();
        break;
    case kSalvo:
        // Without a salvo page the result is the styles alone, not the error line.
        if (context.salvoPageExists)
            html += tcDbSalvoPage(m_db, m_app, m_hub.SystemState().salvos)
                        .GetSalvoDetailHtml(id)
                        .toQString();
        break;
    case kAes67Device:
        html += tcHubReport(m_hub).GetAES67DeviceInfoHtml(id, subId).toQString();
        break;
    case kInactiveTrell:
        html += InactiveTrellHtml(id);
        break;
    default:
        html += QStringLiteral("<p id=\"error\">No details available.</p>");
        break;
    }
    return html;
}

QString tcDetailsHtml::InactiveTrellHtml(int id) const
{
    // A unit that is not (or no longer) in the map shows an empty record; looking it up must not
    // add it, or it would count as inactive from then on.
    const auto found = m_inactive.find(id);
    const tcIddK7Gui::tcPingCall record =
        found != m_inactive.end() ? found->second : tcIddK7Gui::tcPingCall{};
    // The ID shown is the one asked for, so it is right even when the record is the empty one.
    return QStringLiteral("<p id=\"head1\">Inactive Trell:</p>\n<p id=\"detail\">\nName: ") +
           HtmlEscaped(QString::fromStdString(record.name)) + QStringLiteral("<br>ID: ") +
           QString::number(id) + QStringLiteral("<br>Type: ") +
           HtmlEscaped(m_view.trell_model_name(record.unitType)) +
           QStringLiteral("<br>MAC Address: ") +
           QString::fromStdString(MacToStr(record.mac.data())) + QStringLiteral("</p>\n");
}
