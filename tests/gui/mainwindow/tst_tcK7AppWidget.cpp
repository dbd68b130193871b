#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/LogDatagram.h"
#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcWindowTestCase.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSettings>
#include <QTabBar>
#include <QTextBrowser>
#include <QUdpSocket>
#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// The log page's entry point as the window calls it.
class tcRecordingLog : public tcLogEntrySink
{
public:
    struct tcEntry
    {
        int source;
        int unit;
        QString text;
    };
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override
    {
        m_entries.append({source, unitId, text});
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const tcEntry& entry : m_entries)
            texts << entry.text;
        return texts;
    }
    QList<tcEntry> m_entries;
};

// The labels of one tab set's tabs, in order.
QStringList Labels(QTabWidget* set)
{
    QStringList labels;
    for (int i = 0; i < set->count(); ++i)
        labels << set->tabText(i);
    return labels;
}

// The offscreen platform says so whenever a window's size limits or parent change; a window
// with docks does that at will, so the counts cannot be announced one by one.
const QStringList kFactorySplash = {
    "Building Crosspoint Window...",
    "Building Salvo Edit Window...",
    "Building System Network Info Window...",
    "Building LIO Properties Window...",
    "Building System Config Window...",
    "Building System Version Window...",
    "Building System Connections Window...",
    "Building System Log Window...",
    "Building System AES Visibility Window...",
    "Building System Meters Window...",
    "Building Preferences Window...",
    "Building System Surfaces...",
    "Building System AES67 Devices...",
    "Building System Peripheral Devices...",
    "Building System ORQ Devices...",
    "Building System RQX Cards...",
    "Building Source Signals Window...",
    "Building Destination Signals Window...",
    "Building Wire Info Window...",
    "Building LIO Status Window...",
    "Building Trell Configuration Window...",
    "Building Trell Visibilities Window...",
    "Building Trell Info Window...",
    "Building Trell Silence Detection Window...",
    "Building Trell Utility Mixer Window...",
    "Building Trell Audio Player Window...",
    "Building AES67 Source Window...",
    "Building AES67 Destination Window...",
    "Building AES67 Info Window...",
};

// The start-up progress as the application object traces each step it is told.
const QString kProgressTrace = QStringLiteral("tcK7AppWidget::slot_ShowProgressMsg(");

struct tcProgress
{
    int percent;
    QString text;
};

// The progress steps among the debug lines, in order.
QList<tcProgress> Progress(const QStringList& lines)
{
    static const QRegularExpression step(
        QStringLiteral("^tcK7AppWidget::slot_ShowProgressMsg\\((-?\\d+)%\\): (.*)$"));
    QList<tcProgress> steps;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = step.match(line);
        if (match.hasMatch())
            steps.append({match.captured(1).toInt(), match.captured(2)});
    }
    return steps;
}

} // namespace

// The main window over the program's own application object and databases in private folders,
// its network card loopback, inside the test network.
class tst_tcK7AppWidget : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void startUpBuildsEverySetAndPings();
    void relayedLogLineReachesTheLogPage();
    void metersOfTheStoredSystemReachTheManager();
    void tabMapsFollowRemovedTabs_data();
    void tabMapsFollowRemovedTabs();
    void tabChangesWhileClosingRefreshNothing();
    void detailsPaneShowsEachKind();
    void detailsKeepScrollAndFollowAPagesEdit();
    void closeWithTwentyUnits();
    void closeWhileThePagesAreBuilt();
    void backgroundTimerSavesUserInfoWhileActive();
    void pagesReachTheirSlotsByName();

private:
    std::unique_ptr<tcK7AppWidget> MakeWindow() { return tcWindowTestCase::MakeWindow(m_seams); }
    [[nodiscard]] bool StartUnits(int count, uint16_t sources = 0, uint16_t destinations = 0);

    tcRecordingLog m_log;
    tcMainWindowSeams m_seams;
};

void tst_tcK7AppWidget::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcK7AppWidget::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcK7AppWidget::init()
{
    StartApp();
    m_log.m_entries.clear();
    m_seams = tcMainWindowSeams();
    m_seams.logEntries = &m_log;
}

bool tst_tcK7AppWidget::StartUnits(int count, uint16_t sources, uint16_t destinations)
{
    for (int id = 1; id <= count; ++id) {
        tcEmulatedTrellConfig config;
        config.unitId = uint16_t(id);
        config.name = "Studio " + std::to_string(id);
        config.sourceCount = sources;
        config.destinationCount = destinations;
        if (!m_emulator->AddUnit(config))
            return false;
        m_app->hub()->AddSquare(m_emulator->Announcement(id));
    }
    return tcWindowTestFixture::WaitFor(
        [&] { return m_app->hub()->ConfiguredIds().size() == count; });
}

// With no unit on the network: every set with every page under its label, the splash texts in the
// factory's order, the log banner, and the ping call on the announcement group.
void tst_tcK7AppWidget::startUpBuildsEverySetAndPings()
{
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, 52000,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(listener.joinMulticastGroup(QHostAddress(QStringLiteral("238.38.38.38")),
                                        QNetworkInterface::interfaceFromName("lo")));
    auto debug = std::make_unique<tcDebugCapture>();
    const auto window = MakeWindow();
    const QList<tcProgress> progress = Progress(debug->Take());
    debug.reset();

    QStringList texts;
    for (const tcProgress& step : progress) {
        texts << step.text;
        // The first show, with no unit under way, asks the splash to wait without a figure.
        QCOMPARE(step.percent, step.text == "Waiting for trells..." ? -1 : 0);
    }
    const QStringList expected = QStringList{"Creating windows...", "Waiting for trells...",
                                             "Initializing application database..."} +
                                 kFactorySplash +
                                 QStringList{QStringLiteral("Establishing %1 communications...")
                                                 .arg(QCoreApplication::applicationName())};
    QCOMPARE(texts, expected);

    tcK7TabSets& sets = window->tab_sets();
    QCOMPARE(Labels(sets.stacked()), (QStringList{"System", "Devices", "Trell", "AES67"}));
    QCOMPARE(Labels(sets.set_widget(tcK7TabSets::kSystemSet)),
             (QStringList{"Crosspoint", "Salvos/Macros", "Info", "LIO Properties",
                          "Associated Connections", "AES67 Visibility", "Meters", "Config Manager",
                          "Version Manager", "Preferences", "Log"}));
    QCOMPARE(Labels(sets.set_widget(tcK7TabSets::kDevicesSet)),
             (QStringList{"Surfaces", "Peripheral Devices", "AES67 Devices", "ORQ Devices",
                          "RQX Cards"}));
    QCOMPARE(Labels(sets.set_widget(tcK7TabSets::kTrellSet)),
             (QStringList{"Sources", "Destinations", "Wire Info", "Visibilities", "LIO Info",
                          "Silence Detect", "Utility Mixer", "Trell Info", "Config Manager",
                          "Audio Player"}));
    QCOMPARE(Labels(sets.set_widget(tcK7TabSets::kAes67Set)),
             (QStringList{"Sources", "Destinations", "Info"}));
    QCOMPARE(sets.system_page(tcK7TabSets::kSalvosPage)->objectName(), QString("tcXPDlg"));
    QCOMPARE(sets.trell_page(tcK7TabSets::kSilenceDetectPage)->objectName(),
             QString("tcSqSilenceDetectDlg"));
    QVERIFY(sets.system_page(tcK7TabSets::kLocatorPage) == nullptr);
    QCOMPARE(sets.stacked()->currentIndex(), 0);
    QVERIFY(!sets.stacked()->isTabEnabled(tcK7TabSets::kTrellSet));
    QVERIFY(!sets.stacked()->isTabEnabled(tcK7TabSets::kAes67Set));
    QCOMPARE(sets.stacked()->property("squid").toInt(), -1);

    // Escape leaves a page in its tab.
    tcK7TabDialog* page = sets.system_page(tcK7TabSets::kSystemInfoPage);
    sets.set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(page);
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(page->isVisible());

    const QStringList banner = m_log.Texts();
    QCOMPARE(banner.size(), 7);
    QCOMPARE(banner.first(), QString(70, '-'));
    QCOMPARE(banner.at(1),
             QStringLiteral("-- %1 Version: 3.8.26").arg(QCoreApplication::applicationName()));
    QCOMPARE(banner.at(2), QStringLiteral("-- Qt Version: %1").arg(qVersion()));
    QVERIFY(banner.at(3).startsWith("-- System started: "));
    QCOMPARE(banner.at(4), "-- Using system database: " +
                               tcDbController::GetInstance().SystemDb().databaseName());
    QCOMPARE(banner.at(5), QStringLiteral("-- Using views database: %1 ")
                               .arg(tcDbController::GetInstance().ViewsDb().databaseName()));
    QCOMPARE(banner.last(), banner.first());

    QVERIFY(tcWindowTestFixture::WaitFor([&] { return listener.hasPendingDatagrams(); }));
    bool pinged = false;
    while (listener.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = listener.receiveDatagram();
        const QByteArray bytes = datagram.data();
        tcAnnounceHeader header;
        if (tcAnnounceHeader::FromWire(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       size_t(bytes.size()), header))
            pinged = pinged || header.packetType == kAnnPingCall;
    }
    QVERIFY(pinged);
}

void tst_tcK7AppWidget::relayedLogLineReachesTheLogPage()
{
    const auto window = MakeWindow();
    m_log.m_entries.clear();
    QUdpSocket sender;
    const std::vector<uint8_t> datagram = LogDatagram::Encode({}, "005 \"X\":a:b:c:d: hello");
    const auto send = [&] {
        return sender.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                    qint64(datagram.size()), QHostAddress::LocalHost,
                                    m_app->logger_udp_port()) == qint64(datagram.size());
    };
    // The receiver opens on its own thread: sent until it is heard.
    bool sent = true;
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sent = sent && send();
        QTest::qWait(20);
        return !sent || !m_log.m_entries.isEmpty();
    }));
    QVERIFY(sent);
    const tcRecordingLog::tcEntry entry = m_log.m_entries.first();
    QCOMPARE(entry.source, 1);
    QCOMPARE(entry.unit, 5);
    QCOMPARE(entry.text, QString("hello"));
}

// The window's system id, read from the settings, is the meter manager's: datagrams of another
// system are dropped.
void tst_tcK7AppWidget::metersOfTheStoredSystemReachTheManager()
{
    constexpr uint16_t kSystem = 6;
    QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).setValue("system_id", kSystem);
    const auto window = MakeWindow();
    tcEmulatedTrellConfig config;
    config.unitId = 3;
    QVERIFY(m_emulator->AddUnit(config));
    tcMeterMgr& meters = *m_app->meter_mgr();
    const std::vector<uint8_t> records = MeterRecord(3, LevelPayload(1, 132, 100)) + MeterEnd();
    // The receiver opens on its own thread: sent until it is heard.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        const bool sent = m_emulator->SendMeters(3, kSystem + 1, records) &&
                          m_emulator->SendMeters(3, kSystem, records);
        QTest::qWait(20);
        return !sent || meters.UnitCount() > 0;
    }));
    tcTrellMeterRec record;
    QCOMPARE(meters.GetSquareMeters(3, record), 0);
    QCOMPARE(meters.UnitCount(), 1);
    window->close();
    QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).remove("system_id");
}

// Pages removed from the Trell set (by page number) and the current tab; then what the page
// services answer, and after the tabs are back, the numbers unchanged.
void tst_tcK7AppWidget::tabMapsFollowRemovedTabs_data()
{
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("currentTab");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QList<int>>("tabOfPage"); // of pages 0 to 9

    QTest::newRow("all present") << QList<int>{} << 4 << 4
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("wire info and visibilities removed")
        << QList<int>{2, 3} << 2 << 4 << QList<int>{0, 1, -1, -1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("first and last removed")
        << QList<int>{0, 9} << 0 << 1 << QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, -1};
    QTest::newRow("mixer and player removed, player's old tab current")
        << QList<int>{9, 6} << 7 << 8 << QList<int>{0, 1, 2, 3, 4, 5, -1, 6, 7, -1};
}

void tst_tcK7AppWidget::tabMapsFollowRemovedTabs()
{
    QFETCH(QList<int>, removed);
    QFETCH(int, currentTab);
    QFETCH(int, currentPage);
    QFETCH(QList<int>, tabOfPage);

    const auto window = MakeWindow();
    tcK7TabSets& sets = window->tab_sets();
    QTabWidget* trell = sets.set_widget(tcK7TabSets::kTrellSet);
    for (int page : removed)
        sets.set_square_tab_state(page, false, true);
    sets.remove_hidden_square_tabs();
    QCOMPARE(trell->count(), tcK7TabSets::kTrellPageCount - removed.size());
    trell->setCurrentIndex(currentTab);

    QCOMPARE(window->tab_sets().current_square_page(), currentPage);
    for (int page = 0; page < tcK7TabSets::kTrellPageCount; ++page)
        QCOMPARE(window->tab_sets().square_tab_of_page(page), tabOfPage.at(page));
    // Only while the Trell set is the current set.
    QCOMPARE(window->tab_sets().current_square_page_if_shown(), -1);
    QCOMPARE(window->current_square_id(), -1);
    sets.stacked()->setTabEnabled(tcK7TabSets::kTrellSet, true);
    sets.stacked()->setCurrentIndex(tcK7TabSets::kTrellSet);
    QCOMPARE(window->tab_sets().current_square_page_if_shown(), currentPage);
    QCOMPARE(window->current_system_tab(), -1);
    sets.stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    QCOMPARE(window->current_system_tab(), 0);

    sets.restore_square_tabs();
    QCOMPARE(trell->count(), int(tcK7TabSets::kTrellPageCount));
    for (int page = 0; page < tcK7TabSets::kTrellPageCount; ++page) {
        QCOMPARE(window->tab_sets().square_tab_of_page(page), page);
        QCOMPARE(trell->widget(page), sets.trell_page(page));
        QVERIFY(trell->isTabEnabled(page));
    }
    trell->setCurrentIndex(currentTab);
    QCOMPARE(window->tab_sets().current_square_page(), currentTab);

    // Only the Meters and Log pages float; floating another changes nothing.
    QTabWidget* system = sets.set_widget(tcK7TabSets::kSystemSet);
    window->set_tab_floating(7, true);
    QCOMPARE(system->count(), 11);
    tcK7TabDialog* log = sets.system_page(tcK7TabSets::kLogPage);
    const QSize docked = log->size();
    const int barHeight = system->tabBar()->height();
    window->set_tab_floating(tcK7TabSets::kLogPage, true);
    QCOMPARE(system->count(), 10);
    QVERIFY(log->isWindow());
    QCOMPARE(log->size(), QSize(docked.width() / 2 - 10, docked.height() - 2 * barHeight));
    window->set_tab_floating(tcK7TabSets::kLogPage, false);
    QCOMPARE(system->tabText(tcK7TabSets::kLogPage), QString("Log"));
}

void tst_tcK7AppWidget::tabChangesWhileClosingRefreshNothing()
{
    const auto window = MakeWindow();
    tcK7TabSets& sets = window->tab_sets();
    sets.stacked()->setTabEnabled(tcK7TabSets::kTrellSet, true);
    // To the Trell set with no unit shown: the details of kind 2 and id -1.
    sets.stacked()->setCurrentIndex(tcK7TabSets::kTrellSet);
    QCOMPARE(window->Docks().details().item().kind, 2);
    QCOMPARE(window->Docks().details().item().id, -1);
    sets.stacked()->setCurrentIndex(tcK7TabSets::kDevicesSet);
    QCOMPARE(window->Docks().details().item().kind, 3);

    window->close();
    sets.stacked()->setCurrentIndex(tcK7TabSets::kTrellSet);
    QCOMPARE(window->Docks().details().item().kind, 3);
    window->update_details(9, -1, -1); // the pane is gone: nothing is stored
    QCOMPARE(window->Docks().details().item().kind, 3);
}

// Each item kind from the detail pages: the pane's styles, then the page of the kind.
void tst_tcK7AppWidget::detailsPaneShowsEachKind()
{
    m_app->hub()->SystemState().salvos.SetSalvoName(4, "Morning");
    const auto window = MakeWindow();
    // After the window emptied the system tables at start, so that the unit's lists stay.
    QVERIFY(StartUnits(1, 2, 2));
    const uint32_t source = m_emulator->SourceIds(1).at(0);
    const uint32_t destination = m_emulator->DestinationIds(1).at(1);
    const QString sourceHex = QString::asprintf("%08X", source);
    const QString destinationHex = QString::asprintf("%08X", destination);
    auto* browser = window->findChild<QTextBrowser*>("detailsBrowser");
    QVERIFY(browser != nullptr);

    struct tcCase
    {
        int kind;
        int id;
        int subId;
        QString expected;
    };
    const QList<tcCase> cases = {
        {0, int(source), -1, sourceHex},
        {1, int(destination), -1, destinationHex},
        {3, -1, -1, "System:"},
        {2, 1, -1, "Studio 1"},
        {5, 1, -1, "Studio 1"},
        {4, 4, -1, "Morning"},
        {4, 300, -1, ""},
        {6, 1, 0, "AES67 Device:"},
        {7, 12, -1, "Inactive Trell:"},
        {9, -1, -1, "No details available."},
    };
    for (const tcCase& item : cases) {
        window->update_details(item.kind, item.id, item.subId);
        const QString html = browser->toHtml();
        // An empty expectation: only the styles, which show nothing.
        QVERIFY2(item.expected.isEmpty() ? browser->toPlainText().trimmed().isEmpty()
                                         : browser->toPlainText().contains(item.expected),
                 qPrintable(QString::number(item.kind) + ": " + browser->toPlainText()));
        QCOMPARE(window->Docks().details().item().kind, item.kind);
        QCOMPARE(window->Docks().details().item().id, item.id);
        QVERIFY(!html.isEmpty());
    }
    // The error line is red.
    window->update_details(9, -1, -1);
    QVERIFY(browser->toHtml().contains("#ff0000"));
}

void tst_tcK7AppWidget::detailsKeepScrollAndFollowAPagesEdit()
{
    QVERIFY(StartUnits(1, 40, 40));
    const auto window = MakeWindow();
    auto* browser = window->findChild<QTextBrowser*>("detailsBrowser");
    browser->setFixedHeight(120);
    QApplication::processEvents();
    window->update_details(2, 1, -1);
    QScrollBar* bar = browser->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    QVERIFY(middle > 0);
    window->update_details(2, 1, -1);
    QCOMPARE(bar->value(), middle);

    QTextEdit own;
    window->update_details(9, -1, -1, &own);
    QVERIFY(own.toPlainText().contains("No details available."));
    QCOMPARE(window->Docks().details().item().kind, 9);
    // A redraw from the last item now shows the page's item in the pane.
    window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kDevicesSet);
    window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    QVERIFY(!browser->toPlainText().contains("No details available."));
}

// The close sequence with twenty linked units: its steps in order, the window state saved, the
// units removed without a line each, well under two seconds, and the event loop ends with 0.
void tst_tcK7AppWidget::closeWithTwentyUnits()
{
    constexpr int kUnits = 20;
    QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).remove("mainwindowstate");
    auto window = MakeWindow();
    window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kDevicesSet);
    window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
    // Announced to the window, each unit gets its tree item; the picture shows them all.
    for (int id = 1; id <= kUnits; ++id) {
        QVERIFY(tcWindowTestFixture::StartUnit(
            *m_emulator, *m_app->hub(),
            tcWindowTestFixture::UnitConfig(uint16_t(id), "Studio " + std::to_string(id), 0)));
    }
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (int id = 1; id <= kUnits; ++id) {
            if (window->TreeWiring().tree().find_unit_item(id, SystemGroup) == nullptr)
                return false;
        }
        return true;
    }));
    QVERIFY(window->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow.png"));
    window->update_details(2, 7, -1);
    QVERIFY(window->grab().save(QCoreApplication::applicationDirPath() + "/mainwindow-unit.png"));
    m_log.m_entries.clear();
    // The log relay's port is taken while the window listens on it.
    QUdpSocket relayPort;
    QVERIFY(!relayPort.bind(QHostAddress::LocalHost, m_app->logger_udp_port(),
                            QUdpSocket::DontShareAddress));

    std::unique_ptr<tcDebugCapture> debug = std::make_unique<tcDebugCapture>();
    QElapsedTimer clock;
    QTimer::singleShot(0, window.get(), [&] {
        clock.start();
        window->close();
    });
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, &QCoreApplication::quit);
    const int exitCode = QApplication::exec();
    const qint64 took = clock.elapsed();

    QStringList steps;
    const QStringList lines = debug->Take();
    for (const QString& line : lines) {
        // The offscreen platform says so whenever the window's size limits change, as they do
        // when the pages go.
        if (line.startsWith("This plugin does not support") || line.startsWith(kProgressTrace))
            continue;
        // Each unit's removal takes its tree item with it.
        const bool removal = line.startsWith("tcSquareManager::RemoveSquare") ||
                             line.startsWith("RemoveSquareFromSystemTable");
        if (!removal || steps.isEmpty() || !steps.last().startsWith("tcSq"))
            steps << line.section(' ', 0, 0);
    }
    // Last, the Meters page writes its layout file as it goes.
    QCOMPARE(steps, (QStringList{"CloseEvent", "CloseAppWidget", "tcSquareManager::RemoveSquare",
                                 "Closing", "ProcessEvents", "Closing", "Flushing"}));
    QVERIFY(relayPort.bind(QHostAddress::LocalHost, m_app->logger_udp_port(),
                           QUdpSocket::DontShareAddress));
    QCOMPARE(exitCode, 0);
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    QVERIFY(m_app->hub()->SquareIds().isEmpty());
    QVERIFY(!m_log.Texts().contains("Disconnected"));
    const QSettings registry(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
    for (const char* key : {"mainwindowstate", "geometry", "system_id"})
        QVERIFY2(registry.contains(key), key);
    const QList<tcProgress> progress = Progress(lines);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().text, QString("Exiting..."));
    QCOMPARE(progress.first().percent, 100);
    // Every page of the System set went in the close sequence.
    for (int page = 0; page < tcK7TabSets::kSystemPageCount; ++page)
        QVERIFY2(window->tab_sets().system_page(page) == nullptr,
                 qPrintable(QString::number(page)));
    // Once only: the destructor does not close again.
    window.reset();
    QVERIFY(Progress(debug->Take()).isEmpty());
}

// The operator closes the window while its pages are being built (the splash hands events on
// then): the close waits for the constructor's end, then runs the close sequence.
void tst_tcK7AppWidget::closeWhileThePagesAreBuilt()
{
    QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).remove("geometry");
    QList<bool> closed;
    m_seams.makePage = [&closed](int set, int tab) -> tcK7TabDialog* {
        if (set == tcK7TabSets::kSystemSet && tab == tcK7TabSets::kLogPage) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* building = qobject_cast<tcK7AppWidget*>(widget))
                    closed << building->close();
            }
        }
        return nullptr;
    };
    const auto window = MakeWindow();
    QCOMPARE(closed, QList<bool>{false});
    // Whole, and still up as its constructor ends.
    QVERIFY(window->tab_sets().system_page(tcK7TabSets::kLogPage) != nullptr);
    QVERIFY(window->isVisible());

    QTRY_VERIFY(!window->isVisible());
    for (int page = 0; page < tcK7TabSets::kSystemPageCount; ++page)
        QVERIFY2(window->tab_sets().system_page(page) == nullptr,
                 qPrintable(QString::number(page)));
    QVERIFY(QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).contains("geometry"));
}

// The operators' signal texts reach their file within a background period, but only while the
// program is the active application.
void tst_tcK7AppWidget::backgroundTimerSavesUserInfoWhileActive()
{
    const auto window = MakeWindow();
    tcSigUserInfo& userInfo = *m_app->sig_user_info();
    userInfo.SetDstText(MakeSigId(3, 0, 0, 17), QStringLiteral("Stage left"));
    m_app->set_application_active(false);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_bkgnd_timer_update"));
    QVERIFY(userInfo.IsDirty());

    m_app->set_application_active(true);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_bkgnd_timer_update"));
    QVERIFY(!userInfo.IsDirty());
    QFile saved(m_fixture.m_env.Path("data") + "/userinfo/" + tcSigUserInfo::kFileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("info=\"Stage left\""));
}

// The slots that pages of later areas connect are slots of the window, reachable by their
// signatures; with no LIO Info page, a changed LIO function rebuilds nothing.
void tst_tcK7AppWidget::pagesReachTheirSlotsByName()
{
    const auto window = MakeWindow();
    for (const char* slot : {"slot_pref_trl_sortby_change()", "slot_send_lio_function_change(int)"})
        QVERIFY2(window->metaObject()->indexOfSlot(slot) >= 0, slot);
    QVERIFY(
        QMetaObject::invokeMethod(window.get(), "slot_send_lio_function_change", Q_ARG(int, 1005)));
    QVERIFY(QMetaObject::invokeMethod(window.get(), "slot_pref_trl_sortby_change"));
}

QTEST_MAIN(tst_tcK7AppWidget)
#include "tst_tcK7AppWidget.moc"
