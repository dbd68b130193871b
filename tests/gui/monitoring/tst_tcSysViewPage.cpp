// The page base of the System View on its own: a page that fills at once and pages that load on
// demand inside a tab widget (empty until shown, emptied by a refresh while hidden, refilled when
// shown again), the details they announce, and the shared numeric sort.
#include "gui/monitoring/tcSysViewPage.h"

#include "gui/db/tcDbController.h"
#include "gui/monitoring/tcSysViewSortProxy.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcTestApp.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRoleId = Qt::UserRole + 1;

// A page of two columns: a name and an address (as text, with its number in role 256), whose
// rows carry ids from `firstId` on; it counts its fills.
class tcTestPage : public tcSysViewPage
{
public:
    tcTestPage(const tcPageContext& context, bool onDemand, uint32_t firstId)
        : tcSysViewPage(context, nullptr), m_firstId(firstId)
    {
        auto* layout = new QGridLayout(this);
        m_table = new tcSysViewTable(this);
        layout->addWidget(m_table);
        m_proxy = new tcSysViewSortProxy(this);
        m_proxy->SortUnsigned(1, Qt::UserRole);
        m_model.setColumnCount(2);
        SetupTable(*m_table, m_model, *m_proxy, QStringLiteral("test"), {1, kRoleId, 0}, onDemand);
        if (!onDemand)
            Refresh();
    }

    QStandardItemModel m_model;
    int m_fills = 0;
    int m_afterFills = 0;

protected:
    void Clear() override { m_model.removeRows(0, m_model.rowCount()); }
    void Fill() override
    {
        ++m_fills;
        const uint32_t addresses[] = {0x0A00000A, 0x0A000009, 0x0A000014};
        for (uint32_t row = 0; row < 3; ++row) {
            auto* name = new QStandardItem(QStringLiteral("Row %1").arg(row));
            name->setData(uint(m_firstId + row), kRoleId);
            const uint32_t address = addresses[row];
            auto* text = new QStandardItem(QStringLiteral("10.0.0.%1").arg(address & 0xFF));
            text->setData(uint(address), Qt::UserRole);
            m_model.appendRow({name, text});
        }
    }
    void AfterFill() override { ++m_afterFills; }

private:
    const uint32_t m_firstId;
    tcSysViewTable* m_table;
    tcSysViewSortProxy* m_proxy;
};

} // namespace

class tst_tcSysViewPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>(); }

    void eagerPageFillsAndSetsUpItsTable();
    void onDemandPagesFillWhenShown();
    void detailsOfTheCurrentRow();
    void addressesSortAsNumbers();

private:
    tcPageContext Context() { return tcPageContext{m_units, m_db, m_app, m_units.State()}; }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    tcDbController& m_db = tcDbController::GetInstance();
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysViewPage::eagerPageFillsAndSetsUpItsTable()
{
    tcTestPage page(Context(), false, 1);
    QCOMPARE(page.m_fills, 1);
    QCOMPARE(page.m_afterFills, 1);
    const tcSysViewTable& table = page.Table();
    QCOMPARE(table.model()->rowCount(), 3);
    QCOMPARE(table.Key(), QStringLiteral("test"));
    QCOMPARE(table.selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table.isSortingEnabled());
    QVERIFY(table.verticalHeader()->isHidden());
    QCOMPARE(table.horizontalHeader()->defaultAlignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!(page.windowFlags() & Qt::WindowContextHelpButtonHint));
    // No sort column yet: the rows as they were filled.
    QCOMPARE(table.model()->index(0, 0).data().toString(), QStringLiteral("Row 0"));
    QCOMPARE(table.model()->index(2, 0).data().toString(), QStringLiteral("Row 2"));
    // Standing alone, a page counts as the one in front.
    QVERIFY(page.IsShownTab());
    page.Refresh();
    QCOMPARE(page.m_fills, 2);
    QCOMPARE(table.model()->rowCount(), 3);
}

void tst_tcSysViewPage::onDemandPagesFillWhenShown()
{
    QTabWidget tabs;
    auto* first = new tcTestPage(Context(), true, 1);
    auto* second = new tcTestPage(Context(), true, 100);
    tabs.addTab(first, "First");
    tabs.addTab(second, "Second");
    QCOMPARE(first->m_fills + second->m_fills, 0);
    QSignalSpy details(second, &tcSysViewPage::sig_setDetails);

    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QCOMPARE(first->m_fills, 1);
    QCOMPARE(second->m_fills, 0);
    QVERIFY(first->IsShownTab());
    QVERIFY(!second->IsShownTab());

    tabs.setCurrentIndex(1);
    QCOMPARE(second->m_fills, 1);
    QCOMPARE(second->Table().model()->rowCount(), 3);
    // Shown with no current row.
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first(), QVariantList({1, -1}));

    // A refresh empties the hidden page and refills the one in front.
    first->Refresh();
    second->Refresh();
    QCOMPARE(first->Table().model()->rowCount(), 0);
    QCOMPARE(first->m_fills, 1);
    QCOMPARE(second->m_fills, 2);
    // Shown again, the emptied page fills; a page that has rows does not fill again.
    tabs.setCurrentIndex(0);
    QCOMPARE(first->m_fills, 2);
    QCOMPARE(first->Table().model()->rowCount(), 3);
    second->Table().setCurrentIndex(second->Table().model()->index(1, 0));
    details.clear();
    tabs.setCurrentIndex(1);
    QCOMPARE(second->m_fills, 2);
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first(), QVariantList({1, 101}));
}

void tst_tcSysViewPage::detailsOfTheCurrentRow()
{
    // Ids use all 32 bits; they travel as int with the same bits.
    tcTestPage page(Context(), false, 0xFFFFFFF0);
    QSignalSpy details(&page, &tcSysViewPage::sig_setDetails);
    tcSysViewTable& table = page.Table();
    table.setCurrentIndex(table.model()->index(0, 1));
    table.setCurrentIndex(table.model()->index(1, 0));
    table.setCurrentIndex(QModelIndex());
    QCOMPARE(details.size(), 3);
    QCOMPARE(details.at(0), QVariantList({1, int(0xFFFFFFF0)}));
    QCOMPARE(details.at(1), QVariantList({1, int(0xFFFFFFF1)}));
    QCOMPARE(details.at(2), QVariantList({1, -1}));
}

// 10.0.0.9 < 10.0.0.10 < 10.0.0.20 by their numbers; as texts they would not be.
void tst_tcSysViewPage::addressesSortAsNumbers()
{
    tcTestPage page(Context(), false, 1);
    page.Table().sortByColumn(1, Qt::AscendingOrder);
    QStringList texts;
    for (int row = 0; row < 3; ++row)
        texts << page.Table().model()->index(row, 1).data().toString();
    QCOMPARE(texts, QStringList({"10.0.0.9", "10.0.0.10", "10.0.0.20"}));
    page.Table().sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(page.Table().model()->index(0, 0).data().toString(), QStringLiteral("Row 2"));
}

QTEST_MAIN(tst_tcSysViewPage)
#include "tst_tcSysViewPage.moc"
