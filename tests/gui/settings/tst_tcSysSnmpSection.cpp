/*
 * Drives the SNMP form through its widgets and compares the records it emits with what was put
 * into a fake hub reader. Before each test, init builds a new reader, page and section and fills
 * the form with the same kept values, so every test starts with nothing to apply. Keep changes
 * only the reader's state; the form follows when Fill or slot_square_update_snmp_info is called.
 * Edits go the other way, from the fields through a click on Apply into m_sent.
 */
#include "gui/settings/tcSysSnmpSection.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRouteMaster = 3;

// What the section sent, copied during the emission.
struct tcSentSnmp
{
    uint32_t trapServer = 0;
    QByteArray community;
};

} // namespace

// The "SNMP Info" section over the hub's face with no link: shown only with the route master
// listed, what it shows of the kept trap server and community, and what Apply sends.
class tst_tcSysSnmpSection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAsGiven();
    void shownOnlyWithTheRouteMaster_data();
    void shownOnlyWithTheRouteMaster();
    void applySends_data();
    void applySends();
    void applyStaysUntilTheAnswer();
    void editsEnableApplyAndCancelRefills_data();
    void editsEnableApplyAndCancelRefills();

private:
    QLineEdit& TrapServer() const
    {
        return *Child<QLineEdit>(*m_section, "lineEdit_SNMP_trapServerIP");
    }
    QLineEdit& Community() const
    {
        return *Child<QLineEdit>(*m_section, "lineEdit_SNMP_communityString");
    }
    QPushButton& Apply() const { return *Child<QPushButton>(*m_section, "pushButton_ApplySNMP"); }
    QPushButton& Cancel() const { return *Child<QPushButton>(*m_section, "pushButton_CancelSNMP"); }
    // Changes what the hub holds without telling the section, so a test can look at the form
    // between the change and the refresh.
    void Keep(const QString& trapServer, const QString& community);

    // Declared before m_page on purpose: members are destroyed in reverse, so the page and its
    // section go before the reader and the app their context was built from.
    std::unique_ptr<tcFakeHubReader> m_units;
    tcTestApp m_app;
    // Never shown: the section's own visibility is what the tests read.
    std::unique_ptr<QWidget> m_page;
    // Owned by m_page as its parent; it dangles between the reset and the new section in init, so
    // nothing may use it there.
    tcSysSnmpSection* m_section = nullptr;
    QList<tcSentSnmp> m_sent;
};

void tst_tcSysSnmpSection::init()
{
    // The old section must go before the reader it was built over is replaced in the next line.
    m_page.reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_units->AddUnit(kRouteMaster);
    m_units->SetRouteMasterId(kRouteMaster);
    // Kept before the first Fill, as these are the values that later tests expect to find again
    // after a Cancel or while the section is hidden.
    Keep(QStringLiteral("10.0.0.9"), QStringLiteral("backstage"));
    m_page = std::make_unique<QWidget>();
    m_section = new tcSysSnmpSection(TestPageContext(*m_units, m_app), m_page.get());
    m_sent.clear();
    // The connection ends with its section, so although the test object lives on, each init leaves
    // exactly one, and one click on Apply adds one entry to m_sent.
    connect(m_section, &tcSysSnmpSection::sig_send_snmp_info, this,
            [this](const tcIddK7Gui::tcSnmpInfo* record) {
                m_sent << tcSentSnmp{record->managerAddress,
                                     QByteArray::fromStdString(record->community)};
            });
    m_section->Fill();
}

void tst_tcSysSnmpSection::Keep(const QString& trapServer, const QString& community)
{
    m_units->State().snmpManagerAddress = trapServer;
    m_units->State().snmpCommunity = community;
}

void tst_tcSysSnmpSection::formAsGiven()
{
    QCOMPARE(m_section->objectName(), QStringLiteral("groupBox_SNMPinfo"));
    QCOMPARE(m_section->title(), QStringLiteral("SNMP Info"));
    QCOMPARE(Child<QLabel>(*m_section, "label_11")->text(), QStringLiteral("Trap Server IP:"));
    QCOMPARE(Child<QLabel>(*m_section, "label_12")->text(),
             QStringLiteral("R/W Community String:"));
    QCOMPARE(TrapServer().inputMask(), QStringLiteral("009.009.009.009"));
    // The community is never readable on the screen.
    QCOMPARE(Community().echoMode(), QLineEdit::Password);
    QCOMPARE(Apply().text(), QStringLiteral("Apply"));
    QCOMPARE(Cancel().text(), QStringLiteral("Cancel"));
}

// The first three rows each break one condition: the id is known but its unit is removed, the unit
// is there but the id is 0, or the id is 9 while only unit 3 is listed.
void tst_tcSysSnmpSection::shownOnlyWithTheRouteMaster_data()
{
    QTest::addColumn<bool>("unitsListed");
    QTest::addColumn<int>("routeMaster");
    QTest::addColumn<bool>("shown");
    QTest::newRow("no unit listed") << false << kRouteMaster << false;
    QTest::newRow("route master id not known") << true << 0 << false;
    QTest::newRow("route master not listed") << true << 9 << false;
    QTest::newRow("route master listed") << true << kRouteMaster << true;
}

// While the route master is not listed the section hides and keeps what it showed; once listed
// it shows the kept values with nothing to apply.
void tst_tcSysSnmpSection::shownOnlyWithTheRouteMaster()
{
    QFETCH(bool, unitsListed);
    QFETCH(int, routeMaster);
    QFETCH(bool, shown);
    QVERIFY(!m_section->isHidden());
    if (!unitsListed)
        m_units->RemoveUnit(kRouteMaster);
    m_units->SetRouteMasterId(routeMaster);
    Keep(QStringLiteral("192.168.1.20"), QStringLiteral("other"));
    m_section->Fill();

    QCOMPARE(m_section->isHidden(), !shown);
    QCOMPARE(TrapServer().text(),
             shown ? QStringLiteral("192.168.1.20") : QStringLiteral("10.0.0.9"));
    QCOMPARE(Community().text(), shown ? QStringLiteral("other") : QStringLiteral("backstage"));
    // Filling the fields from code must not count as an edit, so both buttons stay disabled in the
    // shown row too.
    QVERIFY(!Apply().isEnabled());
    QVERIFY(!Cancel().isEnabled());

    // Brings the route master back for the hidden rows. The slot alone must then show the section
    // again and fetch the address that was kept while it was hidden.
    m_units->AddUnit(kRouteMaster);
    m_units->SetRouteMasterId(kRouteMaster);
    m_section->slot_square_update_snmp_info();
    QVERIFY(!m_section->isHidden());
    QCOMPARE(TrapServer().text(), QStringLiteral("192.168.1.20"));
}

void tst_tcSysSnmpSection::applySends_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("community");
    QTest::addColumn<uint>("trapServer");
    QTest::addColumn<QByteArray>("sentCommunity");
    const QString plain = QStringLiteral("public");
    // The first octet goes into the highest byte: 192, 168, 1 and 20 are C0, A8, 01 and 14, giving
    // 0xC0A80114.
    QTest::newRow("dotted address")
        << QStringLiteral("192.168.1.20") << plain << 0xC0A80114u << QByteArray("public");
    QTest::newRow("each octet at 255")
        << QStringLiteral("255.255.255.255") << plain << 0xFFFFFFFFu << QByteArray("public");
    // One octet out of range makes the whole address 0; the octet is neither clipped to 255 nor
    // wrapped.
    QTest::newRow("an octet one past 255")
        << QStringLiteral("256.0.0.1") << plain << 0u << QByteArray("public");
    // The mask limits each octet to three digits but not to a value, so 999 gets into the field
    // and has to be refused when the address is read.
    QTest::newRow("an octet the mask lets through")
        << QStringLiteral("10.999.0.1") << plain << 0u << QByteArray("public");
    QTest::newRow("part missing") << QStringLiteral("10.0..1") << plain << 0u
                                  << QByteArray("public");
    // With an input mask, QLineEdit's text() still returns the dots of a cleared field, so this is
    // not the same as an empty string.
    QTest::newRow("cleared") << QString() << plain << 0u << QByteArray("public");
    // Seven characters become ten bytes: the u umlaut takes two (C3 BC) and the euro sign three
    // (E2 82 AC).
    QTest::newRow("community in UTF-8")
        << QStringLiteral("10.0.0.1") << QStringLiteral("B\u00fchne-\u20ac") << 0x0A000001u
        << QByteArray("B\xc3\xbchne-\xe2\x82\xac");
    QTest::newRow("no community") << QStringLiteral("10.0.0.1") << QString() << 0x0A000001u
                                  << QByteArray();
}

// The trap server goes out as the address typed, or 0 when the field holds no plain dotted
// address; the community as its UTF-8 bytes.
void tst_tcSysSnmpSection::applySends()
{
    QFETCH(QString, typed);
    QFETCH(QString, community);
    TrapServer().setText(typed);
    Community().setText(community);
    // Each row differs from the kept values, so setText alone must enable Apply; a click on a
    // disabled button would send nothing.
    QVERIFY(Apply().isEnabled());
    QTest::mouseClick(&Apply(), Qt::LeftButton);

    QCOMPARE(m_sent.size(), 1);
    QTEST(uint(m_sent.first().trapServer), "trapServer");
    QTEST(m_sent.first().community, "sentCommunity");
}

// The route master's answer, not Apply, ends the edit: until it comes Apply may be pressed again.
void tst_tcSysSnmpSection::applyStaysUntilTheAnswer()
{
    TrapServer().setText(QStringLiteral("10.1.2.3"));
    QTest::mouseClick(&Apply(), Qt::LeftButton);
    QVERIFY(Apply().isEnabled());
    QVERIFY(Cancel().isEnabled());

    // Plays the answer: first the hub's state takes the new address, then the slot tells the
    // section. In the other order the section would refill with the old address.
    Keep(QStringLiteral("10.1.2.3"), QStringLiteral("backstage"));
    m_section->slot_square_update_snmp_info();
    QVERIFY(!Apply().isEnabled());
    QVERIFY(!Cancel().isEnabled());
    QCOMPARE(TrapServer().text(), QStringLiteral("10.1.2.3"));
}

void tst_tcSysSnmpSection::editsEnableApplyAndCancelRefills_data()
{
    QTest::addColumn<bool>("community");
    QTest::newRow("trap server") << false;
    QTest::newRow("community") << true;
}

void tst_tcSysSnmpSection::editsEnableApplyAndCancelRefills()
{
    QFETCH(bool, community);
    QVERIFY(!Apply().isEnabled());
    // setText emits textChanged but not textEdited, so the trap server row would fail if the
    // section listened only for typing. The community row goes through real key events.
    if (community)
        QTest::keyClicks(&Community(), QStringLiteral("x"));
    else
        TrapServer().setText(QStringLiteral("1.2.3.4"));
    QVERIFY(Apply().isEnabled());
    QVERIFY(Cancel().isEnabled());

    QTest::mouseClick(&Cancel(), Qt::LeftButton);
    QVERIFY(!Apply().isEnabled());
    QVERIFY(!Cancel().isEnabled());
    QCOMPARE(TrapServer().text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(Community().text(), QStringLiteral("backstage"));
    // Cancel is purely local: the old values come back from the reader and no record goes out.
    QVERIFY(m_sent.isEmpty());
}

QTEST_MAIN(tst_tcSysSnmpSection)
#include "tst_tcSysSnmpSection.moc"
