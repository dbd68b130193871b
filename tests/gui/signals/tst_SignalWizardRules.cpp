// The rules the two signal wizards share, without a window: the texts a signal may carry, the
// stepping of the number box over taken numbers, and what the alternate latency needs.
#include "gui/signals/SignalWizardRules.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QSet>
#include <QtTest>

using namespace DbTest;

class tst_SignalWizardRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // Qt Test calls init() before every data row, not once per test function, so the five inserts
    // in latencyNeed() follow a Reset() each time.
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void signalText_data();
    void signalText();
    void stepToFreeNumber_data();
    void stepToFreeNumber();
    void latencyNeed_data();
    void latencyNeed();

private:
    tcDbFixture m_fixture;
};

// The valid range runs from 0x20 to 0x7E; each end is tested together with its outer neighbour,
// 0x1F and 0x7F.
void tst_SignalWizardRules::signalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("name") << "Mic 1" << true;
    QTest::newRow("space, the lowest printable") << " " << true;
    QTest::newRow("tilde, the highest printable") << "~" << true;
    QTest::newRow("unit separator, below") << QString(QChar(0x1F)) << false;
    QTest::newRow("delete, above") << QString(QChar(0x7F)) << false;
    QTest::newRow("latin-1 letter") << QString(QChar(0xE9)) << false;
    // A tab between good characters: checking just the first and last character would let this
    // text through.
    QTest::newRow("one bad in good") << "Mic" + QString(QChar(0x09)) + "1" << false;
}

void tst_SignalWizardRules::signalText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsSignalText(text), valid);
}

// `value` is the number the box has just moved to and `previous` the one it left; comparing them
// gives the direction to search. With 4 and 5 taken, a step from 3 to 4 goes on to 6, and a step
// from 6 to 5 goes on to 3.
void tst_SignalWizardRules::stepToFreeNumber_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("result");

    // The box's range is 1..509.
    QTest::newRow("free at once") << QList<int>{} << 4 << 3 << 4;
    QTest::newRow("up over taken") << QList<int>{4, 5} << 4 << 3 << 6;
    QTest::newRow("down over taken") << QList<int>{4, 5} << 5 << 6 << 3;
    QTest::newRow("up to the maximum") << QList<int>{508} << 508 << 507 << 509;
    // The search does not wrap round or turn back at the end of the range: with 508 and 509 both
    // taken the answer is -1, although 507 and lower numbers are free.
    QTest::newRow("up past the maximum") << QList<int>{508, 509} << 508 << 507 << -1;
    QTest::newRow("down to the minimum") << QList<int>{2} << 2 << 3 << 1;
    QTest::newRow("down past the minimum") << QList<int>{1, 2} << 2 << 3 << -1;
}

void tst_SignalWizardRules::stepToFreeNumber()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, value);
    QFETCH(int, previous);
    QFETCH(int, result);
    const QSet<int> numbers(taken.begin(), taken.end());
    QCOMPARE(StepToFreeNumber([&](int number) { return numbers.contains(number); }, value, previous,
                              1, 509),
             result);
}

// The wanted packet time decides which translators count. 12 samples want 48, served by sub-group
// 0 with one free; 48 samples want 12, served by sub-group 1 with two free.
void tst_SignalWizardRules::latencyNeed_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("fiveMsTranslated");
    QTest::addColumn<int>("free");
    QTest::addColumn<int>("wanted");

    // Free translators: one of sub-group 0, two of sub-group 1; a used one of each is not counted.
    QTest::newRow("1/4 ms wants 1 ms") << 12 << false << 1 << 48;
    QTest::newRow("1 ms wants 1/4 ms") << 48 << false << 2 << 12;
    QTest::newRow("5 ms translated") << 240 << true << 2 << 12;
    // Without translation of 5 ms the count is 0 even though sub-group 1 has two free translators.
    // The next row shows that the flag does not help a packet time of 96 samples.
    QTest::newRow("5 ms untranslated") << 240 << false << 0 << 12;
    QTest::newRow("another packet time") << 96 << true << 0 << 12;
}

void tst_SignalWizardRules::latencyNeed()
{
    QFETCH(int, samples);
    QFETCH(bool, fiveMsTranslated);
    QFETCH(int, free);
    QFETCH(int, wanted);
    const uint32_t source = MakeSigId(3, kSigDevTrell, 0, 1);
    // A translator is free while its signal is kNoSignal and used once it holds a source id. The
    // free ones of sub-group 1 sit on units 8 and 9, so a count limited to one unit would give 1
    // instead of 2.
    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(8, kSigDevTranslator, 0, 1), kNoSignal)));
    QVERIFY(InsertRow(kTranslators, TranslatorRow(MakeSigId(8, kSigDevTranslator, 0, 2), source)));
    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(8, kSigDevTranslator, 1, 1), kNoSignal)));
    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(9, kSigDevTranslator, 1, 1), kNoSignal)));
    QVERIFY(InsertRow(kTranslators, TranslatorRow(MakeSigId(9, kSigDevTranslator, 1, 2), source)));

    const tcLatencyNeed need = LatencyNeed(Db(), uint16_t(samples), fiveMsTranslated);
    QCOMPARE(need.freeTranslators, free);
    QCOMPARE(int(need.wantedSamples), wanted);
}

QTEST_GUILESS_MAIN(tst_SignalWizardRules)
#include "tst_SignalWizardRules.moc"
