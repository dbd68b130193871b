/*
 * Drives the Preferences page through its own widgets, found by object name, and checks what comes
 * out: preference fields, ini values, signals and the message boxes recorded by a scripted asker.
 * Before a data row runs, init makes new preferences and a new asker; the row then calls Start for
 * the application object, and the first use of Page or Find builds the page from that state.
 * Preferences, saved views or units set before that first use are therefore what the page starts
 * from, and later changes need a Reload or a new page. The views database and the fake hub live
 * for the whole run, so init empties the tables and tests that add units remove them again.
 */
#include "gui/settings/tcSysPrefsDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/platform/PlainFile.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcXpView.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPrefs.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>

#include <algorithm>
#include <memory>

namespace {

// Compared whole with the recorded box texts, so a changed word or line break in the page has to
// be made here too.
const QString kRefusedPort = QStringLiteral("The logger port must be a number from 1 to 65535.");
const QString kPortChanged =
    QStringLiteral("You have changed the communications port parameter for K7Logger.\nYou must "
                   "re-start Helmsview for this change to take effect.\n");
// Expected when the faked restart answers false. The row using it leaves the port alone, so this
// box stands by itself without the port warning.
const QString kRestartFailed = QStringLiteral(
    "The K7Logger service was not successfully restarted. This may\nbe a permissions problem. "
    "Please manually re-start the K7Logger service\nwith the proper permissions before "
    "re-starting Helmsview.\n");
const QString kNicChanged =
    QStringLiteral("You have changed the network interface\ndesignated for the TLNX network. You "
                   "must\nre-start the application for this change to take effect");
// QLabel::text gives back the markup as it was set, so the font tag is part of the comparison.
const QString kAdminMessage = QStringLiteral(
    "<font color='red'>Please run as administrator to change these settings!</font>");

} // namespace

// The Preferences page over the application object in a private settings world (its ini file
// real, its logger restarts and network cards faked), the preferences in a temporary file and the
// views database in a temporary folder.
class tst_tcSysPrefsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not once per test function, so two rows
    // of one test share no page, preferences or asker.
    void init();
    void cleanup();

    // A slot named after a test with _data added fills that test's table; the columns declared
    // there must match the names and types its QFETCH lines use.
    void loggerSet_data();
    void loggerSet();
    void loggerFileLimits_data();
    void loggerFileLimits();
    void iniWithoutRights_data();
    void iniWithoutRights();
    void networkCard();
    void defaultView();
    void gridLabelsAndSortOrders();
    void generalOptions_data();
    void generalOptions();
    void unitSortIsEmitted();
    void systemId_data();
    void systemId();
    void openLoggerFolder();
    void appearance_data();
    void appearance();
    void imageChoices_data();
    void imageChoices();
    void unitColours_data();
    void unitColours();
    void unitRows();
    void pageGrab_data();
    void pageGrab();

private:
    // Builds the application object a test works on. It needs the preferences from init, because
    // it connects them, and must run before the first Page or Find, which dereference m_app.
    void Start(bool restartSucceeds = true)
    {
        tcAppSeams seams;
        seams.listAdapters = [] { return TwoCards(); };
        // Counts the attempt before answering, so a restart that fails still shows up as 1 in
        // m_restarts.
        seams.restartLogger = [this, restartSucceeds] {
            ++m_restarts;
            return restartSucceeds;
        };
        // The list stands for a command line: the program's path first, then -data with a folder
        // inside the test environment.
        m_app = std::make_unique<tcAppGlobal>(
            QStringList{"/opt/k7/Helmsview", "-data", m_env.Path("data")}, seams);
        // As the managers of the program connect them.
        connect(&m_prefs->Prefs(), &tcPrefManager::sig_use_dotted, m_app.get(),
                &tcAppGlobalBase::set_sig_dotted);
    }
    // Gives the page, building it on the first call. Resetting m_page and calling this again acts
    // as closing and reopening the page: the new one has to show what was stored. References to
    // widgets of the old page are dangling after the reset.
    tcSysPrefsDlg& Page()
    {
        // Later calls skip this block, so changing m_prefs or m_units afterwards does not rebuild
        // the page.
        if (m_page == nullptr) {
            tcPageContext context{m_units, tcDbController::GetInstance(), *m_app, m_units.State()};
            context.prefs = &m_prefs->Prefs();
            context.nic = &m_app->nic();
            context.logger = m_app.get();
            // The window's id; systemId expects its dialog to open on this 7.
            context.systemId = 7;
            m_page = std::make_unique<tcSysPrefsDlg>(context);
        }
        return *m_page;
    }
    // Looks a widget up in the page by type and object name, building the page if needed. The page
    // owns the widget, so the reference lasts until m_page is reset.
    template <class tWidget>
    tWidget& Find(const char* name)
    {
        auto* widget = Child<tWidget>(Page(), name);
        // qFatal ends the program with the name that was missing, so the dereference below cannot
        // meet a null pointer.
        if (widget == nullptr)
            qFatal("no %s", name);
        return *widget;
    }
    // Must be the folder the application object uses below the environment's common folder. With
    // another path the tests would open an absent file and read empty values where a stored one is
    // expected.
    QString IniFolder() const { return m_env.Path("common") + "/Quillfaire/Helmsview"; }
    QString Ini() const { return IniFolder() + "/helmsview.ini"; }
    // Saves a view with a single filter straight into the database, without telling the page. A
    // failing QVERIFY here marks the test as failed but leaves just this helper, so the caller
    // goes on.
    static void SaveView(const QString& name)
    {
        tcXpView view;
        view.name = name;
        view.filters = QStringList{QStringLiteral("F")};
        QVERIFY(view.Save(tcDbController::GetInstance()));
    }
    // The item texts in the order shown, so comparing the list checks order and number as well as
    // wording.
    QStringList Items(const char* comboName)
    {
        QStringList items;
        const auto& combo = Find<QComboBox>(comboName);
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

    // The colour the colour dialog is answered with; an invalid one cancels it.
    void AnswerColour(const QColor& colour)
    {
        // The colour is captured by value because the handler runs later, when a button opens the
        // dialog and this function has long returned.
        m_asker->m_dialogs["dialog_colour"] = [colour](QDialog& dialog) {
            // The cast to int makes both returns agree with dialog.result(), as a lambda with a
            // deduced return type requires.
            if (!colour.isValid())
                return int(QDialog::Rejected);
            // The colour has to be current before accept, since QColorDialog takes its selected
            // colour from the current one when it is accepted.
            static_cast<QColorDialog&>(dialog).setCurrentColor(colour);
            dialog.accept();
            return dialog.result();
        };
    }
    // Reads the middle pixel of the 10 by 10 icon, away from whatever is drawn along its edge.
    // Without an icon the image is empty and the colour comes back invalid.
    static QColor IconColour(const QAbstractButton& button)
    {
        return button.icon().pixmap(10, 10).toImage().pixelColor(5, 5);
    }

    // Members are destroyed in reverse order, so the environment and its folders, declared first,
    // outlast the application object and the page.
    tcAppTestEnvironment m_env;
    // Holds the views database from initTestCase to the end of the run.
    QTemporaryDir m_viewsFolder;
    // Not renewed by init: a unit left in it would appear as an extra row in the unit table of the
    // next test.
    tcFakeHubReader m_units;
    std::unique_ptr<tcAppGlobal> m_app;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Empty until Page is first called, and again after a reset in the middle of a test.
    std::unique_ptr<tcSysPrefsDlg> m_page;
    // Raised by the faked logger restart given to the application object in Start, and put back to
    // 0 by init.
    int m_restarts = 0;
};

// Runs once, before the first test. When a check here fails, Qt Test runs none of the test
// functions, so they need not ask again whether the folders and the database are there.
void tst_tcSysPrefsDlg::initTestCase()
{
    QVERIFY(m_env.IsValid());
    QVERIFY(tcDbController::GetInstance().Initialize(m_viewsFolder.path()));
}

// Puts back what outlives a test, the settings environment and the views tables, then makes the
// preferences and the asker anew. The application object and the page are left for the test to
// build.
void tst_tcSysPrefsDlg::init()
{
    m_env.Clear();
    // The database stays open over the whole run, and defaultView expects no saved views at its
    // start. SQL cannot bind a table name as a parameter, so it is put into the text.
    for (const QString& table : {QStringLiteral("XPView"), QStringLiteral("XPFilter")}) {
        QSqlQuery query(tcDbController::GetInstance().ViewsDb());
        QVERIFY(query.exec(QStringLiteral("DELETE FROM %1").arg(table)));
    }
    m_prefs = std::make_unique<tcTestPrefs>();
    // Set before any page exists, so the advanced controls row of generalOptions starts ticked and
    // its click switches the option off.
    m_prefs->Prefs().m_advancedControls = true;
    m_asker = std::make_unique<tcScriptedAsker>();
    m_restarts = 0;
}

// Tears down in order of use: the page was given pointers to the application object and the
// preferences, so it goes first. Qt Test calls this after a failed row too.
void tst_tcSysPrefsDlg::cleanup()
{
    m_page.reset();
    m_asker.reset();
    m_app.reset();
    m_prefs.reset();
}

// The five values go to the ini file's group "Network" when they differ; the logger is restarted
// once when any did. A port outside 1..65535 is refused whole: not even the file limits beside it
// are stored.
void tst_tcSysPrefsDlg::loggerSet_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("maxFilesSys");
    QTest::addColumn<bool>("restartSucceeds");
    QTest::addColumn<int>("restarts");
    // An invalid QVariant in the two stored columns means that the key must be absent from the ini
    // file, not that it holds zero or an empty text.
    QTest::addColumn<QVariant>("storedPort");
    QTest::addColumn<QVariant>("storedFilesSys");
    QTest::addColumn<QStringList>("boxes");

    const QString port = QString::number(tcLoggerSettings::kDefaultLoggerPort);
    // The default port and 30 are what the page shows at the start, so nothing differs: no key is
    // written and no restart asked for.
    QTest::newRow("nothing changed")
        << port << 30 << true << 0 << QVariant() << QVariant() << QStringList{};
    // 40 differs from 30: that one key is written and the logger restarted once, but no box
    // appears, since the warning belongs to a changed port.
    QTest::newRow("file limit only")
        << port << 40 << true << 1 << QVariant() << QVariant(40) << QStringList{};
    QTest::newRow("port changed") << "52101" << 30 << true << 1 << QVariant(52101) << QVariant()
                                  << QStringList{kPortChanged};
    QTest::newRow("port 1") << "1" << 30 << true << 1 << QVariant(1) << QVariant()
                            << QStringList{kPortChanged};
    QTest::newRow("port 65535") << "65535" << 30 << true << 1 << QVariant(65535) << QVariant()
                                << QStringList{kPortChanged};
    // The limit of 40 beside the bad port is there to be lost: it would be stored and cause a
    // restart if the port were checked value by value.
    QTest::newRow("port 0 refused")
        << "0" << 40 << true << 0 << QVariant() << QVariant() << QStringList{kRefusedPort};
    QTest::newRow("empty port refused")
        << "" << 40 << true << 0 << QVariant() << QVariant() << QStringList{kRefusedPort};
    // The field holds five characters, so 655351 becomes 65535, which is still in range and is
    // stored.
    QTest::newRow("a sixth digit is not taken") << "655351" << 30 << true << 1 << QVariant(65535)
                                                << QVariant() << QStringList{kPortChanged};
    // Five digits fit the field, so here it is the range check at Set, not the field's length,
    // that refuses the number one above the highest port.
    QTest::newRow("port 65536 refused")
        << "65536" << 40 << true << 0 << QVariant() << QVariant() << QStringList{kRefusedPort};
    QTest::newRow("port 70000 refused")
        << "70000" << 40 << true << 0 << QVariant() << QVariant() << QStringList{kRefusedPort};
    // The limit stays stored although the restart failed; the operator is asked to restart the
    // service by hand, not to enter the value again.
    QTest::newRow("restart fails")
        << port << 40 << false << 1 << QVariant() << QVariant(40) << QStringList{kRestartFailed};
}

void tst_tcSysPrefsDlg::loggerSet()
{
    QFETCH(QString, port);
    QFETCH(int, maxFilesSys);
    QFETCH(bool, restartSucceeds);
    QFETCH(int, restarts);
    QFETCH(QVariant, storedPort);
    QFETCH(QVariant, storedFilesSys);
    QFETCH(QStringList, boxes);

    Start(restartSucceeds);
    // The starting values are checked first because the table calls a value unchanged by comparing
    // it with them.
    QCOMPARE(Find<QLineEdit>("lineEdit_loggerPort").text(),
             QString::number(tcLoggerSettings::kDefaultLoggerPort));
    QCOMPARE(Find<QSpinBox>("spinBox_loggerMaxFilesSys").value(), 30);
    QCOMPARE(Find<QLabel>("label_loggerFolder").text(), m_app->GetLoggerFolder());
    // The page is not shown in this test, so isVisible would be false for a widget in it;
    // isVisibleTo asks whether it would appear along with the page.
    QVERIFY(Find<QGroupBox>("groupBox_logger").isVisibleTo(&Page()));

    Find<QLineEdit>("lineEdit_loggerPort").setText(port);
    Find<QSpinBox>("spinBox_loggerMaxFilesSys").setValue(maxFilesSys);
    Find<QPushButton>("pushButton_setLogger").click();

    QCOMPARE(m_restarts, restarts);
    QCOMPARE(m_asker->BoxTexts(), boxes);
    // Opened after the click, on the same file the page writes. For a key that is not there
    // value() gives an invalid QVariant, which is what the table holds for a value not stored.
    const QSettings ini(Ini(), QSettings::IniFormat);
    QCOMPARE(ini.value("Network/Logger UDP port"), storedPort);
    QCOMPARE(ini.value("Network/LoggerMaxFilesSys"), storedFilesSys);
}

// The file counts run from 30 to 500 and the file sizes from 20 to 1000 MB: a value one past
// either end is held at the end, and Set stores what the box shows.
void tst_tcSysPrefsDlg::loggerFileLimits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("shown");
    const struct
    {
        const char* box;
        const char* key;
        int lowest;
        int highest;
    } boxes[] = {{"spinBox_loggerMaxFilesSys", "LoggerMaxFilesSys", 30, 500},
                 {"spinBox_loggerMaxFilesLio", "LoggerMaxFilesLio", 30, 500},
                 {"spinBox_loggerMaxFilesizeSys", "LoggerMaxFilesizeSys", 20, 1000},
                 {"spinBox_loggerMaxFilesizeLio", "LoggerMaxFilesizeLio", 20, 1000}};
    // Four boxes with four values each make 16 rows. For limits of 30 and 500 the values are 29,
    // 30, 500 and 501, and clamp gives 30, 30, 500 and 500 as shown.
    for (const auto& b : boxes) {
        for (const int typed : {b.lowest - 1, b.lowest, b.highest, b.highest + 1}) {
            QTest::addRow("%s %d", b.box, typed)
                << b.box << b.key << typed << std::clamp(typed, b.lowest, b.highest);
        }
    }
}

void tst_tcSysPrefsDlg::loggerFileLimits()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(int, typed);
    QFETCH(int, shown);
    Start();
    auto& spin = Find<QSpinBox>(qPrintable(box));
    // Read before the change, because Set writes a value just when it differs from the one in
    // force.
    const int before = spin.value();
    spin.setValue(typed);
    QCOMPARE(spin.value(), shown);
    Find<QPushButton>("pushButton_setLogger").click();
    const QSettings ini(Ini(), QSettings::IniFormat);
    // For the system file count, which starts at 30, typing 29 is held at 30: nothing changed and
    // the key stays absent. Typing 501 is held at 500, which differs and is stored.
    QCOMPARE(ini.value("Network/" + key), shown == before ? QVariant() : QVariant(shown));
}

// Without the right to write the ini file the logger fields and the network group are disabled
// and both red messages shown; the check only looks, so an absent ini file is not made. Root may
// write any file, so the folder is a file system mounted read-only.
void tst_tcSysPrefsDlg::iniWithoutRights_data()
{
    QTest::addColumn<bool>("iniExists");
    QTest::newRow("read-only ini file") << true;
    QTest::newRow("no ini file in a read-only folder") << false;
}

void tst_tcSysPrefsDlg::iniWithoutRights()
{
    QFETCH(bool, iniExists);
    // Builds the application object while the folder can still be written. The page is not built
    // until the first Find below, after the remount, so its check of the rights meets the
    // read-only folder.
    Start();
    const QByteArray folder = QFile::encodeName(IniFolder());
    // A mount needs an existing folder to cover.
    QVERIFY(QDir().mkpath(IniFolder()));
    if (mount("k7test", folder.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("mounting a file system needs privilege (run inside scripts/in-test-network as "
              "root)");
    // Set as soon as the mount succeeds, so a failing check further down, which leaves the
    // function early, still unmounts. MNT_DETACH takes the mount out of the tree even while a file
    // in it is open.
    const auto unmount = qScopeGuard([&folder] { umount2(folder.constData(), MNT_DETACH); });
    // The temporary QSettings is destroyed at the end of the statement and writes its file then,
    // which has to happen before the file system turns read-only.
    if (iniExists)
        QSettings(Ini(), QSettings::IniFormat).setValue("Network/LoggerMaxFilesSys", 30);
    QCOMPARE(QFile::exists(Ini()), iniExists);
    // MS_REMOUNT changes the flags of the mounted file system and keeps its contents, so the ini
    // file just written is still there, now read-only.
    QCOMPARE(mount("k7test", folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);

    for (const char* name :
         {"lineEdit_loggerPort", "spinBox_loggerMaxFilesSys", "spinBox_loggerMaxFilesizeSys",
          "spinBox_loggerMaxFilesLio", "spinBox_loggerMaxFilesizeLio", "pushButton_setLogger"})
        QVERIFY2(!Find<QWidget>(name).isEnabled(), name);
    QVERIFY(!Find<QGroupBox>("groupBox_network").isEnabled());
    for (const char* name : {"label_msgLogger", "label_msgNetwork"}) {
        QVERIFY2(Find<QLabel>(name).isVisibleTo(&Page()), name);
        QCOMPARE(Find<QLabel>(name).text(), kAdminMessage);
    }
    QCOMPARE(QFile::exists(Ini()), iniExists);
    // The rest of the page still works.
    QVERIFY(Find<QCheckBox>("checkBox_Use24HrTime").isEnabled());
}

// The second card is picked: it is stored and the restart warning shown; picking it again warns
// no more.
void tst_tcSysPrefsDlg::networkCard()
{
    Start();
    // Plays the operator: index 1 is the second of the two faked cards, and the click on OK ends
    // the dialog, whose result is handed back as that of a real run.
    m_asker->m_dialogs["tcNICSelectDlgClass"] = [](QDialog& dialog) {
        Child<QComboBox>(dialog, "cbNICSelect")->setCurrentIndex(1);
        Child<QPushButton>(dialog, "pbNICOK")->click();
        return dialog.result();
    };
    QVERIFY(Find<QGroupBox>("groupBox_network").isEnabled());
    Find<QPushButton>("pushButton_SetNIC").click();
    QCOMPARE(m_app->nic().get_nic_address(), QStringLiteral("192.168.1.7"));
    QCOMPARE(m_app->nic().get_nic_mac(), QLatin1String(kMacTextB));
    QCOMPARE(Find<QLabel>("label_NetworkInterface").text(), QStringLiteral("192.168.1.7"));
    QCOMPARE(m_asker->BoxTexts(), QStringList{kNicChanged});

    // Clears the boxes but not the list of dialogs run. The count of 2 below then shows that the
    // card dialog did open again and that just the warning was left out.
    m_asker->m_boxes.clear();
    Find<QPushButton>("pushButton_SetNIC").click();
    QCOMPARE(m_asker->m_dialogsRun.size(), 2);
    QCOMPARE(m_asker->BoxTexts(), QStringList{});
}

// The default view: only "No View" without saved views; a deleted default becomes "No View" at the
// next refresh; a rename of the default view renames it, of another view leaves it.
void tst_tcSysPrefsDlg::defaultView()
{
    Start();
    QCOMPARE(Items("FilterComboBox"), QStringList{"No View"});
    // The page built so far knows no views. Dropping it lets the next Find build one that reads
    // the views and the default set below.
    m_page.reset();

    SaveView("Studio");
    SaveView("Hall");
    m_prefs->Prefs().m_mainXp.filter = "Studio";
    QCOMPARE(Find<QComboBox>("FilterComboBox").currentText(), QStringLiteral("Studio"));
    QCOMPARE(m_prefs->Prefs().m_mainXp.filter, QStringLiteral("Studio"));

    // Renames a view that is not the default: the stored default must stay on Studio.
    Page().slot_rename_view("Hall", "Lobby");
    QCOMPARE(m_prefs->Prefs().m_mainXp.filter, QStringLiteral("Studio"));
    // Does in the database what a rename does, the old name gone and the new one there, before the
    // slot tells the page, so that Booth can be found when the page looks for it.
    QVERIFY(tcDbController::GetInstance().RemoveXPView("Studio"));
    SaveView("Booth");
    Page().slot_rename_view("Studio", "Booth");
    QCOMPARE(m_prefs->Prefs().m_mainXp.filter, QStringLiteral("Booth"));
    QCOMPARE(Find<QComboBox>("FilterComboBox").currentText(), QStringLiteral("Booth"));

    // Here no slot tells the page that the view is gone; the Reload has to notice that the stored
    // default no longer exists.
    QVERIFY(tcDbController::GetInstance().RemoveXPView("Booth"));
    Page().Reload();
    QCOMPARE(m_prefs->Prefs().m_mainXp.filter, QStringLiteral("No View"));
    QCOMPARE(Find<QComboBox>("FilterComboBox").currentText(), QStringLiteral("No View"));
}

// The tables shared with the crosspoint menus, their ids as the items' data; a choice writes all
// four main crosspoint settings.
void tst_tcSysPrefsDlg::gridLabelsAndSortOrders()
{
    Start();
    QCOMPARE(Items("GridLabelsComboBox"),
             (QStringList{"Name", "Name - Location", "Name - Width", "Signal Id - Name"}));
    auto& labels = Find<QComboBox>("GridLabelsComboBox");
    QList<int> ids;
    for (int i = 0; i < labels.count(); ++i)
        ids << labels.itemData(i).toInt();
    // The ids do not follow the order of the items: the third, Name - Width, has id 3 and the
    // fourth, Signal Id - Name, has id 2. The index 3 checked next therefore stands for a starting
    // label id of 2.
    QCOMPARE(ids, (QList<int>{0, 1, 3, 2}));
    QCOMPARE(labels.currentIndex(), 3);
    const QStringList orders{"Trell Id - Name", "Trell Id - Pin",  "Trell Id - Location",
                             "Name - Trell Id", "Name - Location", "Location - Trell Id",
                             "Signal Id"};
    QCOMPARE(Items("SrcSortComboBox"), orders);
    QCOMPARE(Items("DestSortComboBox"), orders);
    QCOMPARE(Items("TrellSortComboBox"), (QStringList{"Id", "Name"}));

    // Index 2 carries id 3, so the 3 expected below shows that the item's data is stored; storing
    // the index would give 2. For the two sort orders the expected numbers equal the indexes.
    labels.setCurrentIndex(2);
    Find<QComboBox>("DestSortComboBox").setCurrentIndex(5);
    Find<QComboBox>("SrcSortComboBox").setCurrentIndex(6);
    const tcPrefManager::tcXpSettings& stored = m_prefs->Prefs().m_mainXp;
    QCOMPARE(stored.gridLabel, 3);
    QCOMPARE(stored.dstOrderBy, 5);
    QCOMPARE(stored.srcOrderBy, 6);
    QCOMPARE(stored.filter, QStringLiteral("No View"));
}

// Each check box stores its preference at once; the style sheet is announced, advanced controls
// ask for a restart and recolour.
void tst_tcSysPrefsDlg::generalOptions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("announced");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("style sheet") << "checkBox_UseStyleSheet" << 1 << QStringList{};
    QTest::newRow("24-hour time") << "checkBox_Use24HrTime" << 0 << QStringList{};
    QTest::newRow("ctrl/click") << "checkBox_UseCtrlClickConn" << 0 << QStringList{};
    QTest::newRow("dotted ids") << "checkBox_UseDotSigID" << 0 << QStringList{};
    QTest::newRow("advanced controls")
        << "checkBox_EnableAdvancedControls" << 0
        << QStringList{"You must restart Helmsview for this change to take effect"};
}

void tst_tcSysPrefsDlg::generalOptions()
{
    QFETCH(QString, box);
    QFETCH(int, announced);
    QFETCH(QStringList, boxes);
    Start();
    tcPrefManager& prefs = m_prefs->Prefs();
    // Reads the option a row is about from where it takes effect. The last return serves the
    // advanced controls row, whose name has no test of its own.
    const auto stored = [&]() -> bool {
        if (box == "checkBox_UseStyleSheet")
            return prefs.m_useStyleSheet;
        if (box == "checkBox_Use24HrTime")
            return prefs.m_24HourTime;
        if (box == "checkBox_UseCtrlClickConn")
            return prefs.m_useCtrlClickConn;
        // Read from the application object instead of the preferences, so this row also covers the
        // signal connected in Start.
        if (box == "checkBox_UseDotSigID")
            return m_app->sig_dotted();
        return prefs.m_advancedControls;
    };
    auto& check = Find<QCheckBox>(box.toLatin1().constData());
    QCOMPARE(check.isChecked(), stored());
    // Both spies start after the page is built, so signals sent while it fills its boxes are not
    // counted.
    QSignalSpy style(&prefs, &tcPrefManager::sig_use_style);
    QSignalSpy colours(&Page(), &tcSysPrefsDlg::sig_sys_pref_color_changed);
    const bool before = stored();
    check.click();
    QCOMPARE(stored(), !before);
    QCOMPARE(style.count(), announced);
    QCOMPARE(m_asker->BoxTexts(), boxes);
    // The row that shows a box, advanced controls, must also announce one change of colour; the
    // others show none and announce none.
    QCOMPARE(colours.count(), boxes.size());
}

void tst_tcSysPrefsDlg::unitSortIsEmitted()
{
    Start();
    QSignalSpy sorted(&Page(), &tcSysPrefsDlg::sig_sys_pref_tlr_sortby_changed);
    Find<QComboBox>("TrellSortComboBox").setCurrentIndex(1);
    QCOMPARE(m_prefs->Prefs().m_trellsSortBy, 1);
    QCOMPARE(sorted.count(), 1);
    // A second page, built from the stored 1, has to show the matching item again.
    m_page.reset();
    QCOMPARE(Find<QComboBox>("TrellSortComboBox").currentText(), QStringLiteral("Name"));
}

// Ctrl+Shift+S asks for an id from 0 to 100, starting from the window's; Cancel keeps it.
void tst_tcSysPrefsDlg::systemId_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QList<int>>("chosen");
    QTest::newRow("0") << "0" << true << QList<int>{0};
    QTest::newRow("100") << "100" << true << QList<int>{100};
    // The spin box takes 1 and 0 but refuses the last 1, since 101 is above 100; the text stays
    // 10, and that is the id sent.
    QTest::newRow("101 is not taken") << "101" << true << QList<int>{10};
    // With a lowest value of 0 the minus sign is refused, which leaves the 1.
    QTest::newRow("-1 is not taken") << "-1" << true << QList<int>{1};
    QTest::newRow("cancel") << "42" << false << QList<int>{};
}

void tst_tcSysPrefsDlg::systemId()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QList<int>, chosen);
    Start();
    int shownAt = -1;
    // Notes the number the dialog opens on, then types as an operator would. The captures by
    // reference hold because trigger() runs the dialog before it returns and both calls are in
    // this function.
    m_asker->m_dialogs["dialog_systemId"] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        shownAt = input.intValue();
        auto* spin = dialog.findChild<QSpinBox*>();
        // Selected so that the typed digits replace the number shown instead of being added to it.
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // Turns the typed text into the box's value now, without waiting for the focus to leave
        // it.
        spin->interpretText();
        input.setIntValue(spin->value());
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    auto* action = Page().findChild<QAction*>("action_setSysId");
    QVERIFY(action != nullptr);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QSignalSpy spy(&Page(), &tcSysPrefsDlg::sig_system_id_chosen);
    action->trigger();
    QCOMPARE(shownAt, 7);
    QList<int> emitted;
    // Collected before the second trigger, whose own signal is therefore not in the list. A
    // cancelled dialog sends no id, so the list stays empty.
    for (const QList<QVariant>& call : spy)
        emitted << call.at(0).toInt();
    QCOMPARE(emitted, chosen);
    // The page must remember the choice: after 100 the dialog opens on 100, after a cancel still
    // on 7.
    action->trigger();
    QCOMPARE(shownAt, chosen.isEmpty() ? 7 : chosen.first());
}

void tst_tcSysPrefsDlg::openLoggerFolder()
{
    Start();
    QList<QUrl> opened;
    // Takes the place of the desktop's opener, so the test starts no file manager; true reports
    // that the folder was opened.
    Page().SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    Find<QPushButton>("pushButton_openLogFolder").click();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_app->GetLoggerFolder())});
}

// One action each on the crosspoint and salvo controls, and what the preferences and the page
// show after it.
void tst_tcSysPrefsDlg::appearance_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("default crosspoint") << "default crosspoint";
    QTest::newRow("threshold switch off") << "threshold switch off";
    QTest::newRow("opaque grid hilite") << "opaque grid hilite";
    QTest::newRow("salvo connection colour") << "salvo connection colour";
    QTest::newRow("cancelled colour") << "cancelled colour";
    QTest::newRow("thresholds at their limits") << "thresholds at their limits";
}

void tst_tcSysPrefsDlg::appearance()
{
    QFETCH(QString, action);
    Start();
    tcPrefManager& prefs = m_prefs->Prefs();
    // Chosen to differ from the defaults of -60, -14 and switched on, so the default crosspoint
    // action has something to change. They are set before the page is built and are what it shows
    // first.
    prefs.m_audioThresholdNo = -30;
    prefs.m_audioThresholdHi = -20;
    prefs.m_useThresholdColors = false;
    // A copy, kept to show that an action leaves the neighbouring colours alone.
    const tcXpColorScheme gridBefore = prefs.m_gridColors;
    QSignalSpy colours(&Page(), &tcSysPrefsDlg::sig_sys_pref_color_changed);
    const QList<QWidget*> thresholdControls{
        &Find<QWidget>("mpGridHiAudioColor"), &Find<QWidget>("mpGridNoAudioColor"),
        &Find<QWidget>("mpSpinHiAudio"), &Find<QWidget>("mpSpinNoAudio")};
    auto& noAudio = Find<QSpinBox>("mpSpinNoAudio");
    auto& hiAudio = Find<QSpinBox>("mpSpinHiAudio");
    auto& thresholdSwitch = Find<QCheckBox>("checkBox_useThreshold");
    QCOMPARE(noAudio.value(), -30);
    QVERIFY(!thresholdSwitch.isChecked());

    if (action == "default crosspoint") {
        Find<QPushButton>("pushButton_RevertGrid").click();
        QCOMPARE(noAudio.value(), -60);
        QCOMPARE(hiAudio.value(), -14);
        QCOMPARE(prefs.m_audioThresholdNo, -60);
        QCOMPARE(prefs.m_audioThresholdHi, -14);
        QVERIFY(thresholdSwitch.isChecked());
        for (QWidget* control : thresholdControls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(colours.count() > 0);
    } else if (action == "threshold switch off") {
        // Writes the field directly, which sends no signal, so the page has to be reloaded to
        // enable the four controls before the click disables them.
        prefs.m_useThresholdColors = true;
        Page().Reload();
        for (QWidget* control : thresholdControls)
            QVERIFY(control->isEnabled());
        // Drops what the reload may have announced, so the count of 1 below is that of the click.
        colours.clear();
        thresholdSwitch.click();
        QVERIFY(!prefs.m_useThresholdColors);
        for (QWidget* control : thresholdControls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(colours.count(), 1);
    } else if (action == "opaque grid hilite") {
        AnswerColour(QColor(10, 20, 30));
        Find<QPushButton>("mpGridHiliteColor").click();
        // The dialog answered with an opaque colour, alpha 255. The page keeps its red, green and
        // blue but stores it with alpha 40, so the hilite stays see-through.
        QCOMPARE(prefs.m_gridColors.hilite, QColor(10, 20, 30, 40));
        // Drawn premultiplied: the channels may round by one.
        const QColor swatch = IconColour(Find<QPushButton>("mpGridHiliteColor"));
        // The swatch on the button is drawn with alpha 100, more solid than the stored 40, so the
        // two are expected to differ.
        QCOMPARE(swatch.alpha(), 100);
        // For example blue 30 at alpha 100 is kept as 30 * 100 / 255 = 11.8, rounded to 12, and
        // comes back as 12 * 255 / 100 = 30.6, which may read as 31.
        QVERIFY(qAbs(swatch.red() - 10) <= 1 && qAbs(swatch.green() - 20) <= 1 &&
                qAbs(swatch.blue() - 30) <= 1);
        QCOMPARE(prefs.m_gridColors.hiliteAssoc, gridBefore.hiliteAssoc);
    } else if (action == "salvo connection colour") {
        AnswerColour(QColor(200, 10, 10));
        Find<QPushButton>("mpSalvoConnColor").click();
        QCOMPARE(prefs.m_salvoColors.connected, QColor(200, 10, 10));
        // The grid and salvo schemes have a field of the same name; the salvo button must not
        // write the grid's.
        QCOMPARE(prefs.m_gridColors.connected, gridBefore.connected);
    } else if (action == "cancelled colour") {
        AnswerColour(QColor());
        colours.clear();
        Find<QPushButton>("mpGridConnColor").click();
        QCOMPARE(prefs.m_gridColors.connected, gridBefore.connected);
        QCOMPARE(colours.count(), 0);
    } else if (action == "thresholds at their limits") {
        // The range is -64 to 0 for both, and neither holds the other back: the first box reaches
        // 0 while the second is still at -20. The preferences follow without a further click.
        for (QSpinBox* spin : {&noAudio, &hiAudio}) {
            spin->setValue(-65);
            QCOMPARE(spin->value(), -64);
            spin->setValue(1);
            QCOMPARE(spin->value(), 0);
        }
        QCOMPARE(prefs.m_audioThresholdNo, 0);
        QCOMPARE(prefs.m_audioThresholdHi, 0);
    }
}

// The logo and background choices: "Default" stores the default picture, a custom file its path
// (shown as the third item at the next refresh), a cancelled file dialog the default when an image
// was set and nothing when none was. A FIFO chosen ("@FIFO@") is refused at once with a box naming
// it, as a cancel.
void tst_tcSysPrefsDlg::imageChoices_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    // The image path expected after the choice, empty for no image. The last column is the item
    // shown after a refresh: 0 for none, 1 for the default picture, 2 for a custom file.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");

    const QString gridLogo = ResourcePath("GridTopLeft.png", ":/Resources");
    const QString salvoBg = ResourcePath("salvo_background.png", ":/Resources");
    QTest::newRow("grid logo default") << "mpGridLogoImage"
                                       << "" << 1 << "" << gridLogo << 1;
    QTest::newRow("grid logo none") << "mpGridLogoImage" << gridLogo << 0 << ""
                                    << "" << 0;
    QTest::newRow("grid logo custom") << "mpGridLogoImage"
                                      << "" << 2 << "/pics/logo.png"
                                      << "/pics/logo.png" << 2;
    // The image set before is the default picture, so after the cancel the box goes back from item
    // 2 to item 1.
    QTest::newRow("custom cancelled with an image set")
        << "mpGridLogoImage" << gridLogo << 2 << "" << gridLogo << 1;
    QTest::newRow("custom FIFO refused")
        << "mpGridLogoImage" << gridLogo << 2 << "@FIFO@" << gridLogo << 1;
    QTest::newRow("custom cancelled without an image") << "mpGridLogoImage"
                                                       << "" << 2 << ""
                                                       << "" << 0;
    QTest::newRow("salvo background default") << "mpSalvoBgImage"
                                              << "" << 1 << "" << salvoBg << 1;
}

void tst_tcSysPrefsDlg::imageChoices()
{
    QFETCH(QString, combo);
    QFETCH(QString, before);
    QFETCH(int, index);
    QFETCH(QString, file);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    Start();
    tcPrefManager& prefs = m_prefs->Prefs();
    const bool grid = combo == "mpGridLogoImage";
    // A reference into the preferences, so the checks below read what the page has stored, not a
    // copy. It is given its first value before the page is built, which then starts on the
    // matching item.
    QString& image = grid ? prefs.m_gridColors.logoImage : prefs.m_salvoColors.bgImage;
    image = before;
    auto& box = Find<QComboBox>(combo.toLatin1().constData());
    // Declared before the FIFO made in it, so the FIFO is destroyed first and its folder after it.
    QTemporaryDir dir;
    std::unique_ptr<tcWriterlessFifo> fifo;
    if (file == "@FIFO@") {
        fifo = std::make_unique<tcWriterlessFifo>(dir.filePath("logo.png"));
        QVERIFY(fifo->IsMade());
        file = fifo->Path();
    }
    // With no file queued the file dialog counts as cancelled.
    if (!file.isEmpty())
        m_asker->m_files << file;
    // setCurrentIndex signals just a change, so the image set before has to put the box on another
    // item than the one chosen here.
    box.setCurrentIndex(index);
    QCOMPARE(image, stored);
    QCOMPARE(m_asker->BoxTexts(), fifo ? QStringList{NotPlainFileText(file)} : QStringList{});
    QVERIFY(fifo == nullptr || !fifo->Released());
    if (index == 2) {
        QCOMPARE(m_asker->m_fileCaptions, QStringList{"Open Grid Logo image File"});
        QCOMPARE(m_asker->m_fileFilters, QStringList{"Images (*.png *.xpm *.jpg)"});
    }
    // After a cancel the box may still stand on the custom item; the refresh sets it by the stored
    // image.
    Page().Reload();
    QCOMPARE(box.currentIndex(), shown);
    if (shown == 2)
        QCOMPARE(box.itemText(2), stored);
    // The refresh itself chooses nothing.
    QCOMPARE(image, stored);
}

// A unit whose colour was never set shows the store's own: its palette gives units 1 to 7 their
// colours, repeated above 7, up to the highest id it knows. An id beyond the store has no colour
// (an invalid one), and its row is still listed.
void tst_tcSysPrefsDlg::unitColours_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("unit 1, dark red") << 1 << QColor(128, 0, 0);
    QTest::newRow("unit 7, black") << 7 << QColor(Qt::black);
    // The palette repeats by (id - 1) % 7: for 8 that is 0, the place of unit 1.
    QTest::newRow("unit 8 as unit 1") << 8 << QColor(128, 0, 0);
    // (255 - 1) % 7 is 2, so the last unit has the colour of unit 3.
    QTest::newRow("unit 255, the store's last") << 255 << QColor(0, 0, 128);
    QTest::newRow("unit 256, beyond the store") << 256 << QColor();
}

void tst_tcSysPrefsDlg::unitColours()
{
    QFETCH(int, id);
    QFETCH(QColor, colour);
    Start();
    // Added before the page is built, so its table has the row from the start.
    m_units.AddUnit(id);
    // The fake hub is shared by the tests, so the unit is taken out even when a check below fails
    // and leaves the function.
    const auto removeUnit = qScopeGuard([this, id] { m_units.RemoveUnit(id); });
    auto& table = Find<QTableWidget>("tableWidget_trellPref");
    QCOMPARE(table.rowCount(), 1);
    // Only looked up: the page adds no colour to the store.
    QCOMPARE(m_prefs->Prefs().m_trellColors.contains(id), colour.isValid());
    const QTableWidgetItem& row = *table.item(0, 0);
    QCOMPARE(row.text(), QStringLiteral("Unit %1").arg(id));
    QCOMPARE(row.foreground().color(), colour);
    if (colour.isValid())
        QCOMPARE(row.icon().pixmap(10, 10).toImage().pixelColor(5, 5), colour);
}

// A unit hosting a surface has a hide box whose tick emits its id; another unit has none. A colour
// chosen by double click is stored for the unit.
void tst_tcSysPrefsDlg::unitRows()
{
    Start();
    tcTrellInfo surface;
    // This flag is what makes unit 3 count as hosting a surface; unit 5 is added without it.
    surface.featureFlags = tcTrellInfo::kFeatureSurfaceReset;
    m_units.AddUnit(3).SetTrellInfo(surface);
    m_units.AddUnit(5);
    const auto removeUnits = qScopeGuard([this] {
        m_units.RemoveUnit(3);
        m_units.RemoveUnit(5);
    });
    auto& table = Find<QTableWidget>("tableWidget_trellPref");
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Unit 3"));
    QCOMPARE(table.item(0, 0)->data(Qt::UserRole).toInt(), 3);
    QVERIFY(table.cellWidget(1, 1) == nullptr);
    QVERIFY(table.cellWidget(0, 1) != nullptr);
    // The check box sits inside the cell's widget rather than being it, hence the search among its
    // children.
    auto* hide = table.cellWidget(0, 1)->findChild<QCheckBox*>();
    QVERIFY(hide != nullptr);
    QVERIFY(!hide->isChecked());

    QSignalSpy hidden(&Page(), &tcSysPrefsDlg::sig_sys_pref_hideOffSurf_changed);
    hide->click();
    QCOMPARE(hidden.count(), 1);
    QCOMPARE(hidden.at(0).at(0).toInt(), 3);
    QVERIFY(m_prefs->Prefs().GetHideOffSurf(3));

    AnswerColour(QColor(0, 128, 255));
    QSignalSpy colours(&Page(), &tcSysPrefsDlg::sig_sys_pref_color_changed);
    // Emitted directly in place of a mouse double click. Column 1 holds the hide box, so no colour
    // dialog may open from there; column 0, the unit's name, opens it.
    emit table.cellDoubleClicked(1, 1);
    QCOMPARE(m_asker->m_dialogsRun, QStringList{});
    emit table.cellDoubleClicked(1, 0);
    // Row 1 is unit 5: the colour is stored under the unit's id, not its row.
    QCOMPARE(m_prefs->Prefs().m_trellColors.value(5), QColor(0, 128, 255));
    QCOMPARE(table.item(1, 0)->foreground().color(), QColor(0, 128, 255));
    QVERIFY(colours.count() > 0);
    // The refresh keeps the tick.
    QVERIFY(table.cellWidget(0, 1)->findChild<QCheckBox*>()->isChecked());
}

void tst_tcSysPrefsDlg::pageGrab_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("wide") << 1600 << true;
    QTest::newRow("narrow") << 1100 << false;
}

// The page as the operator sees it, saved for a person to look at: in a wide window the groups
// stand in two columns, in a narrow one below each other; no text is cut and the unit table's
// columns fill it in either.
void tst_tcSysPrefsDlg::pageGrab()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    Start();
    tcTrellInfo surface;
    surface.featureFlags = tcTrellInfo::kFeatureSurfaceReset;
    m_units.AddUnit(3).SetTrellInfo(surface);
    m_units.AddUnit(5);
    m_prefs->Prefs().m_trellColors[3] = QColor(200, 0, 0);
    const auto removeUnits = qScopeGuard([this] {
        m_units.RemoveUnit(3);
        m_units.RemoveUnit(5);
    });
    // The width must be set before the page is shown, as it decides between one column and two.
    Page().resize(width, 1000);
    // Shown, so that the switch of direction lays the contents and the scroll bars out again as
    // on a desktop.
    const tcOffscreenLimitsDropped limitsDropped;
    Page().show();
    // Sizes and positions are final when the window has been exposed and the waiting layout events
    // have run; measured earlier, the groups could still stand where they were first put.
    QVERIFY(QTest::qWaitForWindowExposed(&Page()));
    QApplication::processEvents();
    // The row's name goes into the file name, so the wide and the narrow picture do not overwrite
    // each other beside the test program.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/tcSysPrefsDlg-" + name +
                               ".png"));
    // The helper gives back the offending texts, so an empty string means none were found and a
    // failure prints them.
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    QCOMPARE(ScreenChecks::UnfilledViews(Page()), QString());
    // Maps each group's corner to the page, since positions relative to different parents could
    // not be compared.
    const auto top = [this](const char* group) {
        return Find<QWidget>(group).mapTo(&Page(), QPoint()).y();
    };
    // In two columns the network and logger groups start at the same height; in one column they
    // cannot.
    QCOMPARE(top("groupBox_network") == top("groupBox_logger"), sideBySide);
    QCOMPARE(top("groupBox_network") > top("groupBox"), !sideBySide);
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_tcSysPrefsDlg)
#include "tst_tcSysPrefsDlg.moc"
