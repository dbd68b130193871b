#include "gui/pages/device/tcSqVisibilitiesDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "common/core/tcFrameHeader.h"
#include "gui/widgets/tcVisTreeWidget.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFakeSigCapLookup.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

using tIds = std::vector<uint32_t>;

constexpr uint32_t kSources = 1;
constexpr uint32_t kDestinations = 0;
constexpr uint32_t kAll = tcVisTreeWidget::kAllSources;

// Unit 5's destinations 1 to 3 are controllers; its destination in the fixed set is not.
constexpr int kUnit = 5;
constexpr uint32_t kCtrl1 = MakeSigId(kUnit, kSigDevTrell, 0, 1);
constexpr uint32_t kCtrl2 = MakeSigId(kUnit, kSigDevTrell, 0, 2);
constexpr uint32_t kCtrl3 = MakeSigId(kUnit, kSigDevTrell, 0, 3);
constexpr uint32_t kPlain = MakeSigId(kUnit, kSigDevTrell, 1, 4);
// Unit 7 has a destination and no controller; unit 12 is not present.
constexpr uint32_t kOther = MakeSigId(7, kSigDevTrell, 0, 1);
constexpr uint32_t kAbsent = MakeSigId(12, kSigDevTrell, 0, 1);
constexpr uint32_t kAbsentHidden = MakeSigId(12, kSigDevTrell, 0, 2);

constexpr uint32_t Unit(uint32_t unit)
{
    return MakeSigId(unit, 63, 127, 511);
}

QString Hex(const tIds& ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << QString::number(id, 16);
    return texts.join(' ');
}

template <class tRecord>
bool AddSignal(uint32_t direction, uint32_t id, const QString& name)
{
    tRecord record;
    record.id = id;
    record.width = 1;
    record.SetName(name.toStdString().c_str());
    return DbTest::Db().AddSignal(direction, record);
}

tIds Stored(uint32_t dstId, uint32_t yes)
{
    tIds ids;
    static_cast<void>(DbTest::Db().GetVisibleSrcIds(dstId, yes, ids));
    return ids;
}

bool Store(uint32_t dstId, const tIds& visible, const tIds& hidden = {})
{
    tcIddK7Gui::tcVisibility record;
    record.dstId = dstId;
    record.visibleSrcIds = visible;
    record.notVisibleSrcIds = hidden;
    return DbTest::Db().UpdateVisibility(record);
}

} // namespace

// The Visibilities page over the system database and a hub's face without links: the
// controllers it lists, the tree it loads for the chosen one, find, the buttons that mark it
// modified, what Apply writes and sends (one or several controllers, the ids of absent units,
// the size of one message at and past its limit), the questions on leaving, and its rebuilds.
class tst_tcSqVisibilitiesDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void listsTheUnitsControllers();
    void refreshKeepsOrResetsTheController();
    void findPrefersASignal_data();
    void findPrefersASignal();
    void buttonsMarkChangesOnly();
    void applyWritesAndSendsWithAbsentUnits();
    void applyToSeveralControllers_data();
    void applyToSeveralControllers();
    void oneMessageAtAndPastItsLimit_data();
    void oneMessageAtAndPastItsLimit();
    void leavingAsksOnce_data();
    void leavingAsksOnce();
    void choosingAnotherControllerAsks();
    void rebuildsAreCoalesced();
    void newSignalsKeepUnappliedMarks();
    void pageImage();

private:
    // Refresh, and wait for the rebuild it schedules.
    [[nodiscard]] bool Rebuilt()
    {
        QSignalSpy reset(Tree().model(), &QAbstractItemModel::modelReset);
        m_page->Refresh();
        return reset.wait(2000);
    }
    tcVisTreeWidget& Tree() const { return *Child<tcVisTreeWidget>(*m_page, "treeWidget_Vis"); }
    QListWidget& List() const { return *Child<QListWidget>(*m_page, "mpControllerList"); }
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }
    bool Modified() const { return Button("mpApply").isEnabled(); }
    tIds Visible() const
    {
        tIds ids;
        Tree().GetVisibleIds(ids);
        return ids;
    }
    // The controllers of the list's rows, "*" after the current one.
    QString Listed() const
    {
        QStringList ids;
        for (int row = 0; row < List().count(); ++row)
            ids << QString::number(List().item(row)->data(Qt::UserRole).toUInt(), 16) +
                       (List().currentRow() == row ? "*" : "");
        return ids.join(' ');
    }
    void Select(const std::vector<int>& rows)
    {
        List().clearSelection();
        for (const int row : rows)
            List().item(row)->setSelected(true);
    }
    // Unchecks unit 3 as the operator's click does.
    void UncheckUnit3()
    {
        QTreeWidgetItem* unit = Tree().FindSquareItem(3);
        unit->setCheckState(0, Qt::Unchecked);
        emit Tree().itemClicked(unit, 0);
    }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    tcFakeSigCapLookup m_lookup;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // The page in a tab set, as the main window holds it, beside an empty page.
    std::unique_ptr<QTabWidget> m_tabs;
    tcSqVisibilitiesDlg* m_page = nullptr;
    // What the page sent, copied during the emission.
    std::vector<tcIddK7Gui::tcVisibility> m_sent;
};

void tst_tcSqVisibilitiesDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
    for (int unit : {3, kUnit, 7})
        m_units.AddUnit(unit);
    tcTrellInfo& info = m_lookup.units[kUnit];
    info.featureFlags = tcTrellInfo::kFeatureBit10;
    info.outputCircuits = 8;
}

void tst_tcSqVisibilitiesDlg::init()
{
    m_fixture.Reset();
    m_fixture.m_app.set_sig_dotted(false);
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    m_units.SetCurrentSquareId(kUnit);
    m_units.Square(3)->SetName("Unit 3");
    for (int unit : {3, kUnit})
        for (uint32_t number = 1; number <= 3; ++number)
            QVERIFY(AddSignal<tcSrcSignal>(kSources, MakeSigId(uint32_t(unit), 0, 0, number),
                                           QString("Mic %1").arg(number)));
    for (const uint32_t id : {kCtrl1, kCtrl2, kCtrl3, kPlain, kOther})
        QVERIFY(AddSignal<tcDstSignal>(kDestinations, id, QString("Desk %1").arg(id & 0x1FF)));
    m_asker = std::make_unique<tcScriptedAsker>();
    m_sent.clear();
    m_tabs = std::make_unique<QTabWidget>();
    m_page = new tcSqVisibilitiesDlg(TestPageContext(m_units, m_fixture.m_app));
    m_tabs->addTab(m_page, "Visibilities");
    m_tabs->addTab(new QWidget, "Other");
    connect(m_page, &tcSqVisibilitiesDlg::sig_send_visibility, this,
            [this](const tcIddK7Gui::tcVisibility* record) { m_sent.push_back(*record); });
    m_tabs->show();
    QVERIFY(Rebuilt());
}

void tst_tcSqVisibilitiesDlg::cleanup()
{
    // Nothing left to ask about when the page goes.
    m_page->on_mpCancel_clicked();
    m_tabs.reset();
    m_asker.reset();
    m_units.SetCurrentSquareId(kUnit);
}

// Only destinations with the controller capability; the first is chosen and its tree loaded
// (no rows: everything visible). A unit without controllers lists none, and its tree is all
// checked too.
void tst_tcSqVisibilitiesDlg::listsTheUnitsControllers()
{
    QCOMPARE(Listed(), QString("1400001* 1400002 1400003"));
    QCOMPARE(m_page->Controller(), kCtrl1);
    QVERIFY(Child<QGroupBox>(*m_page, "mpSignalsGroup")->isEnabled());
    QCOMPARE(Hex(Visible()), Hex({kAll}));
    QVERIFY(!Modified());

    QSignalSpy details(m_page, &tcSqVisibilitiesDlg::sig_show_details);
    List().setCurrentRow(1);
    QCOMPARE(m_page->Controller(), kCtrl2);
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.at(0).at(0).toInt(), 1);
    QCOMPARE(details.at(0).at(1).value<quint32>(), kCtrl2);

    m_units.SetCurrentSquareId(7);
    QVERIFY(Rebuilt());
    QCOMPARE(Listed(), QString());
    QCOMPARE(m_page->Controller(), tcSqVisibilitiesDlg::kNoController);
    QVERIFY(!Child<QGroupBox>(*m_page, "mpSignalsGroup")->isEnabled());
    QCOMPARE(Hex(Visible()), Hex({kAll}));

    // Without a current unit nothing changes.
    m_units.SetCurrentSquareId(-1);
    m_page->Refresh();
    QTest::qWait(2 * tcSqVisibilitiesDlg::kRebuildMs);
    QCOMPARE(Tree().topLevelItemCount(), 3);
}

void tst_tcSqVisibilitiesDlg::refreshKeepsOrResetsTheController()
{
    QVERIFY(Store(kCtrl3, {Unit(3)}));
    List().setCurrentRow(2);
    QVERIFY(Rebuilt());
    QCOMPARE(Listed(), QString("1400001 1400002 1400003*"));
    QCOMPARE(Hex(Visible()), Hex({Unit(3)}));

    m_units.SetCurrentSquareId(7);
    QVERIFY(Rebuilt());
    m_units.SetCurrentSquareId(kUnit);
    QVERIFY(Rebuilt());
    QCOMPARE(Listed(), QString("1400001* 1400002 1400003"));
    QCOMPARE(Hex(Visible()), Hex({kAll}));
}

void tst_tcSqVisibilitiesDlg::findPrefersASignal_data()
{
    QTest::addColumn<QString>("unit3Name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");

    // Signal items begin with their id, unit 3's with "00c".
    QTest::newRow("a unit and a signal: the signal") << "00C Room"
                                                     << "00c"
                                                     << "00C00001 - Mic 1";
    QTest::newRow("units only: the last of them") << "Unit 3"
                                                  << "unit"
                                                  << "Unit 7";
    QTest::newRow("any case, at any depth") << "Unit 3"
                                            << "01400003 - MIC"
                                            << "01400003 - Mic 3";
    QTest::newRow("no match: nothing") << "Unit 3"
                                       << "zz"
                                       << "";
}

void tst_tcSqVisibilitiesDlg::findPrefersASignal()
{
    QFETCH(QString, unit3Name);
    QFETCH(QString, typed);
    QFETCH(QString, current);

    m_units.Square(3)->SetName(unit3Name);
    m_page->SquareNameChanged(3);
    auto& find = *Child<QLineEdit>(*m_page, "mpFindSignal");
    auto& clear = *Child<QToolButton>(*m_page, "mpClearFindSignal");
    QVERIFY(!clear.isVisible());
    QTest::keyClicks(&find, typed);
    QVERIFY(clear.isVisible());
    QCOMPARE(Tree().currentItem() ? Tree().currentItem()->text(0) : QString(), current);

    QTest::mouseClick(&clear, Qt::LeftButton);
    QVERIFY(!clear.isVisible());
    QCOMPARE(find.text(), QString());
}

// Select All on a wholly checked tree changes nothing; ClearAll and a click do, and Cancel
// brings back the stored state.
void tst_tcSqVisibilitiesDlg::buttonsMarkChangesOnly()
{
    QTest::mouseClick(&Button("mpAllVisible"), Qt::LeftButton);
    QVERIFY(!Modified());
    QTest::mouseClick(&Button("mpClear"), Qt::LeftButton);
    QVERIFY(Modified());
    QCOMPARE(Hex(Visible()), Hex({}));
    QTest::mouseClick(&Button("mpCancel"), Qt::LeftButton);
    QVERIFY(!Modified());
    QCOMPARE(Hex(Visible()), Hex({kAll}));
    UncheckUnit3();
    QVERIFY(Modified());
    QVERIFY(m_sent.empty());
}

// The tree's list replaces the ids of present units; the stored ids of an absent unit are kept,
// visible and hidden, and the placeholder rows of an earlier empty list are not carried on.
void tst_tcSqVisibilitiesDlg::applyWritesAndSendsWithAbsentUnits()
{
    QVERIFY(Store(kCtrl1, {kAll, MakeSigId(3, 0, 0, 1), kAbsent, 0}, {kAbsentHidden}));
    QVERIFY(Rebuilt());
    UncheckUnit3();
    QTest::mouseClick(&Button("mpApply"), Qt::LeftButton);

    QVERIFY(m_asker->m_boxes.isEmpty());
    QCOMPARE(m_sent.size(), size_t(1));
    QCOMPARE(m_sent[0].dstId, kCtrl1);
    QCOMPARE(Hex(m_sent[0].visibleSrcIds), Hex({Unit(kUnit), Unit(7), kAbsent}));
    QCOMPARE(Hex(m_sent[0].notVisibleSrcIds), Hex({kAbsentHidden}));
    QCOMPARE(Hex(Stored(kCtrl1, 1)), Hex(m_sent[0].visibleSrcIds));
    QCOMPARE(Hex(Stored(kCtrl1, 0)), Hex({kAbsentHidden}));
    QVERIFY(!Modified());
}

void tst_tcSqVisibilitiesDlg::applyToSeveralControllers_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("confirmed") << QMessageBox::Ok;
    QTest::newRow("cancelled") << QMessageBox::Cancel;
}

// One confirmation for three controllers; each gets the tree's list and its own absent ids.
// Cancelled, nothing is written or sent and the edits stay pending.
void tst_tcSqVisibilitiesDlg::applyToSeveralControllers()
{
    QFETCH(QMessageBox::StandardButton, answer);

    QVERIFY(Store(kCtrl2, {MakeSigId(12, 0, 0, 2)}));
    QVERIFY(Store(kCtrl3, {}, {MakeSigId(12, 0, 0, 3)}));
    UncheckUnit3();
    Select({0, 1, 2});
    m_asker->m_boxAnswers = {answer};
    QTest::mouseClick(&Button("mpApply"), Qt::LeftButton);

    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().title, QString("Multiple Controllers Selected"));
    QCOMPARE(m_asker->LastBox().text, QString("Apply Visibilities to all 3 selected controllers?"));
    if (answer == QMessageBox::Cancel) {
        QVERIFY(m_sent.empty());
        QCOMPARE(Hex(Stored(kCtrl2, 1)), Hex({MakeSigId(12, 0, 0, 2)}));
        QVERIFY(Modified());
        return;
    }
    QCOMPARE(m_sent.size(), size_t(3));
    const tIds tree = {Unit(kUnit), Unit(7)};
    QCOMPARE(m_sent[0].dstId, kCtrl1);
    QCOMPARE(Hex(m_sent[0].visibleSrcIds), Hex(tree));
    QCOMPARE(Hex(m_sent[0].notVisibleSrcIds), Hex({}));
    QCOMPARE(m_sent[1].dstId, kCtrl2);
    QCOMPARE(Hex(m_sent[1].visibleSrcIds), Hex({Unit(kUnit), Unit(7), MakeSigId(12, 0, 0, 2)}));
    QCOMPARE(m_sent[2].dstId, kCtrl3);
    QCOMPARE(Hex(m_sent[2].visibleSrcIds), Hex(tree));
    QCOMPARE(Hex(m_sent[2].notVisibleSrcIds), Hex({MakeSigId(12, 0, 0, 3)}));
    for (const tcIddK7Gui::tcVisibility& record : m_sent)
        QCOMPARE(Hex(Stored(record.dstId, 1)), Hex(record.visibleSrcIds));
    QVERIFY(!Modified());
}

void tst_tcSqVisibilitiesDlg::oneMessageAtAndPastItsLimit_data()
{
    QTest::addColumn<int>("extra");
    QTest::newRow("the largest body that fits") << 0;
    QTest::newRow("one id more") << 1;
}

// The controller's stored ids of an absent unit make the list long. The largest body that fits
// one message goes; one id more is refused before any row is rewritten.
void tst_tcSqVisibilitiesDlg::oneMessageAtAndPastItsLimit()
{
    QFETCH(int, extra);

    // The record Apply will build: the tree's list (everything) and the absent ids.
    tcIddK7Gui::tcVisibility record;
    record.dstId = kCtrl1;
    record.visibleSrcIds = {kAll};
    record.notVisibleSrcIds = {kAbsentHidden};
    std::vector<uint8_t> body;
    for (uint32_t number = 0;; ++number) {
        record.visibleSrcIds.push_back(MakeSigId(12 + number / 512, 0, 0, number % 512));
        body.clear();
        if (record.Encode(body) != 0)
            break;
    }
    QCOMPARE(body.size(), size_t(kFrameMaxPayload));
    record.visibleSrcIds.pop_back();
    for (int more = 0; more < extra; ++more)
        record.visibleSrcIds.push_back(MakeSigId(20, 0, 0, uint32_t(more)));
    body.clear();
    QCOMPARE(record.Encode(body) != 0, extra > 0);
    QCOMPARE(body.size(), size_t(kFrameMaxPayload - 4 + 4 * extra));

    const tIds stored(record.visibleSrcIds.begin() + 1, record.visibleSrcIds.end());
    QVERIFY(Store(kCtrl1, stored, {kAbsentHidden}));
    QVERIFY(Rebuilt());
    QCOMPARE(Hex(Visible()), Hex({}));
    QTest::mouseClick(&Button("mpAllVisible"), Qt::LeftButton);
    QTest::mouseClick(&Button("mpApply"), Qt::LeftButton);

    if (extra == 0) {
        QVERIFY(m_asker->m_boxes.isEmpty());
        QCOMPARE(m_sent.size(), size_t(1));
        QCOMPARE(m_sent[0].visibleSrcIds.size(), record.visibleSrcIds.size());
        QCOMPARE(Stored(kCtrl1, 1).size(), record.visibleSrcIds.size());
        QVERIFY(!Modified());
        return;
    }
    QVERIFY(m_sent.empty());
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QString("Visibility List Too Large"));
    QVERIFY2(m_asker->LastBox().text.contains("15000 bytes"), qPrintable(m_asker->LastBox().text));
    QCOMPARE(Hex(Stored(kCtrl1, 1)), Hex(stored));
    QCOMPARE(Hex(Stored(kCtrl1, 0)), Hex({kAbsentHidden}));
    QVERIFY(Modified());
}

void tst_tcSqVisibilitiesDlg::leavingAsksOnce_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("apply") << QMessageBox::Apply;
    QTest::newRow("cancel") << QMessageBox::Cancel;
}

void tst_tcSqVisibilitiesDlg::leavingAsksOnce()
{
    QFETCH(QMessageBox::StandardButton, answer);

    UncheckUnit3();
    m_asker->m_boxAnswers = {answer};
    m_tabs->setCurrentIndex(1);
    QCOMPARE(m_asker->BoxTexts(), QStringList{"Press \"Apply\" to Apply changes."});
    QCOMPARE(m_asker->LastBox().title, QString("Apply Changes?"));
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Information);
    QCOMPARE(m_sent.size(), size_t(answer == QMessageBox::Apply ? 1 : 0));
    // The tree keeps what the operator did either way.
    QCOMPARE(Hex(Visible()), Hex({Unit(kUnit), Unit(7)}));

    // Shown again: the stored state, and nothing more asked.
    m_tabs->setCurrentIndex(0);
    QVERIFY(Rebuilt());
    m_tabs->setCurrentIndex(1);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(Hex(Visible()),
             answer == QMessageBox::Apply ? Hex({Unit(kUnit), Unit(7)}) : Hex({kAll}));
}

// The edits go to the controller they were made for, not to the one chosen next.
void tst_tcSqVisibilitiesDlg::choosingAnotherControllerAsks()
{
    UncheckUnit3();
    m_asker->m_boxAnswers = {QMessageBox::Apply};
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().visualItemRect(List().item(1)).center());
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Question);
    QCOMPARE(m_asker->LastBox().title, QString("Apply Changes?"));
    QCOMPARE(m_sent.size(), size_t(1));
    QCOMPARE(m_sent[0].dstId, kCtrl1);
    QCOMPARE(m_page->Controller(), kCtrl2);
    QCOMPARE(Hex(Visible()), Hex({kAll}));
    QVERIFY(!Modified());
}

// A burst of refreshes in one turn of the event loop rebuilds once; refreshes in separate
// turns rebuild at most once per kRebuildMs.
void tst_tcSqVisibilitiesDlg::rebuildsAreCoalesced()
{
    QSignalSpy resets(Tree().model(), &QAbstractItemModel::modelReset);
    for (int unit = 0; unit < 100; ++unit)
        m_page->Refresh();
    QVERIFY(resets.wait(2000));
    QTest::qWait(2 * tcSqVisibilitiesDlg::kRebuildMs);
    QCOMPARE(resets.count(), 1);

    resets.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int unit = 0; unit < 100; ++unit) {
        m_page->Refresh();
        QCoreApplication::processEvents();
    }
    QTest::qWait(2 * tcSqVisibilitiesDlg::kRebuildMs);
    const qint64 allowed = 2 + elapsed.elapsed() / tcSqVisibilitiesDlg::kRebuildMs;
    QVERIFY2(resets.count() <= allowed, qPrintable(QString::number(resets.count())));
}

// A rebuild while the operator works (new signals of some unit) keeps the marks not yet applied.
void tst_tcSqVisibilitiesDlg::newSignalsKeepUnappliedMarks()
{
    UncheckUnit3();
    QVERIFY(AddSignal<tcSrcSignal>(kSources, MakeSigId(3, 0, 0, 4), "Mic 4"));
    QVERIFY(AddSignal<tcSrcSignal>(kSources, MakeSigId(7, 0, 0, 1), "Mic 1"));
    QVERIFY(Rebuilt());
    QVERIFY(Modified());
    QCOMPARE(Hex(Visible()), Hex({Unit(kUnit), Unit(7)}));
    QCOMPARE(Tree().FindSquareItem(7)->childCount(), 1);
}

void tst_tcSqVisibilitiesDlg::pageImage()
{
    m_prefs.Prefs().m_trellColors[3] = QColor(0, 110, 200);
    QVERIFY(Store(kCtrl1, {Unit(kUnit)}, {}));
    QVERIFY(Rebuilt());
    Tree().expandAll();
    UncheckUnit3();
    m_tabs->resize(940, 540);
    QTest::keyClicks(Child<QLineEdit>(*m_page, "mpFindSignal"), "00c00002");
    QApplication::processEvents();

    QCOMPARE(m_page->windowTitle(), QString("tcSqVisibilitiesDlg"));
    QCOMPARE(ScreenChecks::NotWhollyShown(
                 *m_page, {"mpControllerList", "mpFindSignal", "mpClearFindSignal",
                           "treeWidget_Vis", "mpAllVisible", "mpClear", "mpApply", "mpCancel"}),
             QString());
    QCOMPARE(ScreenChecks::CutTexts(*m_page), QString());
    QVERIFY(ScreenChecks::ShowsADrawing(
        Child<QToolButton>(*m_page, "mpClearFindSignal")->icon().pixmap(16, 16).toImage()));
    for (const char* button : {"mpAllVisible", "mpClear", "mpApply", "mpCancel"})
        QVERIFY(Button(button).width() >= 75);
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/visibilities-page.png"));
}

QTEST_MAIN(tst_tcSqVisibilitiesDlg)
#include "tst_tcSqVisibilitiesDlg.moc"
