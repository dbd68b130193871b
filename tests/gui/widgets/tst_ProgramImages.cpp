#include "gui/widgets/ProgramImages.h"

#include "common/core/AppBrand.h"
#include "common/core/SharedHelpers.h"
#include "tests/support/tcScreenChecks.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

const QString kResources = QStringLiteral(":/Resources");
const QString kSecondBrandResources = QStringLiteral(":/Resources/VXQ");

// Every picture the program's code loads through ResourcePath.
const char* const kLoadedNames[] = {
    "splash.png",
    "small_icon.png",
    "headerLeft.png",
    "headerCenter.png",
    "headerRght.png",
    "square.png",
    "clkmstr.png",
    "trell_stagebox.png",
    "bridgetrell.png",
    "computer.png",
    "rqx_card.png",
    "aes67_dev.png",
    "3rdPartyDev.png",
    "surface.png",
    "not_active_overlay.png",
    "error_overlay.png",
    "cfg_yes.png",
    "cfg_maybe.png",
    "cfg_no.png",
    "cancel.png",
    "cpu_1_overlay.png",
    "cpu_2_overlay.png",
    "dot.png",
    "xpConnected.png",
    "xpConnMonoStereo.png",
    "xpConnMonoMono.png",
    "xpConnMSumStereo.png",
    "xpConnMSumMono.png",
    "xpConnStereoStereo.png",
    "xpConnStereoMono.png",
    "xpConnLIOOnly.png",
};

// The first brand's pictures, directly in ":/Resources".
QStringList FirstBrandNames()
{
    return QDir(kResources).entryList(QDir::Files, QDir::Name);
}

QImage Picture(const QString& folder, const QString& name)
{
    return QImage(folder + QLatin1Char('/') + name);
}

// Whether some pixel of `picture` is of the first brand's clear blue: a hue from cyan-blue to
// blue-violet (180 to 250 degrees), well saturated and at least a quarter opaque. The greyish
// blues of cases and outlines are no brand colour.
bool ShowsTheFirstBrandsBlue(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.hsvHue() >= 180 && colour.hsvHue() <= 250 && colour.hsvSaturation() >= 110 &&
                colour.alpha() >= 64)
                return true;
        }
    }
    return false;
}

} // namespace

class tst_ProgramImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramImages(); }
    void cleanup() { SetSecondBrand(false); }

    void loadedNamesResolveInBothBrands_data();
    void loadedNamesResolveInBothBrands();
    void everyPictureHasASecondBrandTwin();
    void brandsLookApartButStateMarksDoNot_data();
    void brandsLookApartButStateMarksDoNot();
    void sheetOfBothBrands();
};

void tst_ProgramImages::loadedNamesResolveInBothBrands_data()
{
    QTest::addColumn<bool>("secondBrand");
    QTest::addColumn<QString>("name");
    for (const bool second : {false, true}) {
        for (const char* name : kLoadedNames)
            QTest::addRow("%s %s", second ? "second" : "first", name)
                << second << QString::fromLatin1(name);
    }
}

void tst_ProgramImages::loadedNamesResolveInBothBrands()
{
    QFETCH(bool, secondBrand);
    QFETCH(QString, name);
    SetSecondBrand(secondBrand);
    const QString path = ResourcePath(name, kResources);
    QCOMPARE(path, (secondBrand ? kSecondBrandResources : kResources) + "/" + name);
    QVERIFY2(!QImage(path).isNull(), qPrintable(path));
}

// Whatever is drawn for the first brand is served for the second under the same name and size.
void tst_ProgramImages::everyPictureHasASecondBrandTwin()
{
    const QStringList first = FirstBrandNames();
    QVERIFY(first.size() >= int(std::size(kLoadedNames)));
    QCOMPARE(QDir(kSecondBrandResources).entryList(QDir::Files, QDir::Name), first);
    for (const QString& name : first) {
        const QImage picture = Picture(kResources, name);
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QCOMPARE(Picture(kSecondBrandResources, name).size(), picture.size());
    }
}

void tst_ProgramImages::brandsLookApartButStateMarksDoNot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("same");
    // The brand's mark and colours.
    QTest::newRow("splash") << "splash.png" << false;
    QTest::newRow("application icon") << "small_icon.png" << false;
    QTest::newRow("banner") << "headerLeft.png" << false;
    QTest::newRow("unit") << "square.png" << false;
    // Marks of a state read the same in either brand.
    QTest::newRow("configured") << "cfg_yes.png" << true;
    QTest::newRow("not configured") << "cfg_no.png" << true;
    QTest::newRow("maybe configured") << "cfg_maybe.png" << true;
    QTest::newRow("error") << "error_overlay.png" << true;
    QTest::newRow("status dot") << "dot.png" << true;
    QTest::newRow("backup CPU") << "cpu_2_overlay.png" << true;
}

void tst_ProgramImages::brandsLookApartButStateMarksDoNot()
{
    QFETCH(QString, name);
    QFETCH(bool, same);
    const QImage first = Picture(kResources, name).convertToFormat(QImage::Format_ARGB32);
    const QImage second =
        Picture(kSecondBrandResources, name).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!first.isNull());
    QCOMPARE(first == second, same);
    // Recolouring keeps the shape: every pixel keeps its alpha.
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            QCOMPARE(qAlpha(second.pixel(x, y)), qAlpha(first.pixel(x, y)));
    }
}

// Both brands' pictures side by side, as a person looks them over: each a drawing, none of the
// second brand's in the first brand's blue, and a pair apart exactly when the first brand's shows
// that blue, the other hues marking states alike in both. The sheet, on a grey ground, is saved
// beside the test for a person to look at.
void tst_ProgramImages::sheetOfBothBrands()
{
    const QStringList names = FirstBrandNames();
    int height = 0;
    for (const QString& name : names) {
        const QImage first = Picture(kResources, name).convertToFormat(QImage::Format_ARGB32);
        const QImage second =
            Picture(kSecondBrandResources, name).convertToFormat(QImage::Format_ARGB32);
        // The LIO page's blank state icon holds a cell's place and must show nothing.
        if (name == "invisible.png") {
            QVERIFY(first.size() == QSize(18, 18) && first == second);
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    QCOMPARE(qAlpha(first.pixel(x, y)), 0);
        } else {
            QVERIFY2(ScreenChecks::ShowsADrawing(first), qPrintable(name));
            QVERIFY2(ScreenChecks::ShowsADrawing(second), qPrintable(name));
        }
        QVERIFY2(!ShowsTheFirstBrandsBlue(second), qPrintable(name));
        QVERIFY2((first != second) == ShowsTheFirstBrandsBlue(first), qPrintable(name));
        height += first.height() + 8;
    }
    QImage sheet(2 * (480 + 10), height, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 200, 200));
    {
        QPainter painter(&sheet);
        int y = 0;
        for (const QString& name : names) {
            const QImage first = Picture(kResources, name);
            painter.drawImage(0, y, first);
            painter.drawImage(490, y, Picture(kSecondBrandResources, name));
            y += first.height() + 8;
        }
    }
    QVERIFY(sheet.save(QCoreApplication::applicationDirPath() + "/program-images.png"));
}

QTEST_MAIN(tst_ProgramImages)
#include "tst_ProgramImages.moc"
