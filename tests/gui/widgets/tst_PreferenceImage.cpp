// The pictures the preferences name: the formats the chooser offers are decoded, told by their
// content; another format is not, whatever the file is called and whatever size its container
// claims; a header whose pixels do not fit 32 bits is over the limit; a FIFO is refused unread;
// a picture among the program's resources, where the defaults lie, is shown.
// The limit itself is held at and one past it by the grid's and the logo's tests.
#include "gui/widgets/PreferenceImage.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/ProgramImages.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PreferenceImageFiles.h"
#include "tests/support/WriterlessFifo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 1 x 1, one colour.
const QByteArray kGif =
    QByteArray::fromHex("4749463839610100010080000000000000ffffff21f904010000000"
                        "02c00000000010001000002024401003b");

} // namespace

class tst_PreferenceImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitProgramImages(); }
    void decodesOnlyTheOfferedFormats_data();
    void decodesOnlyTheOfferedFormats();
    void fifoIsRefusedUnread();
    void resourcePicturesAreShown();
};

void tst_PreferenceImage::decodesOnlyTheOfferedFormats_data()
{
    QTest::addColumn<QString>("name");
    // "PNG", "JPEG" and "XPM" are written by Qt as 20 x 10 pictures; the others are bytes.
    QTest::addColumn<QByteArray>("kind");
    // Empty when the picture is shown; else the warning's reason.
    QTest::addColumn<QString>("why");

    QTest::newRow("PNG") << "logo.png" << QByteArray("PNG") << "";
    QTest::newRow("JPEG") << "logo.jpg" << QByteArray("JPEG") << "";
    QTest::newRow("XPM") << "logo.xpm" << QByteArray("XPM") << "";
    QTest::newRow("PNG named .jpg") << "logo.jpg" << QByteArray("PNG") << "";
    QTest::newRow("header of 65536 x 65536")
        << "bg.png" << QByteArray("huge")
        << "65536 x 65536 pixels, more than the limit of 33554432";
    QTest::newRow("icon of 16 x 16 around 20000 x 20000")
        << "bg.ico" << QByteArray("icon") << "its format ico is not PNG, JPEG or XPM";
    QTest::newRow("the same icon named .png")
        << "bg.png" << QByteArray("icon") << "its format ico is not PNG, JPEG or XPM";
    QTest::newRow("GIF named .png")
        << "bg.png" << QByteArray("GIF") << "its format gif is not PNG, JPEG or XPM";
}

void tst_PreferenceImage::decodesOnlyTheOfferedFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (kind == "huge") {
        QVERIFY(WriteBytes(path, PreferenceImageFiles::ZeroPng({65536, 65536}, 1)));
    } else if (kind == "icon") {
        const QByteArray png = PreferenceImageFiles::ZeroPng({20000, 20000}, 20000);
        QVERIFY(WriteBytes(path, PreferenceImageFiles::IconAround(png)));
    } else if (kind == "GIF") {
        QVERIFY(WriteBytes(path, kGif));
    } else {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, kind.constData()));
    }
    if (!why.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Image %1 not shown: %2").arg(path, why)));
    const QImage image = ReadPreferenceImage(path);
    QCOMPARE(image.isNull(), !why.isEmpty());
    if (why.isEmpty())
        QCOMPARE(image.size(), QSize(20, 10));
}

void tst_PreferenceImage::fifoIsRefusedUnread()
{
    QTemporaryDir dir;
    const tcWriterlessFifo fifo(dir.filePath("bg.png"));
    QVERIFY(fifo.IsMade());
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Image %1 not shown: it is not a plain file").arg(fifo.Path())));
    QVERIFY(ReadPreferenceImage(fifo.Path()).isNull());
    QVERIFY(!fifo.Released());
    // Missing: nothing to show, nothing to tell.
    QVERIFY(ReadPreferenceImage(dir.filePath("gone.png")).isNull());
}

// The defaults the preferences start with are paths among the program's resources, read from
// there as any of its pictures is.
void tst_PreferenceImage::resourcePicturesAreShown()
{
    const QString path = ResourcePath(QStringLiteral("splash.png"), QStringLiteral(":/Resources"));
    QVERIFY(QFile::exists(path));
    QVERIFY(!ReadPreferenceImage(path).isNull());
}

QTEST_MAIN(tst_PreferenceImage)
#include "tst_PreferenceImage.moc"
