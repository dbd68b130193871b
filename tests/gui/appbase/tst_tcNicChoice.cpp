/*
 * Checks that the choice of network card announces a change only when the address or the MAC
 * differs from the one already set.
 */
#include "gui/appbase/tcNicChoice.h"

#include <QSignalSpy>
#include <QtTest>

class tst_tcNicChoice : public QObject
{
    Q_OBJECT

private slots:
    void changeIsToldOnlyWhenItIsOne();
};

void tst_tcNicChoice::changeIsToldOnlyWhenItIsOne()
{
    tcNicChoice card;
    QSignalSpy nic(&card, &tcNicChoice::sig_nic_changed);
    QVERIFY(card.get_nic_address().isEmpty());
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CE");
    // Three calls, two changes: the second repeats the first, and the third differs in the last
    // MAC byte alone, which is enough.
    QCOMPARE(nic.count(), 2);
    QCOMPARE(card.get_nic_address(), QStringLiteral("10.0.0.5"));
    QCOMPARE(card.get_nic_mac(), QStringLiteral("00:1F:44:47:AB:CE"));
}

QTEST_GUILESS_MAIN(tst_tcNicChoice)
#include "tst_tcNicChoice.moc"
