/*
 * Checks the text shown for a signal, both looked up by id in a test database and built from a
 * record filled in by hand. The database is opened once and reset before each test. Label style
 * and dotted ids are settings of the shared app object, so each test sets what it needs before
 * asking for a label and puts the defaults back at its end.
 */
#include "gui/db/SignalLabels.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcSigDbRec.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeSigCapLookup.h"

#include <QtTest>

using namespace DbTest;

class tst_SignalLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init() { m_fixture.Reset(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void labelsFromTheDatabase();
    void summedMono_data();
    void summedMono();

private:
    tcDbFixture m_fixture;
};

// One source, an alias of it and one destination in the database; a signal it lacks is its id.
void tst_SignalLabels::labelsFromTheDatabase()
{
    tcTestApp& app = m_fixture.m_app;
    const uint32_t mic = MakeSigId(4, 0, 0, 1);
    const uint32_t host = MakeSigId(4, 0, 0, 7);
    // The database is still empty, so the label falls back to the undotted id.
    QCOMPARE(SigLabelById(app, Db(), true, mic), QString("01000001"));
    QCOMPARE(SigLabelById(app, Db(), true, 0xFFFF), QString("No Source"));

    const QVariantMap studio = {{"Location", "Studio A"}};
    QVERIFY(InsertRow(kSources, SignalRow(mic, WithMore(studio, {{"Name", "Mic 1"}}))));
    // An alias has a row and name of its own; AliasBase only refers to the microphone's id, and
    // the label must not take the base's name.
    QVERIFY(InsertRow(kSources, SignalRow(host, WithMore(studio, {{"Name", "Host Mic"},
                                                                  {"Alias", 1},
                                                                  {"AliasBase", DbU32(mic)}}))));
    // The same id as the microphone. The flag passed to SigLabelById picks the table: true for
    // sources, false for destinations.
    QVERIFY(InsertRow(kDestinations, SignalRow(mic, WithMore(studio, {{"Name", "Speaker"}}))));
    // Style 1 puts the name before the location; style 2 further down puts the id before the name.
    app.set_sig_label_style(1);
    QCOMPARE(SigLabelById(app, Db(), true, mic), QString("Mic 1 - Studio A"));
    QCOMPARE(SigLabelById(app, Db(), true, host), QString("Host Mic - Studio A"));
    QCOMPARE(SigLabelById(app, Db(), false, mic), QString("Speaker - Studio A"));
    app.set_sig_label_style(2);
    app.set_sig_dotted(true);
    QCOMPARE(SigLabelById(app, Db(), true, host), QString("4.0.0.7 - Host Mic"));
    // Not in the database: the id, or the text of no signal.
    QCOMPARE(SigLabelById(app, Db(), false, host), QString("4.0.0.7"));
    QCOMPARE(SigLabelById(app, Db(), false, 0xFFFF), QString("No Destination"));
    app.set_sig_dotted(false);
    app.set_sig_label_style(tcAppGlobalBase::kDefaultLabelStyle);
}

void tst_SignalLabels::summedMono_data()
{
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<bool>("summed");
    QTest::addColumn<QString>("label");

    const uint32_t featured = tcFeatureLookup::kFeatureUnit;
    // Direction 0 is a destination and 1 a source. The u suffixes are needed, as QTest checks each
    // value's type against its column and a plain 0 is an int.
    QTest::newRow("mono destination, unit with the feature")
        << 0u << featured << 1u << true << "Out - MonoSum";
    QTest::newRow("mono source") << 1u << featured << 1u << false << "Out - Mono";
    QTest::newRow("unit without the feature") << 0u << 8u << 1u << false << "Out - Mono";
    QTest::newRow("stereo destination") << 0u << featured << 2u << false << "Out - Stereo";
}

// The unit's feature decides "Sum" behind the label of a mono destination, and only there.
void tst_SignalLabels::summedMono()
{
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, unit);
    QFETCH(uint32_t, width);
    QFETCH(bool, summed);
    QFETCH(QString, label);

    // No call below takes this object, so keep it alive until the labels are compared.
    const tcFeatureLookup lookup;
    tcTestApp& app = m_fixture.m_app;
    tcSigDbRec item;
    // The unit under test is part of the id; the record has no unit set apart from it.
    item.id = MakeSigId(unit, 0, 0, 1);
    item.direction = direction;
    item.width = width;
    item.name = QStringLiteral("Out");
    QCOMPARE(IsSummedMono(item), summed);
    // Style 3 puts the width in words behind the name, which is where "Sum" can appear.
    app.set_sig_label_style(3);
    QCOMPARE(SigLabel(app, item), label);
    app.set_sig_label_style(tcAppGlobalBase::kDefaultLabelStyle);
}

// Labels are plain text, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_SignalLabels)
#include "tst_SignalLabels.moc"
