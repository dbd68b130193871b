/*
 * Checks the text that VersionText builds from a program name and an argument list, then the
 * dialog that shows this text in a label. The first two tests call the static function directly
 * and need no window. The last one builds the dialog with an argument list of its own, finds its
 * widgets by object name, shows it to get a real layout and closes it through its button.
 */
#include "gui/widgets/tcK7AboutDlg.h"

#include "gui/appbase/AppVersion.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The About dialog offscreen: the version label with and without a command line.
class tst_tcK7AboutDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName("Helmsview"); }
    void versionText();
    void withoutArgumentsEndsWithTheNotice();
    void dialogShowsTheCommandLine();
};

void tst_tcK7AboutDlg::versionText()
{
    QCOMPARE(tcAppVersion::Text(), QString("3.8.26"));
    const QStringList lines =
        tcK7AboutDlg::VersionText(
            "Helmsview", {"/usr/bin/Helmsview", "-data", "/srv/k7 data", "-engineering", "1"})
            .split('\n');
    QCOMPARE(lines.at(0), QString("Helmsview"));
    QVERIFY2(lines.at(1).startsWith("Version: 3.8.26 - Built: "), qPrintable(lines.at(1)));
    // The program path is dropped and each option shares a line with its value, so "-data" and
    // "/srv/k7 data" become one line. The empty last element comes from the line break after the
    // last pair.
    QCOMPARE(lines.mid(5),
             (QStringList{"Command Line Arguments", "-data /srv/k7 data", "-engineering 1", ""}));
}

void tst_tcK7AboutDlg::withoutArgumentsEndsWithTheNotice()
{
    const QString text = tcK7AboutDlg::VersionText("Helmsview", {"/usr/bin/Helmsview"});
    QVERIFY(text.endsWith("Quillfaire. All rights reserved."));
    QVERIFY(!text.contains("Command Line Arguments"));
}

void tst_tcK7AboutDlg::dialogShowsTheCommandLine()
{
    tcK7AboutDlg dialog(nullptr, {"/usr/bin/Helmsview", "-data", "/home/op/k7"});
    QCOMPARE(dialog.objectName(), QString("tcK7AboutDlgClass"));
    QCOMPARE(dialog.windowTitle(), QString("About"));
    const auto* version = dialog.findChild<QLabel*>("label_version");
    QVERIFY(version != nullptr);
    QVERIFY(version->text().contains("Version: 3.8.26"));
    QVERIFY(version->text().contains("Command Line Arguments\n-data /home/op/k7\n"));
    QVERIFY(dialog.findChild<QPushButton*>("pushButton_aboutQt") != nullptr);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Everything the label says fits the dialog.
    QVERIFY(version->geometry().bottom() < dialog.height());
    // A label narrower than its size hint would cut off the longest line, so the width is checked
    // as well as the bottom edge.
    QVERIFY(version->width() >= version->sizeHint().width());
    QVERIFY(dialog.grab().save(QCoreApplication::applicationDirPath() + "/about.png"));

    dialog.findChild<QPushButton*>("pushButton_close")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(tst_tcK7AboutDlg)
#include "tst_tcK7AboutDlg.moc"
