/*
 * Checks the HTML that tcDbSalvoPage writes for one salvo, against a test database and the salvo
 * table of a shared fixture. Tests put signal rows into the database and connections into the
 * table, then compare the page text in full or in part. init() empties the state and restores the
 * label settings before each test, so a test changes only what it needs.
 */
#include "gui/details/tcDbSalvoPage.h"

#include "common/core/SignalId.h"
#include "common/core/tcSalvo.h"
#include "gui/db/tcDbController.h"
#include "tests/support/DbTestFixture.h"

#include <QtTest>

#include <list>

using namespace DbTest;

class tst_tcDbSalvoPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanupTestCase() { m_fixture.Close(); }

    void salvoWithConnections();
    void missingSignalsFollowIdPreference();
    void salvoWithoutConnections();
    void numberWithoutSalvo_data();
    void numberWithoutSalvo();

private:
    // Builds a new page object over the shared state for each call. It is a temporary, so the
    // tests take the text out with toQString() in the same statement.
    tcDbSalvoPage Page() { return tcDbSalvoPage(Db(), m_fixture.m_app, Salvos()); }
    tcSalvoTable& Salvos() { return m_fixture.m_system.salvos; }

    tcDbFixture m_fixture;
};

void tst_tcDbSalvoPage::init()
{
    // The fixture outlives each test, and missingSignalsFollowIdPreference() turns dotted ids on,
    // so the setting has to be put back here.
    m_fixture.Reset();
    m_fixture.m_app.set_sig_dotted(false);
    m_fixture.m_app.set_sig_label_style(tcAppGlobalBase::kDefaultLabelStyle);
    Salvos().Reset();
}

// Labels in the default style (id and name), names from units escaped, a disconnecting source and
// a destination the database no longer holds.
void tst_tcDbSalvoPage::salvoWithConnections()
{
    QVERIFY(InsertRow(kDestinations,
                      SignalRow(MakeSigId(3, 0, 0, 1), {{"Name", QStringLiteral("Ü<日>")}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(MakeSigId(3, 0, 0, 2), {{"Name", "Spk"}})));
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(4, 0, 0, 1), {{"Name", "Gtr & 'Vx'"}})));
    Salvos().SetSalvoName(4, "<S&'\">");
    Salvos().SetSalvo(4, {{MakeSigId(3, 0, 0, 1), MakeSigId(4, 0, 0, 1)},
                          {MakeSigId(3, 0, 0, 2), kNoSignal},
                          {MakeSigId(3, 0, 0, 3), MakeSigId(4, 0, 0, 9)}});

    QCOMPARE(Page().GetSalvoDetailHtml(4).toQString(), QString::fromUtf8(R"(<p id="head1">Salvo:</p>
<p id="detail">Name: &lt;S&amp;&apos;&quot;&gt;<br>ID: 5</p>
<p id="head2">3 Connections:</p>
<p id="detail"><table><tr><th align="left">DST</th><td width="10"></td><th align="left">SRC</th></tr>
<tr><td align="left">00C00001 - Ü&lt;日&gt;</td><td width="10"></td><td align="left">01000001 - Gtr &amp; &apos;Vx&apos;</td></tr>
<tr><td align="left">00C00002 - Spk</td><td width="10"></td><td align="left">Disconnect</td></tr>
<tr><td align="left">00C00003</td><td width="10"></td><td align="left">01000009</td></tr>
</table></p>)"));
}

void tst_tcDbSalvoPage::missingSignalsFollowIdPreference()
{
    QVERIFY(InsertRow(kSources, SignalRow(MakeSigId(4, 0, 0, 1), {{"Name", "Gtr"}})));
    // Only the source has a row, so the destination must show as a bare dotted id.
    Salvos().SetSalvo(0, {{MakeSigId(3, 0, 0, 3), MakeSigId(4, 0, 0, 1)}});
    m_fixture.m_app.set_sig_dotted(true);

    const QString page = Page().GetSalvoDetailHtml(0).toQString();
    QVERIFY2(page.contains(QStringLiteral("<tr><td align=\"left\">3.0.0.3</td><td "
                                          "width=\"10\"></td><td align=\"left\">4.0.0.1 - "
                                          "Gtr</td></tr>\n")),
             qPrintable(page));
}

void tst_tcDbSalvoPage::salvoWithoutConnections()
{
    // 255 is the highest number used with a page. An empty salvo without a name still gets its
    // heading and table head, unlike a number outside the table.
    QCOMPARE(Page().GetSalvoDetailHtml(255).toQString(),
             QString::fromUtf8(R"(<p id="head1">Salvo:</p>
<p id="detail">Name: Salvo256<br>ID: 256</p>
<p id="head2">0 Connections:</p>
<p id="detail"><table><tr><th align="left">DST</th><td width="10"></td><th align="left">SRC</th></tr>
</table></p>)"));
}

void tst_tcDbSalvoPage::numberWithoutSalvo_data()
{
    QTest::addColumn<int>("number");

    QTest::newRow("negative") << -1;
    QTest::newRow("past the table") << 256;
    // Would wrap onto salvo 0 if cut to 16 bits.
    QTest::newRow("wide") << 65536;
}

void tst_tcDbSalvoPage::numberWithoutSalvo()
{
    QFETCH(int, number);
    QCOMPARE(Page().GetSalvoDetailHtml(number).Length(), 0);
}

// Runs without a GUI application object. The .moc include is needed because the Q_OBJECT class is
// defined in a .cpp.
QTEST_GUILESS_MAIN(tst_tcDbSalvoPage)
#include "tst_tcDbSalvoPage.moc"
