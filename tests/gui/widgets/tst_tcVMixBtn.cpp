#include "gui/widgets/tcVMixBtn.h"

#include <QtTest>

// The button shows the picture of its state, and a partial SetPixmaps keeps the pictures it was
// not given.
class tst_tcVMixBtn : public QObject
{
    Q_OBJECT

private slots:
    void showsThePictureOfItsState();
    void emptyPathKeepsThePicture();
};

namespace {

QImage ImageOf(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

QImage Shown(const tcVMixBtn& button)
{
    return button.ShownPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void tst_tcVMixBtn::showsThePictureOfItsState()
{
    tcVMixBtn button(QStringLiteral("On"));
    button.setCheckable(true);
    QVERIFY(!ImageOf(VMixPicture("vmixFaderOff.png")).isNull());
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmixFaderOff.png")));
    button.setChecked(true);
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmixFaderOn.png")));
    button.setEnabled(false);
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmixFaderDis.png")));

    // The picture covers the face: the middle of a painted button is the picture's.
    button.setEnabled(true);
    button.resize(34, 21);
    const QImage painted = button.grab().toImage();
    QCOMPARE(painted.pixelColor(17, 3), ImageOf(VMixPicture("vmixFaderOn.png")).pixelColor(17, 3));
}

void tst_tcVMixBtn::emptyPathKeepsThePicture()
{
    tcVMixBtn button;
    button.setCheckable(true);
    button.SetPixmaps(VMixPicture("vmix0on.png"), QString(), VMixPicture("vmix0off.png"));
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmixFaderOff.png")));
    button.setChecked(true);
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmix0on.png")));
    button.setEnabled(false);
    QCOMPARE(Shown(button), ImageOf(VMixPicture("vmix0off.png")));
}

QTEST_MAIN(tst_tcVMixBtn)
#include "tst_tcVMixBtn.moc"
