// The AES67 signals pages in the main window, with an emulated unit hosting an AES67 device: what
// the pages list, and what the unit receives from Add, Delete, a rename and a pasted location.
#include "gui/aes67/tcAES67SignalsDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/signals/tcMimeQuillfaire.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/ReceivedSignalLists.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>

using tMsgIds = QList<uint16_t>;
// Qt Test keeps the values of data columns as meta types, so addColumn and QFETCH need both of
// these declared.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(tMsgIds)

namespace {

// addSendsTheNewSignal and the names in ListBody write unit 5 and device 3 out as literals, so a
// change to either number has to be made there too.
constexpr int kUnit = 5;
constexpr uint8_t kDevice = 3;
constexpr int kWaitMs = 15000;
// The device's sources take offsets 1 to 6, its destinations 1 and 2.
constexpr uint32_t kSourceCount = 6;
constexpr uint32_t kDestinationCount = 2;

// The id holds no direction: offset 1 of device 3 gives the same id as a source and as a
// destination, and only the list it travels in tells them apart.
uint32_t DeviceSignal(uint32_t device, uint32_t offset)
{
    return MakeSigId(kUnit, kSigDevAes67, device, offset);
}

// tSignal must be the record type that tList holds. Both chunk flags are set, so one message
// carries the complete list.
template <class tList, class tSignal>
std::vector<uint8_t> ListBody(const std::vector<uint32_t>& ids)
{
    tList holder;
    holder.firstChunk = true;
    holder.lastChunk = true;
    for (const uint32_t id : ids) {
        auto signal = std::make_unique<tSignal>();
        signal->id = id;
        signal->width = 2;
        // Set 3 and number 1 give "A5-3S01". The 5 is fixed in the format, so the names suit kUnit
        // only.
        signal->SetName(
            QString::asprintf("A5-%uS%02u", SigIdSet(id), SigIdNumber(id)).toStdString());
        // Every signal starts at the same location, so a different one seen later can only come
        // from the test's own action.
        signal->SetLocation("Stage");
        holder.list.emplace_back(std::move(signal));
    }
    std::vector<uint8_t> body;
    static_cast<void>(tList::Encode(holder, body));
    return body;
}

// Compares the whole text of the menu's own entries, not those of submenus, and returns null when
// none matches.
QAction* MenuEntry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Each test function, and each data row of one, gets its own window and emulated unit: init()
// builds them and cleanup() stops them. The fixture itself is opened once for the whole run. The
// helpers look the page and its model up at each call and keep no pointer to them between tests.
class tst_tcAES67SignalsDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void listsTheShownDevice_data();
    void listsTheShownDevice();
    void addSendsTheNewSignal();
    void editAndDeleteNeedARow();
    void deleteWithAssociatedConnections_data();
    void deleteWithAssociatedConnections();
    void renameEndedByClickingAnotherRow();
    void pasteUnitNameOntoTwoRows();

private:
    // The cast result is dereferenced unchecked, so tab has to be one of the two AES67 signals
    // pages.
    tcAES67SignalsDlg& Page(int tab = tcK7TabSets::kAes67SourcesPage) const
    {
        return *qobject_cast<tcAES67SignalsDlg*>(m_window->tab_sets().aes67_page(tab));
    }
    void ShowPage(int tab) const
    {
        m_window->tab_sets().set_widget(tcK7TabSets::kAes67Set)->setCurrentWidget(&Page(tab));
    }
    // Rows count from 0 and are in id order, so row 0 is offset 1 of the shown device. Take a new
    // index after a refresh instead of keeping an old one.
    QModelIndex Cell(int row, int column, int tab = tcK7TabSets::kAes67SourcesPage) const
    {
        return Page(tab).table().model()->index(row, column);
    }
    // Message ids in order of arrival, repeats included, so a comparison checks the sequence as
    // well as the content. init() empties the record last, which leaves only what the test itself
    // caused.
    QList<uint16_t> ReceivedIds() const
    {
        QList<uint16_t> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit))
            ids << frame.msgId;
        return ids;
    }
};

// Unit 5 hosts device 3 with six sources and two destinations, and device 4 with one signal of
// each direction, beside its own three; the tree shows device 3 on the Sources page.
void tst_tcAES67SignalsDlgUnits::init()
{
    // The window comes first because the unit is started on the window's own hub. If a check fails
    // in here, Qt Test does not run the test function.
    QVERIFY(StartWindow());
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kUnit, "Unit 5", 3)));
    // kDevice + 1 is an int; the cast gives both list elements the same type, without which the
    // loop would not compile.
    for (const uint8_t number : {kDevice, uint8_t(kDevice + 1)}) {
        tcIddK7Gui::tcAES67Info device;
        device.deviceNumber = number;
        device.ipAddress = 0x0A000020u + number;
        device.name = "Stage Box " + std::to_string(number);
        std::vector<uint8_t> body;
        device.Encode(body);
        QVERIFY(m_emulator->Send(kUnit, kMsgAes67Info, body));
    }
    // Device 4's signal goes out in the same list as the six of device 3, so a page that did not
    // filter by device would show more than six rows.
    std::vector<uint32_t> sources = {DeviceSignal(kDevice + 1, 1)};
    for (uint32_t offset = 1; offset <= kSourceCount; ++offset)
        sources.push_back(DeviceSignal(kDevice, offset));
    std::vector<uint32_t> destinations = {DeviceSignal(kDevice + 1, 1)};
    for (uint32_t offset = 1; offset <= kDestinationCount; ++offset)
        destinations.push_back(DeviceSignal(kDevice, offset));
    QVERIFY(m_emulator->Send(kUnit, kMsgSrcSignalList, ListBody<tlSrcPList, tcSrcSignal>(sources)));
    QVERIFY(m_emulator->Send(kUnit, kMsgDstSignalList,
                             ListBody<tlDstPList, tcDstSignal>(destinations)));

    QTreeWidgetItem* item = nullptr;
    // The tree is filled as the unit's messages come in, so the item is looked up again on each
    // poll until it is there.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        item = tcSystemTree::find_child_by_id(
            m_window->TreeWiring().tree().find_top_item(Aes67Group), kUnit, kDevice);
        return item != nullptr;
    }));
    m_window->TreeWiring().tree().widget().setCurrentItem(item);
    // Setting the current item does not emit itemClicked, so the slot behind a click is called
    // directly.
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    ShowPage(tcK7TabSets::kAes67SourcesPage);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [this] { return Page().table().model()->rowCount() == int(kSourceCount); }));
    // Cleared only once the six rows are there, so boxes and messages from the set-up do not count
    // in the tests.
    m_fixture.m_asker->m_boxes.clear();
    m_emulator->ClearReceived(kUnit);
}

void tst_tcAES67SignalsDlgUnits::listsTheShownDevice_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("grab");
    // The casts matter: Qt Test checks each value's type against its column at run time, and the
    // constants are not plain ints.
    QTest::newRow("sources") << int(tcK7TabSets::kAes67SourcesPage)
                             << QString("AES67 Source Signals") << int(kSourceCount)
                             << QString("aes67-sources.png");
    QTest::newRow("destinations") << int(tcK7TabSets::kAes67DestinationsPage)
                                  << QString("AES67 Destination Signals") << int(kDestinationCount)
                                  << QString("aes67-destinations.png");
}

// Only the shown device's signals of the page's direction, by id, with Id, Name and Location.
void tst_tcAES67SignalsDlgUnits::listsTheShownDevice()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QString, grab);

    // init() leaves the Sources page showing, so the destinations row really changes pages here
    // and then waits for that page's two rows.
    ShowPage(tab);
    const tcAES67SignalsDlg& page = Page(tab);
    QCOMPARE(page.findChild<QGroupBox*>("groupBox_signals")->title(), title);
    const QAbstractItemModel& rows = *page.table().model();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return rows.rowCount() == count; }));
    // Row 0 must hold offset 1, row 1 offset 2 and so on. The id also contains the device number,
    // so a row of device 4 would fail here.
    for (int row = 0; row < count; ++row) {
        QCOMPARE(rows.index(row, 0).data(tcSigModel::kRoleSigId).toUInt(),
                 DeviceSignal(kDevice, uint32_t(row + 1)));
    }
    // Hidden columns are skipped, so the comparison covers the headers a user sees and not all
    // that the model offers.
    QStringList shown;
    for (int column = 0; column < rows.columnCount(); ++column) {
        if (!page.table().isColumnHidden(column))
            shown << rows.headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, (QStringList{"Id", "Name", "Location"}));

    // A fixed window size keeps the check for cut texts and the saved picture independent of the
    // default size.
    m_window->resize(1280, 800);
    Page(tab).table().setCurrentIndex(Cell(1, tcSigModel::kColName, tab));
    // The check returns a text that is empty when nothing is cut; comparing it, instead of testing
    // for emptiness, prints the finding on failure.
    QCOMPARE(ScreenChecks::CutTexts(*m_window), QString());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/" + grab));
}

// Add runs the AES67 wizard for the shown device: the new source takes the first free offset.
void tst_tcAES67SignalsDlgUnits::addSendsTheNewSignal()
{
    // The handler has to be in place before the slot runs, as it acts for the user in the wizard.
    // It presses Finish without entering anything, so what is sent are the wizard's own defaults.
    // The -1 for a missing button is neither Accepted nor Rejected.
    m_fixture.m_asker->m_dialogs["tcAES67SigWizardClass"] = [](QDialog& dialog) {
        auto* finish = dialog.findChild<QPushButton*>("pushButton_finish");
        if (finish == nullptr)
            return -1;
        finish->click();
        return dialog.result();
    };
    Page().slot_pushButton_add();

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, kWaitMs));
    const auto sent = ReceivedSignals<tlSrcPList>(*m_emulator, kUnit, kMsgSrcSignalList);
    QCOMPARE(sent.size(), size_t{1});
    // Built by hand from the bit fields and not with DeviceSignal, so the layout itself is
    // checked: unit 5 from bit 22, device type 4 from bit 16, device 3 from bit 9, then the
    // offset. Offsets 1 to 6 are taken, which leaves 7, and the id is 21235207.
    const uint32_t id = (5u << 22) | (4u << 16) | (3u << 9) | 7u;
    QCOMPARE(sent.front()->id, id);
    QCOMPARE(QString::fromStdString(sent.front()->GetName()), QString("A5-3S07"));
    const std::vector<tcSrcStream> streams = sent.front()->GetStreams();
    QCOMPARE(streams.size(), size_t{1});
    // A new source's stream: 48 samples a packet, PTP clock.
    QCOMPARE(int(streams.front().samples), 48);
    QCOMPARE(int(streams.front().refClock), 1);
    // The unit's answer lists it; the refresh it causes keeps the row.
    QVERIFY(tcWindowTestFixture::WaitFor([this, id] {
        const auto sources = m_emulator->Sources(kUnit);
        return std::any_of(sources.begin(), sources.end(),
                           [id](const tcSrcSignal& source) { return source.id == id; });
    }));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [this] { return Page().table().model()->rowCount() == int(kSourceCount) + 1; }));
    // Rows are in id order and offset 7 is the highest, so the new source is the seventh row,
    // index 6.
    QCOMPARE(Cell(int(kSourceCount), 0).data(tcSigModel::kRoleSigId).toUInt(), id);
}

// With no current row, each button shows one message and stops: no wizard is run, and the row
// count stays at six.
void tst_tcAES67SignalsDlgUnits::editAndDeleteNeedARow()
{
    QVERIFY(!Page().table().currentIndex().isValid());
    Page().slot_pushButton_edit();
    Page().slot_pushButton_del();
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 2);
    QCOMPARE(m_fixture.m_asker->m_boxes.at(0).text,
             QString("You must first select a signal to edit."));
    QCOMPARE(m_fixture.m_asker->m_boxes.at(1).text,
             QString("You must first select a signal to delete."));
    QVERIFY(m_fixture.m_asker->m_dialogsRun.isEmpty());
    QCOMPARE(Page().table().model()->rowCount(), int(kSourceCount));
}

void tst_tcAES67SignalsDlgUnits::deleteWithAssociatedConnections_data()
{
    // The answer is for the second box, the one about associated connections; the first box is
    // answered Yes in both rows.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<tMsgIds>("received");
    // The whole sequence is compared: the changed trigger is sent again, the other is removed, and
    // the source's own delete comes last.
    QTest::newRow("Yes") << QMessageBox::Yes
                         << tMsgIds{kMsgAssocConnectsAdd, kMsgAssocConnectsDel, kMsgSrcDelete};
    QTest::newRow("No") << QMessageBox::No << tMsgIds{kMsgSrcDelete};
}

// The first source fires one trigger and is routed by another; the trigger it fires goes whole,
// the other is sent again without it.
void tst_tcAES67SignalsDlgUnits::deleteWithAssociatedConnections()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(tMsgIds, received);

    // The test relies on entries 1 and 2 of the source list being other signals than the deleted
    // one.
    const std::vector<uint32_t> unitSources = m_emulator->SourceIds(kUnit);
    const std::vector<uint32_t> unitDestinations = m_emulator->DestinationIds(kUnit);
    const uint32_t deleted = DeviceSignal(kDevice, 1);
    // Associated connections are the route master's to keep.
    m_app->hub()->SetRouteMasterId(kUnit);
    // The triggers are put straight into the hub's table, so the unit gets no message about them
    // before the delete.
    tcSalvoTable& salvos = m_app->hub()->SystemState().salvos;
    // Here the deleted source is the trigger itself, so nothing of this set can stay.
    salvos.AddAssocConnections(
        Assoc(unitDestinations.at(0), deleted, {{unitDestinations.at(1), unitSources.at(1)}}));
    // Here the deleted source is only one of two connections. The set must survive with the other
    // one, from source entry 2.
    salvos.AddAssocConnections(
        Assoc(unitDestinations.at(1), unitSources.at(1),
              {{unitDestinations.at(2), deleted}, {unitDestinations.at(0), unitSources.at(2)}}));

    Page().table().setCurrentIndex(Cell(0, tcSigModel::kColName));
    // The answers are used in the order the boxes appear, so the list has to follow the order of
    // the questions.
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes, answer};
    Page().slot_pushButton_del();
    // The source delete is the last message in both data rows, so once it has arrived the list of
    // received ids is complete and needs no further wait.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcDelete, kWaitMs));
    QCOMPARE(ReceivedIds(), received);
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 2);

    if (answer == QMessageBox::Yes) {
        const std::list<tcAssociatedConnections> kept = m_emulator->AssocSets(kUnit);
        const auto again = std::find_if(kept.begin(), kept.end(), [&](const auto& trigger) {
            return trigger.triggerSrcId == unitSources.at(1);
        });
        // On failure this leaves the function before the lines below use the iterator.
        QVERIFY(again != kept.end());
        QCOMPARE(again->connections.size(), size_t{1});
        QCOMPARE(again->connections.front().srcId, unitSources.at(2));
    }
    // The row goes whatever the second answer was, from six to five.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [this] { return Page().table().model()->rowCount() == int(kSourceCount) - 1; }));
}

// The click has made the second row current before the edit is committed: the unit receives the
// first row's record, its ten-character name cut to eight.
void tst_tcAES67SignalsDlgUnits::renameEndedByClickingAnotherRow()
{
    QTableView& view = Page().table();
    view.setCurrentIndex(Cell(0, tcSigModel::kColName));
    view.edit(Cell(0, tcSigModel::kColName));
    // The view makes its editor a child of the viewport, so it is searched for there.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText("Microphone");
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(Cell(1, tcSigModel::kColName)).center());

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, kWaitMs));
    const auto sent = ReceivedSignals<tlSrcPList>(*m_emulator, kUnit, kMsgSrcSignalList);
    QCOMPARE(sent.size(), size_t{1});
    QCOMPARE(sent.front()->id, DeviceSignal(kDevice, 1));
    QCOMPARE(QString::fromStdString(sent.front()->GetName()), QString("Micropho"));
}

// A unit's name longer than a location is pasted cut onto both rows; copying needs one row, and
// an empty clipboard offers nothing to paste.
void tst_tcAES67SignalsDlgUnits::pasteUnitNameOntoTwoRows()
{
    QTableView& view = Page().table();
    // Setting the current cell also changes the selection, so it comes before select(). The Rows
    // flag widens the two cells to whole rows 1 and 2, which are offsets 2 and 3.
    view.setCurrentIndex(Cell(1, tcSigModel::kColName));
    view.selectionModel()->select(QItemSelection(Cell(1, 0), Cell(2, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The clipboard is shared with the desktop; content left by something else could enable Paste
    // Location.
    QApplication::clipboard()->clear();
    {
        QMenu menu;
        Page().FillSignalsContextMenu(menu);
        QCOMPARE(menu.actions().size(), 2);
        QVERIFY(!MenuEntry(menu, "Copy Location")->isEnabled());
        QVERIFY(!MenuEntry(menu, "Paste Location")->isEnabled());
    }

    auto* payload = new QMimeData;
    payload->setData(tcMimeQuillfaire::kFormatMimeType, "tcMimeTrell");
    payload->setData(tcMimeTrell::kFormatId, "7");
    payload->setData(tcMimeTrell::kFormatName, "Control Room");
    // The clipboard takes ownership of the payload, so it is not deleted here. A fresh menu is
    // filled afterwards, because the first one was filled while the clipboard was empty.
    QApplication::clipboard()->setMimeData(payload);
    QMenu menu;
    Page().FillSignalsContextMenu(menu);
    QVERIFY(MenuEntry(menu, "Paste Location")->isEnabled());
    MenuEntry(menu, "Paste Location")->trigger();

    // Waits for two messages, one for each pasted row. "Control Room" has twelve characters; the
    // first eight are "Control " with its trailing space, which is kept.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, kWaitMs, 2));
    const auto sent = ReceivedSignals<tlSrcPList>(*m_emulator, kUnit, kMsgSrcSignalList);
    QCOMPARE(sent.size(), size_t{2});
    QCOMPARE(sent.at(0)->id, DeviceSignal(kDevice, 2));
    QCOMPARE(sent.at(1)->id, DeviceSignal(kDevice, 3));
    for (const auto& record : sent)
        QCOMPARE(QString::fromStdString(record->GetLocation()), QString("Control "));

    // Nothing selected: no menu at all.
    view.clearSelection();
    QMenu none;
    Page().FillSignalsContextMenu(none);
    QVERIFY(none.isEmpty());
}

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(tst_tcAES67SignalsDlgUnits)
#include "tst_tcAES67SignalsDlgUnits.moc"
