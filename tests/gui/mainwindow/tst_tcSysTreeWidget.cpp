#include "gui/mainwindow/tcSysTreeWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidgetItem>
#include <QtTest>

// The tree's drag threshold: a left-button move of the platform's start distance, measured as the
// Manhattan length, asks the window for the payload; a move one short does not.
class tst_tcSysTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void dragStartsAtTheDistance_data();
    void dragStartsAtTheDistance();
};

void tst_tcSysTreeWidget::dragStartsAtTheDistance_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("asked");
    const int distance = QApplication::startDragDistance();
    QTest::newRow("one short") << QPoint(distance - 1, 0) << false;
    QTest::newRow("at the distance") << QPoint(distance, 0) << true;
    QTest::newRow("diagonal one short")
        << QPoint(distance / 2, distance - 1 - distance / 2) << false;
    QTest::newRow("diagonal at the distance")
        << QPoint(distance / 2, distance - distance / 2) << true;
}

void tst_tcSysTreeWidget::dragStartsAtTheDistance()
{
    QFETCH(QPoint, move);
    QFETCH(bool, asked);
    tcSysTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"unit"}));
    tree.resize(200, 100);
    int requests = 0;
    // No payload: the request is all that is looked at, and no drag runs.
    tree.SetPayloadSource([&requests]() -> QMimeData* {
        ++requests;
        return nullptr;
    });
    QWidget* viewport = tree.viewport();
    const QPoint start = tree.visualItemRect(tree.topLevelItem(0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QVERIFY(!tree.selectedItems().isEmpty());
    QMouseEvent event(QEvent::MouseMove, start + move, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    QCOMPARE(requests, asked ? 1 : 0);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, start + move);
}

QTEST_MAIN(tst_tcSysTreeWidget)
#include "tst_tcSysTreeWidget.moc"
