/*
 * Starts unit 7, puts a recording handler in the hub for one message and reports five bytes. The
 * result is compared straight after Report, without any waiting, so a handler that ran later would
 * fail the test. The fixture is opened once and reset before each test.
 */
#include "tests/support/HubTestFixture.h"

#include "common/core/SettingsMessages.h"

#include <QSignalSpy>

// The fixture's promise that Report returns only after the hub handled the report.
class tst_HubTestFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void reportReturnsAfterTheHandler()
    {
        QVERIFY(m_fixture.StartUnit(7));
        QList<int> seen;
        m_fixture.m_hub->SetHandler(kMsgVersion, [&](int trellId, const uint8_t*, int length) {
            seen << trellId << length;
        });
        QVERIFY(m_fixture.Report(7, kMsgVersion, {0, 1, 0, 1, 9}));
        QCOMPARE(seen, (QList<int>{7, 5}));
    }

private:
    tcHubFixture m_fixture;
};

QTEST_GUILESS_MAIN(tst_HubTestFixture)
#include "tst_HubTestFixture.moc"
