/*
 * Checks how template files in a folder become a table of programs to launch, and how a template
 * becomes an argument list. Before each test init makes a fresh folder, the test puts its files
 * there with Write, and Load then reads the folder and returns the entries that match a maker and
 * a product, each under a label taken from its file name. Label and Arguments are also tested
 * directly, without files. The permissions of file and folder matter throughout, because Load
 * skips what group or others may write.
 */
#include "gui/appbase/tcProductTemplates.h"

#include "tests/support/tcDebugCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Template files of other makers' programs in a private folder that only its owner may write.
class tst_tcProductTemplates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name before each test function and again before each data row,
    // so no row sees the files of another.
    void init();

    void labelSplitsTheFileName_data();
    void labelSplitsTheFileName();
    void argumentsFillPlaceholders_data();
    void argumentsFillPlaceholders();
    void matchingFilesRegardlessOfCase();
    void eachEntryKeepsItsTemplate();
    void writableByOthersIsSkipped_data();
    void writableByOthersIsSkipped();
    void missingFolderHasNoPrograms();

private:
    // True only when the file was opened, written in full and given its permissions. They are set
    // explicitly because those of a new file depend on the umask of the process, and a
    // group-writable file would be skipped by Load.
    bool Write(const QString& name, const QByteArray& text,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
               file.setPermissions(permissions);
    }

    // Assigning a new folder in init destroys the previous one, which removes it from the disk
    // with its files.
    std::unique_ptr<QTemporaryDir> m_root;
    QDir m_folder;
};

void tst_tcProductTemplates::init()
{
    // A folder path with dots: labels come from the file name alone.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_folder = QDir(m_root->filePath(QStringLiteral("v1.2.data/3rdParty")));
    QVERIFY(m_folder.mkpath(QStringLiteral(".")));
    // Needed because mkpath leaves the permissions to the umask; a folder writable by the group
    // could make every Load come back empty.
    QVERIFY(QFile::setPermissions(m_folder.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_tcProductTemplates::labelSplitsTheFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // The name is split at its dots, the first part is dropped and the next two are joined by a
    // blank: "Vendor1", "Console", "Main", "ini" give "Console Main". With fewer parts the ending
    // moves up into the label.
    QTest::newRow("three parts") << "Vendor1.Console.Main.ini"
                                 << "Console Main";
    QTest::newRow("two parts") << "Vendor1.Console.ini"
                               << "Console ini";
    QTest::newRow("one part") << "Vendor1.ini"
                              << "ini";
}

void tst_tcProductTemplates::labelSplitsTheFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(tcProductTemplates::Label(name), label);
}

void tst_tcProductTemplates::argumentsFillPlaceholders_data()
{
    QTest::addColumn<QString>("argTemplate");
    QTest::addColumn<QStringList>("expected");

    // These two arguments follow whatever the template gives, even an empty one. Each is a single
    // argument in spite of its blank, and the quotes belong to the text.
    const QStringList tail = {"\"Sand\" PW", "Mend Part"};
    // %1 stands for the first of the seven fields in the request. The third and the seventh are
    // empty there and come out as "unknown", so the arguments after them keep their places.
    QTest::newRow("every field") << "%1 %2 %3 %4 %5 %6 %7"
                                 << QStringList{"Desk", "10.0.0.9", "unknown", "Acme",
                                                "4000", "12",       "unknown"} +
                                        tail;
    QTest::newRow("blanks dropped, plain words kept")
        << "  -ip  %2 -x " << QStringList{"-ip", "10.0.0.9", "-x"} + tail;
    // Only %1 to %7 as whole words are replaced; "%2x" begins like a placeholder but is passed on
    // as it is.
    QTest::newRow("out of range and not numbers kept")
        << "%0 %8 %9 %x % %2x" << QStringList{"%0", "%8", "%9", "%x", "%", "%2x"} + tail;
    QTest::newRow("no template") << "" << tail;
}

void tst_tcProductTemplates::argumentsFillPlaceholders()
{
    QFETCH(QString, argTemplate);
    QFETCH(QStringList, expected);

    tcLaunchRequest request;
    request.fields = {"Desk", "10.0.0.9", "", "Acme", "4000", "12", ""};
    QCOMPARE(tcProductTemplates::Arguments(argTemplate, request, {}), expected);
}

void tst_tcProductTemplates::matchingFilesRegardlessOfCase()
{
    QVERIFY(Write("acme.Desk.ini", "Vendor=acme\nProduct=DESK 8\nExe=/opt/acme/desk\n"
                                   "Template=%2 %6\n"));
    // Differs from the wanted file only in its maker, and the next one only in not being an .ini
    // file, so each shows one condition at work.
    QVERIFY(Write("other.ini", "Vendor=Other\nProduct=Desk 8\nExe=/opt/other\n"));
    QVERIFY(Write("notes.txt", "Vendor=Acme\nProduct=Desk 8\nExe=/opt/notes\n"));
    const tcProgramTable table = tcProductTemplates(m_folder.path()).Load("ACME", "desk 8");
    // The file says "acme" and "DESK 8", the call "ACME" and "desk 8": both are compared without
    // regard to case.
    QCOMPARE(table.size(), size_t(1));
    QCOMPARE(table.begin()->first, QStringLiteral("Desk ini"));
    QCOMPARE(table.begin()->second.path, QStringLiteral("/opt/acme/desk"));
    QCOMPARE(table.begin()->second.argTemplate, QStringLiteral("%2 %6"));
}

void tst_tcProductTemplates::eachEntryKeepsItsTemplate()
{
    QVERIFY(Write("Acme.Setup.ini", "Vendor=Acme\nProduct=Desk\nExe=/opt/setup\nTemplate=-s %2\n"));
    QVERIFY(Write("Acme.Console.Main.ini",
                  "Vendor=Acme\nProduct=Desk\nExe=/opt/console\nTemplate=-c %1\n"));
    // Without Exe: an entry with an empty program, which the launch reports as missing.
    QVERIFY(Write("Acme.Bare.ini", "Vendor = x\nVendor=Acme\nProduct=Desk\n"));
    // The files were written in the order Setup, Console, Bare but are expected by label: "Bare
    // ini", "Console Main", "Setup ini". The bare file matches although a line "Vendor = x" stands
    // before its real maker.
    const tcProgramTable table = tcProductTemplates(m_folder.path()).Load("Acme", "Desk");
    QCOMPARE(table.size(), size_t(3));
    auto entry = table.begin();
    QCOMPARE(entry->first, QStringLiteral("Bare ini"));
    QCOMPARE(entry->second.path, QString());
    ++entry;
    QCOMPARE(entry->first, QStringLiteral("Console Main"));
    QCOMPARE(entry->second.argTemplate, QStringLiteral("-c %1"));
    ++entry;
    QCOMPARE(entry->first, QStringLiteral("Setup ini"));
    QCOMPARE(entry->second.path, QStringLiteral("/opt/setup"));
    QCOMPARE(entry->second.argTemplate, QStringLiteral("-s %2"));
}

void tst_tcProductTemplates::writableByOthersIsSkipped_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<int>("permission");
    QTest::newRow("file writable by group") << false << int(QFile::WriteGroup);
    QTest::newRow("file writable by others") << false << int(QFile::WriteOther);
    QTest::newRow("folder writable by others") << true << int(QFile::WriteOther);
}

void tst_tcProductTemplates::writableByOthersIsSkipped()
{
    QFETCH(bool, folder);
    QFETCH(int, permission);

    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // Just one of the two, file or folder, gets the extra permission in a row, so the skipping can
    // be put down to that one.
    QVERIFY(Write("Acme.Desk.ini", "Vendor=Acme\nProduct=Desk\nExe=/opt/desk\n",
                  folder ? owner : owner | QFile::Permission(permission)));
    // The folder is opened up only after the file is in it. The owner keeps the execute right,
    // without which the folder could not be entered.
    if (folder)
        QVERIFY(QFile::setPermissions(m_folder.path(),
                                      owner | QFile::ExeOwner | QFile::Permission(permission)));
    tcDebugCapture capture;
    QVERIFY(tcProductTemplates(m_folder.path()).Load("Acme", "Desk").empty());
    // Skipping is not silent: exactly one line says why the program is absent.
    QCOMPARE(capture.Take().filter("Not used, group or others may write it").size(), 1);
}

void tst_tcProductTemplates::missingFolderHasNoPrograms()
{
    // A folder that does not exist counts as one without templates, so callers get an empty table.
    QVERIFY(tcProductTemplates(m_folder.filePath("none")).Load("Acme", "Desk").empty());
}

QTEST_GUILESS_MAIN(tst_tcProductTemplates)
#include "tst_tcProductTemplates.moc"
