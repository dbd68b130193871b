/*
 * Checks which dialogs the notifier calls, in which order and with which arguments. A recording
 * listener stands in for the windows and turns each call into a line of text, so a whole sequence
 * is compared as one string list. Two further tests cover what a dialog may keep after a list
 * call, and a notifier that has no listener.
 */
#include "gui/db/tcDbXpNotifier.h"

#include "tests/support/DbTestFixture.h"

#include <QtTest>

#include <functional>
#include <memory>

using tcNotify = std::function<void(const tcDbXpNotifier&)>;
// Lets a data column hold a callable, so each row can supply the notifier call it wants to test.
Q_DECLARE_METATYPE(tcNotify)

class tst_tcDbXpNotifier : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void listsAreCopiesSharingTheRecords();
    void withoutListenerNothingIsCalled();
};

void tst_tcDbXpNotifier::order_data()
{
    QTest::addColumn<tcNotify>("notify");
    QTest::addColumn<bool>("floatingOpen");
    QTest::addColumn<QStringList>("expected");

    // The ids are given in hexadecimal because the recorder writes them that way: 0x10 appears as
    // "10" in the expected line.
    const tcNotify dst = [](const tcDbXpNotifier& n) { n.DstStatusChanged(0x10, 0x20, 1, 0); };
    const tcNotify src = [](const tcDbXpNotifier& n) {
        n.SrcStatusChanged(0x30, 0x40, 1, 5, 0x201);
    };
    const tcNotify remove = [](const tcDbXpNotifier& n) { n.RemoveSignal(1, 0x50); };
    const tcNotify srcList = [](const tcDbXpNotifier& n) {
        tlSrcPList list;
        list.firstChunk = true;
        // A default record is enough here; the recorder shows it as "ffff".
        list.list.emplace_back(std::make_unique<tcSrcSignal>());
        n.SetSrcList(list);
    };
    const tcNotify dstList = [](const tcDbXpNotifier& n) {
        tlDstPList list;
        list.lastChunk = true;
        n.SetDstList(list);
    };

    QTest::newRow("destination status")
        << dst << true
        << QStringList{"crosspoint DstStatusChanged 10 20 1 0", "salvo DstStatusChanged 10 20 1 0",
                       "floating DstStatusChanged 10 20 1 0"};
    QTest::newRow("source status, floating closed")
        << src << false
        << QStringList{"crosspoint SrcStatusChanged 30 40 1 5 201",
                       "salvo SrcStatusChanged 30 40 1 5 201"};
    // Of the calls in this table, removal is the one that reaches the salvo page before the
    // crosspoint page.
    QTest::newRow("removal starts at the salvo page")
        << remove << true
        << QStringList{"salvo RemoveSignal 1 50", "crosspoint RemoveSignal 1 50",
                       "floating RemoveSignal 1 50"};
    QTest::newRow("source chunk") << srcList << true
                                  << QStringList{"crosspoint SetSrcList [ffff] first=1 last=0",
                                                 "salvo SetSrcList [ffff] first=1 last=0",
                                                 "floating SetSrcList [ffff] first=1 last=0"};
    QTest::newRow("destination chunk, floating closed")
        << dstList << false
        << QStringList{"crosspoint SetDstList [] first=0 last=1",
                       "salvo SetDstList [] first=0 last=1"};
}

void tst_tcDbXpNotifier::order()
{
    QFETCH(tcNotify, notify);
    QFETCH(bool, floatingOpen);
    QFETCH(QStringList, expected);

    tcXpRecorder listener;
    // With the floating dialog closed, the expected lines end after the salvo page.
    listener.m_floatingOpen = floatingOpen;
    tcDbXpNotifier notifier;
    notifier.SetListener(&listener);
    notify(notifier);
    QCOMPARE(listener.m_lines, expected);
}

void tst_tcDbXpNotifier::listsAreCopiesSharingTheRecords()
{
    // A dialog that keeps what it was given, as the crosspoint header tables do.
    class tcKeepingDialog : public tcXpRecorder::tcDialog
    {
    public:
        using tcDialog::tcDialog;
        // The assignment copies the container, so m_kept has its own list when the sender changes
        // the original.
        void SetSrcList(tlSrcPList list) override { m_kept = list; }
        tlSrcPList m_kept;
    };
    class tcKeepingListener : public tcXpRecorder
    {
    public:
        // Returns null for the other dialogs, so this also checks that SetSrcList passes over a
        // dialog that is not there.
        tcDbXpDialog* XpDialog(teXpDialog which) const override
        {
            return which == teXpDialog::kCrossPoint ? &m_keeper : nullptr;
        }
        // Mutable because the const XpDialog() hands out a non-const pointer to it.
        mutable tcKeepingDialog m_keeper{*this, "keeper"};
    };

    tcKeepingListener listener;
    tcDbXpNotifier notifier;
    notifier.SetListener(&listener);
    tlSrcPList list;
    list.list.emplace_back(std::make_unique<tcSrcSignal>());
    notifier.SetSrcList(list);
    // Drops the caller's references. The kept list must still have its one entry, and a use count
    // of 1 shows that neither the caller nor the notifier holds on to the record.
    list.list.clear();
    QCOMPARE(listener.m_keeper.m_kept.list.size(), size_t(1));
    QCOMPARE(listener.m_keeper.m_kept.list.front().UseCount(), 1L);
}

void tst_tcDbXpNotifier::withoutListenerNothingIsCalled()
{
    // There is no output to compare: the test passes when the calls return without going through
    // the null listener.
    tcDbXpNotifier notifier;
    QVERIFY(notifier.Listener() == nullptr);
    notifier.DstStatusChanged(1, 2, 0, 0);
    notifier.RemoveSignal(0, 1);
    notifier.SetSrcList(tlSrcPList());
}

QTEST_GUILESS_MAIN(tst_tcDbXpNotifier)
#include "tst_tcDbXpNotifier.moc"
