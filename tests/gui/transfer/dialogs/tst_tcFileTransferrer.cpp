/*
 * Runs a file transfer dialog from request to result against a unit played in the same process,
 * and checks its captions, percentage, result code, message box and the acks sent back. The
 * transfer calls the played unit through static callbacks, and the unit replies through zero
 * timers that feed the dialog's OnFileXAck and OnFileXData from its event loop. A unit must
 * therefore know its dialog before that dialog is executed. Source and target paths are made anew
 * for each row and shared through the fixture's members.
 */
#include "gui/transfer/dialogs/tcFileTransferrer.h"

#include "gui/transfer/tcFileXGet.h"
#include "gui/transfer/tcFileXPut.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// How the played unit answers.
enum class teUnit {
    // Takes the request and every block, and says done at the last.
    Done,
    // Refuses the request with an error.
    Refuses,
    // Answers nothing.
    Silent,
    // Takes the request, then answers no block.
    Stalls,
};

// A unit played on the dialog's own event loop: every callback of the transfer is answered
// through the dialog, as an owner hands on what the hub signals.
class tcPlayedUnit
{
public:
    teUnit m_behaviour = teUnit::Done;
    // Both the receiver of the answers and the context of their timers, so it has to be set before
    // a callback answers.
    tcFileTransferrer* m_dialog = nullptr;
    // Copies, in order of arrival, so they can still be read after the callbacks have returned.
    std::vector<tcIddK7Gui::tcFileXAck> m_acksReceived;

    // The transfer hands back as `owner` the unit pointer given to its constructor. A refusal
    // travels as a later ack; the return value is 0 in every case.
    static int Request(void* owner, int, const tcIddK7Gui::tcFileXReq* record)
    {
        auto* unit = static_cast<tcPlayedUnit*>(owner);
        const uint32_t id = record->element139;
        if (unit->m_behaviour == teUnit::Silent)
            return 0;
        if (unit->m_behaviour == teUnit::Refuses) {
            unit->Answer(Ack(id, 4, "Disk full", 0, 0));
            return 0;
        }
        // A fetch is announced as one block in total, matching the single block queued below; a
        // send gets 0.
        unit->Answer(Ack(id, 1, "Okay", 0, record->element136 == 2 ? 1 : 0));
        // Only a fetch has data to deliver. The block is queued after the ack, so the dialog hears
        // the acceptance first.
        if (record->element136 == 2 && unit->m_behaviour == teUnit::Done) {
            tcIddK7Gui::tcFileXData data;
            data.element139 = id;
            data.blockNumber = 1;
            data.element144 = 1;
            data.block = {1, 2, 3};
            // `data` is captured by value because the local is gone when the timer fires.
            QTimer::singleShot(0, unit->m_dialog,
                               [unit, data] { (void)unit->m_dialog->OnFileXData(&data); });
        }
        return 0;
    }
    // Used by sends only. With element144 at 3, blocks 1 and 2 are answered with status 1 and
    // block 3 with status 2, which ends the transfer.
    static int Data(void* owner, int, const tcIddK7Gui::tcFileXData* record)
    {
        auto* unit = static_cast<tcPlayedUnit*>(owner);
        if (unit->m_behaviour != teUnit::Done)
            return 0;
        const bool last = record->blockNumber == record->element144;
        unit->Answer(
            Ack(record->element139, last ? 2 : 1, "Okay", record->blockNumber, record->element144));
        return 0;
    }
    static int AckFromHost(void* owner, int, const tcIddK7Gui::tcFileXAck* record)
    {
        static_cast<tcPlayedUnit*>(owner)->m_acksReceived.push_back(*record);
        return 0;
    }

private:
    static tcIddK7Gui::tcFileXAck Ack(uint32_t id, uint8_t status, const char* text, uint32_t block,
                                      uint32_t total)
    {
        tcIddK7Gui::tcFileXAck ack;
        ack.element139 = id;
        ack.element140 = 5;
        ack.element141 = status;
        ack.element142 = text;
        ack.element143 = block;
        ack.element144 = total;
        return ack;
    }
    // Deferred, so the dialog is not entered again while the transfer is still inside the callback
    // that caused the answer. With the dialog as context, answers still pending when it is
    // destroyed are dropped.
    void Answer(const tcIddK7Gui::tcFileXAck& ack)
    {
        QTimer::singleShot(0, m_dialog, [this, ack] { (void)m_dialog->OnFileXAck(&ack); });
    }
};

// What the operator does while the transfer runs.
enum class teOperator {
    Nothing,
    ClicksCancel,
    PressesEscape
};

} // namespace

// Lets the enums travel through QTest's data columns. It has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(teUnit)
Q_DECLARE_METATYPE(teOperator)

class tst_tcFileTransferrer : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each data row, so no row sees files left by another; replacing m_dir
    // removes the previous directory.
    void init();
    void captions_data();
    void captions();
    void progressIsAPercentage();
    void outcome_data();
    void outcome();

private:
    // A transfer of `mode` to the played unit: a fetch for mode 2, a send of 3000 bytes otherwise.
    tcFileX* Transfer(int mode, tcPlayedUnit& unit);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    // The two byte arrays are members because transfers are built from their constData(), and
    // those pointers must stay valid after Transfer() returns.
    QByteArray m_sourceLocal;
    QByteArray m_fetchedLocal;
};

void tst_tcFileTransferrer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("source.dat"));
    QFile file(m_source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(3000, 'x')), qint64(3000));
    m_sourceLocal = m_source.toLocal8Bit();
    m_fetchedLocal = m_dir->filePath(QStringLiteral("fetched.dat")).toLocal8Bit();
}

tcFileX* tst_tcFileTransferrer::Transfer(int mode, tcPlayedUnit& unit)
{
    tcFileX* transfer = nullptr;
    if (mode == 2) {
        transfer = new tcFileXGet(&unit, 0, m_fetchedLocal.constData(), "%CFG%", "full_config.dat",
                                  &tcPlayedUnit::Request, &tcPlayedUnit::AckFromHost, 3);
    } else {
        transfer = new tcFileXPut(&unit, 0, m_sourceLocal.constData(), "%CFG%", "full_config.dat",
                                  &tcPlayedUnit::Request, &tcPlayedUnit::Data, 3, mode);
        // The fetch takes this callback in its constructor, where the send takes the one for
        // blocks, so here it is set separately.
        transfer->SetAckCallback(&tcPlayedUnit::AckFromHost);
    }
    // Three ticks of 10 ms: a silent unit times the transfer out at once.
    transfer->SetTimerIntervals(10, 10);
    return transfer;
}

void tst_tcFileTransferrer::captions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("install");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");

    QTest::newRow("transfer") << 0 << false << "Transferring...  Unit 3"
                              << "Transfer Progress";
    QTest::newRow("restore") << 1 << false << "Restoring...  Unit 3"
                             << "Restore progress";
    QTest::newRow("backup") << 2 << false << "Backing up...  Unit 3"
                            << "Backup progress";
    QTest::newRow("delete") << 3 << false << "Deleting...  Unit 3"
                            << "Delete progress";
    // Mode 1 alone would give the restore captions; this row shows that the install flag wins.
    QTest::newRow("install, whatever the mode") << 1 << true << "Installing...  Unit 3"
                                                << "Install progress";
}

void tst_tcFileTransferrer::captions()
{
    QFETCH(int, mode);
    QFETCH(bool, install);
    QFETCH(QString, label);
    QFETCH(QString, title);

    tcPlayedUnit unit;
    tcFileTransferrer dialog(nullptr, Transfer(mode, unit), true, QStringLiteral("Unit 3"),
                             install);
    QCOMPARE(dialog.objectName(), QStringLiteral("tcFileTransferrer"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelMsg"))->text(), label);
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"))->value(), 0);
    // Information replaces the label; the title stays.
    dialog.slot_filex_status(3, QStringLiteral("Writing flash"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelMsg"))->text(),
             QStringLiteral("Writing flash"));
    QCOMPARE(dialog.windowTitle(), title);
    // The window must be exposed before it is grabbed. The picture is named after the row, with
    // spaces turned into underscores, and a failed save does not fail the test.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QStringLiteral("%1/tcFileTransferrer_%2.png")
                           .arg(QString::fromUtf8(QT_TESTCASE_BUILDDIR))
                           .arg(QString::fromUtf8(QTest::currentDataTag()).replace(' ', '_')));
}

void tst_tcFileTransferrer::progressIsAPercentage()
{
    tcPlayedUnit unit;
    tcFileTransferrer dialog(nullptr, Transfer(1, unit), false, QStringLiteral("Unit 3"), false);
    auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    dialog.slot_filex_progress(15, 20);
    QCOMPARE(bar->value(), 75);
    // A total of zero must give 0 instead of a division, and the bar must fall back from 75.
    dialog.slot_filex_progress(5, 0);
    QCOMPARE(bar->value(), 0);
    // 66.67 is cut to 66, not rounded to 67.
    dialog.slot_filex_progress(2000000, 3000000);
    QCOMPARE(bar->value(), 66);
}

void tst_tcFileTransferrer::outcome_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<teUnit>("behaviour");
    QTest::addColumn<teOperator>("person");
    QTest::addColumn<bool>("showBox");
    QTest::addColumn<int>("result");
    // "title|text" of the box shown, empty for none; %FILE% stands for the fetched file.
    QTest::addColumn<QString>("box");
    // The status of the acks the unit heard from this side.
    QTest::addColumn<QList<int>>("acksToUnit");

    // Plain ints, because the column is declared as int and QTest insists on the exact type.
    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    QTest::newRow("restore done")
        << 1 << teUnit::Done << teOperator::Nothing << true << accepted
        << "Restore Success|Restore Complete\n\nPlease reboot the box for the changes to take "
           "effect."
        << QList<int>{};
    // The one ack is for the single block fetched; a send hears none from this side.
    QTest::newRow("backup done names the file")
        << 2 << teUnit::Done << teOperator::Nothing << true << accepted
        << "Backup Success|Backup Complete: %FILE%" << QList<int>{1};
    QTest::newRow("done without box")
        << 0 << teUnit::Done << teOperator::Nothing << false << accepted << "" << QList<int>{};
    QTest::newRow("unit error") << 1 << teUnit::Refuses << teOperator::Nothing << true << rejected
                                << "Restore Error|Error: Disk full" << QList<int>{};
    QTest::newRow("restore time-out")
        << 1 << teUnit::Silent << teOperator::Nothing << true << rejected
        << "Restore Error|Error: Restore Timed Out - Unit 3" << QList<int>{};
    QTest::newRow("backup time-out without box")
        << 2 << teUnit::Silent << teOperator::Nothing << false << rejected << "" << QList<int>{};
    // Cancelling sends status 4 and shows no box, although boxes are switched on.
    QTest::newRow("cancel tells the unit") << 1 << teUnit::Stalls << teOperator::ClicksCancel
                                           << true << rejected << "" << QList<int>{4};
    QTest::newRow("escape acts as cancel") << 2 << teUnit::Stalls << teOperator::PressesEscape
                                           << true << rejected << "" << QList<int>{4};
}

void tst_tcFileTransferrer::outcome()
{
    QFETCH(int, mode);
    QFETCH(teUnit, behaviour);
    QFETCH(teOperator, person);
    QFETCH(bool, showBox);
    QFETCH(int, result);
    QFETCH(QString, box);
    QFETCH(QList<int>, acksToUnit);

    tcScriptedAsker asker;
    // Declared before the dialog and so destroyed after it: the queued answers hold a bare pointer
    // to the unit.
    tcPlayedUnit unit;
    unit.m_behaviour = behaviour;
    tcFileX* transfer = Transfer(mode, unit);
    // The operator acts after 50 ms, but three ticks of 10 ms would time the silent transfer out
    // at 30 ms. Ticks of an hour leave the ending to the operator.
    if (person != teOperator::Nothing)
        transfer->SetTimerIntervals(3600 * 1000, 3600 * 1000);
    tcFileTransferrer dialog(nullptr, transfer, showBox, QStringLiteral("Unit 3"), false);
    unit.m_dialog = &dialog;
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    // The click or key press is scheduled before exec() blocks, and fires inside its event loop.
    asker.m_dialogs[QStringLiteral("tcFileTransferrer")] = [&](QDialog& shown) {
        if (person == teOperator::ClicksCancel)
            QTimer::singleShot(50, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
        if (person == teOperator::PressesEscape)
            QTimer::singleShot(50, &shown, [&shown] { QTest::keyClick(&shown, Qt::Key_Escape); });
        return shown.exec();
    };

    QCOMPARE(asker.Exec(dialog), result);
    QCOMPARE(dialog.result(), result);
    QString shown;
    // Joined without a separator, so a second box would also break the comparison below.
    for (const auto& call : asker.m_boxes)
        shown += call.title + "|" + call.text;
    // The table is filled before init() has made the directory, so the path can only be put in
    // here.
    QCOMPARE(shown, box.replace(QStringLiteral("%FILE%"), QString::fromLocal8Bit(m_fetchedLocal)));
    // Checked only where the transfer ended by itself, by an answer or a time-out.
    if (person == teOperator::Nothing)
        QVERIFY(!cancel->isEnabled());
    QList<int> statuses;
    for (const auto& ack : unit.m_acksReceived)
        statuses << ack.element141;
    QCOMPARE(statuses, acksToUnit);
    // The dialog's transfer is over: nothing more reaches it.
    tcIddK7Gui::tcFileXAck late;
    // Carries the id of the ended transfer, so the 0 expected below cannot be put down to a
    // foreign id.
    late.element139 = uint32_t(transfer->transfer_id());
    late.element141 = 1;
    QCOMPARE(dialog.OnFileXAck(&late), 0);
    QVERIFY(transfer->finished());
}

QTEST_MAIN(tst_tcFileTransferrer)
#include "tst_tcFileTransferrer.moc"
