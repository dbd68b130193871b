// The "Latency Resources" table of the System View over the system database's translators: the
// texts of a translator with and without a routed source, the unit colour and the numeric order
// of both id columns.
#include "gui/monitoring/tcSigTransModel.h"

#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

// Translators of units 2 and 10: a text sort of their dotted ids puts unit 10 first.
const uint32_t kFreeTranslator = MakeSigId(2, kSigDevTranslator, 0, 1);
const uint32_t kFedTranslator = MakeSigId(10, kSigDevTranslator, 1, 2);
// Below 0xFFFF, so a translator without a source sorts after it by number but before it by text.
const uint32_t kRoutedSource = MakeSigId(0, kSigDevTrell, 0, 4);

QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data(role).toString();
    return texts;
}

} // namespace

class tst_tcSysViewSigTrans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void cleanupTestCase() { m_db.Close(); }
    void init();
    void cleanup();

    void translatorTexts();
    void numericIdOrder_data();
    void numericIdOrder();

private:
    tcPageContext Context() { return TestPageContext(*m_units, m_db.m_app); }

    tcDbFixture m_db;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
};

void tst_tcSysViewSigTrans::init()
{
    m_db.Reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_units->AddUnit(10);
    m_prefs = std::make_unique<tcTestPrefs>();
    m_prefs->Prefs().m_trellColors[10] = QColor(Qt::darkGreen);
    m_db.m_app.m_prefs = &m_prefs->Prefs();

    auto source = Source(kRoutedSource, "Mic 4");
    source->SetLocation("Studio B");
    QVERIFY(Db().UpdateSignalList(SrcChunk({source})));
    auto free = Destination(kFreeTranslator, "T free");
    auto fed = Destination(kFedTranslator, "T fed");
    fed->connectedSource = kRoutedSource;
    QVERIFY(Db().UpdateDstSignalList(DstChunk({free, fed})));
}

void tst_tcSysViewSigTrans::cleanup()
{
    m_db.m_app.m_prefs = nullptr;
    m_prefs.reset();
    m_units.reset();
}

void tst_tcSysViewSigTrans::translatorTexts()
{
    const tcPageContext context = Context();
    tcSigTransModel model(context, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.AppendRows(Db().GetTransDstRows());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 7);

    // Unit 2 is not in the hub: no unit name. No source: the three source cells are
    // empty and the row's source key is 0xFFFF.
    QCOMPARE(Column(model, tcSigTransModel::kColName), QStringList({"T free", "T fed"}));
    QCOMPARE(Column(model, tcSigTransModel::kColTrell), QStringList({"", "Unit 10"}));
    QCOMPARE(Column(model, tcSigTransModel::kColId),
             QStringList({m_db.m_app.sig_id_text(kFreeTranslator),
                          m_db.m_app.sig_id_text(kFedTranslator)}));
    QCOMPARE(Column(model, tcSigTransModel::kColSrcId),
             QStringList({"", m_db.m_app.sig_id_text(kRoutedSource)}));
    QCOMPARE(Column(model, tcSigTransModel::kColSrcName), QStringList({"", "Mic 4"}));
    QCOMPARE(Column(model, tcSigTransModel::kColSrcLocation), QStringList({"", "Studio B"}));
    QCOMPARE(model.index(0, 0).data(tcSigTransModel::kSrcIdRole).toUInt(), kNoSignal);
    QCOMPARE(model.index(1, 0).data(tcSigTransModel::kSigIdRole).toUInt(), kFedTranslator);
    QCOMPARE(Column(model, tcSigTransModel::kColType),
             QStringList({QString::fromStdString(SigSetName(kSetFilterEither, kFreeTranslator)),
                          QString::fromStdString(SigSetName(kSetFilterEither, kFedTranslator))}));
    QCOMPARE(model.index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::darkGreen));
    QCOMPARE(model.headerData(tcSigTransModel::kColSrcLocation, Qt::Horizontal).toString(),
             QStringLiteral("Src Location"));

    model.RemoveAllRows();
    QCOMPARE(model.rowCount(), 0);
    model.AppendRows({});
    QCOMPARE(model.rowCount(), 0);
}

void tst_tcSysViewSigTrans::numericIdOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("id") << int(tcSigTransModel::kColId) << QStringList({"T free", "T fed"});
    QTest::newRow("source id") << int(tcSigTransModel::kColSrcId)
                               << QStringList({"T fed", "T free"});
}

void tst_tcSysViewSigTrans::numericIdOrder()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    // Dotted ids: "10.6.1.2" comes before "2.6.0.1" as text.
    m_db.m_app.set_sig_dotted(true);
    const tcPageContext context = Context();
    tcSigTransModel model(context, nullptr);
    tcSigTransSortFilterProxyModel proxy(nullptr);
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.AppendRows(Db().GetTransDstRows());
    proxy.sort(column, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, tcSigTransModel::kColName), ascending);
    proxy.sort(column, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(Column(proxy, tcSigTransModel::kColName), ascending);
}

QTEST_MAIN(tst_tcSysViewSigTrans)
#include "tst_tcSysViewSigTrans.moc"
