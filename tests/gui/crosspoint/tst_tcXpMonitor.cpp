/*
 * Exercises the listen panel against three emulated units and a small set of signal and stream
 * rows. The message filter, the opened fixture and the shown parent widget last for the whole run,
 * while init rebuilds units and rows before each test function and each data row, and cleanup
 * stops the units. A panel test makes a panel, gives it a source or destination through SetSource,
 * drives it with mouse events or direct slot calls, and reads back its widgets, layout or
 * position. outputFormats stands apart: it makes no panel and only asks ListenSampleFormatOf about
 * hand-built formats.
 */
#include "gui/crosspoint/tcXpMonitor.h"

#include "common/core/MessageCatalogue.h"
#include "gui/crosspoint/tcListenOutput.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcTestPageContext.h"

#include <QtTest>
#include <QtWidgets>

using namespace DbTest;

namespace {

// Units by the listen support of their software: later than 1.8.53 streams.
constexpr int kNewUnit = 1;
constexpr int kOldUnit = 2;
constexpr int kJustNewUnit = 3;
constexpr uint32_t kGroup = 0xEF010101;

// Filled by initTestCase when the filter is installed. The filter forwards through it whatever it
// does not drop, so it has to be set before other messages arrive.
QtMessageHandler s_previousHandler = nullptr;

// The panel plays nothing here; without a sound server Qt's PulseAudio back end says so once.
void DropNoSoundServer(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("PulseAudioService:")))
        return;
    s_previousHandler(type, context, text);
}

uint32_t Src(int unit, int number)
{
    return MakeSigId(uint32_t(unit), 0, 0, uint32_t(number));
}

} // namespace

// The listen monitor panel against units of the hub: which controls it shows, how it finds the
// stream of a source from the unit's answer and the stream records, what it ignores, and where
// it may be dragged.
class tst_tcXpMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void answers_data();
    void answers();
    void ignoredAnswers();
    void dragStaysInsideTheParent();
    void dragBand_data();
    void dragBand();
    void placedInsideTheParent_data();
    void placedInsideTheParent();
    void outputFormats_data();
    void outputFormats();

private:
    // Returns a panel that is already shown but has no source yet. The caller owns it, and it is
    // deleted at the end of the test, before its parent widget.
    std::unique_ptr<tcXpMonitor> Monitor();

    tcHubFixture m_fixture;
    QWidget m_parent;
};

void tst_tcXpMonitor::initTestCase()
{
    // Installed before the fixture opens, so that the filter covers everything that follows.
    s_previousHandler = qInstallMessageHandler(DropNoSoundServer);
    QVERIFY(m_fixture.Open());
    // The drag and placement tests reckon their limits from this size, so it must stay well above
    // the size of a panel.
    m_parent.resize(1400, 900);
    // A child widget counts as visible only while its parent is, so without this the isVisible
    // checks on the panel would fail.
    m_parent.show();
}

void tst_tcXpMonitor::cleanupTestCase()
{
    // The units stop before the fixture closes, and the old message handler comes back last so
    // that messages from the shutdown are still filtered.
    m_fixture.Stop();
    m_fixture.Close();
    qInstallMessageHandler(s_previousHandler);
}

// A failing QVERIFY returns from here at once, and QtTest then does not run the test function, so
// no case works on half of the rows.
void tst_tcXpMonitor::init()
{
    m_fixture.Reset();
    // Unit id, then major, minor and build: 3.7.0, 1.8.53 and 1.8.54. The last two differ by one
    // build and so pin the exact limit of the listen support.
    const std::vector<std::tuple<int, uint16_t, uint16_t, uint16_t>> units{
        {kNewUnit, 3, 7, 0}, {kOldUnit, 1, 8, 53}, {kJustNewUnit, 1, 8, 54}};
    for (const auto& [id, major, minor, build] : units) {
        tcEmulatedTrellConfig config;
        config.unitId = uint16_t(id);
        config.swMajor = major;
        config.swMinor = minor;
        config.swBuild = build;
        // With both counts at zero, the signals the tests use are the rows inserted below.
        config.sourceCount = 0;
        config.destinationCount = 0;
        QVERIFY(m_fixture.StartUnit(config));
        QVERIFY(InsertRow(kSources, SignalRow(Src(id, 1))));
    }
    // Width 0 makes this a source without channels, for which controls expects no listen group at
    // all.
    QVERIFY(InsertRow(kSources, SignalRow(Src(kNewUnit, 2), {{"Width", 0}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(Src(kNewUnit, 1), {{"Width", 8}})));
    // An alias (2 channels at offset 4) of an eight-channel base with its own stream, and an
    // alias of a base that is not there.
    QVERIFY(
        InsertRow(kSources, SignalRow(Src(kNewUnit, 3), {{"AliasBase", DbU32(Src(kNewUnit, 8))}})));
    // The record gives an offset but no stream width. The width of 8 that the alias row of answers
    // expects comes from the base's record below.
    QVERIFY(InsertRow("Streams", StreamRow(1, Src(kNewUnit, 3), 0,
                                           {{"Stream", DbU32(0xEF020202)},
                                            {"StreamOffset", 4},
                                            {"Port", 50200},
                                            {"PayloadType", 96}})));
    QVERIFY(InsertRow(kSources, SignalRow(Src(kNewUnit, 8), {{"Width", 8}})));
    QVERIFY(InsertRow("Streams", StreamRow(1, Src(kNewUnit, 8), 0,
                                           {{"Stream", DbU32(0xEF020202)}, {"StreamWidth", 8}})));
    // No row exists for number 9, so this alias must not listen even though it has a stream record
    // of its own with a group.
    QVERIFY(
        InsertRow(kSources, SignalRow(Src(kNewUnit, 4), {{"AliasBase", DbU32(Src(kNewUnit, 9))}})));
    QVERIFY(
        InsertRow("Streams", StreamRow(1, Src(kNewUnit, 4), 0, {{"Stream", DbU32(0xEF030303)}})));
}

void tst_tcXpMonitor::cleanup()
{
    // init starts the same three unit ids again for the next case, so they must be stopped here.
    m_fixture.Stop();
}

std::unique_ptr<tcXpMonitor> tst_tcXpMonitor::Monitor()
{
    auto monitor = std::make_unique<tcXpMonitor>(
        TestPageContext(*m_fixture.m_hub, m_fixture.m_db.m_app), &m_parent);
    monitor->show();
    return monitor;
}

void tst_tcXpMonitor::controls_data()
{
    // A src or dst of -1 means that the panel is given none on that side.
    QTest::addColumn<int>("src");
    QTest::addColumn<int>("dst");
    QTest::addColumn<bool>("sourceGroup");
    QTest::addColumn<bool>("destinationGroup");
    QTest::addColumn<bool>("listenGroup");
    QTest::addColumn<bool>("listenButton");
    QTest::newRow("streaming unit")
        << int(Src(kNewUnit, 1)) << int(Src(kNewUnit, 1)) << true << true << true << true;
    QTest::newRow("1.8.53 does not stream")
        << int(Src(kOldUnit, 1)) << -1 << true << false << true << false;
    QTest::newRow("1.8.54 streams")
        << int(Src(kJustNewUnit, 1)) << -1 << true << false << true << true;
    // The source group still shows. Both the button and the label about missing support stay away,
    // because the whole listen group is hidden.
    QTest::newRow("a source of no channels")
        << int(Src(kNewUnit, 2)) << -1 << true << false << false << false;
    QTest::newRow("destination only")
        << -1 << int(Src(kNewUnit, 1)) << false << true << false << false;
}

void tst_tcXpMonitor::controls()
{
    QFETCH(int, src);
    QFETCH(int, dst);
    const auto monitor = Monitor();
    // SetSource takes a global position, hence the mapping from the parent's coordinates.
    monitor->SetSource(src, dst, m_parent.mapToGlobal(QPoint(10, 10)));
    // A name that finds no widget counts as not shown.
    const auto shown = [&](const char* name) {
        QWidget* widget = monitor->findChild<QWidget*>(QLatin1String(name));
        return widget != nullptr && widget->isVisible();
    };
    QTEST(shown("groupBox_source"), "sourceGroup");
    QTEST(shown("groupBox_destination"), "destinationGroup");
    QTEST(shown("groupBox_listen"), "listenGroup");
    QTEST(shown("pushButton_listen"), "listenButton");
    QFETCH(bool, listenGroup);
    QFETCH(bool, listenButton);
    // The label takes the place of the button inside a visible listen group. For 1.8.53 the group
    // is shown without the button, so the label is expected; for the source without channels it is
    // not.
    QCOMPARE(shown("label_deviceDoesNotSupportListen"), listenGroup && !listenButton);
    if (dst != -1) {
        QCOMPARE(monitor->findChild<QLabel*>("label_dstSigId")->text(),
                 QStringLiteral("[1.0.0.1]"));
        // The destination has eight channels: its meter is the eight-pin one.
        QVERIFY(shown("widget_dstMeter_8Pin") || shown("label_dstMeterNotAvail"));
        QVERIFY(!shown("widget_dstMeter_Stereo"));
    }
}

void tst_tcXpMonitor::answers_data()
{
    QTest::addColumn<int>("src");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("streamWidth");
    QTest::addColumn<int>("srcWidth");
    QTest::addColumn<int>("offset");
    // Without a stream record of its own the answer decides.
    QTest::newRow("mask 2: the right channel")
        << int(Src(kNewUnit, 1)) << int(kGroup) << 2 << true << 2 << 1 << 1;
    QTest::newRow("mask 4: eight channels")
        << int(Src(kNewUnit, 1)) << int(kGroup) << 4 << true << 8 << 8 << 0;
    // The widths and offset of a row that does not listen are placeholders: answers reads them
    // only when listening is true.
    QTest::newRow("no group in the answer")
        << int(Src(kNewUnit, 1)) << 0 << 0 << false << 2 << 2 << 0;
    // An alias: the group and width of its base, its own offset.
    QTest::newRow("alias") << int(Src(kNewUnit, 3)) << int(kGroup) << 0 << true << 8 << 2 << 4;
    QTest::newRow("alias of a missing base")
        << int(Src(kNewUnit, 4)) << int(kGroup) << 0 << false << 2 << 2 << 0;
}

void tst_tcXpMonitor::answers()
{
    QFETCH(int, src);
    QFETCH(int, group);
    QFETCH(int, mask);
    QFETCH(bool, listening);
    const auto monitor = Monitor();
    monitor->SetSource(src, -1, m_parent.mapToGlobal(QPoint(0, 0)));
    auto* listen = monitor->findChild<QPushButton*>("pushButton_listen");
    QSignalSpy requests(monitor.get(), &tcXpMonitor::sig_send_listen_request);
    QTest::mouseClick(listen, Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    // The request names the unit and the source. The unit is fixed because each row uses a source
    // of kNewUnit.
    QCOMPARE(requests[0], (QVariantList{kNewUnit, src}));
    // Calling the slot directly lets the row choose the group and mask.
    monitor->slot_square_listen_response(src, group, mask);
    QCOMPARE(monitor->IsListening(), listening);
    QCOMPARE(listen->text(), listening ? QStringLiteral("Streaming from Source...")
                                       : QStringLiteral("Stream unknown"));
    if (listening) {
        QTEST(int(monitor->Layout().streamWidth), "streamWidth");
        QTEST(int(monitor->Layout().srcWidth), "srcWidth");
        QTEST(int(monitor->Layout().streamOffset), "offset");
    }
    // Closing must leave the panel hidden and not listening, also in rows where it never began to
    // listen.
    monitor->slot_btn_close();
    QVERIFY(!monitor->IsListening());
    QVERIFY(!monitor->isVisible());
}

void tst_tcXpMonitor::ignoredAnswers()
{
    const auto monitor = Monitor();
    const int src = int(Src(kNewUnit, 1));
    monitor->SetSource(src, -1, m_parent.mapToGlobal(QPoint(0, 0)));
    // Source 3 can be listened to, as the alias row of answers shows, so this answer is ignored
    // only because the panel shows source 1.
    monitor->slot_square_listen_response(int(Src(kNewUnit, 3)), int(kGroup), 0);
    QVERIFY(!monitor->IsListening());
    monitor->slot_square_listen_response(src, int(kGroup), 0);
    QVERIFY(monitor->IsListening());
    // Kept to show that the repeat answer does not replace the receiver. Mask 4 would also have
    // made the stream 8 wide, so a width still at 2 proves that it was not applied.
    const tcMulticastAudio* receiver = monitor->Receiver();
    // A repeat answer while listening changes nothing.
    monitor->slot_square_listen_response(src, int(kGroup), 4);
    QCOMPARE(monitor->Receiver(), receiver);
    QCOMPARE(int(monitor->Layout().streamWidth), 2);
    // A hidden panel neither asks nor listens.
    monitor->slot_btn_close();
    QSignalSpy requests(monitor.get(), &tcXpMonitor::sig_send_listen_request);
    monitor->slot_btn_listen();
    monitor->slot_square_listen_response(src, int(kGroup), 0);
    QVERIFY(requests.isEmpty());
    QVERIFY(!monitor->IsListening());
}

void tst_tcXpMonitor::dragStaysInsideTheParent()
{
    const auto monitor = Monitor();
    monitor->SetSource(int(Src(kNewUnit, 1)), -1, m_parent.mapToGlobal(QPoint(20, 20)));
    QCOMPARE(monitor->pos(), QPoint(20, 20));
    QTest::mousePress(monitor.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand to carry the left button as held, with no button as the cause. Only a local
    // position is given: 5000 against the press at 5 asks for a shift of 4995, far beyond the
    // parent, so the panel must stop at the right and bottom edges.
    QMouseEvent move(QEvent::MouseMove, QPoint(5000, 5000), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(monitor.get(), &move);
    QCOMPARE(monitor->pos(),
             QPoint(m_parent.width() - monitor->width(), m_parent.height() - monitor->height()));
    QMouseEvent back(QEvent::MouseMove, QPoint(-9000, -9000), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(monitor.get(), &back);
    QCOMPARE(monitor->pos(), QPoint(0, 0));
    QTest::mouseRelease(monitor.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // Below the top band nothing drags.
    QTest::mousePress(monitor.get(), Qt::LeftButton, {}, QPoint(5, 40));
    QMouseEvent below(QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(monitor.get(), &below);
    QCOMPARE(monitor->pos(), QPoint(0, 0));
    // A move from elsewhere is brought back inside as well.
    monitor->move(-50, 99999);
    QCOMPARE(monitor->pos(), QPoint(0, m_parent.height() - monitor->height()));
}

void tst_tcXpMonitor::dragBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("drags");
    // The band covers rows 0 to 29 of the panel, so these two rows sit on either side of its
    // limit.
    QTest::newRow("the band's last row") << 29 << true;
    QTest::newRow("the row below the band") << 30 << false;
}

void tst_tcXpMonitor::dragBand()
{
    QFETCH(int, y);
    QFETCH(bool, drags);
    const auto monitor = Monitor();
    monitor->SetSource(int(Src(kNewUnit, 1)), -1, m_parent.mapToGlobal(QPoint(20, 20)));
    QTest::mousePress(monitor.get(), Qt::LeftButton, {}, QPoint(5, y));
    // The move is 40 to the right and 40 down from the press whatever y is, so a drag takes the
    // panel from (20, 20) to (60, 60).
    QMouseEvent move(QEvent::MouseMove, QPoint(45, y + 40), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(monitor.get(), &move);
    QTest::mouseRelease(monitor.get(), Qt::LeftButton, {}, QPoint(45, y + 40));
    QCOMPARE(monitor->pos(), drags ? QPoint(60, 60) : QPoint(20, 20));
}

void tst_tcXpMonitor::placedInsideTheParent_data()
{
    // How far the asked place lies beyond the one where the panel just reaches the parent's right
    // and bottom edges.
    QTest::addColumn<int>("pastRight");
    QTest::addColumn<int>("pastBottom");
    // A panel that ends exactly at the edges still fits and stays where it was asked for.
    QTest::newRow("reaching both edges") << 0 << 0;
    QTest::newRow("one past the right edge") << 1 << 0;
    QTest::newRow("one past the bottom edge") << 0 << 1;
}

// A panel that would reach past the right or bottom edge opens to the left of or above the place.
// Each placement is a new panel, placed before it is shown, as the main window makes them.
void tst_tcXpMonitor::placedInsideTheParent()
{
    QFETCH(int, pastRight);
    QFETCH(int, pastBottom);
    const auto placed = [this](const QPoint& at) {
        auto monitor = std::make_unique<tcXpMonitor>(
            TestPageContext(*m_fixture.m_hub, m_fixture.m_db.m_app), &m_parent);
        monitor->SetSource(int(Src(kNewUnit, 1)), -1, m_parent.mapToGlobal(at));
        monitor->show();
        return monitor;
    };
    // This panel exists only to be measured and is gone after the statement. The measure holds for
    // the later one because both show the same source.
    const QSize size = placed(QPoint(0, 0))->size();
    const QPoint fits(m_parent.width() - size.width(), m_parent.height() - size.height());
    // Guards the arithmetic below: a panel as large as the parent would leave no room to place it.
    QVERIFY(fits.x() > 0 && fits.y() > 0);
    const QPoint asked = fits + QPoint(pastRight, pastBottom);
    // Each axis is judged alone. If a panel were 300 wide in the 1400 wide parent, it would fit at
    // 1100; asked for at 1101 it would open at 801, with its right edge at the asked place. A
    // result below zero becomes 0.
    const QPoint expected(pastRight != 0 ? std::max(0, asked.x() - size.width()) : asked.x(),
                          pastBottom != 0 ? std::max(0, asked.y() - size.height()) : asked.y());
    QCOMPARE(placed(asked)->pos(), expected);
}

void tst_tcXpMonitor::outputFormats_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("expected"); // -1: refused
    const int le = QAudioFormat::LittleEndian, be = QAudioFormat::BigEndian;
    const int sint = QAudioFormat::SignedInt;
    // The three accepted rows differ only in sample size. Each refused row departs from one of
    // them in a single property, so it shows which property causes the refusal.
    QTest::newRow("24") << 24 << 2 << sint << le << int(teListenSampleFormat::Int24);
    QTest::newRow("16") << 16 << 2 << sint << le << int(teListenSampleFormat::Int16);
    QTest::newRow("32") << 32 << 2 << sint << le << int(teListenSampleFormat::Int32);
    QTest::newRow("8") << 8 << 2 << sint << le << -1;
    QTest::newRow("mono") << 24 << 1 << sint << le << -1;
    QTest::newRow("big-endian") << 16 << 2 << sint << be << -1;
    QTest::newRow("unsigned") << 16 << 2 << int(QAudioFormat::UnSignedInt) << le << -1;
    // Has the same 32 bits as the accepted integer row, so the sample type alone must refuse it.
    QTest::newRow("float") << 32 << 2 << int(QAudioFormat::Float) << le << -1;
}

// The output writes only formats it converts to: never 24-bit data into a 16-bit device.
void tst_tcXpMonitor::outputFormats()
{
    QFETCH(int, size);
    QFETCH(int, channels);
    QFETCH(int, type);
    QFETCH(int, order);
    QFETCH(int, expected);
    QAudioFormat format;
    // Rate and codec are the same in each row, so the result depends only on the four fetched
    // properties.
    format.setSampleRate(48000);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setSampleSize(size);
    format.setChannelCount(channels);
    format.setSampleType(QAudioFormat::SampleType(type));
    format.setByteOrder(QAudioFormat::Endian(order));
    const std::optional<teListenSampleFormat> sampleFormat = ListenSampleFormatOf(format);
    // An empty optional becomes -1 to match the refused rows.
    QCOMPARE(sampleFormat ? int(*sampleFormat) : -1, expected);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_tcXpMonitor)
#include "tst_tcXpMonitor.moc"
