// The Sources page in the main window with an emulated unit: what the unit receives when a name
// edited in place is ended by a click on another row, and when a source with associated
// connections is deleted.
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalLists.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using tMsgIds = QList<uint16_t>;
// Columns of a data table travel through QVariant, so addColumn and QFETCH need both of these
// types declared as metatypes.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(tMsgIds)

namespace {

constexpr int kUnit = 5;
constexpr int kWaitMs = 15000;

} // namespace

// The fixture is opened once for the whole class, while each test gets its own window and emulated
// unit from init and gives them up in cleanup. A test thus starts with three sources and an empty
// list of received messages.
class tst_tcSqSignalsDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void renameEndedByClickingAnotherRow();
    void deleteWithAssociatedConnections_data();
    void deleteWithAssociatedConnections();

private:
    tcSqSignalsDlg& Page() const { return TrellPage<tcSqSignalsDlg>(tcK7TabSets::kSourcesPage); }
    QModelIndex NameCell(int row) const
    {
        return Page().table().model()->index(row, tcSigModel::kColName);
    }
    // Ids in the order the unit received them since the last ClearReceived. Comparing the whole
    // list also catches a message too many or one out of order.
    QList<uint16_t> ReceivedIds() const
    {
        QList<uint16_t> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit))
            ids << frame.msgId;
        return ids;
    }
};

void tst_tcSqSignalsDlgUnits::init()
{
    QVERIFY(StartWindow());
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Unit 5", 3);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&Page());
    QVERIFY(
        tcWindowTestFixture::WaitFor([this] { return Page().table().model()->rowCount() == 3; }));
    // Comes last, after the rows have appeared, so that messages sent while connecting and
    // selecting don't count as a test's own.
    m_emulator->ClearReceived(kUnit);
}

// The click has made the second row current before the edit is committed: the unit receives the
// first row's record, its ten-character name cut to eight.
void tst_tcSqSignalsDlgUnits::renameEndedByClickingAnotherRow()
{
    QTableView& view = Page().table();
    // Read before the edit, to tell later which row's record was sent.
    const uint32_t edited = NameCell(0).data(tcSigModel::kRoleSigId).toUInt();
    view.setCurrentIndex(NameCell(0));
    view.edit(NameCell(0));
    // The open editor is a child of the view's viewport, not of the view itself.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText("Microphone");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(NameCell(1)).center());

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, kWaitMs));
    // The list was emptied in init, so the front frame is the first message the edit caused;
    // anything sent ahead of the signal list fails the next check.
    const tcEmulatedFrame frame = m_emulator->Received(kUnit).front();
    QCOMPARE(frame.msgId, uint16_t(kMsgSrcSignalList));
    tlSrcPList sent;
    QCOMPARE(tlSrcPList::Decode(sent, frame.body.data(), frame.body.size()), 0);
    QCOMPARE(sent.list.size(), size_t(1));
    QCOMPARE(sent.list.front()->id, edited);
    QCOMPARE(QString::fromStdString(sent.list.front()->GetName()), QString("Micropho"));
}

// The source is deleted in both rows; the answer decides only whether its associated connections
// are changed first.
void tst_tcSqSignalsDlgUnits::deleteWithAssociatedConnections_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<tMsgIds>("received");
    QTest::newRow("Yes") << QMessageBox::Yes
                         << tMsgIds{kMsgAssocConnectsAdd, kMsgAssocConnectsDel, kMsgSrcDelete};
    QTest::newRow("No") << QMessageBox::No << tMsgIds{kMsgSrcDelete};
}

// The first source fires one trigger and is routed by another.
void tst_tcSqSignalsDlgUnits::deleteWithAssociatedConnections()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(tMsgIds, received);

    const std::vector<uint32_t> sources = m_emulator->SourceIds(kUnit);
    const std::vector<uint32_t> destinations = m_emulator->DestinationIds(kUnit);
    const uint32_t deleted = NameCell(0).data(tcSigModel::kRoleSigId).toUInt();
    // Row 0 must be the unit's first source, because the connections below take sources.at(1) as
    // the other one.
    QCOMPARE(deleted, sources.at(0));
    // Associated connections are the route master's to keep.
    m_app->hub()->SetRouteMasterId(kUnit);
    tcSalvoTable& salvos = m_app->hub()->SystemState().salvos;
    salvos.AddAssocConnections(
        Assoc(destinations.at(0), deleted, {{destinations.at(1), sources.at(1)}}));
    salvos.AddAssocConnections(
        Assoc(destinations.at(1), sources.at(1), {{destinations.at(2), deleted}}));

    Page().table().setCurrentIndex(NameCell(0));
    // Queued before the call, since the boxes are answered while onButtonDelete runs: Yes to the
    // first, the row's answer to the second.
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes, answer};
    Page().onButtonDelete();
    // The delete is the last message expected in both rows, so once it is in, the list can be
    // compared whole.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcDelete, kWaitMs));
    QCOMPARE(ReceivedIds(), received);
}

QTEST_MAIN(tst_tcSqSignalsDlgUnits)
#include "tst_tcSqSignalsDlgUnits.moc"
