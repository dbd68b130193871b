/*
 * Checks the HTML that tcDetailsHtml returns for an item kind: a fixed block of styles, then the
 * page, the error paragraph or nothing. The fixture supplies the hub, the view and the database,
 * and each call gets a fresh tcDetailsHtml built over them and over the test's own map of inactive
 * units. Pages that tcSystemPages writes are compared with its direct output, so their wording is
 * tested elsewhere and the choice of page is tested here.
 */
#include "gui/details/tcDetailsHtml.h"

#include "gui/details/tcSystemPages.h"
#include "tests/support/HubTestFixture.h"

#include <QtTest>

// The details pane's HTML by item kind over a hub with emulated units.
class tst_tcDetailsHtml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init()
    {
        m_fixture.Reset();
        // Type 3 alone has a model name, so a record of type 3 prints Model Three, while the empty
        // record of unit 30 prints Unknown.
        m_fixture.m_view.m_modelNames = {{3, "Model Three"}};
        m_inactive.clear();
    }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void kindsWithoutContent_data();
    void kindsWithoutContent();
    void systemAndTrellFromTheDetailPages();
    void inactiveTrellIsEscapedAndNeverAdded();

private:
    tcDetailsHtml Html()
    {
        return tcDetailsHtml(*m_fixture.m_hub, m_fixture.m_view, DbTest::Db(), m_fixture.m_db.m_app,
                             m_inactive);
    }

    tcHubFixture m_fixture;
    // The map belongs to the test class, out of reach of the fixture's Reset, so init clears it
    // separately.
    tcDetailsHtml::tcInactiveMap m_inactive;
};

void tst_tcDetailsHtml::kindsWithoutContent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("salvoPage");
    QTest::addColumn<QString>("after");

    const QString error = "<p id=\"error\">No details available.</p>";
    QTest::newRow("kind 8") << 8 << true << error;
    QTest::newRow("kind 9") << 9 << true << error;
    QTest::newRow("negative") << -1 << true << error;
    // Kind 4 without its page yields the styles alone, not the error paragraph.
    QTest::newRow("salvo without its page") << 4 << false << QString();
}

void tst_tcDetailsHtml::kindsWithoutContent()
{
    QFETCH(int, kind);
    QFETCH(bool, salvoPage);
    QFETCH(QString, after);
    const QString html = Html().Html(kind, 1, -1, {0, salvoPage});
    QCOMPARE(html, tcDetailsHtml::Styles() + after);
    // Counting the opening tags catches a style block that was added or dropped between the first
    // and the last, which the two checks below would miss.
    QCOMPARE(tcDetailsHtml::Styles().count("<style>#"), 6);
    QVERIFY(tcDetailsHtml::Styles().startsWith("<style>#head1 { color:black; font-weight: bold; "
                                               "font-size: large; margin-top:10px;"));
    QVERIFY(tcDetailsHtml::Styles().endsWith(
        "<style>#error { color:red; font-size:normal; margin-top:5px; margin-bottom:0px; "
        "margin-left:15px; } </style>\n"));
}

void tst_tcDetailsHtml::systemAndTrellFromTheDetailPages()
{
    QVERIFY(m_fixture.StartUnit(4));
    const tcSystemPages pages(*m_fixture.m_hub, m_fixture.m_view);
    // With both ids at -1, the system id 12 can come only from the last argument.
    QCOMPARE(Html().Html(3, -1, -1, {12, false}),
             tcDetailsHtml::Styles() + pages.GetSystemInfoHtml(12).toQString());
    const QString trell = tcDetailsHtml::Styles() + pages.GetSquareInfoHtml(4).toQString();
    // Kinds 2 and 5 must both lead to the page of unit 4.
    QCOMPARE(Html().Html(2, 4, -1, {}), trell);
    QCOMPARE(Html().Html(5, 4, -1, {}), trell);
}

void tst_tcDetailsHtml::inactiveTrellIsEscapedAndNeverAdded()
{
    tcIddK7Gui::tcPingCall call;
    call.unitId = 12;
    call.unitType = 3;
    call.name = "A<b>&\"";
    call.mac = {0x00, 0x1F, 0x44, 0x47, 0xAB, 0xCD};
    m_inactive[12] = call;

    QCOMPARE(Html().Html(7, 12, -1, {}),
             tcDetailsHtml::Styles() +
                 "<p id=\"head1\">Inactive Trell:</p>\n<p id=\"detail\">\nName: "
                 "A&lt;b&gt;&amp;&quot;<br>ID: 12<br>Type: Model Three<br>MAC Address: "
                 "00:1F:44:47:AB:CD</p>\n");
    // A unit the map does not hold shows an empty record and stays out of the map.
    QVERIFY(Html().Html(7, 30, -1, {}).contains("ID: 30<br>Type: Unknown"));
    // An inserting lookup such as operator[] would leave a second entry here, for unit 30.
    QCOMPARE(m_inactive.size(), size_t(1));
}

QTEST_GUILESS_MAIN(tst_tcDetailsHtml)
#include "tst_tcDetailsHtml.moc"
