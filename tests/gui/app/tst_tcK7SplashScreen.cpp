#include "gui/app/tcK7SplashScreen.h"

#include "common/core/AppBrand.h"
#include "tests/support/tcDebugCapture.h"

#include <QThread>
#include <QtTest>

class tst_tcK7SplashScreen : public QObject
{
    Q_OBJECT

private slots:
    void versionLine_data();
    void versionLine();
    void fadesIn_data();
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

namespace {

const QString kNotice = QStringLiteral("Copyright Quillfaire. All rights reserved.");

// The splash whose every draw takes `drawMs` more, as the first one does on a loaded machine, so
// that fade steps fall due while it draws; it counts its draws.
class tcSlowSplash : public tcK7SplashScreen
{
public:
    explicit tcSlowSplash(int drawMs)
        : tcK7SplashScreen(VersionLine("Telvinet-IP Helmsview"), kNotice, Picture()),
          m_drawMs(drawMs)
    {}

    int m_draws = 0;

protected:
    void drawContents(QPainter* painter) override
    {
        ++m_draws;
        // The work of a slow draw, not a wait for anything.
        QThread::msleep(ulong(m_drawMs));
        tcK7SplashScreen::drawContents(painter);
    }

private:
    const int m_drawMs;
};

} // namespace

void tst_tcK7SplashScreen::fadesIn_data()
{
    QTest::addColumn<int>("drawMs");
    QTest::newRow("quick draws") << 0;
    // Three fade steps fall due during each draw.
    QTest::newRow("slow draws") << 3 * tcK7SplashScreen::kFadeStepMs;
}

// Starts invisible and fades in to full opacity, then stops its fade timer; steps that fall due
// while it draws neither end the fade nor stretch it to a draw each. Once faded, what it shows is
// its picture. The picture is saved beside the test for a person to look at.
void tst_tcK7SplashScreen::fadesIn()
{
    QFETCH(int, drawMs);
    tcSlowSplash splash(drawMs);
    QCOMPARE(splash.windowOpacity(), 0.0);
    // The screenless platform of the tests says that it raises nothing and, at each step, that it
    // shows no opacity; it still keeps the value.
    tcDebugCapture platform;
    // The fade runs its steps from nested event loops, so on a loaded machine it may have ended
    // before show() returns: only its start and its end are certain.
    splash.show();
    QTRY_VERIFY_WITH_TIMEOUT(!splash.IsFading(), 5000);
    QCOMPARE(splash.windowOpacity(), 1.0);
    if (drawMs > 0)
        QVERIFY2(splash.m_draws < tcK7SplashScreen::kFadeSteps,
                 qPrintable(QString::number(splash.m_draws)));
    const QStringList platformNotes{"This plugin does not support raise()",
                                    "This plugin does not support setting window opacity"};
    for (const QString& line : platform.Take())
        QVERIFY2(platformNotes.contains(line), qPrintable(line));

    // Above the two lines at its foot, the splash shows its picture pixel for pixel.
    const QImage picture =
        tcK7SplashScreen::Picture().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), picture.size());
    const QRect above(0, 0, picture.width(), picture.height() - 50);
    QCOMPARE(shown.copy(above), picture.copy(above));
    QVERIFY(shown != picture);

    splash.showMessage("Opening Database...", Qt::AlignRight, Qt::white);
    QVERIFY(splash.grab().save(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/splash-%1ms.png").arg(drawMs)));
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

    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine(name), kNotice, picture);
    splash.showMessage("Opening Database...", Qt::AlignRight, Qt::white);
    QVERIFY(splash.grab().save(QCoreApplication::applicationDirPath() +
                               QString("/splash-%1.png").arg(secondBrand ? "second" : "first")));
}

QTEST_MAIN(tst_tcK7SplashScreen)
#include "tst_tcK7SplashScreen.moc"
