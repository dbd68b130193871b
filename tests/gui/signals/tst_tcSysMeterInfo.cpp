/*
 * Tests the layout that gives numbered meter positions a signal and a direction, together with its
 * XML file. Load and LoadFromBytes fill the map, SetMeter, RemoveSig and Clear change it, and Save
 * writes it out by position. The checks compare the map as the short lines of Describe, or the
 * file byte for byte. After a failed load Save leaves the file alone until SetMeter is called, so
 * the order of these calls matters.
 */
#include "gui/signals/tcSysMeterInfo.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "tests/support/FileBytes.h"

#include <QtTest>

namespace {

// In the file and in the lines of Describe a source has direction 1 and a destination 0.
constexpr int kSrc = tcSysMeterInfo::kSource;
constexpr int kDst = tcSysMeterInfo::kDestination;
const uint32_t kTrellSig = MakeSigId(3, kSigDevTrell, 0, 17);
const uint32_t kTrellDst = MakeSigId(3, kSigDevTrell, 0, 4);

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Document(const QByteArray& body)
{
    return QByteArray(tcXmlData::kDeclaration) + body;
}

// "pos dir sig" per entry, in map order.
QStringList Describe(const tcSysMeterInfo::tcMeterMap& meters)
{
    // The map is ordered by position as a number, so -2 comes before 0, and 10 would come after 9.
    QStringList lines;
    for (const auto& [position, meter] : meters)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(position)
                     .arg(meter.direction)
                     .arg(QString::fromStdString(SigIdToDotted(meter.sigId)));
    return lines;
}

} // namespace

class tst_tcSysMeterInfo : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void savedLayoutMatchesTheGoldenFile_data();
    void savedLayoutMatchesTheGoldenFile();
    void reading_data();
    void reading();
    void operatorChanges();
    void brokenFileIsLeftUntilTheOperatorChangesIt();
    void aFailedSaveIsAWarning();

private:
    // Destroys the layout made before, so earlier pointers are no longer valid, and starts on the
    // same folder with nothing in memory.
    tcSysMeterInfo* Make()
    {
        m_info = std::make_unique<tcSysMeterInfo>([this] { return m_dir->path(); });
        return m_info.get();
    }
    QString FilePath() const { return m_dir->filePath(tcSysMeterInfo::kFileName); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tcSysMeterInfo> m_info;
};

// The layout goes before the folder that its callback refers to, and the old folder is deleted
// with its files.
void tst_tcSysMeterInfo::init()
{
    m_info.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The second row saves a layout without meters, which must still produce a file.
void tst_tcSysMeterInfo::savedLayoutMatchesTheGoldenFile_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<bool>("filled");
    QTest::newRow("sources and destinations") << QStringLiteral("sys_meter_layout.xml") << true;
    QTest::newRow("empty") << QStringLiteral("sys_meter_layout_empty.xml") << false;
}

void tst_tcSysMeterInfo::savedLayoutMatchesTheGoldenFile()
{
    QFETCH(QString, golden);
    QFETCH(bool, filled);
    // The result is empty when the file is not found. Without the check below, a missing golden
    // file would be compared as an empty one.
    const QString goldenPath = QFINDTESTDATA("data/" + golden);
    QVERIFY(!goldenPath.isEmpty());

    tcSysMeterInfo* info = Make();
    QCOMPARE(info->Load(), -1); // no file yet: it is written new
    // A missing file is a new start and not a failed load, so Save is free to write.
    QVERIFY(!info->LoadFailed());
    if (filled) {
        // Set out of order, replaced and removed: the file lists what is left by position.
        info->SetMeter(kDst, 63, MakeSigId(12, kSigDevBridge, 2, 47));
        info->SetMeter(kSrc, 5, MakeSigId(9, kSigDevBridge, 1, 3));
        info->SetMeter(kDst, 7, kTrellSig); // the source's id again, as a destination
        info->SetMeter(kSrc, 0, kTrellSig);
        // A position holds one meter whatever its direction, so the destination set next takes the
        // place of this source. With 9 emptied again, positions 0, 2, 5, 6, 7 and 63 remain.
        info->SetMeter(kSrc, 2, MakeSigId(4, kSigDevTrell, 0, 1));
        info->SetMeter(kDst, 2, kTrellDst);
        info->SetMeter(kDst, 6, MakeSigId(9, kSigDevBridge, 0, 3));
        info->SetMeter(kSrc, 9, MakeSigId(4, kSigDevTrell, 0, 2));
        info->SetMeter(kSrc, 9, kNoSignal);
    }
    QCOMPARE(info->Save(), 0);
    QCOMPARE(ReadAll(FilePath()), ReadAll(goldenPath));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty())
        QCOMPARE(QProcess::execute(xmllint, {"--noout", FilePath()}), 0);

    // A copy, because the next Make destroys the layout it comes from.
    const tcSysMeterInfo::tcMeterMap written = info->GetMeters();
    tcSysMeterInfo* reread = Make();
    QCOMPARE(reread->Load(), 0);
    QVERIFY(!reread->IsDirty());
    QCOMPARE(Describe(reread->GetMeters()), Describe(written));
    // The skip stands last so that the other checks still run on a machine without xmllint.
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed: the written file was not checked by it");
}

// A null array means that the file is not written at all. Load returns 0 when it could read the
// file or, failing that, the .3 copy. Otherwise it returns -1, and LoadFailed tells a broken file
// (true) from a missing one (false).
void tst_tcSysMeterInfo::reading_data()
{
    QTest::addColumn<QByteArray>("file");   // null: no file
    QTest::addColumn<QByteArray>("backup"); // the ".3" copy; null: none
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("loadFailed");
    QTest::addColumn<QStringList>("expected"); // "pos dir sig"

    const auto meters = [](const QByteArray& body) {
        return Document("<tlnx_sys_meter_info>\n" + body + "</tlnx_sys_meter_info>\n");
    };
    const QByteArray none;

    QTest::newRow("hexadecimal and dotted ids, missing dir")
        << meters("<meter pos=\"3\" dir=\"1\" sig=\"00C00011\"/>"
                  "<meter pos=\"1\" sig=\"9.5.1.03\"/>"
                  "<meter sig=\"3.0.0.4\" dir=\"0\" pos=\"2\" extra=\"x\"/>")
        << none << 0 << false << QStringList{"1 0 9.5.1.03", "2 0 3.0.0.4", "3 1 3.0.0.17"};
    QTest::newRow("the later of two at one position wins")
        << meters("<meter pos=\"4\" dir=\"1\" sig=\"3.0.0.17\"/>"
                  "<meter pos=\"4\" dir=\"0\" sig=\"3.0.0.4\"/>")
        << none << 0 << false << QStringList{"4 0 3.0.0.4"};
    // Of these five positions -1 alone is dropped; 64 and -2 stay in the map.
    QTest::newRow("positions at and past the slots")
        << meters("<meter pos=\"0\" dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"63\" dir=\"1\" sig=\"3.0.0.2\"/>"
                  "<meter pos=\"64\" dir=\"1\" sig=\"3.0.0.3\"/>"
                  "<meter pos=\"-1\" dir=\"1\" sig=\"3.0.0.4\"/>"
                  "<meter pos=\"-2\" dir=\"1\" sig=\"3.0.0.5\"/>")
        << none << 0 << false
        << QStringList{"-2 1 3.0.0.5", "0 1 3.0.0.1", "63 1 3.0.0.2", "64 1 3.0.0.3"};
    // A meter that cannot be used is left out without failing the load. A position takes no
    // leading space or trailing letter and must fit its range: 99999999999 is past the 32-bit
    // limit of 2147483647. Directions other than 0 and 1 are refused, as is an id with three
    // parts. The last meter shows that reading goes on after the others.
    QTest::newRow("unusable meters")
        << meters("<meter dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"1\" dir=\"1\"/>"
                  "<meter pos=\"2\" dir=\"1\" sig=\"\"/>"
                  "<meter pos=\"\" dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\" 3\" dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"4x\" dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"99999999999\" dir=\"1\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"5\" dir=\"2\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"6\" dir=\"src\" sig=\"3.0.0.1\"/>"
                  "<meter pos=\"7\" dir=\"1\" sig=\"zz\"/>"
                  "<meter pos=\"8\" dir=\"1\" sig=\"3.0.0\"/>"
                  "<meter pos=\"9\" dir=\"1\" sig=\"0000FFFF\"/>"
                  "<meter pos=\"10\" dir=\"1\" sig=\"3.0.0.2\"/>")
        << none << 0 << false << QStringList{"10 1 3.0.0.2"};
    QTest::newRow("meters outside the root's own children")
        << meters("<group><meter pos=\"1\" dir=\"1\" sig=\"3.0.0.1\"/></group>"
                  "<meter pos=\"2\" dir=\"1\" sig=\"3.0.0.2\">"
                  "<meter pos=\"3\" dir=\"1\" sig=\"3.0.0.3\"/></meter>")
        << none << 0 << false << QStringList{"2 1 3.0.0.2"};
    // A well-formed file with another root gives an empty layout and result 0, not an error.
    QTest::newRow("another root element")
        << Document("<tlnx_sig_userinfo><meter pos=\"1\" dir=\"1\" sig=\"3.0.0.1\"/>"
                    "</tlnx_sig_userinfo>\n")
        << none << 0 << false << QStringList{};
    QTest::newRow("root element only") << meters("") << none << 0 << false << QStringList{};
    QTest::newRow("missing file") << none << none << -1 << false << QStringList{};
    QTest::newRow("missing file, its .3 copy is read")
        << none << meters("<meter pos=\"1\" dir=\"1\" sig=\"3.0.0.1\"/>") << 0 << false
        << QStringList{"1 1 3.0.0.1"};
    // The copy makes up for the broken file, so the load succeeds, but the warnings about the
    // broken one still come.
    QTest::newRow("broken file, its .3 copy is read")
        << Document("<tlnx_sys_meter_info>\n  <meter pos=\"1\" d")
        << meters("<meter pos=\"2\" dir=\"0\" sig=\"3.0.0.2\"/>") << 0 << false
        << QStringList{"2 0 3.0.0.2"};
    QTest::newRow("broken file without a .3 copy keeps what was read")
        << Document("<tlnx_sys_meter_info>\n  <meter pos=\"1\" dir=\"1\" sig=\"3.0.0.1\"/>\n"
                    "  <meter pos=\"2\" d")
        << none << -1 << true << QStringList{"1 1 3.0.0.1"};
}

void tst_tcSysMeterInfo::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, backup);
    QFETCH(int, result);
    QFETCH(bool, loadFailed);
    QFETCH(QStringList, expected);
    if (!file.isNull())
        QVERIFY(WriteBytes(FilePath(), file));
    if (!backup.isNull())
        QVERIFY(WriteBytes(FilePath() + ".3", backup));
    // Both warnings belong to a broken file. The row with a file and a copy is such a case too,
    // but its load succeeds, so loadFailed alone would miss it.
    if (loadFailed || (!file.isNull() && !backup.isNull())) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Parse error at line .*"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^The unreadable file .* is kept as .*"));
    }

    tcSysMeterInfo* info = Make();
    QCOMPARE(info->Load(), result);
    QCOMPARE(info->LoadFailed(), loadFailed);
    // Reading is no change, even when it came from the .3 copy.
    QVERIFY(!info->IsDirty());
    QCOMPARE(Describe(info->GetMeters()), expected);

    // What a file holds reads the same from memory, where there is no .3 copy to fall back on.
    if (!file.isNull() && backup.isNull()) {
        tcSysMeterInfo fromMemory;
        // Bytes in memory leave no file to keep aside, so the second warning does not come here.
        if (loadFailed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Parse error at line .*"));
        QCOMPARE(fromMemory.LoadFromBytes(file), result);
        QCOMPARE(Describe(fromMemory.GetMeters()), expected);
    }
}

// Starts with one signal as a source at 0 and 3 and as a destination at 1, so that each step shows
// whether position, direction or id decides.
void tst_tcSysMeterInfo::operatorChanges()
{
    tcSysMeterInfo* info = Make();
    QCOMPARE(info->LoadFromBytes(Document("<tlnx_sys_meter_info>"
                                          "<meter pos=\"0\" dir=\"1\" sig=\"3.0.0.17\"/>"
                                          "<meter pos=\"1\" dir=\"0\" sig=\"3.0.0.17\"/>"
                                          "<meter pos=\"3\" dir=\"1\" sig=\"3.0.0.17\"/>"
                                          "</tlnx_sys_meter_info>")),
             0);
    QVERIFY(!info->IsDirty());

    // Setting what is there, or emptying an empty position, changes nothing.
    info->SetMeter(kSrc, 0, kTrellSig);
    info->SetMeter(kSrc, 2, kNoSignal);
    QVERIFY(!info->IsDirty());
    info->SetMeter(kSrc, 2, kTrellDst);
    QVERIFY(info->IsDirty());
    // The ids come in order of position, repeats included: 0, 2 and 3. The parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    QCOMPARE(info->SigsOfDir(kSrc), (QList<uint32_t>{kTrellSig, kTrellDst, kTrellSig}));
    QCOMPARE(info->SigsOfDir(kDst), QList<uint32_t>{kTrellSig});

    // Removing the source leaves the destination of the same id, and only the first source goes.
    QVERIFY(info->RemoveSig(kSrc, kTrellSig));
    QCOMPARE(Describe(info->GetMeters()),
             (QStringList{"1 0 3.0.0.17", "2 1 3.0.0.4", "3 1 3.0.0.17"}));
    QVERIFY(info->RemoveSig(kDst, kTrellSig));
    // False, since no destination with this id is left; the source with the same id at position 3
    // does not count.
    QVERIFY(!info->RemoveSig(kDst, kTrellSig));
    QCOMPARE(Describe(info->GetMeters()), (QStringList{"2 1 3.0.0.4", "3 1 3.0.0.17"}));

    info->SetMeter(kDst, 2, kTrellSig); // replaces the source at 2
    info->SetMeter(kSrc, 3, kNoSignal);
    QCOMPARE(Describe(info->GetMeters()), QStringList{"2 0 3.0.0.17"});
    info->Clear();
    QVERIFY(info->GetMeters().empty());
}

// SetMeter counts as the operator's change and clears LoadFailed. RemoveSig does not, so the Save
// after it returns 0 without writing, and the file keeps its damaged bytes.
void tst_tcSysMeterInfo::brokenFileIsLeftUntilTheOperatorChangesIt()
{
    tcSysMeterInfo* info = Make();
    QCOMPARE(info->Load(), -1);
    for (int position = 0; position < tcSysMeterInfo::kMeterCount; ++position)
        info->SetMeter(position % 2, position, MakeSigId(3, kSigDevTrell, 0, position));
    QCOMPARE(info->Save(), 0);
    const QByteArray whole = ReadAll(FilePath());
    const QByteArray truncated = whole.left(whole.size() / 2);
    QVERIFY(WriteBytes(FilePath(), truncated));

    info = Make();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Parse error at line .*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The unreadable file .* is kept as .*"));
    QCOMPARE(info->Load(), -1);
    QVERIFY(info->LoadFailed());
    QVERIFY(!info->GetMeters().empty());
    QCOMPARE(ReadAll(FilePath() + ".bad"), truncated);

    // Dropping signals that are gone is no change of the operator's: the file stays as it was.
    QVERIFY(info->RemoveSig(kDst, MakeSigId(3, kSigDevTrell, 0, 0)));
    QCOMPARE(info->Save(), 0);
    QCOMPARE(ReadAll(FilePath()), truncated);

    info->SetMeter(kSrc, 0, kTrellSig);
    QVERIFY(!info->LoadFailed());
    QCOMPARE(info->Save(), 0);
    // The file now holds the meters read before the cut, together with the change at position 0.
    QCOMPARE(ReadAll(FilePath()), info->BuildDocument());
    QVERIFY(ReadAll(FilePath()).contains("<meter pos=\"0\" dir=\"1\" sig=\"3.0.0.17\"/>"));
    QCOMPARE(ReadAll(FilePath() + ".bad"), truncated);
}

// Load returns -1 here without a warning, as for a missing file, so Save does try to write. Save
// gives both warnings itself and returns -1.
void tst_tcSysMeterInfo::aFailedSaveIsAWarning()
{
    // The folder is a plain file, so nothing can be written in it.
    const QString plain = m_dir->filePath("plain");
    QVERIFY(WriteBytes(plain, "x"));
    m_info = std::make_unique<tcSysMeterInfo>([plain] { return plain; });
    QCOMPARE(m_info->Load(), -1);
    m_info->SetMeter(kSrc, 0, kTrellSig);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error creating config file .*"));
    QCOMPARE(m_info->Save(), -1);
}

QTEST_GUILESS_MAIN(tst_tcSysMeterInfo)
#include "tst_tcSysMeterInfo.moc"
