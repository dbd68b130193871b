#include "gui/app/tcK7SplashScreen.h"

#include "common/core/AppBrand.h"
#include "tests/support/tcDebugCapture.h"

#include <QtTest>

class tst_tcK7SplashScreen : public QObject
{
    Q_OBJECT

private slots:
    void versionLine_data();
    void versionLine();
    void fadesIn();
    void pictureOfEachBrand_data();
    void pictureOfEachBrand();
};

void tst_tcK7SplashScreen::versionLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("first brand") << "Telvinet-IP Helmsview"
                                 << "Telvinet-IP Helmsview Version: 3.8.26";
    QTest::newRow("second brand") << "VX&Q Helmsview"
                                  << "VX&Q Helmsview Version: 3.8.26";
}

void tst_tcK7SplashScreen::versionLine()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    QCOMPARE(tcK7SplashScreen::VersionLine(name), line);
}

// Starts invisible and fades in to full opacity, then stops its fade timer. The picture is saved
// beside the test for a person to look at.
void tst_tcK7SplashScreen::fadesIn()
{
    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine("Telvinet-IP Helmsview"),
                            "Copyright Quillfaire. All rights reserved.",
                            tcK7SplashScreen::Picture());
    QCOMPARE(splash.windowOpacity(), 0.0);
    // The screenless platform of the tests says that it raises nothing and, at each step, that it
    // shows no opacity; it still keeps the value.
    tcDebugCapture platform;
    // The fade runs its steps from nested event loops, so on a loaded machine it may have ended
    // before show() returns: only its start and its end are certain.
    splash.show();
    QTRY_VERIFY_WITH_TIMEOUT(!splash.IsFading(), 5000);
    QCOMPARE(splash.windowOpacity(), 1.0);
    const QStringList platformNotes{"This plugin does not support raise()",
                                    "This plugin does not support setting window opacity"};
    for (const QString& line : platform.Take())
        QVERIFY2(platformNotes.contains(line), qPrintable(line));
    splash.showMessage("Opening Database...", Qt::AlignRight, Qt::white);
    QVERIFY(splash.grab().save(QCoreApplication::applicationDirPath() + "/splash.png"));
}

void tst_tcK7SplashScreen::pictureOfEachBrand_data()
{
    QTest::addColumn<bool>("secondBrand");
    QTest::addColumn<QString>("name");
    QTest::newRow("first brand") << false << "Telvinet-IP Helmsview";
    QTest::newRow("second brand") << true << "VX&Q Helmsview";
}

// Each brand shows its own picture under the lines; the splash with its lines is saved for a
// person to look at.
void tst_tcK7SplashScreen::pictureOfEachBrand()
{
    QFETCH(bool, secondBrand);
    QFETCH(QString, name);
    SetSecondBrand(!secondBrand);
    const QImage other = tcK7SplashScreen::Picture().toImage();
    SetSecondBrand(secondBrand);
    const QPixmap picture = tcK7SplashScreen::Picture();
    SetSecondBrand(false);
    QCOMPARE(picture.size(), QSize(480, 300));
    QCOMPARE(other.size(), picture.size());
    QVERIFY(other != picture.toImage());

    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine(name),
                            "Copyright Quillfaire. All rights reserved.", picture);
    splash.showMessage("Opening Database...", Qt::AlignRight, Qt::white);
    QVERIFY(splash.grab().save(QCoreApplication::applicationDirPath() +
                               QString("/splash-%1.png").arg(secondBrand ? "second" : "first")));
}

QTEST_MAIN(tst_tcK7SplashScreen)
#include "tst_tcK7SplashScreen.moc"
