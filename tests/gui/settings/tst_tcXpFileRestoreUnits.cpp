#include "gui/settings/tcSysConfigDlg.h"

#include "emulator/tcUnitEmulator.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcWindowTestCase.h"

#include <QtTest>
#include <QtWidgets>

namespace {

constexpr int kUnit = 3;

QString Hex8(uint32_t id)
{
    return QString::number(id, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString Describe(const tcRouteRequest& request)
{
    const QString dst = QString::number(request.dstId, 16);
    if (request.type == 12)
        return (request.lock ? "lock " : "unlock ") + dst;
    return "connect " + dst + " " + QString::number(request.srcId, 16);
}

} // namespace

// The System Config Manager page's crosspoint file through the main window's wiring, with an
// emulated unit and route master in the test network: Save writes the unit's three destinations as
// the database holds them; an edited copy restored shows the four counts, and its requests reach
// the route master in order.
class tst_tcXpFileRestoreUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void saveEditRestore();
};

void tst_tcXpFileRestoreUnits::init()
{
    QVERIFY(StartWindow());
    QVERIFY(m_emulator->AddUnit(tcWindowTestFixture::UnitConfig(kUnit, "Studio", 3)));
    m_app->hub()->AddSquare(m_emulator->Announcement(kUnit));
    const uint32_t lastDst = m_emulator->DestinationIds(kUnit).back();
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        tcDstSignal dst;
        return tcDbController::GetInstance().GetSignal(0, lastDst, dst);
    }));
    QVERIFY(m_emulator->StartRouteMaster());
}

void tst_tcXpFileRestoreUnits::saveEditRestore()
{
    const std::vector<uint32_t> dsts = m_emulator->DestinationIds(kUnit);
    const std::vector<uint32_t> srcs = m_emulator->SourceIds(kUnit);
    QCOMPARE(dsts.size(), size_t(3));
    QVERIFY(tcWindowTestFixture::ReportDstStates(
        *m_emulator, {{dsts[0], srcs[0], false}, {dsts[1], srcs[1], true}}));

    tcSysConfigDlg& page = SystemPage<tcSysConfigDlg>(tcK7TabSets::kSystemConfigPage);
    page.slot_cfgCrosspointSave();
    QCOMPARE(m_fixture.m_asker->LastBox().title, QStringLiteral("Save Connections"));
    const QDir folder(m_app->pref_manager()->GetXpSaveDir());
    const QStringList saved = folder.entryList(QDir::Files, QDir::Time);
    QVERIFY(!saved.isEmpty());
    QFile file(folder.filePath(saved[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // In the form the program shows ids in (dotted here), no source as the text of 0xFFFF.
    const auto text = [&](uint32_t id) { return m_app->sig_id_text(id); };
    QVERIFY(m_app->sig_dotted());
    QCOMPARE(QString::fromLatin1(file.readAll()),
             QStringLiteral("Dst,Src,Lock\n%1,%2,0\n%3,%4,1\n%5,0.0.127.511,0\n")
                 .arg(text(dsts[0]), text(srcs[0]), text(dsts[1]), text(srcs[1]), text(dsts[2])));

    // The copy, in hexadecimal, changes the first, breaks the locked second and makes the third,
    // locked; a blank line the editor left is skipped.
    QFile edited(folder.filePath(QStringLiteral("edited.txt")));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(QStringLiteral("Dst,Src,Lock\n%1,%2,0\n%3,0000FFFF,0\n\n%4,%5,1\n")
                     .arg(Hex8(dsts[0]), Hex8(srcs[2]), Hex8(dsts[1]), Hex8(dsts[2]), Hex8(srcs[0]))
                     .toLatin1());
    edited.close();

    QStringList skipped;
    connect(&page, &tcSysConfigDlg::sig_write_to_log, this,
            [&](int, int, const QString& text) { skipped << text; });

    m_fixture.m_asker->m_boxes.clear();
    m_fixture.m_asker->m_files << edited.fileName();
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes << QMessageBox::Yes;
    const size_t before = m_emulator->RouteRequests().size();
    page.slot_cfgCrosspointRestore();
    QCOMPARE(skipped, QStringList{"Restore Connections: 1 line(s) of edited.txt skipped"});
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 2);
    QCOMPARE(m_fixture.m_asker->m_boxes[1].text,
             QStringLiteral("There is a total of 3 destinations.\n\n"
                            "1 connections will be broken.\n"
                            "1 connections will be made.\n"
                            "1 connections will be changed.\n"
                            "0 connections will be unchanged.\n\n"
                            "Are you sure you wish to restore connections?"));

    const QStringList expected{
        "connect " + QString::number(dsts[0], 16) + " " + QString::number(srcs[2], 16),
        "unlock " + QString::number(dsts[1], 16),
        "connect " + QString::number(dsts[1], 16) + " ffff",
        "connect " + QString::number(dsts[2], 16) + " " + QString::number(srcs[0], 16),
        "lock " + QString::number(dsts[2], 16)};
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->RouteRequests().size() >= before + size_t(expected.size()); }));
    QStringList seen;
    const std::vector<tcRouteRequest> requests = m_emulator->RouteRequests();
    for (size_t i = before; i < requests.size(); ++i)
        seen << Describe(requests[i]);
    QCOMPARE(seen, expected);
    // The route master's answers bring the database to what the copy says.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return tcWindowTestFixture::DstHolds(dsts[0], srcs[2], false) &&
               tcWindowTestFixture::DstHolds(dsts[1], 0xFFFF, false) &&
               tcWindowTestFixture::DstHolds(dsts[2], srcs[0], true);
    }));
}

QTEST_MAIN(tst_tcXpFileRestoreUnits)
#include "tst_tcXpFileRestoreUnits.moc"
