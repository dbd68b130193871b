/*
 * Holds tcSqliteStatement to the behaviour of QSqlQuery. Most tests run one SQL text both ways on
 * the same connection and compare the results as text, so Qt's answer serves as the expected value
 * and none has to be written down. Failures are compared in the same way, through the captured
 * warnings. The last tests cover what is particular to the statement class: running it again
 * halfway through a result, and closing the connection while a statement is still alive.
 */
#include "gui/db/tcSqliteStatement.h"

#include "gui/db/DbSelect.h"
#include "tests/support/DbTestFixture.h"

#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace DbTest;

namespace {

// Every way the fields read column "v" of a row, as one text.
QString Readings(const tcDbRow& row)
{
    const QVariant value = row.Value("v");
    // Text and bytes go in through one two-argument arg() call, so a percent sign in the text is
    // not taken for the place of the bytes.
    return QStringLiteral("%1 null=%2 value=%3 number=%4 text=%5 bytes=%6")
        .arg(QLatin1String(value.typeName()))
        .arg(int(value.isNull()))
        .arg(value.toString())
        .arg(row.Number<qlonglong>("v"))
        .arg(QString::fromStdString(row.Text("v")), QString::fromLatin1(row.Bytes("v").toHex()));
}

// The first row of `text` read through QSqlQuery, or the warning when it failed.
QString ReadThroughQt(const QString& text, const QVariantList& values)
{
    // Has to exist before the query runs, since the warning is the return value when it fails.
    tcDebugCapture capture;
    QSqlQuery query(Db().SystemDb());
    if (!DbSelect(query, "Test", text, values) || !query.next())
        return capture.Take().join(QLatin1Char('\n'));
    return Readings(tcDbRow(query, tcDbColumns(query.record())));
}

// The same read through the statement, which must have no second row.
QString ReadThroughSqlite(const QString& text, const QVariantList& values)
{
    tcDebugCapture capture;
    tcSqliteStatement statement(Db().SystemDb(), "Test", text);
    if (!statement.Run(values) || !statement.Next()) {
        // Next() returns false both at the end of the rows and on an error, and Failed() tells the
        // two apart. The distinct text for an empty result keeps it from looking like a captured
        // warning.
        if (!statement.Failed())
            return QStringLiteral("no row and no failure");
        return capture.Take().join(QLatin1Char('\n'));
    }
    // Read before the second Next(), which moves the statement off this row.
    const QString readings = Readings(tcDbRow(statement, statement.Columns()));
    return statement.Next() ? QStringLiteral("a second row") : readings;
}

} // namespace

class tst_tcSqliteStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void valuesReadAsThroughQSqlQuery_data();
    void valuesReadAsThroughQSqlQuery();
    void valuesBindAsThroughQSqlQuery_data();
    void valuesBindAsThroughQSqlQuery();
    void failuresWarnAsThroughQSqlQuery_data();
    void failuresWarnAsThroughQSqlQuery();
    void runsAgainWithNewValues();
    void closeWithAStatementAliveIsReported();

private:
    tcDbFixture m_fixture;
};

void tst_tcSqliteStatement::valuesReadAsThroughQSqlQuery_data()
{
    QTest::addColumn<QString>("literal");

    QTest::newRow("integer") << "42";
    QTest::newRow("negative") << "-7";
    // The largest signed 64-bit value. A detour through double would round it and show up in the
    // number reading.
    QTest::newRow("largest") << "9223372036854775807";
    QTest::newRow("real") << "2.5";
    QTest::newRow("negative real") << "-2.5";
    QTest::newRow("text") << "'Mic 1'";
    // SQLite's own conversion takes the leading 12 where QString::toLongLong gives 0, so this row
    // shows whether both paths follow one rule.
    QTest::newRow("text with a number first") << "'12abc'";
    QTest::newRow("non-ASCII text") << "'Stüdio €'";
    // Empty text, an empty blob and NULL look alike as strings; the type name and the null flag in
    // the readings keep them apart.
    QTest::newRow("empty text") << "''";
    QTest::newRow("blob") << "x'00ff10'";
    QTest::newRow("empty blob") << "x''";
    QTest::newRow("null") << "NULL";
}

void tst_tcSqliteStatement::valuesReadAsThroughQSqlQuery()
{
    QFETCH(QString, literal);
    const QString text = QStringLiteral("SELECT %1 AS v").arg(literal);
    QCOMPARE(ReadThroughSqlite(text, {}), ReadThroughQt(text, {}));
}

void tst_tcSqliteStatement::valuesBindAsThroughQSqlQuery_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("invalid") << QVariant();
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("non-ASCII text") << QVariant(QStringLiteral("Stüdio €"));
    // The top bit is set, so the value does not fit a signed 32-bit integer.
    QTest::newRow("32-bit id as stored") << DbU32(0x8001000Au);
    QTest::newRow("int") << QVariant(-3);
    QTest::newRow("unsigned") << QVariant(4000000000u);
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("double") << QVariant(2.5);
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2));
    QTest::newRow("null bytes") << QVariant(QByteArray());
}

void tst_tcSqliteStatement::valuesBindAsThroughQSqlQuery()
{
    QFETCH(QVariant, value);
    // typeof() gives the storage class and quote() the value as an SQL literal, so the integer 1
    // and the text '1' read differently: -3 bound as an integer gives "integer -3". Each question
    // mark takes its own value, so the value is passed twice.
    const QString text = QStringLiteral("SELECT typeof(?) || ' ' || quote(?) AS v");
    const QString read = ReadThroughSqlite(text, {value, value});
    QCOMPARE(read, ReadThroughQt(text, {value, value}));
    // Two equal warnings would satisfy the comparison above, so a failed bind is ruled out here.
    QVERIFY(!read.contains(QLatin1String("Failed")));
}

void tst_tcSqliteStatement::failuresWarnAsThroughQSqlQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("values");

    QTest::newRow("no such table") << "SELECT v FROM Missing" << QVariantList{};
    QTest::newRow("no such column") << "SELECT Missing AS v" << QVariantList{};
    // Prepares without error and fails only when it runs, because "{" is not complete JSON.
    QTest::newRow("step fails") << "SELECT json(?) AS v" << QVariantList{"{"};
    // SQLite reads a parameter without a value as NULL and would give a row, so the failure has to
    // come from comparing the counts.
    QTest::newRow("a value missing") << "SELECT ? + ? AS v" << QVariantList{1};
    QTest::newRow("a value too many") << "SELECT ? AS v" << QVariantList{1, 2};
}

void tst_tcSqliteStatement::failuresWarnAsThroughQSqlQuery()
{
    QFETCH(QString, text);
    QFETCH(QVariantList, values);
    const QString warning = ReadThroughQt(text, values);
    // Makes sure that Qt really failed, with a single warning line, before its text is used as the
    // expected value.
    QVERIFY2(warning.startsWith(QLatin1String("Database: Test Query Failed with Error: ")),
             qPrintable(warning));
    QVERIFY(!warning.contains(QLatin1Char('\n')));
    QCOMPARE(ReadThroughSqlite(text, values), warning);
}

void tst_tcSqliteStatement::runsAgainWithNewValues()
{
    // json_each() gives one row for each array element, so the bound value decides how many rows
    // there are.
    tcSqliteStatement statement(Db().SystemDb(), "Test",
                                QStringLiteral("SELECT value AS v FROM json_each(?)"));
    QVERIFY(statement.Run({QStringLiteral("[1,2,3]")}));
    QVERIFY(statement.Next());
    // Left before its last row, then run again: the new run starts from its first row.
    QVERIFY(statement.Run({QStringLiteral("[7]")}));
    QVERIFY(statement.Next());
    // Had the first run simply gone on, this would read 2.
    QCOMPARE(statement.Number(0), qlonglong(7));
    QVERIFY(!statement.Next());
    QVERIFY(!statement.Failed());
    // The end stays the end until the next run.
    QVERIFY(!statement.Next());
}

void tst_tcSqliteStatement::closeWithAStatementAliveIsReported()
{
    // Fetched while the database is open, because the connection has to be reached directly after
    // Close().
    const QVariant handle = Db().SystemDb().driver()->handle();
    QCOMPARE(handle.typeName(), "sqlite3*");
    // The variant holds the pointer itself, so its data is the address of a sqlite3*. The type
    // name is checked first because this cast checks nothing.
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    // On the heap so that it can be destroyed in the middle of the test, after Close() and before
    // the connection is closed by hand.
    auto statement = std::make_unique<tcSqliteStatement>(Db().SystemDb(), "Test",
                                                         QStringLiteral("SELECT 1 AS v"));
    QVERIFY(statement->Run());

    tcDebugCapture capture;
    m_fixture.Close();
    const QStringList lines = capture.Take();
    // The connection outlived Close; it closes once its statement is gone.
    statement.reset();
    // sqlite3_close() answers SQLITE_BUSY while a statement is left, so SQLITE_OK shows that the
    // destructor finalized it.
    QCOMPARE(sqlite3_close(connection), SQLITE_OK);
    // Reopened before the captured lines are checked: a failed check leaves the function at once,
    // and the database would stay closed for whatever runs next.
    QVERIFY(m_fixture.Open());

    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(
                 QLatin1String("Database: Close systemDB Failed with Error: unable to close")),
             qPrintable(lines[0]));
}

QTEST_GUILESS_MAIN(tst_tcSqliteStatement)
#include "tst_tcSqliteStatement.moc"
