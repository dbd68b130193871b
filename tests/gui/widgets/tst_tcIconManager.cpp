/*
 * Checks which picture the icon manager picks for products, surfaces and units, and how it fades,
 * marks and tints them. initTestCase writes flat-coloured pictures into a temporary folder and
 * lets the event loop run once so that the manager reads them; the look-up tests share that one
 * manager. Because each picture has a single colour, one pixel from the middle of an icon tells
 * which file was used, while dots and marks are read near the edges. The last test compares whole
 * images and saves them as a sheet.
 */
#include "gui/widgets/tcIconManager.h"

#include "gui/widgets/DrawHelpers.h"
#include "tests/support/tcScreenChecks.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The icon look-ups over fixture folders of pictures in distinct flat colours, so each pick shows
// in the middle pixel of the icon; the tint of the status dots.
class tst_tcIconManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void productIcons_data();
    void productIcons();
    void surfaceIcons();
    void trellIcons();
    void dotIcons();
    void tintKeepsBackgroundAndAlpha();
    void sheetForTheEye();

private:
    static void WriteFlat(const QString& path, const QColor& color)
    {
        // The picture is smaller than an icon, but it still covers the middle pixel that the tests
        // read.
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(color);
        // The format is given explicitly, so the content does not depend on the odd file names
        // used below. A failed QVERIFY here leaves only this helper, but it still marks
        // initTestCase as failed.
        QVERIFY(image.save(path, "PNG"));
    }
    static QRgb Middle(const QIcon& icon)
    {
        // An icon is 45 x 31, so 22, 15 is its exact centre, away from the dots and marks at the
        // edges.
        return icon.pixmap(tcIconSet::kWidth, tcIconSet::kHeight).toImage().pixel(22, 15);
    }

    QTemporaryDir m_dir;
    // Created in initTestCase, once the folders exist. It is declared after m_dir and so is
    // destroyed before the folder is removed.
    std::unique_ptr<tcIconManager> m_icons;
};

void tst_tcIconManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir root(m_dir.path());
    QVERIFY(root.mkpath("3picons") && root.mkpath("surfaceicons"));
    WriteFlat(m_dir.filePath("3picons/Acme.png"), QColor(255, 0, 0));
    WriteFlat(m_dir.filePath("3picons/Acme.Mixer.png"), QColor(0, 255, 0));
    WriteFlat(m_dir.filePath("3picons/Acme.Mixer.Pro.png"), QColor(0, 0, 255));
    WriteFlat(m_dir.filePath("3picons/.png"), QColor(255, 255, 0));
    WriteFlat(m_dir.filePath("3picons/x.PNG"), QColor(0, 255, 255));
    // Surface names are looked up whole, dot included: "Desk.Two" finds this file and "Desk" does
    // not.
    WriteFlat(m_dir.filePath("surfaceicons/Desk.Two.png"), QColor(255, 0, 255));
    m_icons = std::make_unique<tcIconManager>(QDir(m_dir.filePath("3picons")),
                                              QDir(m_dir.filePath("surfaceicons")));
    // Until the folders are read every look-up gives its default.
    QCOMPARE(Middle(m_icons->GetProductIcon("Acme", "", true)),
             Middle(m_icons->GetProductIcon("Nobody", "", true)));
    // The manager reads its folders from the event loop, not in its constructor. Without this pass
    // the look-ups in the later tests would still give the defaults.
    QCoreApplication::processEvents();
}

void tst_tcIconManager::productIcons_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QColor>("color");
    QTest::newRow("vendor and product") << "Acme"
                                        << "Mixer" << QColor(0, 255, 0);
    // There is no Acme.Router.png, so the look-up falls back to the vendor's own picture,
    // Acme.png.
    QTest::newRow("other product of the vendor") << "Acme"
                                                 << "Router" << QColor(255, 0, 0);
    QTest::newRow("vendor only") << "Acme"
                                 << "" << QColor(255, 0, 0);
    // Three parts are ignored, so "Mixer.Pro" is not a product of its own.
    QTest::newRow("three parts") << "Acme"
                                 << "Mixer.Pro" << QColor(255, 0, 0);
    // The file name's case of ".png" does not matter; a bare ".png" names the empty vendor.
    QTest::newRow("upper-case extension") << "x"
                                          << "" << QColor(0, 255, 255);
    QTest::newRow("empty vendor") << ""
                                  << "" << QColor(255, 255, 0);
    // An invalid colour stands for the default icon, whose look does not come from the fixture
    // folders.
    QTest::newRow("names are case-sensitive") << "acme"
                                              << "Mixer" << QColor();
    QTest::newRow("other vendor") << "Nobody"
                                  << "Mixer" << QColor();
}

void tst_tcIconManager::productIcons()
{
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(QColor, color);
    const QIcon online = m_icons->GetProductIcon(vendor, product, true);
    // The default look has no known colour, so it is taken from a vendor that has no picture.
    const QRgb expected =
        color.isValid() ? color.rgb() : Middle(m_icons->GetProductIcon("NoSuchVendor", "", true));
    QCOMPARE(Middle(online), expected);
    // QIcon does not scale a pixmap up, so asking for 64 x 64 gives back the icon's real size.
    QCOMPARE(online.pixmap(64, 64).size(), QSize(tcIconSet::kWidth, tcIconSet::kHeight));
    // Offline is faded, so it differs from the online look.
    QVERIFY(Middle(m_icons->GetProductIcon(vendor, product, false)) != Middle(online));
}

void tst_tcIconManager::surfaceIcons()
{
    QCOMPARE(Middle(m_icons->GetSurfaceIcon("Desk.Two", true, 0)), QColor(255, 0, 255).rgb());
    // No file is named plain "Desk", so this is the default surface look; it must be neither the
    // magenta of "Desk.Two" nor a null icon.
    const QRgb fallback = Middle(m_icons->GetSurfaceIcon("Desk", true, 0));
    QVERIFY(fallback != QColor(255, 0, 255).rgb());
    QVERIFY(!m_icons->GetSurfaceIcon("Desk", true, 0).isNull());
    // Status 1 and 2 put a dot in the corner; the middle stays.
    const QImage red = m_icons->GetSurfaceIcon("Desk.Two", true, 2).pixmap(45, 31).toImage();
    const QImage yellow = m_icons->GetSurfaceIcon("Desk.Two", true, 1).pixmap(45, 31).toImage();
    QCOMPARE(red.pixel(22, 15), QColor(255, 0, 255).rgb());
    // The pixel at 39, 5 lies inside the dot near the top right corner; status 2 is the red one
    // and status 1 the yellow one.
    QVERIFY(red.pixel(39, 5) != yellow.pixel(39, 5));
    QVERIFY(qRed(red.pixel(39, 5)) > 200 && qGreen(red.pixel(39, 5)) < 60);
}

void tst_tcIconManager::trellIcons()
{
    const QRgb plain = Middle(m_icons->GetTrellIcon(5, true, false));
    const QRgb master = Middle(m_icons->GetTrellIcon(5, true, true));
    // Zero would be a fully transparent pixel, meaning that nothing was drawn in the middle.
    QVERIFY(plain != 0 && master != 0);
    // The clock master look wins over every type, built-in ones too.
    QCOMPARE(Middle(m_icons->GetTrellIcon(0xFFFE, true, true)), master);
    // Without the clock master flag the type 0xFFFE has its own look, so the equality above comes
    // from the flag and not from the type.
    QVERIFY(Middle(m_icons->GetTrellIcon(0xFFFE, true, false)) != plain);
    // Two type codes share one look, so the sheet below, which wants no two alike, lists only 19.
    QCOMPARE(Middle(m_icons->GetTrellIcon(19, true, false)),
             Middle(m_icons->GetTrellIcon(0xFFFD, true, false)));

    // Not configured is the "no" mark whatever the link; the mark sits at x 0..9, y 10..19, and
    // its top middle shows the mark's fill.
    const auto mark = [this](bool connected, bool configured) {
        return m_icons->GetTrellConfigIcon(5, connected, configured)
            .pixmap(45, 31)
            .toImage()
            .pixel(5, 12);
    };
    QCOMPARE(mark(true, false), mark(false, false));
    // Together with the equality above, the three checks prove three distinct marks: connected,
    // configured but not connected, and not configured.
    QVERIFY(mark(true, true) != mark(false, true));
    QVERIFY(mark(true, true) != mark(true, false));
    QVERIFY(mark(false, true) != mark(true, false));
}

void tst_tcIconManager::dotIcons()
{
    const QIcon icon = m_icons->GetProductIcon("Acme", "Mixer", true);
    // Values just outside the range 0 to 4 put no mark on the icon and give it back pixel for
    // pixel.
    for (const int status : {-1, 5})
        QCOMPARE(m_icons->GetDotIcon(icon, status).pixmap(45, 31).toImage(),
                 icon.pixmap(45, 31).toImage());
    QSet<QRgb> corners;
    for (int status = 0; status <= 4; ++status) {
        const QImage image = m_icons->GetDotIcon(icon, status).pixmap(45, 31).toImage();
        QCOMPARE(image.pixel(22, 15), QColor(0, 255, 0).rgb());
        // Statuses 0 and 1 are read at the left edge and 2 to 4 near the right one. The five
        // samples make four colours, so exactly two of them are alike.
        corners.insert(status < 2 ? image.pixel(2, 5) : image.pixel(39, 5));
    }
    // Green, yellow and red dots and the two CPU marks differ.
    QCOMPARE(corners.size(), 4);
}

void tst_tcIconManager::tintKeepsBackgroundAndAlpha()
{
    // The canvas is transparent but for three pixels, one for each case: opaque red, red at alpha
    // 100, and opaque grey.
    QImage source(8, 8, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixel(3, 3, qRgba(255, 0, 0, 255));
    source.setPixel(4, 4, qRgba(255, 0, 0, 100));
    source.setPixel(5, 5, qRgba(128, 128, 128, 255));
    // The channels are compared in plain ARGB32. In a premultiplied format full green at alpha 100
    // would be stored as 100 and not as 255.
    const QImage tinted = tint_pixmap(QPixmap::fromImage(source), Qt::green)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(tinted.pixel(0, 0), source.pixel(0, 0));
    QCOMPARE(tinted.pixel(3, 3), qRgba(0, 255, 0, 255));
    QCOMPARE(qAlpha(tinted.pixel(4, 4)), 100);
    QCOMPARE(qGreen(tinted.pixel(4, 4)), 255);
    QCOMPARE(qRed(tinted.pixel(4, 4)), 0);
    // Grey has no hue to change.
    QCOMPARE(tinted.pixel(5, 5), qRgba(128, 128, 128, 255));
    // A null pixmap gives a null pixmap back.
    QVERIFY(tint_pixmap(QPixmap(), Qt::red).isNull());
}

// The looks of units, surfaces, a card and devices as the system tree shows them: each a drawing
// of 45 x 31 and no two alike. The sheet of them is saved for a person to look at.
void tst_tcIconManager::sheetForTheEye()
{
    const QIcon unit = m_icons->GetTrellIcon(1, true, false);
    // The names serve only the failure messages, which say which two looks are alike.
    const QList<QPair<QString, QIcon>> icons = {
        {"unit", unit},
        {"unit offline", m_icons->GetTrellIcon(1, false, false)},
        {"clock master", m_icons->GetTrellIcon(1, true, true)},
        {"stage box", m_icons->GetTrellIcon(21, true, false)},
        {"bridge", m_icons->GetTrellIcon(19, true, false)},
        {"PC driver", m_icons->GetTrellIcon(0xFFFE, true, false)},
        {"configured", m_icons->GetTrellConfigIcon(1, true, true)},
        {"configured, not connected", m_icons->GetTrellConfigIcon(1, false, true)},
        {"not configured", m_icons->GetTrellConfigIcon(1, true, false)},
        {"card", m_icons->GetCardIcon(true)},
        {"AES67 device", m_icons->GetAes67DeviceIcon(true)},
        {"other maker's product", m_icons->GetProductIcon("Nobody", "", true)},
        {"surface", m_icons->GetSurfaceIcon("Desk", true, 0)},
        {"surface, yellow dot", m_icons->GetSurfaceIcon("Desk", true, 1)},
        {"surface offline, red dot", m_icons->GetSurfaceIcon("Desk", false, 2)},
        {"first CPU", m_icons->GetDotIcon(unit, tcIconManager::kCpu1)},
        {"second CPU", m_icons->GetDotIcon(unit, tcIconManager::kCpu2)},
        {"green dot", m_icons->GetDotIcon(unit, tcIconManager::kDotGreen)}};
    QList<QImage> looks;
    for (const auto& [name, icon] : icons) {
        // QImage equality also compares the format, so all looks are brought to one format first;
        // otherwise two equal drawings could pass as different.
        looks << icon.pixmap(tcIconSet::kWidth, tcIconSet::kHeight)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(looks.last().size(), QSize(tcIconSet::kWidth, tcIconSet::kHeight));
        QVERIFY2(ScreenChecks::ShowsADrawing(looks.last()), qPrintable(name));
        // Each new look is compared with those before it and not with itself, so the first has no
        // comparison and the 18 looks make 153 pairs.
        for (int other = 0; other + 1 < looks.size(); ++other)
            QVERIFY2(looks.at(other) != looks.last(),
                     qPrintable(icons.at(other).first + " looks like " + name));
    }

    constexpr int kColumns = 6;
    // A cell is 55 x 41, the icon plus 5 pixels on every side. The row count is rounded up: 18
    // looks give (18 + 5) / 6 = 3 rows, so the sheet is 330 x 123.
    QImage sheet(kColumns * 55, (int(looks.size()) + kColumns - 1) / kColumns * 41,
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    {
        // The painter has its own block so that it has finished with the sheet before the sheet is
        // saved.
        QPainter painter(&sheet);
        for (int i = 0; i < looks.size(); ++i)
            painter.drawImage(5 + i % kColumns * 55, 5 + i / kColumns * 41, looks.at(i));
    }
    // The sheet goes next to the test program, and each run overwrites it.
    QVERIFY(sheet.save(QCoreApplication::applicationDirPath() + "/icons.png"));
}

QTEST_MAIN(tst_tcIconManager)
#include "tst_tcIconManager.moc"
