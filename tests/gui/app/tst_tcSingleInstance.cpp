#include "gui/app/tcSingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

// Two instances in one process stand for two starts; each test takes a name of its own.
class tst_tcSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStartRaisesTheFirst();
    void staleSocketIsTakenOver();
    void otherTrafficRaisesNothing();
    void nameIsPerUser();

private:
    static QString Name(const char* test)
    {
        return QStringLiteral("k7-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(test);
    }
};

void tst_tcSingleInstance::secondStartRaisesTheFirst()
{
    tcSingleInstance first(Name("raise"));
    QSignalSpy raised(&first, &tcSingleInstance::sig_raise_requested);
    QVERIFY(first.Claim());

    tcSingleInstance second(Name("raise"));
    QVERIFY(!second.Claim());
    QVERIFY(raised.wait(5000));
    QCOMPARE(raised.count(), 1);

    // The first keeps its name: a third start is turned away too.
    tcSingleInstance third(Name("raise"));
    QVERIFY(!third.Claim());
    QTRY_COMPARE(raised.count(), 2);
}

void tst_tcSingleInstance::staleSocketIsTakenOver()
{
    // What an instance that died leaves behind: a file at the socket's path that nobody answers.
    const QString name = Name("stale");
    const QString path = QDir::tempPath() + "/" + name;
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    tcSingleInstance next(name);
    QSignalSpy raised(&next, &tcSingleInstance::sig_raise_requested);
    QVERIFY(next.Claim());

    tcSingleInstance later(name);
    QVERIFY(!later.Claim());
    QVERIFY(raised.wait(5000));
}

void tst_tcSingleInstance::otherTrafficRaisesNothing()
{
    tcSingleInstance first(Name("other"));
    QSignalSpy raised(&first, &tcSingleInstance::sig_raise_requested);
    QVERIFY(first.Claim());

    QLocalSocket client;
    client.connectToServer(Name("other"));
    QVERIFY(client.waitForConnected(5000));
    client.write("hello\n");
    QVERIFY(client.waitForBytesWritten(5000));
    client.disconnectFromServer();
    // A real request after it is heard, so the stray one has been handled by then.
    tcSingleInstance second(Name("other"));
    QVERIFY(!second.Claim());
    QVERIFY(raised.wait(5000));
    QCOMPARE(raised.count(), 1);
}

void tst_tcSingleInstance::nameIsPerUser()
{
    const QString name = tcSingleInstance::DefaultName();
    QVERIFY(name.startsWith(QStringLiteral("Helmsview-C460226E-3A6D-4562-B3BC-263F7426208C-")));
    QVERIFY(name.endsWith(QString::number(getuid())));
}

QTEST_GUILESS_MAIN(tst_tcSingleInstance)
#include "tst_tcSingleInstance.moc"
