#include "gui/settings/tcSysNetInfoDlg.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QGroupBox>
#include <QLabel>
#include <QtTest>

// The Info page of the System set over the hub's face with no link: the edit permission and what
// it tells the operator when the route master is missing.
class tst_tcSysNetInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void routeMasterNotices_data();
    void routeMasterNotices();
};

using tcMasterState = tcAppGlobalBase::tcMasterState;
Q_DECLARE_METATYPE(tcMasterState)

void tst_tcSysNetInfoDlg::routeMasterNotices_data()
{
    QTest::addColumn<tcMasterState>("routeMaster");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no unit seen")
        << tcMasterState{}
        << "Unable to show information. No Trells have been seen.  Please check NIC "
           "configuration. ";
    QTest::newRow("id not known")
        << tcMasterState{true, 0, false}
        << "Unable to show information. Route Master Trell Id is not known.  Please check NIC "
           "configuration. ";
    QTest::newRow("master not listed")
        << tcMasterState{true, 3, false}
        << "Unable to show information. Route Master has not been seen. Please check NIC "
           "configuration. (id: 3)";
    QTest::newRow("master listed") << tcMasterState{true, 3, true} << QString();
}

void tst_tcSysNetInfoDlg::routeMasterNotices()
{
    QFETCH(tcMasterState, routeMaster);
    QFETCH(QString, notice);
    tcTestApp app;
    app.m_routeMaster = routeMaster;
    tcFakeHubReader units;
    tcPageContext context = TestPageContext(units, app);
    context.systemId = 4711;
    tcSysNetInfoDlg page(context);
    page.Refresh();

    const bool permitted = notice.isEmpty();
    auto* status = Child<QLabel>(page, "label_sysInfoStatus");
    QCOMPARE(status->isHidden(), permitted);
    if (!permitted)
        QCOMPARE(status->text(), notice);
    QCOMPARE(Child<QLabel>(page, "label_for_sysId")->isEnabled(), permitted);
    QCOMPARE(Child<QLabel>(page, "label_sysId")->isEnabled(), permitted);
    QCOMPARE(Child<QLabel>(page, "label_sysId")->text(), QStringLiteral("4711"));
}

QTEST_MAIN(tst_tcSysNetInfoDlg)
#include "tst_tcSysNetInfoDlg.moc"
