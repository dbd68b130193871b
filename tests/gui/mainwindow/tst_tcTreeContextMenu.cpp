/*
 * Exercises the system tree's context menu over a window with one emulated unit. A test makes a
 * tree item current, has the menu built for it, compares the flattened entries or runs one as a
 * choice, and then checks what came of it in the window's signals, the hub, the tree or the frames
 * the emulator received. init() and cleanup() start and stop window and unit around each test
 * function and each data row, while the fixture is opened once for the whole run. Processor role
 * and unit type are written straight into the hub's square, and that must happen before the menu
 * is built. Answers to questions are likewise queued in the scripted asker before the entry is
 * chosen.
 */
#include "gui/mainwindow/tcTreeContextMenu.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcWindowTestCase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace {

using Sets = tcK7TabSets;

// The expected box texts spell this id out as "Trell Id: 7", so both change together. kUnit + 1
// serves as an id the hub does not hold.
constexpr int kUnit = 7;
// Also written out as 5 in the expected "Use System Id: 5" entry and its question.
constexpr uint16_t kOtherSystem = 5;

// The texts of a menu's actions, a submenu as its title followed by its entries in brackets;
// separators as "-".
QStringList Entries(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // Tested first, because a separator has neither a submenu nor a useful text and would
        // otherwise end up as an empty string.
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
        } else if (const QMenu* sub = action->menu()) {
            // The recursion folds a submenu into a single list element: "Sort By" with the entries
            // Id and Name becomes "Sort By [Id,Name]", so it counts as one position in the
            // comparisons.
            texts << sub->title() + QStringLiteral(" [") + Entries(*sub).join(QLatin1Char(',')) +
                         QStringLiteral("]");
        } else {
            texts << action->text();
        }
    }
    return texts;
}

// Searches depth first for an exact text and returns the first match, so "Id" is found inside
// "Sort By". Null means the entry is absent, which some tests expect. The action belongs to the
// menu and must not be used after the menu is gone.
QAction* Find(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = Find(*sub, text))
                return found;
        }
    }
    return nullptr;
}

// Reads the direct children in their present order, so the result shows how the group is sorted.
QStringList Children(const QTreeWidgetItem* group)
{
    QStringList names;
    for (int i = 0; i < group->childCount(); ++i)
        names << group->child(i)->text(0);
    return names;
}

} // namespace

// The system tree's context menu over a window with one emulated unit: the entries of each kind
// of item, and the commands with the questions the scripted asker answers.
class tst_tcTreeContextMenu : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void systemGroupMenu();
    void unitMenuFollowsItsProcessorsAndLink_data();
    void unitMenuFollowsItsProcessorsAndLink();
    void rebootAnsweredYesReachesTheUnit();
    void rebootAllAsksOnce();
    void cpuFailover();
    void rename_data();
    void rename();
    void expandSortAndJump();
    void otherSystemId();

private:
    // Looked up afresh on each call, and only below the System group, so a test sees the item as
    // it is after the command it ran.
    QTreeWidgetItem* UnitItem() const
    {
        return m_window->TreeWiring().tree().find_unit_item(kUnit, SystemGroup);
    }
    tcTreeContextMenu& Menu() const { return m_window->TreeWiring().menu(); }
    tcSquare* Square() const { return m_app->hub()->GetSquare(kUnit); }
    // The menu of `item`, made the tree's current item as a right click does.
    void Build(QTreeWidgetItem* item, QMenu& menu)
    {
        // build_menu() is not given an item; it works from the tree's current one, so this has to
        // come first.
        m_window->TreeWiring().tree().widget().setCurrentItem(item);
        // A failed check inside a helper returns from the helper alone; the calling test goes on
        // to its next statement.
        QVERIFY(Menu().build_menu(menu));
    }
    // The choice of the entry named `text` of `item`'s menu.
    void Choose(QTreeWidgetItem* item, const QString& text)
    {
        QMenu menu;
        Build(item, menu);
        const QAction* action = Find(menu, text);
        QVERIFY2(action != nullptr, qPrintable(text));
        // Must run while the local menu still exists, since the menu owns the action.
        Menu().run_choice(action);
    }
    [[nodiscard]] bool StartUnit();
    tcScriptedAsker& Asker() const { return *m_fixture.m_asker; }
    // The unit's net info frames received so far, decoded.
    QStringList ReceivedNames() const;
};

void tst_tcTreeContextMenu::initTestCase()
{
    // Registered before a spy is set up, so that a signal argument of this type can be recorded as
    // a QVariant.
    qRegisterMetaType<tcIddK7Gui::tcNetInfo>();
    QVERIFY(m_fixture.Open());
}

void tst_tcTreeContextMenu::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcTreeContextMenu::init()
{
    QVERIFY(StartWindow());
    QVERIFY(StartUnit());
}

bool tst_tcTreeContextMenu::StartUnit()
{
    // "Studio A" is exactly eight characters, the longest name a rename leaves uncut. The box
    // texts and the rename test expect it literally.
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                          tcWindowTestFixture::UnitConfig(kUnit, "Studio A"));
}

QStringList tst_tcTreeContextMenu::ReceivedNames() const
{
    QStringList names;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
        if (frame.msgId != kMsgNetInfo)
            continue;
        tcIddK7Gui::tcNetInfo net;
        // Decode() returns 0 on success. A frame that cannot be decoded adds no name, so a caller
        // comparing the whole list sees it as missing.
        if (net.Decode(frame.body.data(), frame.body.size()) == 0)
            names << QString::fromStdString(net.name);
    }
    return names;
}

// The System group lists the enabled System pages and "Reboot All Trells"; a page entry selects
// its page.
void tst_tcTreeContextMenu::systemGroupMenu()
{
    QTreeWidgetItem* system = m_window->TreeWiring().tree().find_top_item(SystemGroup);
    QTabWidget* pages = m_window->tab_sets().set_widget(Sets::kSystemSet);
    // Disabled before the menu is built, to show that a page the operator cannot open gets no
    // entry.
    pages->setTabEnabled(Sets::kSystemInfoPage, false);
    QMenu menu;
    Build(system, menu);
    QStringList expected = {"Expand All", "Collapse All", "-", "Sort By [Id,Name]", "-"};
    // Titles and order come from the tab set itself, so renaming or moving a page does not break
    // the test; each page but the disabled one must be listed.
    for (int tab = 0; tab < pages->count(); ++tab) {
        if (tab != Sets::kSystemInfoPage)
            expected << pages->tabText(tab);
    }
    expected << "-"
             << "Reboot All Trells"
             << "-"
             << "Locator Refresh";
    QCOMPARE(Entries(menu), expected);
    QVERIFY(Find(menu, "Id")->isChecked());
    QVERIFY(!Find(menu, "Name")->isChecked());
    QVERIFY(Find(menu, "Info") == nullptr);

    Menu().run_choice(Find(menu, pages->tabText(Sets::kLioPropertiesPage)));
    QCOMPARE(pages->currentIndex(), int(Sets::kLioPropertiesPage));
}

void tst_tcTreeContextMenu::unitMenuFollowsItsProcessorsAndLink_data()
{
    QTest::addColumn<int>("cpuRole");
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<bool>("linkDown");
    QTest::addColumn<QStringList>("commands");

    // The commands carry their own leading separator. With an empty list the pages are followed
    // directly by the one separator before "Locator Refresh", so no doubled separator is expected.
    QTest::newRow("one processor") << 0 << 14u << false << QStringList{"-", "Reboot Trell"};
    QTest::newRow("two processors") << 1 << 14u << false
                                    << QStringList{"-",
                                                   "Reboot Trell - both CPUs",
                                                   "Reboot Trell - active CPU",
                                                   "Reboot Trell - spare CPU",
                                                   "-",
                                                   "CPU Failover"};
    // Role 1 would give the full set of reboot entries with type 14, so their absence here comes
    // from the unit type alone. The next row does the same for the link.
    QTest::newRow("PC driver") << 1 << uint32_t(kTrellTypeStreams) << false << QStringList();
    QTest::newRow("link down") << 1 << 14u << true << QStringList();
}

// A unit's menu: the jump, rename and copy, its enabled Trell pages, then the reboot entries of a
// linked unit that is no PC driver.
void tst_tcTreeContextMenu::unitMenuFollowsItsProcessorsAndLink()
{
    QFETCH(int, cpuRole);
    QFETCH(uint32_t, type);
    QFETCH(bool, linkDown);
    QFETCH(QStringList, commands);
    if (linkDown) {
        QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
        // The hub notices the refused link in its own time, so the menu must not be built until it
        // reports the unit as disconnected.
        QVERIFY(
            tcWindowTestFixture::WaitFor([&] { return !m_app->hub()->IsSquareConnected(kUnit); }));
    }
    // State() is changed in place, whereas the Trell info is copied, altered and handed back
    // through SetTrellInfo().
    Square()->State().cpuRole = uint8_t(cpuRole);
    tcTrellInfo info = Square()->TrellInfo();
    info.unitType = type;
    Square()->SetTrellInfo(info);

    QMenu menu;
    Build(UnitItem(), menu);
    QStringList expected = {"Go to Crosspoint", "-", "Rename Trell", "Copy Trell", "-"};
    const QTabWidget* pages = m_window->tab_sets().set_widget(Sets::kTrellSet);
    for (int tab = 0; tab < pages->count(); ++tab) {
        if (pages->isTabEnabled(tab))
            expected << pages->tabText(tab);
    }
    expected << commands << "-"
             << "Locator Refresh";
    QCOMPARE(Entries(menu), expected);
}

// "Reboot Trell" asks with the unit's name, id, type and address; No sends nothing, Yes makes
// the unit receive message 27.
void tst_tcTreeContextMenu::rebootAnsweredYesReachesTheUnit()
{
    QSignalSpy reboots(m_window.get(), &tcK7AppWidget::sig_send_tcp_reboot);
    // Answers are used up in order: the first choice below gets No, the second Yes.
    Asker().m_boxAnswers = {QMessageBox::No, QMessageBox::Yes};
    Choose(UnitItem(), "Reboot Trell");
    QCOMPARE(reboots.count(), 0);
    Choose(UnitItem(), "Reboot Trell");
    QCOMPARE(reboots.count(), 1);
    // The second argument selects the processors: 0 for both, 1 for the active and 2 for the spare
    // one. A unit with a single processor is also rebooted with 0.
    QCOMPARE(reboots.at(0), (QVariantList{kUnit, 0}));
    // The signal shows only that the window asked for the reboot; this waits until the message has
    // arrived at the unit.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgReboot, tcWindowTestFixture::kWaitMs));

    QCOMPARE(Asker().m_boxes.size(), 2);
    QCOMPARE(Asker().m_boxes.at(1).title, QString("Reboot Trell"));
    QCOMPARE(Asker().m_boxes.at(1).text,
             QString("Name: Studio A\nTrell Id: 7  Type: %1\nIP: 127.0.0.1\n"
                     "Are you sure you wish to reboot this Trell?")
                 .arg(trell_model_name(14)));

    // A unit with a spare processor names the processors; one the hub no longer holds is asked
    // about shortly.
    Square()->State().cpuRole = 1;
    Menu().confirm_reboot(kUnit, 0);
    Menu().confirm_reboot(kUnit, 1);
    Menu().confirm_reboot(kUnit, 2);
    Menu().confirm_reboot(kUnit + 1, 0);
    // Skips the two boxes answered above, leaving one text for each of the four direct calls.
    const QStringList texts = Asker().BoxTexts().mid(2);
    QCOMPARE(texts.size(), 4);
    QVERIFY(texts.at(0).endsWith("reboot both CPUs of this Trell?"));
    QVERIFY(texts.at(1).endsWith("reboot the Active CPU of this Trell?"));
    QVERIFY(texts.at(2).endsWith("reboot the Spare CPU of this Trell?"));
    QCOMPARE(texts.at(3), QString("Are you sure you wish to reboot this Trell?"));
    // Unanswered boxes take their default, No.
    QCOMPARE(reboots.count(), 1);
}

// "Reboot All Trells" asks once and reboots every managed unit, both processors.
void tst_tcTreeContextMenu::rebootAllAsksOnce()
{
    QSignalSpy reboots(m_window.get(), &tcK7AppWidget::sig_send_tcp_reboot);
    Asker().m_boxAnswers = {QMessageBox::Yes};
    Choose(m_window->TreeWiring().tree().find_top_item(SystemGroup), "Reboot All Trells");
    QCOMPARE(Asker().m_boxes.size(), 1);
    QCOMPARE(Asker().m_boxes.at(0).text, QString("Are you sure you wish to reboot all trells?"));
    QCOMPARE(reboots.count(), 1);
    // With one managed unit there is one signal, and its 0 stands for both processors.
    QCOMPARE(reboots.at(0), (QVariantList{kUnit, 0}));
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgReboot, tcWindowTestFixture::kWaitMs));
}

// A failover needs a spare processor: without one nothing is asked or sent.
void tst_tcTreeContextMenu::cpuFailover()
{
    QSignalSpy failovers(m_window.get(), &tcK7AppWidget::sig_send_tcp_cpu_failover);
    // Three ways to have no spare processor: a unit with one processor, an invalid id and an id
    // the hub does not hold. Each must return before the question.
    m_window->TreeWiring().menu().confirm_cpu_failover(kUnit);
    m_window->TreeWiring().menu().confirm_cpu_failover(-1);
    m_window->TreeWiring().menu().confirm_cpu_failover(kUnit + 1);
    QCOMPARE(Asker().m_boxes.size(), 0);
    QCOMPARE(failovers.count(), 0);

    // Without this the menu has no "CPU Failover" entry and Choose() would fail to find it.
    Square()->State().cpuRole = 1;
    Asker().m_boxAnswers = {QMessageBox::Yes};
    Choose(UnitItem(), "CPU Failover");
    QCOMPARE(Asker().m_boxes.size(), 1);
    QCOMPARE(Asker().m_boxes.at(0).title, QString("CPU Failover on Trell"));
    QVERIFY(Asker().m_boxes.at(0).text.startsWith("Name: Studio A\nTrell Id: 7  Type: "));
    QVERIFY(Asker().m_boxes.at(0).text.endsWith(
        "\nAre you sure you wish to force a CPU failover on this Trell?"));
    QCOMPARE(failovers.count(), 1);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgCpuFailover, tcWindowTestFixture::kWaitMs));
}

void tst_tcTreeContextMenu::rename_data()
{
    // An empty "applied" means that no rename may take place; the test then expects no signal and
    // the old name.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<bool>("warned");

    QTest::newRow("short") << "Booth" << true << "Booth" << false;
    // Exactly at the limit of eight, so it is neither cut nor warned about; the next row is one
    // character over and loses its "2".
    QTest::newRow("eight") << "Control1" << true << "Control1" << false;
    QTest::newRow("nine") << "Control12" << true << "Control1" << true;
    QTest::newRow("ten") << "Studio Ten" << true << "Studio T" << true;
    // The limit counts characters, not UTF-8 bytes: ten characters are cut to eight, although
    // those eight take nine bytes because the accented letter needs two.
    QTest::newRow("Latin-1") << QString::fromUtf8("R\xc3\xa9gie Nord") << true
                             << QString::fromUtf8("R\xc3\xa9gie No") << true;
    // Accepting an empty text has the same effect as cancelling.
    QTest::newRow("empty") << "" << true << "" << false;
    QTest::newRow("cancelled") << "Booth" << false << "" << false;
}

// The dialog starts from the unit's name; an applied name renames the item and the hub's unit and
// reaches the unit with its network information.
void tst_tcTreeContextMenu::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, applied);
    QFETCH(bool, warned);
    QString initial;
    // Runs in place of the operator when the dialog of this name comes up. It captures locals by
    // reference, so the dialog has to be opened from within this function.
    Asker().m_dialogs["renameTrellDialog"] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        // Read before the typed text replaces it, as this is the only moment the proposed name can
        // be seen.
        initial = input.textValue();
        input.setTextValue(typed);
        return accepted ? QDialog::Accepted : QDialog::Rejected;
    };
    QSignalSpy sends(m_window.get(), &tcK7AppWidget::sig_send_tcp_net_info);
    Choose(UnitItem(), "Rename Trell");
    QCOMPARE(initial, QString("Studio A"));
    // The truncation box only informs: no answer is queued for it, and the shortened name is still
    // applied.
    QCOMPARE(Asker().m_boxes.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(Asker().m_boxes.at(0).text,
                 QString("Trell name will be truncated to 8 characters."));
    if (applied.isEmpty()) {
        QCOMPARE(sends.count(), 0);
        QCOMPARE(UnitItem()->text(0), QString("Studio A"));
        return;
    }
    QCOMPARE(sends.count(), 1);
    QCOMPARE(m_app->hub()->GetSquareName(kUnit), applied);
    QCOMPARE(UnitItem()->text(0), applied);
    // Hub and item are renamed by the time the choice returns, but the frame travels to the
    // emulator and is waited for. Comparing the whole list also requires that the unit got exactly
    // one net info frame.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return ReceivedNames() == QStringList{applied}; }));
}

// "Expand All" opens the group and its children, not deeper; "Name" sorts every group by name
// and keeps the choice; "Copy Trell" puts the unit's payload on the clipboard; "Go to Crosspoint"
// shows the System set's Crosspoint page.
void tst_tcTreeContextMenu::expandSortAndJump()
{
    tcSystemTree& tree = m_window->TreeWiring().tree();
    QTreeWidgetItem* detached = tree.find_top_item(DetachedGroup);
    detached->setHidden(false);
    const auto add = [&](QTreeWidgetItem* parent, int id, const QString& name) {
        // The parent item takes ownership, so nothing here needs deleting.
        auto* item = new QTreeWidgetItem(parent);
        tcSysTreeItemData data;
        data.name = name;
        data.id = id;
        data.kind = DetachedTrellItem;
        set_tree_item(item, data);
        return item;
    };
    // Ids and names sort in opposite ways: 3 before 12 puts Zulu first, by name Alpha comes first.
    // Compared as text, "12" would precede "3", so the Id order also shows that ids are compared
    // as numbers.
    QTreeWidgetItem* zulu = add(detached, 3, "Zulu");
    QTreeWidgetItem* alpha = add(detached, 12, "Alpha");
    QTreeWidgetItem* deep = add(zulu, 40, "Deep");
    add(deep, 41, "Deeper");
    // Collapsed explicitly, so that what is open afterwards was opened by "Expand All".
    detached->setExpanded(false);
    zulu->setExpanded(false);
    deep->setExpanded(false);
    static_cast<void>(alpha);

    QMenu menu;
    Build(detached, menu);
    QCOMPARE(Entries(menu).mid(0, 4),
             (QStringList{"Expand All", "Collapse All", "-", "Sort By [Id,Name]"}));
    Menu().run_choice(Find(menu, "Expand All"));
    QVERIFY(detached->isExpanded());
    QVERIFY(zulu->isExpanded());
    QVERIFY(!deep->isExpanded());

    Choose(detached, "Name");
    // The preference holds 1 for sorting by name and 0 for sorting by id.
    QCOMPARE(m_app->pref_manager()->m_trellsSortBy, 1);
    QCOMPARE(Children(detached), (QStringList{"Alpha", "Zulu"}));
    Choose(detached, "Id");
    QCOMPARE(m_app->pref_manager()->m_trellsSortBy, 0);
    QCOMPARE(Children(detached), (QStringList{"Zulu", "Alpha"}));

    Choose(zulu, "Identify Trell...");
    // Emptied first, so that any format found afterwards was put there by "Copy Trell".
    QApplication::clipboard()->clear();
    Choose(UnitItem(), "Copy Trell");
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr && !copied->formats().isEmpty());
    Choose(UnitItem(), "Go to Crosspoint");
    QCOMPARE(tree.widget().currentItem(), detached);
    // The jump has two levels: the side tab must show the System set, and that set must show its
    // Crosspoint page.
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), int(Sets::kSystemSet));
    QCOMPARE(m_window->current_system_tab(), int(Sets::kCrosspointPage));
}

// A unit of another system lets the operator switch to its id; No keeps the window, Yes keeps the
// id for the next start and closes the window.
void tst_tcTreeContextMenu::otherSystemId()
{
    // Unit 7's own announcement serves as the template; a new unit id and the other system's
    // number make it a foreign unit.
    tcIddK7Gui::tcTrellAnnounce other = m_emulator->Announcement(kUnit);
    other.unitId = 30;
    QTreeWidgetItem* system = m_window->TreeWiring().tree().find_top_item(SystemGroup);
    // The announcement takes effect some time after it is sent, so each attempt sends it again,
    // waits 20 ms and builds a new menu until the entry turns up.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        if (!m_emulator->SendAnnouncement(other, kOtherSystem))
            return false;
        QTest::qWait(20);
        QMenu menu;
        m_window->TreeWiring().tree().widget().setCurrentItem(system);
        return Menu().build_menu(menu) && Find(menu, "Use System Id: 5") != nullptr;
    }));
    // The first choice is declined and must leave the window visible; the second is accepted and
    // closes it.
    Asker().m_boxAnswers = {QMessageBox::No, QMessageBox::Yes};
    Choose(system, "Use System Id: 5");
    QCOMPARE(Asker().m_boxes.size(), 1);
    QCOMPARE(Asker().m_boxes.at(0).title, QString("System Id"));
    QCOMPARE(Asker().m_boxes.at(0).text,
             QString("Do you wish to use system id 5?\n\nHelmsview will be shut down and must be "
                     "started again."));
    QVERIFY(m_window->isVisible());
    Choose(system, "Use System Id: 5");
    QVERIFY(!m_window->isVisible());
    QCOMPARE(QSettings("Quillfaire", "K7").value("system_id").toInt(), int(kOtherSystem));
    // The stored value outlives this process, so it is taken out again rather than left for a
    // later start to read.
    QSettings("Quillfaire", "K7").remove("system_id");
}

// Supplies main() with an application object and runs the private slots. As the Q_OBJECT class is
// defined in a source file, its moc output has to be included after it.
QTEST_MAIN(tst_tcTreeContextMenu)
#include "tst_tcTreeContextMenu.moc"
