/*
 * Checks which units in a system tree get a red dot for their software version and how many are
 * counted. One test feeds a table of codes and versions to the bare rule, FailsCheck; the other
 * adds units to a hub and a tree together and runs tcVersionMarks over them. A mark shows in three
 * places that must agree: the item's kRoleVersionMark data, its icon and count(). init and cleanup
 * rebuild the shared objects around each test, so no unit carries over.
 */
#include "gui/mainwindow/tcVersionMarks.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

tcTrellInfo Version(uint16_t major, uint16_t minor, uint16_t build)
{
    tcTrellInfo info;
    info.swMajor = major;
    info.swMinor = minor;
    info.swBuild = build;
    return info;
}

// The red pixel of a marked item's dot.
bool HasDot(const QIcon& icon)
{
    // The probe is tied to this size: y 12 is the middle of 24 rows, and x 5 lies near the left
    // edge, where the dot is expected. A dot drawn elsewhere needs new coordinates.
    const QImage image = icon.pixmap(QSize(120, 24)).toImage();
    return image.pixelColor(5, 12) == QColor(Qt::red);
}

} // namespace

// The version marks of the system tree over a hub with units and the preferences' default check
// (lower than 3.0.0).
class tst_tcVersionMarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failsCheckByCode_data();
    void failsCheckByCode();
    void marksFollowTheLinkAndTheSettings();

private:
    QTreeWidgetItem* AddUnit(uint16_t id, const tcTrellInfo& info, int connectionState);

    QTemporaryDir m_dir;
    tcSystemState m_hubState;
    std::unique_ptr<tcSquareManager> m_hub;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<tcPrefManager> m_prefs;
    std::unique_ptr<tcIconManager> m_icons;
    std::unique_ptr<QTreeWidget> m_tree;
    QTreeWidgetItem* m_system = nullptr;
};

void tst_tcVersionMarks::init()
{
    m_hubState = tcSystemState();
    m_hub = std::make_unique<tcSquareManager>(m_hubState, tcDbController::GetInstance());
    // The store must exist before the preferences that are built on it; cleanup releases the two
    // in the opposite order.
    m_store = std::make_unique<QSettings>(m_dir.filePath("prefs.ini"), QSettings::IniFormat);
    m_prefs = std::make_unique<tcPrefManager>(*m_store, tcPrefPlaces{m_dir.path(), {}, {}});
    m_icons = std::make_unique<tcIconManager>(QDir(m_dir.filePath("3picons")),
                                              QDir(m_dir.filePath("surfaceicons")));
    m_tree = std::make_unique<QTreeWidget>();
    m_tree->setColumnCount(2);
    m_system = new QTreeWidgetItem(m_tree.get(), {QStringLiteral("System")});
}

void tst_tcVersionMarks::cleanup()
{
    m_tree.reset();
    m_hub->RemoveAllSquares();
    m_hub.reset();
    m_icons.reset();
    m_prefs.reset();
    m_store.reset();
}

QTreeWidgetItem* tst_tcVersionMarks::AddUnit(uint16_t id, const tcTrellInfo& info,
                                             int connectionState)
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = id;
    announce.ipAddress = 0x7F000001;
    announce.info = info;
    announce.info.unitType = 1;
    tcSquare* square = m_hub->AddSquare(announce);
    if (square == nullptr)
        return nullptr;
    square->SetConnectionState(connectionState);
    auto* item = new QTreeWidgetItem(m_system, {QStringLiteral("unit"), QString::number(id)});
    item->setData(0, kRoleId, id);
    item->setData(1, kRoleId, id);
    // Starts unmarked, so a true value found later was set by the check.
    item->setData(0, kRoleVersionMark, false);
    return item;
}

void tst_tcVersionMarks::failsCheckByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("result"); // -1: no answer

    // Against 3.0.0 (minor and build of the unit vary).
    QTest::newRow("lower: 2.9.99 is marked") << 1 << 99 << 9 << 1;
    // Equality is the edge that separates the codes: 3.0.0 against 3.0.0 goes unmarked for lower,
    // higher and different, and is marked for equal.
    QTest::newRow("lower: 3.0.0 is not") << 1 << 0 << 0 << 0;
    QTest::newRow("higher: 3.0.1 is marked") << 2 << 1 << 0 << 1;
    QTest::newRow("higher: 3.0.0 is not") << 2 << 0 << 0 << 0;
    QTest::newRow("different: 3.0.1 is marked") << 3 << 1 << 0 << 1;
    QTest::newRow("different: 3.0.0 is not") << 3 << 0 << 0 << 0;
    QTest::newRow("equal: 3.0.0 is marked") << 4 << 0 << 0 << 1;
    QTest::newRow("equal: 3.0.1 is not") << 4 << 1 << 0 << 0;
    // Codes 0 and 5 give an empty optional, which is not the same as false: no comparison was
    // made.
    QTest::newRow("off") << 0 << 0 << 0 << -1;
    QTest::newRow("unknown code") << 5 << 0 << 0 << -1;
}

void tst_tcVersionMarks::failsCheckByCode()
{
    QFETCH(int, code);
    QFETCH(int, build);
    QFETCH(int, minor);
    QFETCH(int, result);

    // The row with minor 9 needs the older major: minor 9 and build 99 become 2.9.99, while minor
    // 0 and build 1 become 3.0.1.
    const uint16_t major = minor == 9 ? 2 : 3;
    const std::optional<bool> fails = tcVersionMarks::FailsCheck(
        uint8_t(code), Version(major, uint16_t(minor), uint16_t(build)), 3, 0, 0);
    QCOMPARE(fails.has_value(), result >= 0);
    if (fails)
        QCOMPARE(*fails, result == 1);
}

void tst_tcVersionMarks::marksFollowTheLinkAndTheSettings()
{
    // Local to the test, so it is gone before cleanup releases the hub, icons and preferences it
    // was given.
    tcVersionMarks marks(*m_hub, *m_icons, *m_prefs);
    QTreeWidgetItem* old = AddUnit(3, Version(2, 9, 99), 1);
    QTreeWidgetItem* current = AddUnit(4, Version(3, 0, 0), 1);
    QVERIFY(old != nullptr && current != nullptr);

    marks.slot_trell_version_check(m_system);
    QCOMPARE(marks.count(), 1);
    QVERIFY(old->data(0, kRoleVersionMark).toBool());
    QVERIFY(!current->data(0, kRoleVersionMark).toBool());
    QVERIFY(HasDot(old->icon(0)));
    QVERIFY(!HasDot(current->icon(0)));

    // Reported connected again: still marked once.
    marks.check_trell_version(m_system, old);
    QCOMPARE(marks.count(), 1);
    QVERIFY(old->data(0, kRoleVersionMark).toBool());

    // A rerun of the whole check counts each marked unit once.
    marks.slot_trell_version_check(m_system);
    QCOMPARE(marks.count(), 1);

    // The only marked unit's link closes: no mark, no count.
    m_hub->GetSquare(3)->SetConnectionState(0);
    // The item is checked again after the state change. Its version 2.9.99 is still lower than
    // 3.0.0, so the mark goes because of the link alone.
    marks.check_trell_version(m_system, old);
    QCOMPARE(marks.count(), 0);
    QVERIFY(!old->data(0, kRoleVersionMark).toBool());
    QVERIFY(!HasDot(old->icon(0)));

    // An item of a unit the hub does not hold is left alone.
    auto* gone = new QTreeWidgetItem(m_system, {QStringLiteral("gone"), QStringLiteral("9")});
    gone->setData(1, kRoleId, 9);
    // Set beforehand, because a check that cleared the mark would go unnoticed on an unmarked
    // item.
    gone->setData(0, kRoleVersionMark, true);
    marks.check_trell_version(m_system, gone);
    QVERIFY(gone->data(0, kRoleVersionMark).toBool());
}

QTEST_MAIN(tst_tcVersionMarks)
#include "tst_tcVersionMarks.moc"
