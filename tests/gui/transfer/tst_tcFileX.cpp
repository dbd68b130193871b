/*
 * Plays short scripts of acks, data blocks, watchdog ticks and install polls against the engines
 * that fetch and send a file, with no unit and no real waiting. The engines call back into a
 * recorder of sent records, while a second helper listens to their signals for the end and the
 * progress. A data-driven test builds an engine, puts its timers out of the way, connects the
 * listener, calls start() and only then plays the script, since the steps need the engine's own
 * transfer id. Afterwards it compares the records, the outcome and the file bytes with the row.
 * Transfer ids come from a count shared by the whole process, so the order of the tests matters.
 */
#include "gui/transfer/tcFileXGet.h"
#include "gui/transfer/tcFileXPut.h"

#include <QtTest>

#include <QThread>

namespace {

// What the engine sent through its owner's callbacks.
struct tcSent
{
    // The callbacks copy each record, so the tests can read them after the engine's call has
    // returned.
    std::vector<tcIddK7Gui::tcFileXReq> requests;
    std::vector<tcIddK7Gui::tcFileXAck> acks;
    std::vector<tcIddK7Gui::tcFileXData> blocks;
    int ackRequests = 0;

    // The callbacks are static so that they fit plain function pointers; `owner` is the tcSent
    // whose address the engine was built with.
    static int Request(void* owner, int, const tcIddK7Gui::tcFileXReq* record)
    {
        static_cast<tcSent*>(owner)->requests.push_back(*record);
        return 0;
    }
    static int Ack(void* owner, int, const tcIddK7Gui::tcFileXAck* record)
    {
        static_cast<tcSent*>(owner)->acks.push_back(*record);
        return 0;
    }
    static int Data(void* owner, int, const tcIddK7Gui::tcFileXData* record)
    {
        static_cast<tcSent*>(owner)->blocks.push_back(*record);
        return 0;
    }
    // Only the number of polls matters to the tests, so the record itself is dropped.
    static int AckRequest(void* owner, int, const tcIddK7Gui::tcFileXAckReq*)
    {
        ++static_cast<tcSent*>(owner)->ackRequests;
        return 0;
    }
};

// One step of a script played against an engine. Kinds: 'a' an ack, 'd' a data block of
// `length` bytes, 't' `count` watchdog ticks, 'p' one install poll. `foreign` gives the record
// another transfer's id; `tooLong` marks a block the decoder found longer than 1024 bytes.
struct tcStep
{
    char kind = 'a';
    int status = 1;
    // For a 't' step this field holds the number of ticks instead of a block number.
    int block = 0;
    int total = 0;
    int length = 0;
    bool foreign = false;
    bool tooLong = false;
    QString text;
};
using tcScript = QVector<tcStep>;

tcStep Ack(int status, int block, int total, const QString& text = QStringLiteral("Okay"))
{
    return tcStep{'a', status, block, total, 0, false, false, text};
}
tcStep Data(int block, int total, int length)
{
    return tcStep{'d', 1, block, total, length, false, false, {}};
}
tcStep Ticks(int count)
{
    return tcStep{'t', 0, count, 0, 0, false, false, {}};
}
tcStep Poll()
{
    return tcStep{'p', 0, 0, 0, 0, false, false, {}};
}
// Takes the step by value and hands back the changed copy, so it can wrap an ack or a block right
// inside a script.
tcStep Foreign(tcStep step)
{
    step.foreign = true;
    return step;
}
tcStep TooLong(tcStep step)
{
    step.tooLong = true;
    return step;
}

// The block a fetch receives as block n: every byte is n.
std::vector<uint8_t> BlockBytes(int block, int length)
{
    // The number is cut to one byte, so blocks can be told apart in the file only up to 255; the
    // scripts here stay far below that.
    return std::vector<uint8_t>(size_t(length), uint8_t(block));
}

// How an engine ended: "done", "error: <text>", "timeout" or "running"; and the last progress.
class tcOutcome
{
public:
    // Must be built before start(): an engine can report its end from within that call, and it
    // would go unheard. The lambdas hold `this`, so the object must stay where it was built.
    explicit tcOutcome(tcFileX& engine)
    {
        QObject::connect(&engine, &tcFileX::sig_filex_status,
                         [this](int code, const QString& text) {
                             // Codes other than 2 and 4 leave the end as it is. A later end
                             // replaces an earlier one, so a transfer that reports an error after
                             // "done" shows up in the comparison.
                             if (code == 2)
                                 m_end = QStringLiteral("done");
                             else if (code == 4)
                                 m_end = QStringLiteral("error: ") + text;
                         });
        QObject::connect(&engine, &tcFileX::sig_filex_timeout,
                         [this] { m_end = QStringLiteral("timeout"); });
        QObject::connect(&engine, &tcFileX::sig_filex_progress, [this](int value, int maximum) {
            m_progress = QStringLiteral("%1/%2").arg(value).arg(maximum);
        });
    }
    QString End() const { return m_end; }
    QString Progress() const { return m_progress; }

private:
    QString m_end = QStringLiteral("running");
    QString m_progress;
};

// Plays the script; the results of on_ack and on_data, in order.
QList<int> Play(tcFileX& engine, const tcScript& script)
{
    // Only acks and blocks add a result. Ticks and polls add none, so the list can be shorter than
    // the script.
    QList<int> results;
    for (const tcStep& step : script) {
        // The id is taken from the engine, as it depends on how many engines the process made
        // before. The offset makes a foreign id differ from it.
        const uint32_t id = uint32_t(engine.transfer_id() + (step.foreign ? 1000 : 0));
        if (step.kind == 'a') {
            tcIddK7Gui::tcFileXAck ack;
            ack.element139 = id;
            // A put engine has to carry this value over into the blocks it sends; send() looks for
            // it there.
            ack.element140 = 77;
            ack.element141 = uint8_t(step.status);
            ack.element142 = step.text.toStdString();
            ack.element143 = uint32_t(step.block);
            ack.element144 = uint32_t(step.total);
            results << engine.on_ack(ack);
        } else if (step.kind == 'd') {
            tcIddK7Gui::tcFileXData data;
            data.element139 = id;
            data.element140 = 77;
            data.blockNumber = uint32_t(step.block);
            data.element144 = uint32_t(step.total);
            data.block = BlockBytes(step.block, step.length);
            data.blockTooLong = step.tooLong;
            results << engine.on_data(data);
        } else if (step.kind == 't') {
            // Calling the slot directly stands for one expiry of the watchdog timer, so 30 ticks
            // take no time.
            for (int i = 0; i < step.block; ++i)
                engine.slot_filex_timer();
        } else {
            engine.slot_flash_timer();
        }
    }
    return results;
}

// The watchdog and the poll are driven by the script alone.
constexpr int kNever = 3600 * 1000;

} // namespace

// Lets a QVariant, and with it a test data column, hold a script. It has to stand at global scope
// and ahead of the first addColumn<tcScript>.
Q_DECLARE_METATYPE(tcScript)

class tst_tcFileX : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // First of all: no engine was made before it in this process.
    void firstEnginesAreOneAndTwo();
    void fetch_data();
    void fetch();
    void send_data();
    void send();
    void transferIdsAreUniqueAcrossThreads();
    void withoutRequestCallbackTheTransferFails();

private:
    // One folder at a time: assigning a new one deletes the previous folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every data row too, so no row finds a file left by the row before it.
void tst_tcFileX::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Qt Test runs the slots in the order of their declaration, so a test that builds engines must not
// be declared above this one. Building an engine is enough to use up an id; neither is started
// here.
void tst_tcFileX::firstEnginesAreOneAndTwo()
{
    const tcFileXGet first(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 30);
    const tcFileXGet second(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 30);
    QCOMPARE(first.transfer_id(), 1);
    QCOMPARE(second.transfer_id(), 2);
}

void tst_tcFileX::fetch_data()
{
    QTest::addColumn<tcScript>("script");
    // In bytes, while the unit states its total in blocks of 1024.
    QTest::addColumn<qint64>("sizeCap");
    QTest::addColumn<QString>("end");
    // The status of every ack sent to the unit, in order.
    QTest::addColumn<QList<int>>("ackStatuses");
    // The local file afterwards: block numbers and lengths written in order.
    QTest::addColumn<QList<int>>("written");

    const qint64 cap = tcFileXGet::kDefaultSizeCap;
    // The first ack only announces the total of 2 and is not answered. Each block is answered with
    // status 1, and block 2, being equal to the total, ends the transfer with 1024 + 10 bytes
    // written.
    QTest::newRow("two blocks in order")
        << tcScript{Ack(1, 0, 2), Data(1, 2, 1024), Data(2, 2, 10)} << cap << "done"
        << QList<int>{1, 1} << QList<int>{1, 1024, 2, 10};
    // Three blocks arrive and three acks go out, but the file holds 1024 + 3 bytes: the repeat is
    // confirmed without being appended.
    QTest::newRow("a repeated block is acked again, not written")
        << tcScript{Ack(1, 0, 2), Data(1, 2, 1024), Data(1, 2, 1024), Data(2, 2, 3)} << cap
        << "done" << QList<int>{1, 1, 1} << QList<int>{1, 1024, 2, 3};
    // The block carries no bytes, so its length cannot give it away: the flag alone must cause the
    // failure. The unit hears of it as status 4, and block 1 stays in the file.
    QTest::newRow("a block the decoder found too long is a write failure")
        << tcScript{Ack(1, 0, 2), Data(1, 2, 1024), TooLong(Data(2, 2, 0))} << cap
        << "error: File write failed" << QList<int>{1, 4} << QList<int>{1, 1024};
    // The decoder's flag is not set here, so the engine has to measure the block itself.
    QTest::newRow("a block longer than 1024 bytes is a write failure")
        << tcScript{Ack(1, 0, 1), Data(1, 1, 1100)} << cap << "error: File write failed"
        << QList<int>{4} << QList<int>{};
    QTest::newRow("a block of 1025 bytes is a write failure")
        << tcScript{Ack(1, 0, 1), Data(1, 1, 1025)} << cap << "error: File write failed"
        << QList<int>{4} << QList<int>{};
    // After block 1 only block 2, or block 1 again, is acceptable. Block 3 would leave a gap in
    // the file.
    QTest::newRow("a skipped block ends the transfer")
        << tcScript{Ack(1, 0, 3), Data(1, 3, 1024), Data(3, 3, 5)} << cap
        << "error: Block out of order" << QList<int>{1, 4} << QList<int>{1, 1024};
    QTest::newRow("a block beyond the total ends the transfer")
        << tcScript{Ack(1, 0, 0), Data(1, 0, 5)} << cap << "error: Block out of order"
        << QList<int>{4} << QList<int>{};
    QTest::newRow("a changing total ends the transfer")
        << tcScript{Ack(1, 0, 2), Data(1, 3, 1024)} << cap << "error: File transfer total changed"
        << QList<int>{4} << QList<int>{};
    // 5 blocks of 1024 are 5120 bytes, above the cap of 4096. The refusal follows the ack at once,
    // before any block arrives.
    QTest::newRow("a total above the cap is refused")
        << tcScript{Ack(1, 0, 5)} << qint64(4096) << "error: File too large" << QList<int>{4}
        << QList<int>{};
    // 4 * 1024 = 4096 is not above the cap, so the bound itself is allowed.
    QTest::newRow("a total of exactly the cap is taken")
        << tcScript{Ack(1, 0, 4), Data(1, 4, 1024), Data(2, 4, 1024), Data(3, 4, 1024),
                    Data(4, 4, 1024)}
        << qint64(4096) << "done" << QList<int>{1, 1, 1, 1}
        << QList<int>{1, 1024, 2, 1024, 3, 1024, 4, 1024};
    QTest::newRow("records of another transfer are ignored")
        << tcScript{Foreign(Ack(1, 0, 1)), Foreign(Data(1, 1, 8)), Ack(1, 0, 1)} << cap << "running"
        << QList<int>{} << QList<int>{};
    QTest::newRow("a block before the first ack proceeds")
        << tcScript{Data(1, 1, 7)} << cap << "done" << QList<int>{1} << QList<int>{1, 7};
    // The late block still returns 0, but it is neither acked nor written: the file keeps its 4
    // bytes instead of 9.
    QTest::newRow("block 1 again after the end changes nothing")
        << tcScript{Ack(1, 0, 1), Data(1, 1, 4), Data(1, 1, 9)} << cap << "done" << QList<int>{1}
        << QList<int>{1, 4};
    // An error that comes from the unit is not acked back to it, unlike one found by the engine.
    QTest::newRow("the unit's error ends the request")
        << tcScript{Ack(4, 0, 0, QStringLiteral("No such file"))} << cap << "error: No such file"
        << QList<int>{} << QList<int>{};
    QTest::newRow("an unanswered request waits 29 ticks")
        << tcScript{Ticks(29)} << cap << "running" << QList<int>{} << QList<int>{};
    QTest::newRow("an unanswered request times out on the 30th tick")
        << tcScript{Ticks(30)} << cap << "timeout" << QList<int>{} << QList<int>{};
    // 58 ticks pass in all, yet the transfer runs on, because the block between them restored the
    // full 30.
    QTest::newRow("time-out after 30 ticks")
        << tcScript{Ack(1, 0, 2), Ticks(29), Data(1, 2, 1024), Ticks(29)} << cap << "running"
        << QList<int>{1} << QList<int>{1, 1024};
    QTest::newRow("every written block reloads the budget")
        << tcScript{Ack(1, 0, 3), Ticks(29),        Data(1, 3, 1024),
                    Ticks(29),    Data(2, 3, 1024), Ticks(30)}
        << cap << "timeout" << QList<int>{1, 1} << QList<int>{1, 1024, 2, 1024};
}

void tst_tcFileX::fetch()
{
    QFETCH(tcScript, script);
    QFETCH(qint64, sizeCap);
    QFETCH(QString, end);
    QFETCH(QList<int>, ackStatuses);
    QFETCH(QList<int>, written);

    tcSent sent;
    const QByteArray path = m_dir->filePath(QStringLiteral("fetched.dat")).toLocal8Bit();
    tcFileXGet engine(&sent, 0, path.constData(), "%CFG%", "full_config.dat", &tcSent::Request,
                      &tcSent::Ack, 30);
    engine.SetTimerIntervals(kNever, kNever);
    engine.SetSizeCap(sizeCap);
    const tcOutcome outcome(engine);
    engine.start();
    QCOMPARE(sent.requests.size(), size_t(1));
    // A fetch puts 2 into this field; a put engine places its mode there, as send() checks.
    QCOMPARE(int(sent.requests[0].element136), 2);
    QCOMPARE(sent.requests[0].element137, std::string("%CFG%"));
    QCOMPARE(sent.requests[0].element139, uint32_t(engine.transfer_id()));

    QList<int> results = Play(engine, script);
    // Takes one result for each ack or block, in step. A record of this transfer returns 0 even
    // when it makes the transfer fail; -1 means only that the id was another's.
    for (int i = 0; i < script.size(); ++i) {
        if (script[i].kind == 'a' || script[i].kind == 'd')
            QCOMPARE(results.takeFirst(), script[i].foreign ? -1 : 0);
    }
    QCOMPARE(outcome.End(), end);
    QList<int> statuses;
    for (const auto& ack : sent.acks)
        statuses << ack.element141;
    QCOMPARE(statuses, ackStatuses);

    QByteArray expected;
    // The list holds pairs: {1, 1024, 2, 10} becomes 1024 bytes of value 1, then 10 of value 2.
    for (int i = 0; i + 1 < written.size(); i += 2) {
        const std::vector<uint8_t> bytes = BlockBytes(written[i], written[i + 1]);
        expected.append(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    }
    QFile file(QString::fromLocal8Bit(path));
    // Whether the engine creates the file before the first good block is left open; it must only
    // hold no bytes.
    if (written.isEmpty()) {
        QVERIFY(!file.exists() || file.size() == 0);
    } else {
        // The engine still exists here and may still be running, so a written block has to be
        // readable in the file without waiting for the engine's end.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }
}

void tst_tcFileX::send_data()
{
    QTest::addColumn<int>("mode");
    // -1: no local file.
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<tcScript>("script");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("progress");
    // The length of each block sent, in order.
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<int>("ackRequests");

    // The ack of block 0 calls for block 1, the ack of block 1 for block 2, and status 2 for the
    // last block ends it. On "done" the progress becomes 1/1 whatever the number of blocks.
    QTest::newRow("1025 bytes are two blocks")
        << 1 << 1025 << tcScript{Ack(1, 0, 0), Ack(1, 1, 2), Ack(2, 2, 2)} << "done"
        << "1/1" << QList<int>{1024, 1} << 0;
    QTest::newRow("1024 bytes are one block")
        << 1 << 1024 << tcScript{Ack(1, 0, 0), Ack(2, 1, 1)} << "done"
        << "1/1" << QList<int>{1024} << 0;
    // An empty file still needs one block to be acked. The unit states a total of 0, so the done
    // ack has block 1 above its total and must count all the same.
    QTest::newRow("an empty file is one empty block and ends")
        << 1 << 0 << tcScript{Ack(1, 0, 0), Ack(2, 1, 0)} << "done"
        << "1/1" << QList<int>{0} << 0;
    // 3000 bytes are blocks of 1024, 1024 and 952. The second ack of block 1 brings neither block
    // 3 nor block 2 once more.
    QTest::newRow("an ack of an older block sends nothing")
        << 1 << 3000 << tcScript{Ack(1, 0, 0), Ack(1, 1, 3), Ack(1, 1, 3)} << "running"
        << "1/3" << QList<int>{1024, 1024} << 0;
    // Only block 1 has been sent, so a done for block 3 cannot be true yet, although its block
    // equals its total.
    QTest::newRow("a done ack of another block is ignored")
        << 1 << 3000 << tcScript{Ack(1, 0, 0), Ack(2, 3, 3)} << "running"
        << "" << QList<int>{1024} << 0;
    // The request goes out even so; the missing file ends the transfer once the unit's ack calls
    // for data.
    QTest::newRow("a missing file fails at the first block")
        << 1 << -1 << tcScript{Ack(1, 0, 0)} << "error: File read failed"
        << "" << QList<int>{} << 0;
    QTest::newRow("the unit's error ends the transfer")
        << 0 << 3000 << tcScript{Ack(1, 0, 0), Ack(4, 1, 3, QStringLiteral("Disk full"))}
        << "error: Disk full"
        << "" << QList<int>{1024} << 0;
    QTest::newRow("records of another transfer are ignored")
        << 1 << 10 << tcScript{Foreign(Ack(1, 0, 0)), Foreign(Ack(2, 1, 1))} << "running"
        << "" << QList<int>{} << 0;
    // The poll is there to show that nothing is asked of the unit while blocks are still
    // outstanding.
    QTest::newRow("time-out after 30 ticks")
        << 1 << 3000 << tcScript{Ack(1, 0, 0), Ticks(29), Poll()} << "running"
        << "" << QList<int>{1024} << 0;
    QTest::newRow("the 30th tick times out")
        << 1 << 3000 << tcScript{Ack(1, 0, 0), Ticks(30)} << "timeout"
        << "" << QList<int>{1024} << 0;
    // 4 * 29 = 116 ticks pass without a time-out. The status 1 ack of the last block reloads the
    // budget but does not end the transfer; that takes status 2.
    QTest::newRow("every accepted block reloads the budget")
        << 1 << 3000 << tcScript{Ack(1, 0, 0), Ticks(29), Ack(1, 1, 3), Ticks(29),
                                 Ack(1, 2, 3), Ticks(29), Ack(1, 3, 3), Ticks(29)}
        << "running"
        << "3/3" << QList<int>{1024, 1024, 952} << 0;
    // The bar is twice the block count, 20. Ten acked blocks fill 10, and 50 of 100 installed adds
    // half of the other 10, giving 15/20.
    QTest::newRow("mode 4: blocks fill half the bar, then the install")
        << 4 << 10240
        << tcScript{Ack(1, 0, 0),
                    Ack(1, 1, 10),
                    Ack(1, 2, 10),
                    Ack(1, 3, 10),
                    Ack(1, 4, 10),
                    Ack(1, 5, 10),
                    Ack(1, 6, 10),
                    Ack(1, 7, 10),
                    Ack(1, 8, 10),
                    Ack(1, 9, 10),
                    Ack(1, 10, 10),
                    Poll(),
                    Ack(5, 50, 100, QStringLiteral("Installing"))}
        << "running"
        << "15/20" << QVector<int>(10, 1024).toList() << 1;
    // 250 of 100 counts as 100 percent: 2 blocks plus 2 for the install make 4/4, not 7/4.
    QTest::newRow("mode 4: the install percentage is clamped")
        << 4 << 2048
        << tcScript{Ack(1, 0, 0), Ack(1, 1, 2), Ack(1, 2, 2),
                    Poll(),       Poll(),       Ack(5, 250, 100, QStringLiteral("Installing"))}
        << "running"
        << "4/4" << QList<int>{1024, 1024} << 2;
    // The poll before the ack of block 2 sends nothing and the one after it does, hence a count of
    // 1.
    QTest::newRow("mode 4: polling starts with the ack of the last block")
        << 4 << 2048 << tcScript{Ack(1, 0, 0), Ack(1, 1, 2), Poll(), Ack(1, 2, 2), Poll()}
        << "running"
        << "2/4" << QList<int>{1024, 1024} << 1;
    // 99 percent of the single install step rounds down to 0, so the bar stays at 1/2. The ack
    // still restores the budget, and 29 more ticks pass.
    QTest::newRow("mode 4: an install ack below its total reloads the budget")
        << 4 << 1024
        << tcScript{Ack(1, 0, 0), Ack(1, 1, 1), Ticks(29),
                    Ack(5, 99, 100, QStringLiteral("Installing")), Ticks(29)}
        << "running"
        << "1/2" << QList<int>{1024} << 0;
    // 29 ticks before the ack and 1 after it use up the 30, which shows that this ack restored
    // nothing.
    QTest::newRow("mode 4: an install ack at its total leaves the budget")
        << 4 << 1024
        << tcScript{Ack(1, 0, 0), Ack(1, 1, 1), Ticks(29),
                    Ack(5, 100, 100, QStringLiteral("Installing")), Ticks(1)}
        << "timeout"
        << "2/2" << QList<int>{1024} << 0;
    // In the install the numbers are no longer those of blocks: 100 of 100 ends the transfer
    // though only 2 blocks were sent.
    QTest::newRow("mode 4: the done ack with block equal to total ends")
        << 4 << 2048 << tcScript{Ack(1, 0, 0), Ack(1, 1, 2), Ack(1, 2, 2), Ack(2, 100, 100)}
        << "done"
        << "1/1" << QList<int>{1024, 1024} << 0;
    // The ack of the one empty block counts as that of the last block, so polling starts although
    // the total is 0.
    QTest::newRow("mode 4: an empty file installs and ends")
        << 4 << 0
        << tcScript{Ack(1, 0, 0), Ack(1, 1, 0), Poll(),
                    Ack(5, 40, 100, QStringLiteral("Installing")), Ack(2, 100, 100)}
        << "done"
        << "1/1" << QList<int>{0} << 1;
}

void tst_tcFileX::send()
{
    QFETCH(int, mode);
    QFETCH(int, fileSize);
    QFETCH(tcScript, script);
    QFETCH(QString, end);
    QFETCH(QString, progress);
    QFETCH(QList<int>, blocks);
    QFETCH(int, ackRequests);

    const QString path = m_dir->filePath(QStringLiteral("send.dat"));
    // The pattern repeats after 256 bytes, so a byte lost or doubled within a block shifts the
    // rest and is noticed.
    QByteArray content;
    for (int i = 0; i < fileSize; ++i)
        content.append(char(i * 7));
    // A size of -1 leaves the file out altogether, while 0 creates an empty one; the rows tell
    // these cases apart.
    if (fileSize >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(fileSize));
    }
    tcSent sent;
    const QByteArray local = path.toLocal8Bit();
    tcFileXPut engine(&sent, 0, local.constData(), "%CFG%", "full_config.dat", &tcSent::Request,
                      &tcSent::Data, &tcSent::AckRequest, 30, mode);
    engine.SetTimerIntervals(kNever, kNever);
    const tcOutcome outcome(engine);
    engine.start();
    QCOMPARE(sent.requests.size(), size_t(1));
    QCOMPARE(int(sent.requests[0].element136), mode);

    // Rows mix accepted and ignored records, so either result will do here; the blocks and the
    // outcome checked below tell which it was.
    for (const int result : Play(engine, script))
        QVERIFY(result == 0 || result == -1);
    QCOMPARE(outcome.End(), end);
    QCOMPARE(outcome.Progress(), progress);
    QCOMPARE(sent.ackRequests, ackRequests);

    QList<int> lengths;
    QByteArray joined;
    for (size_t i = 0; i < sent.blocks.size(); ++i) {
        const auto& block = sent.blocks[i];
        // Blocks must go out numbered from 1 without a gap or a repeat.
        QCOMPARE(block.blockNumber, uint32_t(i + 1));
        QCOMPARE(block.element140, uint32_t(77));
        lengths << int(block.block.size());
        joined.append(reinterpret_cast<const char*>(block.block.data()), int(block.block.size()));
    }
    QCOMPARE(lengths, blocks);
    // A transfer still running has sent only the start of the file, so just that much is compared;
    // the lengths above settle how much it must be.
    QCOMPARE(joined, content.left(joined.size()));
}

void tst_tcFileX::transferIdsAreUniqueAcrossThreads()
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Sized before the threads start, and each thread appends to its own list alone, so no lock is
    // needed.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Engines start their timers, which needs a Qt thread.
        threads.emplace_back(QThread::create([&ids, t] {
            for (int i = 0; i < kEach; ++i) {
                tcFileXGet engine(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 30);
                ids[size_t(t)].push_back(engine.transfer_id());
            }
        }));
        threads.back()->start();
    }
    // Every thread must have ended before its list is read.
    for (const auto& thread : threads)
        QVERIFY(thread->wait(10000));
    std::vector<int> all;
    for (const auto& list : ids)
        all.insert(all.end(), list.begin(), list.end());
    // Sorting brings equal ids next to each other, where adjacent_find sees them.
    std::sort(all.begin(), all.end());
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
    // 4 * 50 = 200 ids span 199 when none is skipped. This holds whatever the first id is, but
    // only while nothing else in the process builds engines meanwhile.
    QCOMPARE(all.back() - all.front(), kThreads * kEach - 1);
}

// No event loop runs between start() and the comparison, so the error has to be reported from
// within start() itself.
void tst_tcFileX::withoutRequestCallbackTheTransferFails()
{
    tcFileXGet engine(nullptr, 0, "x", nullptr, nullptr, nullptr, nullptr, 30);
    const tcOutcome outcome(engine);
    engine.start();
    QCOMPARE(outcome.End(), QStringLiteral("error: Internal error"));
}

QTEST_GUILESS_MAIN(tst_tcFileX)
#include "tst_tcFileX.moc"
