// The installation's results dialog: which buttons each mode shows, the details toggle and its
// texts, the copy to the clipboard, the result of every way out, and pictures for a person.
#include "gui/transfer/dialogs/tcUpdateResultsDlg.h"

#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// The tests compare the label's text with this exactly, double space and exclamation mark
// included.
const QString kStatus = QStringLiteral("Trells updated: Failed!  Please refer to details.");
// Text that must come back unchanged from both the text field and the clipboard, with its line
// breaks and its final line feed.
const QString kLog =
    QStringLiteral("--------------------------------------------------------------\n"
                   "----- Begin Installation Process \n"
                   "--> Decompressing ... /tmp/trells/1700000000.tgz\n"
                   "--> Decompression Failed! Reason: gzip exit code 1\n");

// The lookup goes by object name, so renaming a button in the dialog breaks the tests here even
// when its caption stays.
QPushButton* Button(const QWidget& dialog, const char* name)
{
    return Child<QPushButton>(dialog, name);
}

// The buttons of the dialog that a person sees, by object name.
QStringList VisibleButtons(const QWidget& dialog)
{
    QStringList names;
    // The order here fixes the order of the result. QStringList compares in order, so the expected
    // lists in modes_data and detailsToggle must follow it.
    for (const char* name : {"pushButton_yes", "pushButton_no", "pushButton_ok",
                             "pushButton_details", "pushButton_copy"}) {
        // isVisible is true only once the dialog itself is shown; before show() the result would
        // be empty.
        if (Button(dialog, name)->isVisible())
            names << QLatin1String(name);
    }
    return names;
}

void SaveImage(QWidget& widget, const QString& name)
{
    // A failed QVERIFY marks the test as failed but returns only from this helper, so the calling
    // test runs on. The picture lands beside the test program and replaces the one from the last
    // run.
    QVERIFY(widget.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png"));
}

} // namespace

// Each test builds its own dialog, so what they share is the clipboard and m_limitsDropped. The
// tests that read the clipboard first put a known text there, so their order does not matter.
class tst_tcUpdateResultsDlg : public QObject
{
    Q_OBJECT

private slots:
    // Made when the application already runs and held across all tests, until cleanupTestCase lets
    // it go.
    void initTestCase() { m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>(); }
    void cleanupTestCase() { m_limitsDropped.reset(); }

    void modes_data();
    void modes();
    void detailsToggle();
    void copyEmptyDetails();
    void results_data();
    void results();

private:
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcUpdateResultsDlg::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("visible");

    // The copy button is in neither list, because the details start closed and it shows only with
    // them.
    const QStringList question{"pushButton_yes", "pushButton_no", "pushButton_details"};
    const QStringList report{"pushButton_ok", "pushButton_details"};
    QTest::newRow("question") << 0 << question;
    // The column holds int and QTest insists on the exact type, hence the cast.
    QTest::newRow("report") << int(tcUpdateResultsDlg::kReportMode) << report;
    // Mode 1 is neither the question nor a named mode: an unknown value must not offer Yes and No.
    QTest::newRow("any other mode reports") << 1 << report;
}

void tst_tcUpdateResultsDlg::modes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, visible);
    tcUpdateResultsDlg dialog(mode, kStatus, kLog);
    dialog.show();
    // Size and visibility are read only after the window is on screen, when its layout has
    // settled.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.objectName(), QStringLiteral("tcUpdateResultsDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Trells"));
    QCOMPARE(dialog.width(), 540);
    QCOMPARE(Child<QLabel>(dialog, "label_status")->text(), kStatus);
    QCOMPARE(VisibleButtons(dialog), visible);
    QCOMPARE(Button(dialog, "pushButton_details")->text(), QStringLiteral("Show Details..."));
    // The details start hidden although there is a log to show.
    QVERIFY(!Child<QFrame>(dialog, "line_details")->isVisible());
    QVERIFY(!Child<QTextEdit>(dialog, "textEdit_details")->isVisible());
    // The file name is fixed, so only one row may save; the report rows would overwrite the
    // picture.
    if (mode == 0)
        SaveImage(dialog, QStringLiteral("tcUpdateResultsDlg_question"));
}

// The log shown is the plain text handed over, and it reaches the clipboard as it stands.
void tst_tcUpdateResultsDlg::detailsToggle()
{
    tcUpdateResultsDlg dialog(tcUpdateResultsDlg::kReportMode, kStatus, kLog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Taken before the first click, as the height that closing the details must restore.
    const int closedHeight = dialog.height();
    QPushButton* details = Button(dialog, "pushButton_details");
    auto* text = Child<QTextEdit>(dialog, "textEdit_details");

    details->click();
    QCOMPARE(details->text(), QStringLiteral("Hide Details..."));
    QVERIFY(text->isVisible());
    QVERIFY(Child<QFrame>(dialog, "line_details")->isVisible());
    QCOMPARE(VisibleButtons(dialog),
             QStringList({"pushButton_ok", "pushButton_details", "pushButton_copy"}));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), kLog);
    // A loose bound, since the exact height depends on font and style; the width must not change
    // at all.
    QVERIFY(dialog.height() > closedHeight + 100);
    QCOMPARE(dialog.width(), 540);
    SaveImage(dialog, QStringLiteral("tcUpdateResultsDlg_details"));

    // A marker: if the copy did nothing, the comparison below would find "before" and fail.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Button(dialog, "pushButton_copy")->click();
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), kLog);

    // The second click must undo everything, down to the exact height: hiding the text without
    // shrinking the dialog would fail.
    details->click();
    QCOMPARE(details->text(), QStringLiteral("Show Details..."));
    QVERIFY(!text->isVisible());
    QVERIFY(!Button(dialog, "pushButton_copy")->isVisible());
    QCOMPARE(dialog.height(), closedHeight);
}

void tst_tcUpdateResultsDlg::copyEmptyDetails()
{
    tcUpdateResultsDlg dialog(0, kStatus, QString());
    // No wait for exposure here, since neither size nor picture is checked.
    dialog.show();
    Button(dialog, "pushButton_details")->click();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Button(dialog, "pushButton_copy")->click();
    // An empty log still replaces the clipboard's text; leaving "before" there would pass off old
    // text as the log.
    QCOMPARE(QApplication::clipboard()->text(QClipboard::Clipboard), QString());
}

void tst_tcUpdateResultsDlg::results_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("button"); // empty: the window is closed
    QTest::addColumn<int>("result");

    // The results are QDialog's codes: 1 is Accepted, 0 is Rejected. Only Yes gives 1, so a caller
    // can take any other way out as a no.
    QTest::newRow("Yes accepts") << 0 << "pushButton_yes" << 1;
    QTest::newRow("No rejects") << 0 << "pushButton_no" << 0;
    QTest::newRow("closing the question rejects") << 0 << "" << 0;
    QTest::newRow("OK rejects") << -1 << "pushButton_ok" << 0;
    QTest::newRow("closing the report rejects") << -1 << "" << 0;
}

void tst_tcUpdateResultsDlg::results()
{
    QFETCH(int, mode);
    QFETCH(QString, button);
    QFETCH(int, result);
    tcUpdateResultsDlg dialog(mode, kStatus, kLog);
    // exec() blocks in its own event loop, so the way out is queued beforehand and runs once that
    // loop turns. Capturing by reference is fine because exec() returns before the locals go.
    QTimer::singleShot(0, &dialog, [&] {
        if (button.isEmpty())
            dialog.close();
        else
            Button(dialog, qPrintable(button))->click();
    });
    QCOMPARE(dialog.exec(), result);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_tcUpdateResultsDlg)
#include "tst_tcUpdateResultsDlg.moc"
