#include "gui/mainwindow/tcMainDocks.h"

#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/widgets/tcBannerBar.h"

#include <QDockWidget>
#include <QGridLayout>
#include <QMainWindow>
#include <QTextBrowser>

#include <algorithm>

namespace {

constexpr int kDockMinimumWidth = 220;

// What a dock holds: its content filling it to the edges. At the window's first layout the docks
// open wide enough for a line of kDefaultColumns average characters of the content's font: unit
// names with their addresses, alarm lines and the Details lines then show whole, deeper tree
// levels and a scroll bar included. The operator may drag a dock narrower, down to its minimum
// width, and the saved window state keeps that choice.
class tcDockFrame final : public QWidget
{
public:
    explicit tcDockFrame(QWidget* content) : m_content(content)
    {
        auto* layout = new QGridLayout(this);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content, 0, 0);
    }

    QSize sizeHint() const override
    {
        QSize hint = QWidget::sizeHint();
        hint.setWidth(
            std::max(hint.width(), m_content->fontMetrics().averageCharWidth() * kDefaultColumns));
        return hint;
    }

private:
    static constexpr int kDefaultColumns = 42;

    QWidget* m_content;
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
                      QWidget* content)
{
    auto* dock = new QDockWidget(title, &window);
    dock->setObjectName(name);
    dock->setWidget(new tcDockFrame(content));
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
                             m_detailsBrowser)),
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
