#include "gui/widgets/tcBannerBar.h"

#include "common/core/SharedHelpers.h"

#include <QAction>
#include <QVBoxLayout>
#include <QtTest>

// The banner offscreen: the end pictures stay at their size, only the centre
// stretches.
class tst_tcBannerBar : public QObject
{
    Q_OBJECT

private slots:
    void endsKeepTheirSizeAndTheCentreStretches_data();
    void endsKeepTheirSizeAndTheCentreStretches();
};

void tst_tcBannerBar::endsKeepTheirSizeAndTheCentreStretches_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 900;
    QTest::newRow("narrow") << 500;
    QTest::newRow("narrower than both ends") << 200;
}

void tst_tcBannerBar::endsKeepTheirSizeAndTheCentreStretches()
{
    QFETCH(int, width);
    // In a plain window, as in the main window: the bar's fixed height stays inside the layout.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new tcBannerBar("Banner Toolbar");
    layout->addWidget(bar);
    layout->addStretch();
    bar->addAction("Connect");
    bar->addAction("Routing");
    window.resize(width, 120);
    // The offscreen platform says so when the bar's fixed height reaches the window.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->width(), width);

    const QImage left(ResourcePath("headerLeft.png", ":/Resources"));
    const QImage right(ResourcePath("headerRght.png", ":/Resources"));
    const QImage centre(ResourcePath("headerCenter.png", ":/Resources"));
    QVERIFY(!left.isNull() && !right.isNull() && !centre.isNull());
    QCOMPARE(bar->height(), left.height());

    const QImage shot = bar->grab().toImage();
    QVERIFY(
        shot.save(QCoreApplication::applicationDirPath() + QString("/banner-%1.png").arg(width)));
    const int y = left.height() / 2;
    // The spacer keeps the actions off the left picture.
    for (QAction* action : bar->actions()) {
        QWidget* button = bar->widgetForAction(action);
        if (button != nullptr && button->isVisible() && !action->text().isEmpty())
            QVERIFY(button->x() >= left.width());
    }
    const int rightAt = bar->width() - right.width();
    QCOMPARE(shot.pixel(rightAt + right.width() / 2, y), right.pixel(right.width() / 2, y));
    if (rightAt >= left.width()) {
        QCOMPARE(shot.pixel(12, 10), left.pixel(12, 10));
        for (const int x : {left.width(), (left.width() + rightAt) / 2, rightAt - 1})
            QCOMPARE(shot.pixel(x, 3), centre.pixel(centre.width() / 2, 3));
    }
}

QTEST_MAIN(tst_tcBannerBar)
#include "tst_tcBannerBar.moc"
