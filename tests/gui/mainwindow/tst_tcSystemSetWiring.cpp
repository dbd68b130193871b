#include "gui/mainwindow/tcSystemSetWiring.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/signals/tcSigInfoCsv.h"
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 3;

uint32_t Sig(uint32_t number)
{
    return MakeSigId(kUnit, kSigDevTrell, 0, number);
}

} // namespace

// The System set's pages as the window connects them to the hub, the senders and the Details pane,
// over a window with one emulated unit.
class tst_tcSystemSetWiring : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void aes67VisibilityReachesTheUnitAndBack();
    void configPageCrosspointRestoreRoutes();
    void configPageImportRenamesOnTheUnit();
    void versionManagerFollowsTheUnits();

private:
    // Starts the unit and waits for its four destinations in the database.
    [[nodiscard]] bool StartStudioA() const;
    // The Config Manager page's button, the page shown as the operator sees it.
    QPushButton& ConfigPageButton(const char* name) const;
};

void tst_tcSystemSetWiring::aes67VisibilityReachesTheUnitAndBack()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kUnit, "Studio A")));
    tcDbController& db = tcDbController::GetInstance();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return db.GetSignalIds(0).size() == 4; }));

    // Showing the page reads the units' signals.
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kAes67VisibilityPage);
    tcK7TabDialog* page = sets.system_page(Sets::kAes67VisibilityPage);
    QCOMPARE(page->objectName(), QStringLiteral("tcSysAESVisibilityDlg"));
    auto* sources = page->findChild<tcSigTreeWidget*>("treeWidget_sigs_src");
    auto* destinations = page->findChild<tcSigTreeWidget*>("treeWidget_sigs_dst");
    QVERIFY(sources != nullptr && destinations != nullptr);
    QTRY_COMPARE(sources->CountSignalItems(), 4);
    QCOMPARE(sources->topLevelItem(0)->text(0), QStringLiteral("Studio A"));

    // A click shows the signal in the Details pane; Apply sends it to its unit.
    QTreeWidgetItem* item = sources->FindSignalItem(Sig(2));
    item->setCheckState(0, Qt::Checked);
    emit sources->itemClicked(item, 0);
    QCOMPARE(m_window->details_item().kind, int(tcDetailsHtml::kSource));
    QCOMPARE(uint32_t(m_window->details_item().id), Sig(2));
    QTest::mouseClick(page->findChild<QPushButton*>("pushButton_apply_src"), Qt::LeftButton);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgSrcSignalsAes67Visible)
                return true;
        }
        return false;
    }));

    // The unit's report of its destinations redraws that tree.
    tcIddK7Gui::tcAES67Visible report;
    report.replaceAll = true;
    report.firstChunk = true;
    report.lastChunk = true;
    report.entries = {{Sig(1), true}};
    std::vector<uint8_t> body;
    report.Encode(body);
    QVERIFY(m_emulator->Send(kUnit, kMsgDstSignalsAes67Visible, body));
    QTRY_COMPARE(destinations->GetCheckedItems(), QList<uint32_t>{Sig(1)});
    QCOMPARE(sources->GetCheckedItems(), QList<uint32_t>{Sig(2)});
}

bool tst_tcSystemSetWiring::StartStudioA() const
{
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                          tcWindowTestFixture::UnitConfig(kUnit, "Studio A")) &&
           tcWindowTestFixture::WaitFor(
               [] { return tcDbController::GetInstance().GetSignalIds(0).size() == 4; });
}

QPushButton& tst_tcSystemSetWiring::ConfigPageButton(const char* name) const
{
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kSystemConfigPage);
    tcK7TabDialog* page = sets.system_page(Sets::kSystemConfigPage);
    return *Child<QPushButton>(*page, name);
}

// A crosspoint file restored from the Config Manager page reaches the route master as route
// requests, through the window's restore engine and its requests.
void tst_tcSystemSetWiring::configPageCrosspointRestoreRoutes()
{
    QVERIFY(m_emulator->StartRouteMaster());
    QVERIFY(StartStudioA());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-12-16T10-00-00.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const auto hex = [](uint32_t id) {
        return QString::number(id, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    };
    file.write(QStringLiteral("Dst,Src,Lock\n%1,%2,0\n").arg(hex(Sig(2)), hex(Sig(3))).toLatin1());
    file.close();
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_files = QStringList{path};
    // The file's question, then the preview's.
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};

    ConfigPageButton("pushButton_cfgCrosspointRestore").click();

    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcRouteRequest& request : m_emulator->RouteRequests()) {
            if (request.type == 10 && request.dstId == Sig(2) && request.srcId == Sig(3))
                return true;
        }
        return false;
    }));
}

// A signal info file with one destination renamed, imported from the Config Manager page, sends
// that destination to its unit.
void tst_tcSystemSetWiring::configPageImportRenamesOnTheUnit()
{
    QVERIFY(StartStudioA());
    tcDstSignal dst;
    QVERIFY(tcDbController::GetInstance().GetSignal(0, Sig(1), dst));
    tcSigInfoCsv csv;
    tcSigInfoCsvRec record;
    record.type = tcSigInfoCsvRec::kDst;
    record.id = Sig(1);
    record.name = tcString("Renamed");
    record.location = dst.GetLocation();
    csv.Add(record);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.csv"));
    QCOMPARE(csv.Save(path.toLocal8Bit().constData()), 0);
    m_emulator->ClearReceived(kUnit);
    m_fixture.m_asker->m_files = QStringList{path};

    ConfigPageButton("pushButton_cfgSigInfoRestore").click();

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgDstSignalList, tcWindowTestFixture::kWaitMs));
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcDstSignal& signal : m_emulator->Destinations(kUnit)) {
            if (signal.id == Sig(1))
                return signal.GetName() == std::string("Renamed");
        }
        return false;
    }));
}

// While the Version Manager page is shown the hub refreshes it no more: a unit's configuration
// adds its row. A click on the row shows the unit in the Details pane; the page's reboot reaches
// the unit.
void tst_tcSystemSetWiring::versionManagerFollowsTheUnits()
{
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kVersionManagerPage);
    auto* page = qobject_cast<tcSysVerMgrDlg*>(sets.system_page(Sets::kVersionManagerPage));
    QVERIFY(page != nullptr);
    auto& table = *Child<QTableWidget>(*page, "tableWidget_trells");
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(StartStudioA());
    QTRY_COMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Studio A"));

    table.setCurrentCell(0, 1);
    emit table.itemClicked(table.item(0, 1));
    QCOMPARE(m_window->details_item().kind, 2);
    QCOMPARE(m_window->details_item().id, kUnit);
    emit page->sig_send_tcp_reboot(kUnit, 0);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgReboot)
                return true;
        }
        return false;
    }));
}

QTEST_MAIN(tst_tcSystemSetWiring)
#include "tst_tcSystemSetWiring.moc"
