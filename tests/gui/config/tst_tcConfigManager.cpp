// The configuration manager with a hub linked to an emulated unit that plays the system master:
// the whole-system file read back by a reader of the test's own, restores that send only the
// chosen parts (and nothing of a damaged file), unit backups and restores over the in-band
// transfer, the checks of unit configuration files, and the housekeeping of backup folders.
#include "gui/config/tcConfigManager.h"

#include "common/core/Crc.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SystemConfigFile.h"
#include "gui/transfer/tcFileX.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileXForgery.h"
#include "tests/support/HexBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitConfigFiles.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcDebugCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs tcConfigManager without windows against unit 7 of the fixture's emulator, which init() also
// names route master, so unit transfers and system restores end at the same unit. tcTestConfigHost
// stands between the manager and its transfers: it starts a tcFileX, waits for its end and records
// what the manager asks and tells. Tests script the host or the unit's file first, call the
// manager, then read the disk, the emulator's stored file or received frames, and the host's
// lists. init() renews the folder, host and manager for each data row, so nothing scripted carries
// over.
constexpr int kUnit = 7;
using tBytes = std::vector<uint8_t>;

// Answers the manager as the test says and runs transfers without a window.
class tcTestConfigHost : public tcConfigManagerHost
{
public:
    // Owns the transfer until it returns and turns its signals into one result. The variable end
    // stays 0 while the transfer runs and takes the done or error code when it stops; only done
    // counts as success, so an error, a time-out, a cancel or a wait that gives up all return
    // false. The signals are connected before start() so that none is missed.
    bool RunTransfer(QWidget*, std::unique_ptr<tcFileX> transfer, bool, const QString& unitName,
                     const QString&) override
    {
        m_unitNames << unitName;
        int end = 0;
        QObject::connect(transfer.get(), &tcFileX::sig_filex_status, [&end](int code, QString) {
            if (code == tcFileX::kStatusDone || code == tcFileX::kStatusError)
                end = code;
        });
        QObject::connect(transfer.get(), &tcFileX::sig_filex_timeout,
                         [&end] { end = tcFileX::kStatusError; });
        tcFileX* engine = transfer.get();
        QObject::connect(transfer.get(), &tcFileX::sig_filex_progress,
                         [this, engine, &end](int n, int) {
                             // The block number is compared with >=, so a step past the wanted
                             // block still cancels, and end == 0 keeps it to one cancel. The
                             // result is set by hand, so the wait ends whether or not cancel()
                             // reports a status.
                             if (m_cancelAtBlock > 0 && n >= m_cancelAtBlock && end == 0) {
                                 engine->cancel();
                                 end = tcFileX::kStatusError;
                             }
                         });
        transfer->start();
        // Runs between the start and the wait, so a test can slip its own records in before the
        // wait below begins.
        if (m_whileRunning)
            m_whileRunning();
        static_cast<void>(tcHubFixture::WaitFor([&end] { return end != 0; }));
        return end == tcFileX::kStatusDone;
    }
    bool AskText(const QString& title, const QString&, const QString& preset,
                 QString& text) override
    {
        m_asked << title + ": " + preset;
        // An empty list plays Cancel; an entry of "" is an accepted but empty name, which
        // renameFolder tells apart.
        if (m_texts.isEmpty())
            return false;
        text = m_texts.takeFirst();
        return true;
    }
    bool AskYesNo(const QString& title, const QString& text) override
    {
        m_asked << title + ": " + text;
        return m_yes;
    }
    void Inform(const QString& title, const QString& text) override
    {
        m_informed << title + ": " + text;
    }

    // Block number from which the running transfer is cancelled; 0 leaves it alone.
    int m_cancelAtBlock = 0;
    // Runs once the transfer has started.
    std::function<void()> m_whileRunning;
    QStringList m_texts;
    bool m_yes = true;
    QStringList m_unitNames;
    QStringList m_asked;
    QStringList m_informed;
};

// The record ids of a whole-system file, a run of one id counted once; {-1} when the file is not
// magic and whole records to its end.
QList<int> RecordRuns(const tBytes& file)
{
    if (file.size() < 4 || file[0] != 0xAB || file[1] != 0x23 || file[2] != 0xCD || file[3] != 0x45)
        return {-1};
    QList<int> ids;
    size_t at = 4;
    // A head is 6 bytes, two of id and four of length, both high byte first. For the 15-byte
    // passcode file of the restore test, at starts at 4, reads id 0x0014 = 20 and length 5, and
    // moves by 6 + 5 to 15, the file size, giving {20}.
    while (at + 6 <= file.size()) {
        const int id = file[at] << 8 | file[at + 1];
        const size_t length = size_t(file[at + 2]) << 24 | size_t(file[at + 3]) << 16 |
                              size_t(file[at + 4]) << 8 | file[at + 5];
        if (ids.isEmpty() || ids.last() != id)
            ids << id;
        at += 6 + length;
    }
    // A tail shorter than a head stops the loop before the end and an overlong length carries at
    // past it; either way at differs from the size.
    return at == file.size() ? ids : QList<int>{-1};
}

// Cuts the file, or grows it with zeros, to `size` bytes and makes its CRC right again, reading it
// a piece at a time so that a file of the size cap is never held whole. It uses the program's own
// CRC, fast enough for that size; the files UnitConfigFile makes check it against UnitConfigCrc32.
bool ResizeWithRightCrc(const QString& path, qint64 size)
{
    // The CRC is stored in bytes 28 to 31 and covers byte 32 onwards, so reading starts at 32
    // after the resize. A file of exactly 32 bytes gives the loop no turn and gets the CRC of no
    // data.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(size) || !file.seek(32))
        return false;
    uint32_t crc = CrcInit(kCrcMode32);
    while (!file.atEnd()) {
        const QByteArray piece = file.read(1 << 20);
        crc = CrcUpdate(crc, reinterpret_cast<const uint8_t*>(piece.constData()),
                        size_t(piece.size()), kCrcMode32);
    }
    const tBytes stored = U32(CrcFinal(crc, kCrcMode32));
    return file.seek(28) && file.write(reinterpret_cast<const char*>(stored.data()), 4) == 4;
}

// Appends to a whole-system file a record of an id no restore reads, its body of zeros filling the
// file to `size` bytes.
bool PadWithForeignRecord(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size()))
        return false;
    // The 6 bytes taken off are the new record's own head: a 15-byte file padded to 100 bytes gets
    // a body of 79, and 15 + 6 + 79 = 100.
    const qint64 body = size - file.size() - 6;
    const tBytes head = HexBytes("ff ff") + U32(uint32_t(body));
    // The sign is tested first, so a file already too long for the size is left unwritten.
    // resize() then adds the zeros without building the body in memory.
    return body >= 0 &&
           file.write(reinterpret_cast<const char*>(head.data()), qint64(head.size())) == 6 &&
           file.resize(size);
}

} // namespace

class tst_tcConfigManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }
    void saveWritesEveryPartInOrder();
    void restoreSendsTheChosenParts_data();
    void restoreSendsTheChosenParts();
    void damagedFileSendsNothing_data();
    void damagedFileSendsNothing();
    void unitBackupAndRestore();
    void recordsOfAnotherUnitAreDropped_data();
    void recordsOfAnotherUnitAreDropped();
    void backupFolderNames();
    void unitFileNames_data();
    void unitFileNames();
    void failedBackupKeepsThePrevious_data();
    void failedBackupKeepsThePrevious();
    void unitConfigFileChecks_data();
    void unitConfigFileChecks();
    void fifoIsNeitherReadNorSent();
    void renameFolder_data();
    void renameFolder();
    void removeFolderAndFile();

private:
    void FillSystem();
    // The ids the unit received, a run of one id counted once and heartbeats left out; the
    // trailing heartbeat the test sends marks the end.
    QList<int> ReceivedIds();

    tcHubFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    tcTestConfigHost m_host;
    std::unique_ptr<tcConfigManager> m_manager;
};

void tst_tcConfigManager::init()
{
    m_fixture.Reset();
    m_fixture.m_db.m_system.salvos.Reset();
    QVERIFY(m_fixture.StartUnit(kUnit));
    // A system restore is checked by what unit 7 receives, so the hub must hold it for the master
    // before a test runs.
    m_fixture.m_hub->SetRouteMasterId(kUnit);
    m_dir = std::make_unique<QTemporaryDir>();
    // Assigning a new host clears the answers, the records and the hook in place; m_host stays the
    // same object, which the manager is given next.
    m_host = tcTestConfigHost();
    m_manager = std::make_unique<tcConfigManager>(*m_fixture.m_hub, m_fixture.m_db.m_app, m_host);
    m_manager->SetTransferTickMs(100);
}

void tst_tcConfigManager::cleanup()
{
    m_manager.reset();
    m_fixture.Stop();
}

// Puts recognisable values in the state the hub holds, so a saved file can be told from one of
// defaults. Salvo numbers start at 0 here: salvo 0 is the first, and its name is what the restore
// test looks for in the first salvo body.
void tst_tcConfigManager::FillSystem()
{
    tcSystemState& state = m_fixture.m_hub->SystemState();
    state.lioFunctions.SetUserName(1003, "Mic live", 1, true);
    state.salvos.SetSalvoName(0, "Morning");
    state.salvos.SetSalvo(0, {{0x01000001u, 0x02000001u, false}});
    tcAssociatedConnections assoc;
    assoc.triggerDstId = 0x01000010u;
    assoc.triggerSrcId = 0x02000010u;
    assoc.connections = {{0x01000011u, 0x02000011u, true}};
    state.salvos.AddAssocConnections(assoc);
    state.snmpManagerAddress = QStringLiteral("10.1.2.3");
    state.snmpCommunity = QStringLiteral("studio");
    state.frontPanelPasscode.element131 = 4;
}

// Sends a heartbeat after whatever the manager sent and reads the frames once one has arrived, so
// a test that expects nothing need not wait out a time-out. With no heartbeat in time it returns
// {-1}, which matches no expected list, an empty one included.
QList<int> tst_tcConfigManager::ReceivedIds()
{
    m_fixture.m_hub->SendMsg(kUnit, {}, kMsgHeartbeat, 0);
    QList<int> ids;
    const bool marked = tcHubFixture::WaitFor([&] {
        ids.clear();
        bool end = false;
        for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgHeartbeat)
                end = true;
            else if (ids.isEmpty() || ids.last() != frame.msgId)
                ids << frame.msgId;
        }
        return end;
    });
    return marked ? ids : QList<int>{-1};
}

void tst_tcConfigManager::saveWritesEveryPartInOrder()
{
    FillSystem();
    std::list<tcConnection> many;
    for (uint32_t i = 0; i < 129; ++i)
        many.push_back({0x01000100u + i, 0x02000100u + i, false});
    m_fixture.m_db.m_system.salvos.SetSalvo(3, many);

    const QString folder = m_dir->filePath(QStringLiteral("cfg_2026-12-15_02-30-00_SYS"));
    const QString path = folder + QStringLiteral("/full_system_config.dat");
    // A plain file, so that stale/x.dat further down has a file where its folder should be and
    // cannot be written.
    QVERIFY(WriteBytes(m_dir->filePath(QStringLiteral("stale")), {1}));
    std::vector<uint16_t> leftOut;
    tcDebugCapture capture;
    QVERIFY(m_manager->SaveSystemConfig(path, &leftOut));
    // The index given back counts from 0 while the log counts from 1: salvo 3 here is salvo 4 in
    // the message. Its 129 connections are one over the limit, and leaving it out does not fail
    // the save.
    QCOMPARE(leftOut, std::vector<uint16_t>{3});
    QVERIFY(capture.Take().join('\n').contains(
        QStringLiteral("salvo 4 has more than 128 connections and is not saved")));

    const tBytes file = ReadBytes(path);
    // Read with the test's own walker as well as with DecodeSystemConfig below, so a mistake
    // shared by the program's writer and reader would still show.
    QCOMPARE(RecordRuns(file), (QList<int>{7, 8, 50, 11, 18, 43, 61, 20}));
    QCOMPARE(Mode(path), 0600);
    QCOMPARE(Mode(folder), 0700);
    tcSystemConfig read;
    QCOMPARE(DecodeSystemConfig(file.data(), file.size(), read), teSystemConfigRead::kOk);
    // FillSystem sets one function and one salvo, so these counts show that entries it never
    // touched are in the file too.
    QCOMPARE(read.lioFunctions->size(), size_t(500));
    QCOMPARE(read.salvos->size(), size_t(255));
    QCOMPARE(read.snmpInfo->managerAddress, 0x0A010203u);
    QCOMPARE(read.snmpInfo->community, std::string("studio"));
    QCOMPARE(read.passcode->element131, uint8_t(4));

    // A second save replaces the file whole and leaves nothing beside it.
    QVERIFY(m_manager->SaveSystemConfig(path));
    // Hidden files are listed too, so a temporary file left under a dotted name would be seen.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("full_system_config.dat")});
    // A file that cannot be written is reported.
    QVERIFY(!m_manager->SaveSystemConfig(m_dir->filePath(QStringLiteral("stale/x.dat"))));
    QVERIFY(capture.Take().join('\n').contains(QStringLiteral("cannot write")));
}

void tst_tcConfigManager::restoreSendsTheChosenParts_data()
{
    QTest::addColumn<bool>("passcodeOnly");
    // The file padded to this size with a record no restore reads; 0 leaves it as it is.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QList<int>>("expected");
    // One flag for each part, in the field order of tcSystemRestoreParts; the rows show the second
    // choosing the salvos (8), the sixth SNMP (43) and the eighth the passcode (20).
    const QList<bool> all{true, true, true, true, true, true, true, true};
    QTest::newRow("salvos") << false << qint64(0)
                            << QList<bool>{false, true, false, false, false, false, false, false}
                            << QList<int>{8};
    // The ids sent are not quite the ids saved: where the file holds record 50, the unit receives
    // 62 and then 63.
    QTest::newRow("everything") << false << qint64(0) << all
                                << QList<int>{7, 8, 62, 63, 11, 18, 43, 61, 20};
    QTest::newRow("SNMP and passcode")
        << false << qint64(0) << QList<bool>{false, false, false, false, false, true, false, true}
        << QList<int>{43, 20};
    QTest::newRow("parts the file lacks are skipped") << true << qint64(0) << all << QList<int>{20};
    // The cap itself is still accepted; damagedFileSendsNothing expects one byte more to be
    // refused.
    QTest::newRow("a file of exactly the size cap")
        << true << qint64(kSystemConfigMaxSize) << all << QList<int>{20};
}

void tst_tcConfigManager::restoreSendsTheChosenParts()
{
    QFETCH(bool, passcodeOnly);
    QFETCH(qint64, size);
    QFETCH(QList<bool>, flags);
    QFETCH(QList<int>, expected);

    FillSystem();
    const QString path = m_dir->filePath(QStringLiteral("full_system_config.dat"));
    // A file made by hand: the magic, record id 0x0014 = 20 with length 5, then element 0x0083 =
    // 131 of length 1 and value 4. It holds one record, so even with all flags set only id 20 goes
    // out.
    if (passcodeOnly)
        QVERIFY(WriteBytes(path, HexBytes("ab 23 cd 45 00 14 00 00 00 05 00 83 00 01 04")));
    else
        QVERIFY(m_manager->SaveSystemConfig(path));
    if (size > 0)
        QVERIFY(PadWithForeignRecord(path, size));
    m_fixture.m_emulator->ClearReceived(kUnit);
    const tcSystemRestoreParts parts{flags[0], flags[1], flags[2], flags[3],
                                     flags[4], flags[5], flags[6], flags[7]};
    QVERIFY(m_manager->RestoreSystemConfig(path, parts));
    const QList<int> ids = ReceivedIds();
    QCOMPARE(ids, expected);
    if (!ids.contains(kMsgSalvoData))
        return;
    // The salvos go as their series, the first body opening it.
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(kUnit)) {
        if (frame.msgId != kMsgSalvoData)
            continue;
        tcIddK7Gui::tcSalvoData first;
        static_cast<void>(first.Decode(frame.body.data(), frame.body.size()));
        QVERIFY(first.firstChunk);
        QVERIFY(!first.salvos.empty());
        QCOMPARE(first.salvos.front().GetName(), std::string("Morning"));
        break;
    }
}

void tst_tcConfigManager::damagedFileSendsNothing_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("truncated") << 0;
    QTest::newRow("length beyond the file") << 1;
    QTest::newRow("other magic") << 2;
    QTest::newRow("missing") << 3;
    QTest::newRow("magic alone") << 4;
    QTest::newRow("one byte past the size cap") << 5;
}

// Starts from a good saved file and spoils it in one way per row, then expects the restore to fail
// with nothing sent. The damage can lie in the last record alone, so the whole file has to be
// judged before the first part goes out. Value 3 removes the file, 0, 1, 2 and 4 rewrite it, and 5
// lengthens it on disk.
void tst_tcConfigManager::damagedFileSendsNothing()
{
    QFETCH(int, damage);
    FillSystem();
    const QString path = m_dir->filePath(QStringLiteral("full_system_config.dat"));
    QVERIFY(m_manager->SaveSystemConfig(path));
    tBytes file = ReadBytes(path);
    switch (damage) {
    case 0:
        file.pop_back();
        break;
    // The record starts 16 bytes before the end and its length fills offsets 2 to 5, so writing
    // offset 3 turns 00 00 00 0A into 00 10 00 0A: 1048586 bytes claimed where 10 are left.
    case 1:
        // The length of the last record, the passcode (6 bytes of head, two elements of 5).
        file[file.size() - 16 + 3] = 0x10;
        break;
    case 2:
        file[0] = 0;
        break;
    case 4:
        // Magic with no record behind it passes as a whole file in RecordRuns, yet a restore has
        // to refuse it.
        file.resize(4);
        break;
    default:
        break;
    }
    if (damage == 3)
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(WriteBytes(path, file));
    if (damage == 5)
        QVERIFY(PadWithForeignRecord(path, qint64(kSystemConfigMaxSize) + 1));
    m_fixture.m_emulator->ClearReceived(kUnit);
    tcDebugCapture capture;
    QVERIFY(
        !m_manager->RestoreSystemConfig(path, {true, true, true, true, true, true, true, true}));
    QCOMPARE(ReceivedIds(), QList<int>());
    QVERIFY(capture.Take().join('\n').contains(QStringLiteral("System restore")));
}

void tst_tcConfigManager::unitBackupAndRestore()
{
    // The identity block holds id 00 07 and type 00 20, which the two checks after the backup read
    // back as 7 and 0x20.
    const tBytes onUnit = UnitConfigFile(UnitIdentity("00 07", "00 20"));
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", onUnit);
    const QString folder = m_dir->filePath(QStringLiteral("cfg_2026-12-15_02-30-00_TR"));
    const QString path = folder + tcConfigManager::UnitFileSuffix(kUnit);
    QVERIFY(path.endsWith(QStringLiteral("/full_trell_config_0007.dat")));

    QVERIFY(m_manager->BackupSquare(nullptr, kUnit, path, true));
    QCOMPARE(m_host.m_unitNames, QStringList{QStringLiteral("Unit 7")});
    QCOMPARE(ReadBytes(path), onUnit);
    QCOMPARE(Mode(path), 0600);
    QCOMPARE(Mode(folder), 0700);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("full_trell_config_0007.dat")});
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, kUnit), kUnit);
    QCOMPARE(tcConfigManager::CheckRestoreTarget(path), 0x20);

    // Three other bytes on the unit, so a restore that sent nothing could not pass the last
    // comparison.
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", {1, 2, 3});
    QVERIFY(m_manager->RestoreSquare(nullptr, kUnit, path, true));
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, onUnit);
}

void tst_tcConfigManager::recordsOfAnotherUnitAreDropped_data()
{
    QTest::addColumn<bool>("backup");
    QTest::newRow("a whole file forged into a backup") << true;
    QTest::newRow("an error forged into a restore") << false;
}

// Another unit answers in the name of the running transfer while its own unit holds its answers:
// the transfer goes on as if nothing had come.
void tst_tcConfigManager::recordsOfAnotherUnitAreDropped()
{
    QFETCH(bool, backup);
    constexpr int kOther = 8;
    QVERIFY(m_fixture.StartUnit(kOther));
    const tBytes onUnit = UnitConfigFileOf(kUnit, 3000);
    const QString path = m_dir->filePath(QStringLiteral("full_trell_config_0007.dat"));
    if (backup)
        m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", onUnit);
    else
        QVERIFY(WriteBytes(path, onUnit));
    // Unit 7 holds its answers back so that the forged record comes first; the hook sets it to
    // normal again afterwards, or the transfer could not finish.
    QVERIFY(m_fixture.m_emulator->SetMode(kUnit, teEmulatedMode::Hold));
    bool forged = false;
    // Runs from RunTransfer once the transfer has started. A QVERIFY that fails in here leaves
    // only the lambda, so forged stays false and is checked after the transfer.
    m_host.m_whileRunning = [&] {
        const std::optional<uint32_t> id = RequestedTransferId(*m_fixture.m_emulator, kUnit);
        QVERIFY(id.has_value());
        // The forgery fits the direction: unit 8 sends a whole file of {1, 2, 3} into a backup, or
        // an error answer into a restore, under the id of the running transfer. Taken as real, the
        // first would put three bytes in the backup and the second would make RestoreSquare return
        // false.
        forged = backup ? m_fixture.ReportRecord(kOther, kMsgFileTransferData,
                                                 ForgedWholeFile(*id, {1, 2, 3}))
                        : m_fixture.ReportRecord(kOther, kMsgFileTransferAck, ForgedErrorAck(*id));
        QVERIFY(m_fixture.m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
    };

    QVERIFY(backup ? m_manager->BackupSquare(nullptr, kUnit, path, false)
                   : m_manager->RestoreSquare(nullptr, kUnit, path, false));
    QVERIFY(forged);
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, onUnit);
    QCOMPARE(ReadBytes(path), onUnit);
}

// The hour is on the 24-hour clock and every part has its leading zeros.
void tst_tcConfigManager::backupFolderNames()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(tcConfigManager::BackupFolderName(when, false),
             QStringLiteral("cfg_2024-03-05_14-07-09_TR"));
    QCOMPARE(tcConfigManager::BackupFolderName(when, true),
             QStringLiteral("cfg_2024-03-05_14-07-09_SYS"));
}

// The unit id takes at least four digits, zero-filled, and is never cut.
void tst_tcConfigManager::unitFileNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("999") << 999 << "/full_trell_config_0999.dat";
    QTest::newRow("1000") << 1000 << "/full_trell_config_1000.dat";
    QTest::newRow("9999") << 9999 << "/full_trell_config_9999.dat";
    // Five digits stay five, so the file names sort in the order of the ids only up to 9999.
    QTest::newRow("10000") << 10000 << "/full_trell_config_10000.dat";
}

void tst_tcConfigManager::unitFileNames()
{
    QFETCH(int, id);
    QTEST(tcConfigManager::UnitFileSuffix(id), "suffix");
}

void tst_tcConfigManager::failedBackupKeepsThePrevious_data()
{
    QTest::addColumn<bool>("onUnit");
    QTest::newRow("the unit has no file") << false;
    QTest::newRow("cancelled midway") << true;
}

void tst_tcConfigManager::failedBackupKeepsThePrevious()
{
    QFETCH(bool, onUnit);
    if (onUnit) {
        m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", tBytes(64 * 1024, 0x5A));
        m_host.m_cancelAtBlock = 3;
    }
    const QString path = m_dir->filePath(QStringLiteral("full_trell_config_0007.dat"));
    QVERIFY(WriteBytes(path, {9, 8, 7}));
    QVERIFY(!m_manager->BackupSquare(nullptr, kUnit, path, false));
    QCOMPARE(ReadBytes(path), (tBytes{9, 8, 7}));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("full_trell_config_0007.dat")});
    // The manager is free for the next transfer.
    m_host.m_cancelAtBlock = 0;
    // Gives the unit a file in both rows, also where it had none. Two bytes are no valid unit
    // configuration file, yet they are saved: a backup does not turn content down for its format.
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", {1, 2});
    QVERIFY(m_manager->BackupSquare(nullptr, kUnit, path, false));
    QCOMPARE(ReadBytes(path), (tBytes{1, 2}));
}

void tst_tcConfigManager::unitConfigFileChecks_data()
{
    QTest::addColumn<tBytes>("file");
    // The file cut or grown to this size with its CRC made right; 0 leaves it as it is.
    QTest::addColumn<qint64>("size");
    // In the two result columns -1 means the file is refused and 0 that it is whole but names no
    // unit; as the expected id, -1 accepts any.
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<int>("trellId");
    QTest::addColumn<int>("trellType");
    const tBytes good = UnitConfigFile(UnitIdentity("00 07", "00 20"));
    tBytes badCrc = good;
    // Flips one bit of the last body byte and leaves the stored CRC, so the two no longer agree.
    badCrc.back() ^= 1;
    const qint64 cap = tcConfigManager::kMaxUnitConfigSize;
    QTest::newRow("good") << good << qint64(0) << -1 << 7 << 0x20;
    QTest::newRow("good, its id expected") << good << qint64(0) << 7 << 7 << 0x20;
    // Only GetConfigFileTrellId takes an expected id; CheckRestoreTarget still gives the type,
    // 0x20.
    QTest::newRow("another id expected") << good << qint64(0) << 5 << -1 << 0x20;
    QTest::newRow("no identity block") << UnitConfigFile({}) << qint64(0) << -1 << 0 << 0;
    QTest::newRow("malformed identity block")
        << UnitConfigFile(HexBytes("00 03 00 09 00")) << qint64(0) << -1 << 0 << 0;
    QTest::newRow("CRC right, header wrong")
        << UnitConfigFile(UnitIdentity("00 07", "00 20"), "QUILLFAIRE K7 CONFIG FILE 01")
        << qint64(0) << -1 << -1 << -1;
    QTest::newRow("CRC wrong") << badCrc << qint64(0) << -1 << -1 << -1;
    QTest::newRow("exactly 32 bytes")
        << tBytes(good.begin(), good.begin() + 32) << qint64(0) << -1 << -1 << -1;
    // Header and CRC take up all 32 bytes. Even a right CRC over no data is refused, while one
    // byte more, as in the next row, is enough for a file that names no unit.
    QTest::newRow("exactly 32 bytes, the CRC of nothing right")
        << UnitConfigFile({}) << qint64(32) << -1 << -1 << -1;
    QTest::newRow("33 bytes, the CRC of the last one right")
        << UnitConfigFile({}) << qint64(33) << -1 << 0 << 0;
    // Grown with zeros behind its own content, the file still yields its id and type, so the cap
    // is inclusive and the filler does not hide the identity.
    QTest::newRow("exactly the size cap") << good << cap << -1 << 7 << 0x20;
    QTest::newRow("one byte past the size cap, the CRC right") << good << cap + 1 << -1 << -1 << -1;
    QTest::newRow("empty") << tBytes() << qint64(0) << -1 << -1 << -1;
}

void tst_tcConfigManager::unitConfigFileChecks()
{
    QFETCH(tBytes, file);
    QFETCH(qint64, size);
    QFETCH(int, expectedId);
    QFETCH(int, trellId);
    QFETCH(int, trellType);
    const QString path = m_dir->filePath(QStringLiteral("full_trell_config_0007.dat"));
    QVERIFY(WriteBytes(path, file));
    if (size > 0)
        QVERIFY(ResizeWithRightCrc(path, size));
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, expectedId), trellId);
    QCOMPARE(tcConfigManager::CheckRestoreTarget(path), trellType);

    // Past the size cap a file is not read, whatever it starts with.
    QFile grown(path);
    // The stored CRC no longer fits the grown bytes either; the row one byte past the cap, where
    // it is made right, shows that the size alone is enough.
    QVERIFY(grown.resize(tcConfigManager::kMaxUnitConfigSize + 1));
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, -1), -1);
    QCOMPARE(tcConfigManager::CheckRestoreTarget(path), -1);
    QVERIFY(QFile::remove(path));
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(path, -1), -1);
}

// A FIFO without a writer where a backup file should be: every reader of the manager refuses it
// at once, and the unit and the system master receive nothing.
void tst_tcConfigManager::fifoIsNeitherReadNorSent()
{
    // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a reader
    // that opened the path like a plain file would hang the test.
    const tcWriterlessFifo fifo(m_dir->filePath(QStringLiteral("full_trell_config_0007.dat")));
    QVERIFY(fifo.IsMade());
    QCOMPARE(tcConfigManager::GetConfigFileTrellId(fifo.Path(), -1), -1);
    QCOMPARE(tcConfigManager::CheckRestoreTarget(fifo.Path()), -1);
    m_fixture.m_emulator->PutFile(kUnit, "%CFG%", "full_config.dat", {1, 2, 3});
    QVERIFY(!m_manager->RestoreSquare(nullptr, kUnit, fifo.Path(), false));
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(kUnit, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, (tBytes{1, 2, 3}));
    m_fixture.m_emulator->ClearReceived(kUnit);
    tcDebugCapture capture;
    QVERIFY(!m_manager->RestoreSystemConfig(fifo.Path(),
                                            {true, true, true, true, true, true, true, true}));
    QVERIFY(capture.Take().join('\n').contains(QStringLiteral("System restore: cannot open")));
    QCOMPARE(ReceivedIds(), QList<int>());
    QVERIFY(!fifo.Released());
}

void tst_tcConfigManager::renameFolder_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("informed");
    QTest::newRow("renamed") << QStringList{"Before the show"} << true << "Before the show"
                             << "";
    // An accepted empty name counts as success and leaves the folder as it is, unlike Cancel in
    // the next row, which returns false.
    QTest::newRow("empty name") << QStringList{""} << true << "cfg_a_BL"
                                << "";
    QTest::newRow("cancelled") << QStringList() << false << "cfg_a_BL"
                               << "";
    QTest::newRow("name taken") << QStringList{"cfg_b_BL"} << false << "cfg_a_BL"
                                << "Rename: Unable to rename folder.  Perhaps that name already "
                                   "exists.";
    // Names with a slash, with .. in them or with a leading dot are turned down, even a..b, which
    // would stay in the parent. The word refused is a marker of this table, not a text of the
    // manager.
    for (const char* name : {"../outside", "sub/inner", "..", ".hidden", "a..b"})
        QTest::newRow(name) << QStringList{name} << false << "cfg_a_BL"
                            << "refused";
}

void tst_tcConfigManager::renameFolder()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, result);
    QFETCH(QString, after);
    QFETCH(QString, informed);
    const QString parent = m_dir->filePath(QStringLiteral("configs"));
    QVERIFY(QDir().mkpath(parent + QStringLiteral("/cfg_a_BL")));
    // The taken name has a sub-folder in it, as a POSIX rename may replace a directory that is
    // empty.
    QVERIFY(QDir().mkpath(parent + QStringLiteral("/cfg_b_BL/keep")));
    m_host.m_texts = answers;
    QCOMPARE(m_manager->RenameFolder(parent + QStringLiteral("/cfg_a_BL")), result);
    QCOMPARE(m_host.m_asked, QStringList{QStringLiteral("Rename Folder: cfg_a_BL")});
    QStringList expected{after, QStringLiteral("cfg_b_BL")};
    expected.sort();
    QCOMPARE(QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot), expected);
    // Looks one level up, where ../outside would have landed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("configs")});
    if (informed == QStringLiteral("refused"))
        QVERIFY(m_host.m_informed.value(0).startsWith(QStringLiteral("Rename: Unable to rename")));
    else
        QCOMPARE(m_host.m_informed.join(""), informed);
}

void tst_tcConfigManager::removeFolderAndFile()
{
    const QString parent = m_dir->filePath(QStringLiteral("configs"));
    const QString folder = parent + QStringLiteral("/cfg_a_SYS");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QVERIFY(WriteBytes(folder + QStringLiteral("/full_system_config.dat"), {1}));
    QVERIFY(WriteBytes(folder + QStringLiteral("/sub/inner.dat"), {1}));

    // No keeps everything.
    m_host.m_yes = false;
    QVERIFY(!m_manager->RemoveFolder(folder));
    QVERIFY(QFile::exists(folder + QStringLiteral("/full_system_config.dat")));
    QCOMPARE(m_host.m_asked.value(0),
             QStringLiteral("Remove folder: All files in this folder will be lost.\nAre you sure "
                            "you wish to remove folder:\n\n%1?")
                 .arg(folder));

    // A sub-folder keeps the folder, but its own files go.
    m_host.m_yes = true;
    // The result speaks for the folder alone: false comes back although files were deleted.
    QVERIFY(!m_manager->RemoveFolder(folder));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/full_system_config.dat")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/sub/inner.dat")));
    QCOMPARE(m_host.m_informed,
             QStringList{"Remove: Unable to remove folder.  Perhaps it is not empty."});

    // A name that climbs out of its parent is refused and removes nothing.
    QVERIFY(!m_manager->RemoveFolder(folder + QStringLiteral("/sub/..")));
    // Both paths end in two dots; resolved, they would lead to cfg_a_SYS and to its folder sub.
    QVERIFY(!m_manager->RemoveFile(folder + QStringLiteral("/sub/../sub/inner.dat/..")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/sub/inner.dat")));

    m_host.m_asked.clear();
    QVERIFY(m_manager->RemoveFile(folder + QStringLiteral("/sub/inner.dat")));
    QCOMPARE(m_host.m_asked,
             QStringList{QStringLiteral("Remove file: Are you sure you wish to remove file:\n\n%1?")
                             .arg(folder + QStringLiteral("/sub/inner.dat"))});
    QVERIFY(!QFile::exists(folder + QStringLiteral("/sub/inner.dat")));
    QVERIFY(!m_manager->RemoveFile(folder + QStringLiteral("/sub/inner.dat")));
    QVERIFY(!m_host.m_informed.isEmpty());
    QCOMPARE(m_host.m_informed.last(), QStringLiteral("Remove: Unable to remove file."));
    // The manager leaves sub-folders alone, so the test removes sub itself before the folder can
    // go.
    QVERIFY(QDir(folder).rmdir(QStringLiteral("sub")));
    QVERIFY(m_manager->RemoveFolder(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

// No widget is made here and the parents passed are null, so a QCoreApplication with its event
// loop is enough.
QTEST_GUILESS_MAIN(tst_tcConfigManager)
#include "tst_tcConfigManager.moc"
