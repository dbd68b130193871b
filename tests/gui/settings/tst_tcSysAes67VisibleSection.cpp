#include "gui/settings/tcSysAes67VisibleSection.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The AES67 visibility defaults over the hub's face with no link: what the section shows of the
// kept defaults, what Apply sends for each box, and how a refill drops the operator's edits.
class tst_tcSysAes67VisibleSection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void applySendsEachBox_data();
    void applySendsEachBox();
    void refillDropsEdits_data();
    void refillDropsEdits();

private:
    void Keep(bool sources, bool destinations);
    QCheckBox& Sources() const
    {
        return *Child<QCheckBox>(*m_section, "checkBox_aes67_visible_src");
    }
    QCheckBox& Destinations() const
    {
        return *Child<QCheckBox>(*m_section, "checkBox_aes67_visible_dst");
    }
    QPushButton& Apply() const
    {
        return *Child<QPushButton>(*m_section, "pushButton_apply_aes67_visible");
    }
    QPushButton& Cancel() const
    {
        return *Child<QPushButton>(*m_section, "pushButton_cancel_aes67_visible");
    }
    // How many of Apply and Cancel are enabled: both go together, so 0 or 2.
    int EnabledButtons() const { return int(Apply().isEnabled()) + int(Cancel().isEnabled()); }

    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestApp> m_app;
    std::unique_ptr<tcSysAes67VisibleSection> m_section;
    // Copied during the emission, as the record lives on the section's stack.
    QList<QPair<int, int>> m_sent;
};

void tst_tcSysAes67VisibleSection::init()
{
    m_section.reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_app = std::make_unique<tcTestApp>();
    m_section = std::make_unique<tcSysAes67VisibleSection>(TestPageContext(*m_units, *m_app));
    m_sent.clear();
    connect(m_section.get(), &tcSysAes67VisibleSection::sig_send_def_aes67_visible, this,
            [this](const tcIddK7Gui::tcDefAES67Visible* record) {
                m_sent << qMakePair(int(record->element379), int(record->element380));
            });
}

void tst_tcSysAes67VisibleSection::Keep(bool sources, bool destinations)
{
    m_units->State().defaultAes67Visible.element379 = sources;
    m_units->State().defaultAes67Visible.element380 = destinations;
}

void tst_tcSysAes67VisibleSection::applySendsEachBox_data()
{
    QTest::addColumn<bool>("sources");
    QTest::addColumn<bool>("destinations");
    QTest::newRow("neither kept") << false << false;
    QTest::newRow("sources kept") << true << false;
    QTest::newRow("destinations kept") << false << true;
    QTest::newRow("both kept") << true << true;
}

// Each box shows its own byte; after the operator turns both over, Apply sends 1 for a ticked box
// and 0 for the other, and nothing is left to apply.
void tst_tcSysAes67VisibleSection::applySendsEachBox()
{
    QFETCH(bool, sources);
    QFETCH(bool, destinations);
    Keep(sources, destinations);
    m_section->Fill();
    QCOMPARE(Sources().isChecked(), sources);
    QCOMPARE(Destinations().isChecked(), destinations);
    QCOMPARE(EnabledButtons(), 0);

    QTest::mouseClick(&Sources(), Qt::LeftButton);
    QCOMPARE(EnabledButtons(), 2);
    QTest::mouseClick(&Destinations(), Qt::LeftButton);
    QTest::mouseClick(&Apply(), Qt::LeftButton);
    QCOMPARE(m_sent, (QList<QPair<int, int>>{{int(!sources), int(!destinations)}}));
    QCOMPARE(EnabledButtons(), 0);
    QCOMPARE(Sources().isChecked(), !sources);
}

void tst_tcSysAes67VisibleSection::refillDropsEdits_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel") << true;
    QTest::newRow("the route master reports") << false;
}

// Cancel, or a report of the route master, shows the kept defaults again in place of the edits,
// and sends nothing.
void tst_tcSysAes67VisibleSection::refillDropsEdits()
{
    QFETCH(bool, cancel);
    Keep(true, false);
    m_section->Fill();
    QTest::mouseClick(&Sources(), Qt::LeftButton);
    QTest::mouseClick(&Destinations(), Qt::LeftButton);
    QCOMPARE(EnabledButtons(), 2);

    if (cancel) {
        QTest::mouseClick(&Cancel(), Qt::LeftButton);
    } else {
        Keep(false, false);
        m_section->slot_square_update_def_aes67_visible();
    }
    QCOMPARE(Sources().isChecked(), cancel);
    QVERIFY(!Destinations().isChecked());
    QCOMPARE(EnabledButtons(), 0);
    QVERIFY(m_sent.isEmpty());
}

QTEST_MAIN(tst_tcSysAes67VisibleSection)
#include "tst_tcSysAes67VisibleSection.moc"
