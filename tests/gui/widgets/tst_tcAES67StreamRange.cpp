// The stream editor on a live hub: the route master's multicast range reaches it only through the
// unit's Route Master Info, and until then it takes any multicast address and says why.
#include "gui/widgets/tcAES67StreamAddDlg.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kUnit = 5;

} // namespace

class tst_tcAES67StreamRange : public QObject
{
    Q_OBJECT

private slots:
    // The hub is opened once for the whole run, and a failed check here makes Qt Test skip the
    // test functions. Each test then starts from Reset() in init() and ends with Stop().
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }
    void editorLearnsTheRangeFromTheRouteMaster();

private:
    tcHubFixture m_fixture;
};

void tst_tcAES67StreamRange::init()
{
    m_fixture.Reset();
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.routeMaster = true;
    config.sourceCount = 0;
    config.destinationCount = 0;
    QVERIFY(m_fixture.StartUnit(config));
    m_fixture.m_hub->SetRouteMasterId(kUnit);
}

void tst_tcAES67StreamRange::editorLearnsTheRangeFromTheRouteMaster()
{
    tcPageContext context = TestPageContext(*m_fixture.m_hub, m_fixture.m_db.m_app);
    context.hub = m_fixture.m_hub.get();
    tcScriptedAsker asker;
    const tcSigCapGui source(true, MakeSigId(kUnit, kSigDevAes67, 3, 7), 2);
    tcSrcStream stream;
    // A valid multicast address that lies outside 239.192.x.y, so the same stream is accepted
    // while no range is known and refused once it is.
    stream.streamAddress = ParseIpv4("239.1.2.3");

    tcAES67StreamAddDlg before(0, source, stream, context);
    // The dialogs are never shown, so isVisible() would be false for the label in either case;
    // isHidden() reads the label's own flag.
    QVERIFY(!Child<QLabel>(before, "label_rangeNote")->isHidden());
    Child<QPushButton>(before, "pushButton_ok")->click();
    QCOMPARE(before.result(), int(QDialog::Accepted));
    QVERIFY(asker.m_boxes.isEmpty());

    // The range arrives while an editor is open: the note goes and the range applies.
    tcAES67StreamAddDlg after(0, source, stream, context);
    // The second editor is already open at this point, so the checks below hold only if an open
    // dialog follows the hub.
    tcIddK7Gui::tcRouteMasterInfo range;
    range.element264 = ParseIpv4("239.192.4.0");
    range.element266 = 2;
    QVERIFY(m_fixture.ReportRecord(kUnit, kMsgRouteMasterInfo, range));
    QVERIFY(m_fixture.m_hub->SystemState().routeMasterInfoReceived);
    QVERIFY(Child<QLabel>(after, "label_rangeNote")->isHidden());
    Child<QPushButton>(after, "pushButton_ok")->click();
    // Rejected is 0, which is also the result of a dialog that has not finished. This shows only
    // that the click did not accept; the box below shows the refusal.
    QCOMPARE(after.result(), int(QDialog::Rejected));
    QCOMPARE(asker.BoxTexts(),
             QStringList{"Multicast address (239.1.2.3) must be in the form 239.192.x.y\nwhere x "
                         "is between [4, 255] and y is between [0, 255]."});
    // Here x is 4, the lowest value allowed, and the same dialog must still accept after its
    // refusal.
    Child<QLineEdit>(after, "lineEdit_multicastAddr")->setText(QStringLiteral("239.192.4.31"));
    Child<QPushButton>(after, "pushButton_ok")->click();
    QCOMPARE(after.result(), int(QDialog::Accepted));
    QCOMPARE(after.GetStream().streamAddress, ParseIpv4("239.192.4.31"));
}

QTEST_MAIN(tst_tcAES67StreamRange)
#include "tst_tcAES67StreamRange.moc"
