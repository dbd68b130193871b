/*
 * Drives a product launcher with one fixed request against template files written to a folder made
 * for each test. The templates decide what happens: a single match starts its program at once,
 * several open a menu whose choice is supplied by a callback, and no match, or a match whose
 * program is absent, ends in a message box. Started programs leave their arguments behind to be
 * read back, and the scripted asker collects the boxes, so a case is judged by the returned bool
 * together with one or both of these records.
 */
#include "gui/widgets/tcProductLauncher.h"

#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcScriptedAsker.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

// Launching a script that records its arguments, one a line, in "args.txt" of its working folder.
class tst_tcProductLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void oneProgramStartsWithItsArguments();
    void menuChoiceUsesThatEntrysTemplate();
    void cancelledMenuStartsNothing();
    void missingTemplateOrProgramIsTold_data();
    void missingTemplateOrProgramIsTold();

private:
    QString Templates() const { return m_folder->Templates(); }
    QString Program() const { return m_folder->Program(); }
    bool AddTemplate(const QString& name, const QByteArray& exe, const QByteArray& argTemplate)
    {
        return m_folder->AddTemplate(name, "Acme", "Desk", argTemplate, exe);
    }
    static tcLaunchRequest Request()
    {
        tcLaunchRequest request;
        request.fields = {"Studio; rm -rf ~", "10.0.0.9", "Desk", "Acme", "4000", "", ""};
        return request;
    }

    std::unique_ptr<tcLaunchTemplateFolder> m_folder;
    std::unique_ptr<tcScriptedAsker> m_asker;
};

void tst_tcProductLauncher::init()
{
    // The old asker uninstalls itself first.
    m_asker.reset();
    // Without the reset above, this assignment would construct the new asker before destroying the
    // old one, and the old one's uninstall would come last.
    m_asker = std::make_unique<tcScriptedAsker>();
    m_folder = std::make_unique<tcLaunchTemplateFolder>();
    QVERIFY(m_folder->IsValid());
}

void tst_tcProductLauncher::oneProgramStartsWithItsArguments()
{
    QVERIFY(AddTemplate("Acme.Desk.ini", Program().toUtf8(), "-n %1 -ip %2 -id %6 %x"));
    tcProductLauncher launcher(tcProductTemplates(Templates()), {"pass", "key"}, nullptr);
    QVERIFY(launcher.launch_product(Request(), nullptr, {}));
    // The name arrives as one argument, %6 becomes "unknown", %x stays as written, and the
    // launcher's own two values follow the template's arguments.
    QCOMPARE(m_folder->RecordedArgs(), QStringList({"-n", "Studio; rm -rf ~", "-ip", "10.0.0.9",
                                                    "-id", "unknown", "%x", "pass", "key"}));
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcProductLauncher::menuChoiceUsesThatEntrysTemplate()
{
    // This program does not exist, so starting the wrong entry could not produce the recorded
    // arguments expected below.
    QVERIFY(AddTemplate("Acme.Setup.ini", "/nonexistent/setup", "-s"));
    QVERIFY(AddTemplate("Acme.Console.Main.ini", Program().toUtf8(), "-c %4"));
    QStringList offered;
    tcProductLauncher launcher(tcProductTemplates(Templates()), {}, nullptr,
                               [&offered](QMenu& menu, const QPoint&) {
                                   for (QAction* action : menu.actions())
                                       offered << action->text();
                                   return menu.actions().value(0);
                               });
    QVERIFY(launcher.launch_product(Request(), nullptr, {}));
    // A label joins the second and third dot-separated parts of the file name:
    // "Acme.Console.Main.ini" gives "Console Main", and "Acme.Setup.ini" gives "Setup ini".
    QCOMPARE(offered, QStringList({"Console Main", "Setup ini"}));
    QCOMPARE(m_folder->RecordedArgs(), QStringList({"-c", "Acme", "\"Sand\" PW", "Mend Part"}));
}

void tst_tcProductLauncher::cancelledMenuStartsNothing()
{
    QVERIFY(AddTemplate("Acme.One.ini", Program().toUtf8(), ""));
    QVERIFY(AddTemplate("Acme.Two.ini", Program().toUtf8(), ""));
    // Either template could start the program, so the failure below comes from the null choice
    // alone, and it must not raise a box.
    tcProductLauncher launcher(tcProductTemplates(Templates()), {}, nullptr,
                               [](QMenu&, const QPoint&) { return nullptr; });
    QVERIFY(!launcher.launch_product(Request(), nullptr, {}));
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcProductLauncher::missingTemplateOrProgramIsTold_data()
{
    QTest::addColumn<QByteArray>("exe");
    QTest::addColumn<QString>("text");
    QTest::newRow("no template") << QByteArray()
                                 << "Unable to find a compatible program to launch\nAcme - Desk";
    QTest::newRow("program missing")
        << QByteArray("/nonexistent/desk")
        << "Unable to find program to launch\nAcme - Desk\n\n/nonexistent/desk does not exist.";
    // The "-" is a marker for a template with no Exe line. The path in the message is then empty,
    // which leaves the blank before "does not exist".
    QTest::newRow("template without Exe")
        << QByteArray("-") << "Unable to find program to launch\nAcme - Desk\n\n does not exist.";
}

void tst_tcProductLauncher::missingTemplateOrProgramIsTold()
{
    QFETCH(QByteArray, exe);
    QFETCH(QString, text);

    // QVERIFY expands to a single statement, so the else branch binds correctly without braces.
    if (exe == "-")
        QVERIFY(tcLaunchTemplateFolder::Write(Templates() + "/Acme.ini",
                                              "Vendor=Acme\nProduct=Desk\n",
                                              tcLaunchTemplateFolder::kOwnerFile));
    else if (!exe.isEmpty())
        QVERIFY(AddTemplate("Acme.ini", exe, "%1"));
    tcProductLauncher launcher(tcProductTemplates(Templates()), {}, nullptr);
    QVERIFY(!launcher.launch_product(Request(), nullptr, {}));
    // A failed comparison returns from the test, which keeps the two lines below from indexing an
    // empty list.
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->m_boxes[0].title, QStringLiteral("Launch Product"));
    QCOMPARE(m_asker->m_boxes[0].text, text);
}

QTEST_MAIN(tst_tcProductLauncher)
#include "tst_tcProductLauncher.moc"
