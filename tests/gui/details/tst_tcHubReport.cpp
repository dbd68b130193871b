/*
 * Checks two HTML fragments of tcHubReport: the signal summary, counted from database rows, and
 * the page of one AES67 device, read from a running unit's state. The data functions hold the
 * complete expected text, so a changed line break or a changed order of lines fails as well. The
 * summary is a static call on the database and needs no unit. The device page goes through the hub
 * and therefore starts an emulated unit first.
 */
#include "gui/details/tcHubReport.h"

#include "common/core/SignalId.h"
#include "tests/support/HubTestFixture.h"

#include <QtTest>

namespace {

// The one unit that is started; kHost + 1 serves as a host the hub does not know.
constexpr int kHost = 3;

// The expected pages contain characters such as ö and Ω, so they are decoded as UTF-8 before the
// comparison.
QString Page(const char* text)
{
    return QString::fromUtf8(text);
}

// Unit, device and group are the same for each row, so the number alone keeps the ids within a
// table apart.
bool AddRow(const QString& table, uint32_t number, const QVariantMap& columns)
{
    return DbTest::InsertRow(table,
                             DbTest::SignalRow(MakeSigId(2, kSigDevTrell, 0, number), columns));
}

} // namespace

class tst_tcHubReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void signalSummary_data();
    void signalSummary();
    void aes67DeviceInfo_data();
    void aes67DeviceInfo();

private:
    tcHubFixture m_fixture;
};

void tst_tcHubReport::signalSummary_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("aes67Count");
    QTest::addColumn<QString>("html");

    QTest::newRow("empty database") << false << 1 << 0 << Page(R"(<p id="detail">
Sources: 0
</p>
)");
    // The AES67 figure is passed in by the caller and not counted from the rows, so it shows even
    // over an empty database. A count of 0 drops the line, as the destinations case shows.
    QTest::newRow("only the caller's aes67 count") << false << 0 << 2 << Page(R"(<p id="detail">
Destinations: 0
<p id="detail2">
AES67: 2
</p>
</p>
)");
    // Silence detection is counted for destinations only, AES error detection for sources only.
    QTest::newRow("sources") << true << 1 << 3 << Page(R"(<p id="detail">
Sources: 6
<p id="detail2">
Surround 5.1: 1
<br>Stereo: 2
<br>Mono: 1
<br>Lio Only: 1
<br>AES67: 3
<br>Alias Bases: 1
<br>Aliases: 1
<br>AES Error Detect: 1
</p>
</p>
)");
    // Two of the three destinations have width 1. The third has width 4, which adds to the total
    // but has no line of its own.
    QTest::newRow("destinations") << true << 0 << 0 << Page(R"(<p id="detail">
Destinations: 3
<p id="detail2">
Mono: 2
<br>Silence Detect: 2
</p>
</p>
)");
}

void tst_tcHubReport::signalSummary()
{
    QFETCH(bool, filled);
    QFETCH(int, direction);
    QFETCH(int, aes67Count);
    QFETCH(QString, html);

    if (filled) {
        const QString sources = DbTest::kSources;
        // This is the id of source 2 itself. Source 2 names itself as base and counts as an alias
        // base, while source 3 names another signal and counts as an alias. Both still count as
        // stereo.
        const uint32_t base = MakeSigId(2, kSigDevTrell, 0, 2);
        // Width 8 is the one listed as Surround 5.1.
        QVERIFY(AddRow(sources, 1, {{"Width", 8}}));
        QVERIFY(AddRow(sources, 2, {{"Width", 2}, {"AliasBase", DbU32(base)}}));
        QVERIFY(AddRow(sources, 3, {{"Width", 2}, {"AliasBase", DbU32(base)}}));
        QVERIFY(AddRow(sources, 4, {{"Width", 1}, {"AESDetect", 1}}));
        // Width 0 is what the summary lists as Lio Only.
        QVERIFY(AddRow(sources, 5, {{"Width", 0}}));
        // A width the summary has no line for counts only in the total.
        QVERIFY(AddRow(sources, 6, {{"Width", 4}}));
        const QString destinations = DbTest::kDestinations;
        QVERIFY(AddRow(destinations, 1, {{"Width", 1}, {"Silence", 1}}));
        QVERIFY(AddRow(destinations, 2, {{"Width", 1}, {"Silence", 1}}));
        QVERIFY(AddRow(destinations, 3, {{"Width", 4}}));
    }
    // The label is mere text for the first line; the direction decides which signals are counted,
    // so the two have to agree.
    const char* label = direction == 1 ? "Sources" : "Destinations";
    QCOMPARE(tcHubReport::GetSignalSummaryHtml(DbTest::Db(), label, static_cast<uint8_t>(direction),
                                               aes67Count)
                 .toQString(),
             html);
}

void tst_tcHubReport::aes67DeviceInfo_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("html");

    QTest::newRow("listed device") << kHost << 7 << Page(R"(<p id="head1">AES67 Device:</p>
<p id="detail">
Name: Mic &lt;Ω&gt; &amp; &quot;Co&quot;<br>IP Address: 192.168.5.7<br>Host Trell: Höst &apos;3&apos; &lt;A&gt;<br>Device Id: 7</p>
)");
    QTest::newRow("device the host does not list")
        << kHost << 8 << Page(R"(<p id="head1">AES67 Device:</p>
<p id="detail">
Name: <br>IP Address: 0.0.0.0<br>Host Trell: Höst &apos;3&apos; &lt;A&gt;<br>Device Id: 0</p>
)");
    // Device numbers are bytes: 263 must not find device 7.
    QTest::newRow("id past a byte") << kHost << 263 << Page(R"(<p id="head1">AES67 Device:</p>
<p id="detail">
Name: <br>IP Address: 0.0.0.0<br>Host Trell: Höst &apos;3&apos; &lt;A&gt;<br>Device Id: 0</p>
)");
    // -249 cut down to a byte is also 7 (256 - 249), so this id must not find the listed device
    // either.
    QTest::newRow("negative id") << kHost << -249 << Page(R"(<p id="head1">AES67 Device:</p>
<p id="detail">
Name: <br>IP Address: 0.0.0.0<br>Host Trell: Höst &apos;3&apos; &lt;A&gt;<br>Device Id: 0</p>
)");
    // The addition binds tighter than the stream operator, so the host is 4, which was never
    // started. The page then keeps its heading and an empty detail paragraph, without a host line.
    QTest::newRow("host without a proxy")
        << kHost + 1 << 7 << Page(R"(<p id="head1">AES67 Device:</p>
<p id="detail">
</p>
)");
}

void tst_tcHubReport::aes67DeviceInfo()
{
    QFETCH(int, host);
    QFETCH(int, deviceId);
    QFETCH(QString, html);

    // The unit has to be in the hub before it can be named and its state reached through
    // GetSquare.
    QVERIFY(m_fixture.StartUnit(kHost));
    tcSquareManager& hub = *m_fixture.m_hub;
    hub.SetSquareName(kHost, QString::fromUtf8("Höst '3' <A>"));
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = 7;
    // The highest byte comes first: C0 A8 05 07 reads as 192.168.5.7.
    device.ipAddress = 0xC0A80507;
    device.name = "Mic <Ω> & \"Co\"";
    // The map is keyed by device number, and the lookup under test goes by that number.
    hub.GetSquare(kHost)->State().aes67Devices[device.deviceNumber] = device;

    QCOMPARE(tcHubReport(hub).GetAES67DeviceInfoHtml(host, deviceId).toQString(), html);
}

QTEST_GUILESS_MAIN(tst_tcHubReport)
#include "tst_tcHubReport.moc"
