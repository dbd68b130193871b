#include "common/core/tcRateLimiter.h"

#include <QtTest>

namespace {

constexpr int64_t kIntervalMs = 5000;

} // namespace

class tst_tcRateLimiter : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void idleKeysAreForgottenWithoutLosingCounts();
};

// `steps` are "key@ms" reports in order; `expected` says for each whether it went out with its
// count of held-back reports ("+n") or was held back ("-").
void tst_tcRateLimiter::reports_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first report goes out") << "1@0"
                                           << "+0";
    QTest::newRow("repeat within the interval is held back") << "1@0 1@1 1@4999"
                                                             << "+0 - -";
    QTest::newRow("count told once the interval is over") << "1@0 1@1 1@2 1@5000 1@5001"
                                                          << "+0 - - +2 -";
    QTest::newRow("interval counts from the last report out, not the last held back")
        << "1@0 1@4000 1@8000 1@9000 1@13000"
        << "+0 - +1 - +1";
    QTest::newRow("count starts over after it was told") << "1@0 1@1 1@5000 1@10000"
                                                         << "+0 - +1 +0";
    QTest::newRow("keys are apart") << "1@0 2@1 1@2 2@3 2@4 2@5001 1@5001"
                                    << "+0 +0 - - - +2 +1";
    QTest::newRow("long silence") << "7@100 7@1000000000000"
                                  << "+0 +0";
    QTest::newRow("clock starting below zero") << "3@-10000 3@-6000 3@-5000"
                                               << "+0 - +1";
}

void tst_tcRateLimiter::reports()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);

    tcRateLimiter limiter(kIntervalMs);
    QStringList got;
    for (const QString& step : steps.split(' ')) {
        const QStringList parts = step.split('@');
        uint64_t suppressed = 12345;
        const bool allowed =
            limiter.Allow(parts.at(0).toULongLong(), parts.at(1).toLongLong(), suppressed);
        got << (allowed ? QStringLiteral("+%1").arg(suppressed) : QStringLiteral("-"));
    }
    QCOMPARE(got.join(' '), expected);
}

void tst_tcRateLimiter::idleKeysAreForgottenWithoutLosingCounts()
{
    // A peer walking through ever new keys must not grow the table without end, yet a key with
    // reports held back keeps its count until it is told.
    tcRateLimiter limiter(kIntervalMs);
    uint64_t suppressed = 0;
    QVERIFY(limiter.Allow(0, 0, suppressed));
    QVERIFY(!limiter.Allow(0, 1, suppressed));
    for (uint64_t key = 1; key <= 10000; ++key)
        QVERIFY(limiter.Allow(key, kIntervalMs + static_cast<int64_t>(key), suppressed));
    QVERIFY2(limiter.KeyCount() < 10000, qPrintable(QString::number(limiter.KeyCount())));
    QVERIFY(limiter.Allow(0, 3 * kIntervalMs, suppressed));
    QCOMPARE(suppressed, uint64_t{1});
}

QTEST_APPLESS_MAIN(tst_tcRateLimiter)
#include "tst_tcRateLimiter.moc"
