#include "gui/widgets/tcFindWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kRed = QStringLiteral("QLineEdit {color: white; background-color: #ff4d4d;}");

} // namespace

// The find bar emits what the operator does and shows what the dialog reports.
class tst_tcFindWidget : public QObject
{
    Q_OBJECT

private slots:
    void emitsSideTextAndDirection();
    void statusMarksNotFound();
};

void tst_tcFindWidget::emitsSideTextAndDirection()
{
    tcFindWidget bar;
    QSignalSpy finds(&bar, &tcFindWidget::sig_find_string);
    QSignalSpy clears(&bar, &tcFindWidget::sig_find_clear);
    QSignalSpy shows(&bar, &tcFindWidget::sig_find_showWidget);
    QVERIFY(bar.source_button()->isChecked());

    // Previous and next search even with an empty text; the last used stays pressed.
    QTest::mouseClick(bar.next_button(), Qt::LeftButton);
    QTest::mouseClick(bar.prev_button(), Qt::LeftButton);
    QCOMPARE(finds.count(), 2);
    QCOMPARE(finds.at(0), (QList<QVariant>{1, QString(), 3}));
    QCOMPARE(finds.at(1), (QList<QVariant>{1, QString(), 2}));
    QVERIFY(bar.prev_button()->isChecked());
    QVERIFY(!bar.next_button()->isChecked());

    QTest::keyClicks(bar.line_edit(), "Mi");
    QVERIFY(!finds.isEmpty());
    QCOMPARE(finds.last(), (QList<QVariant>{1, QString("Mi"), 4}));
    // Switching to destinations clears the source side first, then searches the other side.
    bar.destination_button()->click();
    QCOMPARE(clears.count(), 1);
    QCOMPARE(clears.at(0).at(0).toInt(), 1);
    QVERIFY(!finds.isEmpty());
    QCOMPARE(finds.last(), (QList<QVariant>{0, QString("Mi"), 0}));

    // Emptying the field emits nothing.
    const int before = finds.count();
    bar.line_edit()->selectAll();
    QTest::keyClick(bar.line_edit(), Qt::Key_Delete);
    QCOMPARE(finds.count(), before);

    bar.slot_pushButton_quit();
    QCOMPARE(shows.count(), 1);
    QCOMPARE(shows.at(0).at(0).toBool(), false);
    // set_type emits nothing.
    bar.set_type(true);
    QVERIFY(bar.source_button()->isChecked());
    QCOMPARE(clears.count(), 1);
}

void tst_tcFindWidget::statusMarksNotFound()
{
    tcFindWidget bar;
    bar.line_edit()->setText("zz");
    bar.slot_find_status("Signal Not Found here");
    QCOMPARE(bar.line_edit()->styleSheet(), kRed);
    QCOMPARE(bar.status_label()->text(), QString("Signal Not Found here"));
    bar.slot_find_status("1 of 2 Matches");
    QCOMPARE(bar.line_edit()->styleSheet(), QString());
    bar.slot_find_status("Not Found");
    // Emptying the field takes the red and the status away.
    bar.slot_lineEdit_find_edited(QString());
    QCOMPARE(bar.line_edit()->styleSheet(), QString());
    QCOMPARE(bar.status_label()->text(), QString());
}

QTEST_MAIN(tst_tcFindWidget)
#include "tst_tcFindWidget.moc"
