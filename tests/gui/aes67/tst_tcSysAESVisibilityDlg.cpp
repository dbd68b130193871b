/*
 * Tests the AES67 visibility page against a hub with two emulated units, 3 and 7, of four sources
 * and four destinations each. The units report which signals are visible, the database keeps that,
 * and the page ticks them in one tree per direction. Edits stay in the page until Apply, which
 * sends each unit only its differences from the database. The tests read the result at three
 * places: what the page emits, what the units receive and which boxes the page puts up. The
 * function that works out the differences is also tested alone, without the page.
 */
#include "gui/aes67/tcSysAESVisibilityDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "gui/aes67/Aes67VisibilityChanges.h"
#include "gui/comm/tcHubView.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <vector>

using tIds = std::vector<uint32_t>;
// std::vector is declared for the data columns here; Qt handles QList of a known type by itself.
Q_DECLARE_METATYPE(tIds)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// These values are the direction argument of the database calls and of the page's send signal, so
// they also appear as the first number of each line in m_sent.
constexpr int kSources = 1;
constexpr int kDestinations = 0;
// Another page of the System set than the AES67 Visibility page.
constexpr int kOtherTab = tcHubView::kSystemInfoPage;

// The emulated units number their sources and their destinations alike, from 1 in set 0 of
// their own device type 0.
uint32_t Src(int unit, uint32_t number)
{
    return MakeSigId(uint32_t(unit), kSigDevTrell, 0, number);
}

// The id does not tell the direction, so Dst(7, 1) and Src(7, 1) are the same number. Two names
// keep the tests readable.
uint32_t Dst(int unit, uint32_t number)
{
    return Src(unit, number);
}

// "<unit>.<number>": every signal here is in set 0 of device type 0.
QString Short(uint32_t id)
{
    // Device type and set are dropped: Src(3, 1) reads "3.1", and so would signal 1 of another
    // device type on unit 3.
    return QStringLiteral("%1.%2").arg(SigIdUnit(id)).arg(SigIdNumber(id));
}

QString EntriesText(const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries)
{
    QStringList parts;
    for (const auto& entry : entries)
        parts << QStringLiteral("%1=%2").arg(Short(entry.signalId)).arg(entry.visible ? 1 : 0);
    return parts.join(' ');
}

} // namespace

// The hub fixture stays open for the whole run, while units, asker and page are made anew for each
// test. Qt Test uses a single object for all functions, so the recording lists have to be emptied
// in init().
class tst_tcSysAESVisibilityDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup()
    {
        // The page goes first: with edits left it can still put up its box as it closes, which
        // needs the asker, and it is connected to the hub that the fixture then stops.
        m_page.reset();
        m_asker.reset();
        m_fixture.Stop();
    }

    void diffs_data();
    void diffs();
    void applySendsEachUnitItsDifferences();
    void aReportReloadsOnlyItsSide();
    void hidingWithChangesAsks_data();
    void hidingWithChangesAsks();
    void pageImage();

private:
    // What a unit reports of its visibility: the whole list of one side.
    [[nodiscard]] bool Report(int unit, uint16_t msgId,
                              const std::vector<tcIddK7Gui::tcAES67VisEntry>& entries,
                              bool replaceAll = true)
    {
        tcIddK7Gui::tcAES67Visible record;
        record.replaceAll = replaceAll;
        // Both chunk flags are set, so one message is a complete report. With replaceAll and no
        // entries it says that the unit shows nothing on that side.
        record.firstChunk = true;
        record.lastChunk = true;
        record.entries = entries;
        std::vector<uint8_t> body;
        record.Encode(body);
        return m_fixture.Report(unit, msgId, body);
    }
    // Each visibility message the unit received since the last call, as "<msg>: id=visible …".
    QStringList Received(int unit)
    {
        // The heartbeat is sent after the messages under test and serves as an end mark: once the
        // unit has it, whatever was sent before has arrived. That also makes "nothing was sent" a
        // result that needs no fixed delay.
        m_fixture.m_hub->SendMsg(uint16_t(unit), {}, kMsgHeartbeat, 0);
        QStringList lines;
        const bool marked = tcHubFixture::WaitFor([&] {
            // The lambda runs again on every poll and reads the record from its start, so lines
            // from the previous poll must go.
            lines.clear();
            for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(unit)) {
                if (frame.msgId == kMsgHeartbeat)
                    return true;
                if (frame.msgId != kMsgSrcSignalsAes67Visible &&
                    frame.msgId != kMsgDstSignalsAes67Visible)
                    continue;
                tcIddK7Gui::tcAES67Visible record;
                static_cast<void>(record.Decode(frame.body.data(), frame.body.size()));
                lines << QStringLiteral("%1: %2").arg(frame.msgId).arg(EntriesText(record.entries));
            }
            return false;
        });
        // Cleared after reading, so the next call reports later messages only and does not stop at
        // this heartbeat.
        m_fixture.m_emulator->ClearReceived(unit);
        // Without the mark, a text is returned that no test expects. An empty list would look like
        // a unit that was correctly sent nothing.
        return marked ? lines : QStringList{"(no heartbeat came back)"};
    }
    void Click(int direction, uint32_t id, Qt::CheckState state)
    {
        // Changing the check state in code does not emit itemClicked, so the signal is emitted by
        // hand, after the new state is set. A failed QVERIFY leaves only this helper, not the test
        // that called it.
        tcSigTreeWidget* tree = m_page->findChild<tcSigTreeWidget*>(
            direction == kSources ? "treeWidget_sigs_src" : "treeWidget_sigs_dst");
        QTreeWidgetItem* item = tree->FindSignalItem(id);
        QVERIFY(item != nullptr);
        item->setCheckState(0, state);
        emit tree->itemClicked(item, 0);
    }
    void Press(const char* button)
    {
        auto* pushButton = m_page->findChild<QPushButton*>(button);
        QVERIFY(pushButton != nullptr);
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }
    // The order is the tree's own, and the tests compare it: unit 3 before unit 7, numbers
    // ascending.
    QList<uint32_t> Checked(int direction) const
    {
        return m_page
            ->findChild<tcSigTreeWidget*>(direction == kSources ? "treeWidget_sigs_src"
                                                                : "treeWidget_sigs_dst")
            ->GetCheckedItems();
    }

    tcHubFixture m_fixture;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysAESVisibilityDlg> m_page;
    // What the page emitted, one line per list: "<direction> <id=visible …>".
    QStringList m_sent;
    // The details the page asked to show: "<kind> <id>".
    QStringList m_details;
};

void tst_tcSysAESVisibilityDlg::init()
{
    m_fixture.Reset();
    // The view says which System page is shown. Reports reload the trees only while it is this
    // one, which aReportReloadsOnlyItsSide relies on.
    m_fixture.m_view.m_systemTab = tcHubView::kAes67VisibilityPage;
    m_asker = std::make_unique<tcScriptedAsker>();
    for (int unit : {3, 7}) {
        tcEmulatedTrellConfig config;
        config.unitId = uint16_t(unit);
        config.sourceCount = 4;
        config.destinationCount = 4;
        QVERIFY(m_fixture.StartUnit(config));
    }
    // Two units with four signals per direction make eight; the wait makes sure both units are
    // fully in the database before their visibility is reported.
    QVERIFY(tcHubFixture::WaitFor([] {
        return DbTest::Db().GetSignalIds(kSources).size() == 8 &&
               DbTest::Db().GetSignalIds(kDestinations).size() == 8;
    }));
    // This is the starting state for all the page tests: sources 3.1, 3.3, 7.1 and 7.2 are
    // visible, and of the destinations only 7.1. Destination 7.2 is reported as hidden, and unit 3
    // reports no destinations at all.
    QVERIFY(Report(3, kMsgSrcSignalsAes67Visible, {{Src(3, 1), true}, {Src(3, 3), true}}));
    QVERIFY(Report(7, kMsgSrcSignalsAes67Visible, {{Src(7, 1), true}, {Src(7, 2), true}}));
    QVERIFY(Report(7, kMsgDstSignalsAes67Visible, {{Dst(7, 1), true}, {Dst(7, 2), false}}));

    tcSquareManager& hub = *m_fixture.m_hub;
    tcPageContext context = TestPageContext(hub, m_fixture.m_db.m_app);
    context.hub = &hub;
    context.senders = &hub.Senders();
    m_page = std::make_unique<tcSysAESVisibilityDlg>(context);
    // As the System set's wiring connects them.
    connect(m_page.get(), &tcSysAESVisibilityDlg::sig_send_aes67_visible, &hub.Senders(),
            &tcCommandSenders::slot_send_aes67_visible, Qt::DirectConnection);
    connect(&hub, &tcSquareManager::sig_update_src_aes67_visible, m_page.get(),
            &tcSysAESVisibilityDlg::slot_square_update_src_aes67_visible);
    connect(&hub, &tcSquareManager::sig_update_dst_aes67_visible, m_page.get(),
            &tcSysAESVisibilityDlg::slot_square_update_dst_aes67_visible);
    m_sent.clear();
    m_details.clear();
    // The entries come as a pointer and are turned into text during the call, so the test never
    // keeps it.
    connect(m_page.get(), &tcSysAESVisibilityDlg::sig_send_aes67_visible, this,
            [this](const tcSysAESVisibilityDlg::tEntries* entries, int direction) {
                m_sent << QStringLiteral("%1 %2").arg(direction).arg(EntriesText(*entries));
            });
    connect(m_page.get(), &tcSysAESVisibilityDlg::sig_show_details, this,
            [this](int kind, quint32 id) {
                m_details << QStringLiteral("%1 %2").arg(kind).arg(Short(id));
            });
    m_page->resize(885, 737);
    // A page shown as a window of its own, not in its tab.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Loads both trees from the database, so each test starts without unapplied edits.
    m_page->Reload();
    // Messages from the set-up are dropped, so that Received() lists only what a test caused.
    for (int unit : {3, 7})
        m_fixture.m_emulator->ClearReceived(unit);
}

void tst_tcSysAESVisibilityDlg::diffs_data()
{
    QTest::addColumn<tIds>("stored");
    QTest::addColumn<QList<uint32_t>>("checked");
    QTest::addColumn<QList<uint32_t>>("unchecked");
    QTest::addColumn<QString>("changes");

    // 3.1 is stored and ticked, 3.2 is neither, so no unit appears in the result and the text is
    // empty.
    QTest::newRow("no difference")
        << tIds{Src(3, 1)} << QList<uint32_t>{Src(3, 1)} << QList<uint32_t>{Src(3, 2)} << "";
    // Hidden in the stored order, then shown in the tree's order, units ascending.
    QTest::newRow("per unit, hidden first")
        << tIds{Src(9, 1), Src(3, 4), Src(3, 2)} << QList<uint32_t>{Src(3, 3), Src(3, 1), Src(9, 2)}
        << QList<uint32_t>{Src(3, 2), Src(3, 4), Src(9, 1)}
        << "3: 3.4=0 3.2=0 3.3=1 3.1=1; 9: 9.1=0 9.2=1";
    // The second stored id is in neither the checked nor the unchecked list. Only an id that is
    // stored and unchecked is hidden, so just 3.1 gets an entry.
    QTest::newRow("a stored id the tree does not list stays visible")
        << tIds{Src(3, 1), MakeSigId(3, kSigDevAes67, 1, 1)} << QList<uint32_t>{}
        << QList<uint32_t>{Src(3, 1)} << "3: 3.1=0";
}

void tst_tcSysAESVisibilityDlg::diffs()
{
    QFETCH(tIds, stored);
    QFETCH(QList<uint32_t>, checked);
    QFETCH(QList<uint32_t>, unchecked);
    QFETCH(QString, changes);

    QStringList units;
    // In the second row, unit 3 has 3.4 and 3.2 stored but unticked and 3.3 and 3.1 newly ticked,
    // which gives "3.4=0 3.2=0 3.3=1 3.1=1". Unit 9 follows with "9.1=0 9.2=1".
    for (const auto& [unit, entries] : Aes67VisibilityChanges(stored, checked, unchecked))
        units << QStringLiteral("%1: %2").arg(unit).arg(EntriesText(entries));
    QCOMPARE(units.join("; "), changes);
}

void tst_tcSysAESVisibilityDlg::applySendsEachUnitItsDifferences()
{
    QCOMPARE(Checked(kSources), (QList<uint32_t>{Src(3, 1), Src(3, 3), Src(7, 1), Src(7, 2)}));
    QCOMPARE(Checked(kDestinations), QList<uint32_t>{Dst(7, 1)});
    // Apply without any edit must emit nothing, not even an empty list.
    Press("pushButton_apply_src");
    Press("pushButton_apply_dst");
    QCOMPARE(m_sent, QStringList());

    // The new one first, yet the unit hears of the hidden one first.
    Click(kSources, Src(3, 2), Qt::Checked);
    Click(kSources, Src(3, 1), Qt::Unchecked);
    Click(kSources, Src(7, 1), Qt::Unchecked);
    // The leading 0 is the kind given to the details signal, not the direction, which is 1 for
    // sources.
    QCOMPARE(m_details, (QStringList{"0 3.2", "0 3.1", "0 7.1"}));
    Press("pushButton_apply_src");
    // One list is emitted per unit. In unit 3 the hidden 3.1 precedes the shown 3.2, although 3.2
    // was clicked first.
    QCOMPARE(m_sent, (QStringList{"1 3.1=0 3.2=1", "1 7.1=0"}));
    // 94 is the message number for source visibility; 95, further down, is the one for
    // destinations.
    QCOMPARE(Received(3), QStringList{"94: 3.1=0 3.2=1"});
    QCOMPARE(Received(7), QStringList{"94: 7.1=0"});
    // The units' reports change the database, not the page.
    QCOMPARE(DbTest::Db().GetAes67VisibleIds(kSources),
             (std::vector<uint32_t>{Src(3, 1), Src(3, 3), Src(7, 1), Src(7, 2)}));

    // Clear All hides what the database holds visible, and nothing else.
    m_sent.clear();
    // All eight destinations are unticked, but only 7.1 was stored as visible. So unit 7 gets one
    // entry and unit 3 no message.
    Press("pushButton_clearAll_dst");
    Press("pushButton_apply_dst");
    QCOMPARE(m_sent, QStringList{"0 7.1=0"});
    QCOMPARE(Received(7), QStringList{"95: 7.1=0"});
    QCOMPARE(Received(3), QStringList());

    // Applied sides are clean: leaving asks nothing.
    m_page->hide();
    QCOMPARE(m_asker->BoxTexts(), QStringList());
}

void tst_tcSysAESVisibilityDlg::aReportReloadsOnlyItsSide()
{
    // Both sides now have unapplied edits, so the next report can show which of them it discards.
    Press("pushButton_selectAll_src");
    Click(kDestinations, Dst(7, 1), Qt::Unchecked);
    QVERIFY(Report(3, kMsgDstSignalsAes67Visible, {{Dst(3, 4), true}}, false));
    // The destination tree was reloaded: 3.4 came with the report, and 7.1 is ticked again because
    // its unticking was never applied. The sources keep all eight ticks.
    QCOMPARE(Checked(kDestinations), (QList<uint32_t>{Dst(3, 4), Dst(7, 1)}));
    QCOMPARE(Checked(kSources).size(), 8);

    // Select All then Cancel: the side as the database says, and clean.
    Press("pushButton_cancel_src");
    QCOMPARE(Checked(kSources), (QList<uint32_t>{Src(3, 1), Src(3, 3), Src(7, 1), Src(7, 2)}));

    // A report while another page is shown leaves the tree alone; showing the page reloads it.
    m_fixture.m_view.m_systemTab = kOtherTab;
    QVERIFY(Report(7, kMsgSrcSignalsAes67Visible, {}, true));
    // The database has lost unit 7's sources, but the tree still shows the four from before. Only
    // the Reload() below brings it down to 3.1 and 3.3.
    QCOMPARE(Checked(kSources).size(), 4);
    m_page->Reload();
    QCOMPARE(Checked(kSources), (QList<uint32_t>{Src(3, 1), Src(3, 3)}));
    // Reload() also ends the unapplied state, so hiding the page puts up no box.
    m_page->hide();
    QCOMPARE(m_asker->BoxTexts(), QStringList());
}

void tst_tcSysAESVisibilityDlg::hidingWithChangesAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("sent");
    // Whether showing and hiding the page once more asks again.
    QTest::addColumn<bool>("asksAgain");

    // Of the eight sources four are visible already, so Apply sends only the other four, two to
    // each unit.
    QTest::newRow("Select All, then Apply")
        << "pushButton_selectAll_src" << QMessageBox::Apply
        << QStringList{"1 3.2=1 3.4=1", "1 7.3=1 7.4=1"} << false;
    QTest::newRow("Select All, then Cancel keeps the edits")
        << "pushButton_selectAll_src" << QMessageBox::Cancel << QStringList{} << true;
    QTest::newRow("Clear All of the destinations, then Apply")
        << "pushButton_clearAll_dst" << QMessageBox::Apply << QStringList{"0 7.1=0"} << false;
}

void tst_tcSysAESVisibilityDlg::hidingWithChangesAsks()
{
    QFETCH(QString, button);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, sent);
    QFETCH(bool, asksAgain);

    Press(qPrintable(button));
    // The answer is queued before hide(), because the box comes up and is answered within that
    // call.
    m_asker->m_boxAnswers = {answer};
    m_page->hide();
    QCOMPARE(m_asker->BoxTexts().size(), 1);
    const tcScriptedAsker::tcBoxCall box = m_asker->LastBox();
    QCOMPARE(box.title, QStringLiteral("AES Visibility"));
    QCOMPARE(box.text, QStringLiteral("There are changes on the AES Visibility page that have not "
                                      "been applied.\n\nPress \"Apply\" to Apply changes now or "
                                      "\"Cancel\" to lose changes."));
    QCOMPARE(m_sent, sent);

    // The second round shows whether the page still counts itself as changed. After Apply the box
    // count stays at 1; with edits kept it rises to 2.
    m_asker->m_boxAnswers = {QMessageBox::Cancel};
    m_page->show();
    m_page->hide();
    QCOMPARE(m_asker->BoxTexts().size(), asksAgain ? 2 : 1);
}

void tst_tcSysAESVisibilityDlg::pageImage()
{
    // Signals under a collapsed unit would be missing from the picture and from the layout checks.
    for (auto* tree : m_page->findChildren<tcSigTreeWidget*>())
        tree->expandAll();
    Click(kSources, Src(3, 2), Qt::Checked);
    QVERIFY(m_page->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("tcSysAESVisibilityDlg.png")));

    // Each named widget must be wholly visible at the size set in init(). The checks return a text
    // that is empty on success, so a failure prints what was found.
    QCOMPARE(ScreenChecks::NotWhollyShown(
                 *m_page,
                 {"label", "groupBox_2", "groupBox", "pushButton_selectAll_src",
                  "pushButton_clearAll_src", "treeWidget_sigs_src", "pushButton_apply_src",
                  "pushButton_cancel_src", "pushButton_selectAll_dst", "pushButton_clearAll_dst",
                  "treeWidget_sigs_dst", "pushButton_apply_dst", "pushButton_cancel_dst"}),
             QString());
    QCOMPARE(ScreenChecks::CutTexts(*m_page), QString());
    QCOMPARE(ScreenChecks::UnfilledViews(*m_page), QString());
    // The sources of unit 3 read as a person expects: the unit partly checked, the new one ticked.
    const auto* tree = m_page->findChild<tcSigTreeWidget*>("treeWidget_sigs_src");
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Source Signals"));
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Unit 3"));
    // Unit 3 has 3.1, 3.2 and 3.3 ticked but not 3.4, so its own box must be partly checked.
    QCOMPARE(tree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
    // Every button must be at least 75 pixels wide; a failure names the button.
    for (auto* button : m_page->findChildren<QPushButton*>())
        QVERIFY2(button->width() >= 75, qPrintable(button->objectName()));
    // Leaving with the edit asks; the test says Cancel.
    m_asker->m_boxAnswers = {QMessageBox::Cancel};
}

QTEST_MAIN(tst_tcSysAESVisibilityDlg)
#include "tst_tcSysAESVisibilityDlg.moc"
