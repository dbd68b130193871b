/*
 * Exercises file lookup, brand-dependent resource paths, log hook dispatch and salvo names. The
 * recording hooks turn every call they get into a tcHookCall in g_calls, and the logging tests
 * read that list back to see which hook ran and with what. Installed hooks, brand flag and g_calls
 * all outlive a single test, so cleanup() resets them between runs. A function with a _data twin
 * runs once per row of that twin's table.
 */
#include "common/core/SharedHelpers.h"

#include "common/core/AppBrand.h"
#include "common/core/tcSalvo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// What the recording hooks saw; the hooks are plain function pointers, so this lives at file scope.
struct tcHookCall
{
    QString hook;
    // Kept as a bare address and only compared, never dereferenced.
    const uint32_t* context = nullptr;
    int level = -1;
    QString text;
};
QList<tcHookCall> g_calls;
// Differs from the 0 that LogError returns without a hook, so the two outcomes cannot be confused.
constexpr int kErrorHookResult = 42;

QString Expand(const char* format, va_list args)
{
    char text[256];
    // Consumes args, so a hook may call Expand only once per call. Text beyond 255 bytes is cut,
    // because the last byte of the buffer holds the NUL.
    std::vsnprintf(text, sizeof(text), format, args);
    return QString::fromUtf8(text);
}

void RecordPrint(const uint32_t* context, int level, const char* format, va_list args)
{
    g_calls.append({"print", context, level, Expand(format, args)});
}

void RecordDebug(const uint32_t* context, int level, const char* format, va_list args)
{
    g_calls.append({"debug", context, level, Expand(format, args)});
}

int RecordError(const char* format, va_list args)
{
    // An error hook gets neither context nor level, so the record holds nullptr and -1 instead.
    g_calls.append({"error", nullptr, -1, Expand(format, args)});
    return kErrorHookResult;
}

} // namespace

class tst_SharedHelpers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fileExists();
    void resourcePath_data();
    void resourcePath();
    void hooksReceiveTheirArguments();
    void logDebugFallsBackToPrintHook();
    void withoutHooksNothingHappens();
    void salvoName_data();
    void salvoName();
    void salvoNameStaysInsideItsField();
};

// Qt Test calls this slot after every test function and data row. It also runs when a QCOMPARE has
// failed and left the test early, which a reset at the end of the test body would miss.
void tst_SharedHelpers::cleanup()
{
    SetLogHooks(nullptr, nullptr, nullptr);
    SetSecondBrand(false);
    g_calls.clear();
}

void tst_SharedHelpers::fileExists()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("present.txt");
    QFile created(file);
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.close();

    // A folder counts as existing just as a file does.
    QVERIFY(FileExists(folder.path().toStdString()));
    QVERIFY(FileExists(file.toStdString()));
    QVERIFY(!FileExists(folder.filePath("missing.txt").toStdString()));
    QVERIFY(!FileExists(""));
}

void tst_SharedHelpers::resourcePath_data()
{
    QTest::addColumn<bool>("secondBrand");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");

    QTest::newRow("first brand") << false << ":/Resources"
                                 << ":/Resources/k7_grid.png";
    // The brand subfolder is inserted only when the folder is exactly ":/Resources"; the rows
    // below show near misses that get plain joining.
    QTest::newRow("second brand") << true << ":/Resources"
                                  << ":/Resources/VXQ/k7_grid.png";
    QTest::newRow("other folder, first brand") << false << ":/Icons"
                                               << ":/Icons/k7_grid.png";
    QTest::newRow("other folder, second brand") << true << ":/Icons"
                                                << ":/Icons/k7_grid.png";
    // Joining adds its own slash, hence the double one in the expected path.
    QTest::newRow("trailing slash is another folder") << true << ":/Resources/"
                                                      << ":/Resources//k7_grid.png";
    QTest::newRow("case differs") << true << ":/resources"
                                  << ":/resources/k7_grid.png";
}

void tst_SharedHelpers::resourcePath()
{
    QFETCH(bool, secondBrand);
    QFETCH(QString, folder);
    QFETCH(QString, path);

    SetSecondBrand(secondBrand);
    QCOMPARE(IsSecondBrand(), secondBrand);
    QCOMPARE(ResourcePath("k7_grid.png", folder), path);
}

void tst_SharedHelpers::hooksReceiveTheirArguments()
{
    SetLogHooks(RecordPrint, RecordDebug, RecordError);
    const uint32_t category = 0x10;

    LogPrint(&category, 2, "Deleted file: %s\n", "a.log");
    LogDebug(&category, 1, "count %d of %u", -3, 7u);
    // The hook's return value must come back through LogError unchanged.
    QCOMPARE(LogError("tcUdp - %s - %d%%", "rx", 5), kErrorHookResult);

    QCOMPARE(g_calls.size(), 3);
    QCOMPARE(g_calls[0].hook, "print");
    QCOMPARE(g_calls[0].context, &category);
    QCOMPARE(g_calls[0].level, 2);
    QCOMPARE(g_calls[0].text, "Deleted file: a.log\n");
    QCOMPARE(g_calls[1].hook, "debug");
    QCOMPARE(g_calls[1].context, &category);
    QCOMPARE(g_calls[1].level, 1);
    QCOMPARE(g_calls[1].text, "count -3 of 7");
    QCOMPARE(g_calls[2].hook, "error");
    QCOMPARE(g_calls[2].text, "tcUdp - rx - 5%");
}

void tst_SharedHelpers::logDebugFallsBackToPrintHook()
{
    SetLogHooks(RecordPrint, nullptr, nullptr);

    // With no debug hook the message arrives as a print record, with its null context and level 0
    // intact.
    LogDebug(nullptr, 0, "Reinit %s", "now");
    QCOMPARE(LogError("lost %d", 1), 0);

    QCOMPARE(g_calls.size(), 1);
    QCOMPARE(g_calls[0].hook, "print");
    QVERIFY(!g_calls[0].context);
    QCOMPARE(g_calls[0].level, 0);
    QCOMPARE(g_calls[0].text, "Reinit now");
}

void tst_SharedHelpers::withoutHooksNothingHappens()
{
    // Only a debug hook: the print and error reports have nowhere to go.
    SetLogHooks(nullptr, RecordDebug, nullptr);
    LogPrint(nullptr, 3, "dropped %d", 1);
    QCOMPARE(LogError("dropped %d", 2), 0);
    QVERIFY(g_calls.isEmpty());

    SetLogHooks(nullptr, nullptr, nullptr);
    LogPrint(nullptr, 3, "dropped %d", 3);
    LogDebug(nullptr, 3, "dropped %d", 4);
    QCOMPARE(LogError("dropped %d", 5), 0);
    QVERIFY(g_calls.isEmpty());
}

void tst_SharedHelpers::salvoName_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");

    QTest::newRow("short") << QByteArray("Morning") << "Morning";
    QTest::newRow("eight") << QByteArray("Studio 1") << "Studio 1";
    // The cut is made by length alone, so the trailing space stays.
    QTest::newRow("cut to eight") << QByteArray("Evening News") << "Evening ";
    QTest::newRow("control character") << QByteArray("a\tb") << "a_b";
    QTest::newRow("empty") << QByteArray("") << "";
}

void tst_SharedHelpers::salvoName()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);

    tcSalvo salvo;
    // A longer name goes in first so that leftovers would show: "a_b" written over "previous"
    // without clearing the rest would read "a_bvious".
    salvo.SetName("previous");
    salvo.SetName(text.toStdString());
    QCOMPARE(QString::fromStdString(salvo.GetName()), name);
}

void tst_SharedHelpers::salvoNameStaysInsideItsField()
{
    // A field filled to its last byte has no NUL; the name must end at the field.
    tcSalvo salvo;
    std::memset(salvo.name, 'x', sizeof(salvo.name));
    QCOMPARE(salvo.GetName(), std::string(sizeof(salvo.name), 'x'));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_SharedHelpers)
#include "tst_SharedHelpers.moc"
