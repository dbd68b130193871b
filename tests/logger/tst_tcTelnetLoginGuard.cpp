#include "logger/tcTelnetLoginGuard.h"

#include <QtTest>

class tst_tcTelnetLoginGuard : public QObject
{
    Q_OBJECT

private slots:
    void failuresWithinTheWindowLockOut();
    void floodOfAddressesStaysBounded();
};

void tst_tcTelnetLoginGuard::failuresWithinTheWindowLockOut()
{
    constexpr uint32_t kAddress = 0x0A000001;
    constexpr uint32_t kOther = 0x0A000002;
    tcTelnetLoginGuard guard(3, 1000, 500);

    QVERIFY(!guard.add_failure(kAddress, 0));
    QVERIFY(!guard.add_failure(kAddress, 400));
    QVERIFY(!guard.is_locked(kAddress, 400));
    // The failure at 0 has left the window: two count.
    QVERIFY(!guard.add_failure(kAddress, 1100));
    QVERIFY(guard.add_failure(kAddress, 1200));
    QVERIFY(guard.is_locked(kAddress, 1699));
    QVERIFY(!guard.is_locked(kOther, 1200));
    // A failure while locked out neither locks again nor lengthens the lockout.
    QVERIFY(!guard.add_failure(kAddress, 1300));
    QVERIFY(!guard.is_locked(kAddress, 1700));
    // After the lockout the count starts again.
    QVERIFY(!guard.add_failure(kAddress, 1700));
    QVERIFY(!guard.add_failure(kAddress, 1701));
    QVERIFY(guard.add_failure(kAddress, 1702));
    QVERIFY(!guard.add_failure(kOther, 1702));
}

void tst_tcTelnetLoginGuard::floodOfAddressesStaysBounded()
{
    constexpr uint32_t kLocked = 1;
    tcTelnetLoginGuard guard(2, 10000, 10000);
    QVERIFY(!guard.add_failure(kLocked, 0));
    QVERIFY(guard.add_failure(kLocked, 0));

    for (uint32_t address = 2; address < 5000; ++address)
        QVERIFY(!guard.add_failure(address, 1));
    QCOMPARE(guard.address_count(), tcTelnetLoginGuard::kMaxAddresses);
    // A locked address outlasts addresses that only failed.
    QVERIFY(guard.is_locked(kLocked, 2));
    // The newest failures are still counted.
    QVERIFY(guard.add_failure(4999, 2));

    // Once window and lockouts are over, the full table forgets them all for the next address.
    QVERIFY(!guard.add_failure(5000, 30000));
    QCOMPARE(guard.address_count(), size_t(1));
}

QTEST_GUILESS_MAIN(tst_tcTelnetLoginGuard)
#include "tst_tcTelnetLoginGuard.moc"
