#include "gui/mainwindow/tcMainDocks.h"

#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/widgets/tcBannerBar.h"

#include <QDockWidget>
#include <QGridLayout>
#include <QMainWindow>
#include <QTextBrowser>

namespace {

constexpr int kDockMinimumWidth = 220;

// The docks' widths when the window first lays them out (the saved window state replaces them
// once there is one). The pages keep the room the widest of them needs at the window's default
// size: the Meters page's row of eight strips. The System and Alarms docks then stay at their
// minimum, where a unit name or alarm line too long shows whole in its tooltip; the Details
// pane, whose lines have no tooltips, takes a line of kDetailsColumns average characters.
constexpr int kDetailsColumns = 28;

// What a dock holds: its content filling it to the edges, asking for the width above.
class tcDockFrame final : public QWidget
{
public:
    // `columns` average characters of the content's font, or the dock's minimum width for 0.
    tcDockFrame(QWidget* content, int columns) : m_content(content), m_columns(columns)
    {
        auto* layout = new QGridLayout(this);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content, 0, 0);
    }

    QSize sizeHint() const override
    {
        QSize hint = QWidget::sizeHint();
        hint.setWidth(m_columns > 0 ? m_content->fontMetrics().averageCharWidth() * m_columns
                                    : kDockMinimumWidth);
        return hint;
    }

private:
    QWidget* m_content;
    int m_columns;
};

std::unique_ptr<tcMainToolbar> MakeToolbar(QMainWindow& window)
{
    auto* banner = new tcBannerBar(QStringLiteral("Banner"), &window);
    banner->setObjectName(QStringLiteral("bannerToolBar"));
    auto toolbar = std::make_unique<tcMainToolbar>(window, *banner);
    window.addToolBar(Qt::TopToolBarArea, banner);
    return toolbar;
}

QDockWidget* MakeDock(QMainWindow& window, const QString& title, const QString& name,
                      QWidget* content, int columns = 0)
{
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setWidget(new tcDockFrame(content, columns));
    return dock;
}

QTextBrowser* MakeDetailsBrowser()
{
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("detailsBrowser"));
    browser->setLineWrapMode(QTextEdit::NoWrap);
    return browser;
}

} // namespace

tcMainDocks::tcMainDocks(QMainWindow& window, tcAlarmWidget* alarms, const tcDetailsHtml& html,
                         tcPrefManager* prefs)
    : m_toolbar(MakeToolbar(window)), m_systemTree(new tcSysTreeWidget),
      m_systemDock(
          MakeDock(window, QStringLiteral("System"), QStringLiteral("systemDock"), m_systemTree)),
      m_alarms(alarms), m_alarmsDock(MakeDock(window, QStringLiteral("Alarms"),
                                              QStringLiteral("alarmsDock"), alarms)),
      m_detailsBrowser(MakeDetailsBrowser()),
      m_detailsDock(MakeDock(window, QStringLiteral("Details"), QStringLiteral("detailsDock"),
                             m_detailsBrowser, kDetailsColumns)),
      m_details(html, m_detailsBrowser), m_states(prefs, m_systemDock, m_alarmsDock, m_detailsDock)
{
    for (QWidget* styled :
         {static_cast<QWidget*>(m_detailsDock), static_cast<QWidget*>(m_detailsBrowser)})
        styled->setProperty("QssGroup", QStringLiteral("Details"));
    for (QDockWidget* dock : {m_systemDock, m_alarmsDock, m_detailsDock})
        dock->setMinimumWidth(kDockMinimumWidth);
    window.addDockWidget(Qt::LeftDockWidgetArea, m_systemDock);
    window.addDockWidget(Qt::LeftDockWidgetArea, m_alarmsDock);
    window.addDockWidget(Qt::RightDockWidgetArea, m_detailsDock);
}

tcMainDocks::~tcMainDocks() = default;

void tcMainDocks::show_alarm_count()
{
    if (m_alarms != nullptr)
        static_cast<void>(m_toolbar->show_alarm_count(m_alarms->topLevelItemCount()));
}

void tcMainDocks::Close()
{
    m_details.Detach();
    delete m_detailsBrowser;
    m_detailsBrowser = nullptr;
    delete m_detailsDock;
    m_detailsDock = nullptr;
    delete m_alarmsDock;
    m_alarmsDock = nullptr;
    // Gone with its dock.
    m_alarms = nullptr;
}
