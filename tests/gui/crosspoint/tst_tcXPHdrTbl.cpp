#include "gui/crosspoint/tcXPHdrTbl.h"

#include "common/core/SignalId.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpServices.h"
#include "gui/meters/tcMeterMgr.h"
#include "tests/support/DbTestFixture.h"

#include <QHeaderView>
#include <QtTest>

using namespace DbTest;

namespace {

const uint32_t kDetectedInError = MakeSigId(1, 0, 0, 1);
const uint32_t kUndetectedInError = MakeSigId(1, 0, 0, 2);
const uint32_t kDetectedFine = MakeSigId(1, 0, 0, 3);
const uint32_t kOut = MakeSigId(2, 0, 0, 1);
const uint32_t kAliasOut = MakeSigId(2, 0, 0, 2);

tcSharedPtr<tcSrcSignal> AesSource(uint32_t id, const char* name, bool detect)
{
    tcSharedPtr<tcSrcSignal> source = Source(id, name);
    source->aesDetect = detect;
    source->SetLocation("Rack 1");
    return source;
}

// Sections as the dialog sets them: 20 pixels along the axis, the label width across.
void SizeSections(tcXPHdrTbl& table)
{
    for (QHeaderView* header : {table.horizontalHeader(), table.verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
    }
    if (table.Axis() == tcXPHdrTbl::kSources) {
        table.verticalHeader()->setDefaultSectionSize(120);
        table.horizontalHeader()->setDefaultSectionSize(20);
        table.resize(3 * 20 + 2, 122);
    } else {
        table.horizontalHeader()->setDefaultSectionSize(120);
        table.verticalHeader()->setDefaultSectionSize(20);
        table.resize(122, 2 * 20 + 2);
    }
}

} // namespace

class tst_tcXPHdrTbl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        for (const uint32_t id : {kDetectedInError, kUndetectedInError, kDetectedFine})
            QVERIFY(InsertRow(kSources, SignalRow(id)));
        for (const uint32_t id : {kOut, kAliasOut})
            QVERIFY(InsertRow(kDestinations, SignalRow(id)));
        m_fixture.m_app.set_sig_label_style(0);
    }
    void cleanupTestCase() { m_fixture.Close(); }

    void sourceListsKeepTheAesErrors();
    void destinationRecordsAndLabels();

private:
    tcDbFixture m_fixture;
    tcMeterMgr m_meters{1};
    tcXpServices m_services{Db(), m_fixture.m_app, &m_meters};
};

void tst_tcXPHdrTbl::sourceListsKeepTheAesErrors()
{
    m_meters.SetSrcAesError(true, kDetectedInError);
    m_meters.SetSrcAesError(true, kUndetectedInError);
    tcXPHdrTbl table;
    table.Init(tcXPHdrTbl::kSources, {kDetectedFine}, m_services);
    SizeSections(table);

    table.SetSrcSignals(SrcChunk({AesSource(kDetectedInError, "Mic 1", true),
                                  AesSource(kUndetectedInError, "Mic 2", false),
                                  AesSource(kDetectedFine, "Mic 3", true)}));
    // An inherited id that the new list shows without error leaves.
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedInError});
    QCOMPARE(table.Count(), 3);
    QCOMPARE(table.Model()->rowCount(), 1);
    QCOMPARE(table.RecordAt(1).name, QStringLiteral("Mic 2"));
    QCOMPARE(table.RecordAt(1).direction, 1u);
    QCOMPARE(table.RecordAt(3).id, tcSigDbRec::kNoRow);
    QCOMPARE(table.RecordAtPoint(QPoint(45, 10)).id, kDetectedFine);

    m_meters.SetSrcAesError(true, kDetectedFine);
    table.UpdateAesError(kDetectedFine);
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>({kDetectedInError, kDetectedFine}));
    // Detection switched off by a new list takes the source out, whatever the meters say.
    table.SetSrcSignals(SrcChunk({AesSource(kDetectedInError, "Mic 1", false)}));
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedFine});
    table.UpdateAesError(MakeSigId(9, 0, 0, 9));
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedFine});

    // The labels run upwards; the focused cell carries the dotted frame, the hovered one the
    // grid's colour.
    table.Hilite(2, QColor(0, 0, 255, 40));
    table.setCurrentIndex(table.Model()->index(0, 1));
    table.setFocus();
    QVERIFY(table.grab().save(QCoreApplication::applicationDirPath() + "/xp_header_sources.png"));
    m_meters.ClearSrcAesError(kDetectedInError);
    m_meters.ClearSrcAesError(kUndetectedInError);
    m_meters.ClearSrcAesError(kDetectedFine);
}

void tst_tcXPHdrTbl::destinationRecordsAndLabels()
{
    tcXPHdrTbl table;
    table.Init(tcXPHdrTbl::kDestinations, {}, m_services);
    SizeSections(table);
    tcSharedPtr<tcDstSignal> out = Destination(kOut, "Out 1");
    out->connectedSource = kDetectedFine;
    out->locked = true;
    tcSharedPtr<tcDstSignal> alias = Destination(kAliasOut, "Alias 1");
    alias->alias = true;
    alias->aliasBase = kOut;
    m_meters.SetSrcAesError(true, kDetectedFine);
    table.SetDstSignals(DstChunk({out, alias}));
    QVERIFY(table.AesErrorIds().isEmpty());
    m_meters.ClearSrcAesError(kDetectedFine);

    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Model()->columnCount(), 1);
    const tcSigDbRec first = table.RecordAtPoint(QPoint(10, 5));
    QCOMPARE(first.id, kOut);
    QCOMPARE(first.connectedSource, kDetectedFine);
    QVERIFY(first.locked);
    QCOMPARE(table.RecordAt(1).aliasBase, kOut);
    QVERIFY(table.Model()->data(table.Model()->index(1, 0), Qt::FontRole).value<QFont>().italic());

    table.SetLioMark(kOut, true);
    table.Hilite(1, QColor(255, 255, 0, 40));
    QVERIFY(
        table.grab().save(QCoreApplication::applicationDirPath() + "/xp_header_destinations.png"));
    table.RemoveSignal(kOut);
    QCOMPARE(table.Count(), 1);
    QCOMPARE(table.RecordAt(0).id, kAliasOut);
}

QTEST_MAIN(tst_tcXPHdrTbl)
#include "tst_tcXPHdrTbl.moc"
