/*
 * Tests how a tcXmlData file class reads nested XML and how it names, falls back between and
 * writes its numbered file slots. A small derived reader counts the elements it opens and closes,
 * and Nested() builds its input, so the expected counts follow from the depth passed in. The tests
 * load from bytes or from a temporary directory and compare return codes, where 0 is success and
 * -1 failure. Expected warnings are registered before the call that logs them, because QtTest
 * matches messages as they arrive.
 */
#include "gui/signals/tcXmlData.h"

#include <QtTest>

namespace {

// A file class that accepts "n" at every level and counts the elements it opens and closes, for
// the reader's depth rules.
class tcNestCounter : public tcXmlData
{
public:
    int m_starts = 0;
    int m_ends = 0;

protected:
    const tcXmlLevelRule* GetElementTable() const override
    {
        static const tcXmlAttrRule kNone[] = {{nullptr, 0, nullptr}};
        static const tcXmlElementRule kNest[] = {{"n", kNone, XmlStart(&tcNestCounter::OnStart)},
                                                 {nullptr, nullptr, nullptr}};
        // State 0 applies at the top and state 7 inside an element, since OnStart sets it; both
        // accept "n". The end handler sits on the state 7 row, and the -1 row closes the table.
        static const tcXmlLevelRule kTable[] = {
            {0, kNest, nullptr}, {7, kNest, XmlEnd(&tcNestCounter::OnEnd)}, {-1, nullptr, nullptr}};
        return kTable;
    }

private:
    void OnStart(const char*, const char**)
    {
        ++m_starts;
        SetLevelState(7);
    }
    void OnEnd() { ++m_ends; }
};

QByteArray Nested(int depth, const QByteArray& padding = {})
{
    return QByteArray("<n>").repeated(depth) + padding + QByteArray("</n>").repeated(depth);
}

} // namespace

class tst_tcXmlDatabase : public QObject
{
    Q_OBJECT

private slots:
    void slotNames();
    void elementsBelowTheNinthLevelAreNotProcessed();
    void nestingFailsWhenAChunkEndsTooDeep();
    void missingFileFallsBackToTheSlotBefore();
    void memoryModeWritesNoFile();
    void writeFailureIsReported();
    void flushWithoutBodyWritesTheDeclaration();
};

void tst_tcXmlDatabase::slotNames()
{
    // Slot 0 is the plain name and a higher slot adds its number, while 4 and -2 are out of range
    // and give an empty name.
    QCOMPARE(tcXmlDatabase::MakeSlotName("a.xml", 0), std::string("a.xml"));
    QCOMPARE(tcXmlDatabase::MakeSlotName("a.xml", 2), std::string("a.xml.2"));
    QCOMPARE(tcXmlDatabase::MakeSlotName("a.xml", 4), std::string());
    QCOMPARE(tcXmlDatabase::MakeSlotName("a.xml", -2), std::string());
    tcNestCounter file;
    file.SetFileName("a.xml");
    QCOMPARE(file.GetCurrentSlotName(false), std::string("a.xml"));
    // Stepping back from slot 0 wraps round to slot 3.
    QCOMPARE(file.GetCurrentSlotName(true), std::string("a.xml.3"));
    QCOMPARE(file.NextSlotName(), std::make_pair(std::string("a.xml"), 0));
}

void tst_tcXmlDatabase::elementsBelowTheNinthLevelAreNotProcessed()
{
    tcNestCounter file;
    // All 84 bytes fit into one chunk that ends back at depth 0, so the three deepest levels are
    // skipped and the load still succeeds.
    QCOMPARE(file.LoadFromBytes(Nested(12)), 0);
    QCOMPARE(file.m_starts, 9);
    QCOMPARE(file.m_ends, 9);
}

void tst_tcXmlDatabase::nestingFailsWhenAChunkEndsTooDeep()
{
    // The first 10000-byte chunk ends inside the padding, eleven levels down.
    tcNestCounter file;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^XML nesting exceeded max depth at line 1 of the xml "
                                            "file: <buffer>$"));
    QCOMPARE(file.LoadFromBytes(Nested(11, QByteArray(20000, ' '))), -1);
}

void tst_tcXmlDatabase::missingFileFallsBackToTheSlotBefore()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nest.xml");
    // Only slot 3 exists, the one before slot 0, so both counted elements must come from it.
    QFile backup(path + ".3");
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write(Nested(2));
    backup.close();
    tcNestCounter file;
    QCOMPARE(file.LoadFile(path), 0);
    QCOMPARE(file.m_starts, 2);
    QVERIFY(!QFile::exists(path + ".bad"));
}

void tst_tcXmlDatabase::memoryModeWritesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nest.xml");
    tcNestCounter file;
    // Loading from bytes leaves the object without a file: later writes report success and do
    // nothing, even when WriteBlock gets an explicit path.
    QCOMPARE(file.LoadFromBytes(Nested(1)), 0);
    QCOMPARE(file.Flush(), 0);
    QCOMPARE(file.WriteBlock(path.toStdString(), "x", 1), 0);
    QCOMPARE(file.WriteDocument("x"), 0);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_tcXmlDatabase::writeFailureIsReported()
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    tcNestCounter file;
    // "plain" is a regular file, so a path below it cannot be opened whatever rights the user has.
    file.SetFileName(qPrintable(dir.filePath("plain/nest.xml")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*plain/nest.xml$"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error creating config file .*"));
    QCOMPARE(file.Flush(), -1);
    // One registration swallows one message, so the write error is registered again for the second
    // call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*plain/nest.xml$"));
    QCOMPARE(file.WriteDocument("<x/>"), -1);
}

void tst_tcXmlDatabase::flushWithoutBodyWritesTheDeclaration()
{
    QTemporaryDir dir;
    tcNestCounter file;
    file.SetFileName(qPrintable(dir.filePath("nest.xml")));
    QCOMPARE(file.Flush(), 0);
    QFile written(dir.filePath("nest.xml"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray(tcXmlData::kDeclaration));
}

QTEST_GUILESS_MAIN(tst_tcXmlDatabase)
#include "tst_tcXmlDatabase.moc"
