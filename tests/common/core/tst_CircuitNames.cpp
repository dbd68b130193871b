/*
 * Checks how a card and circuit number become a readable name. The first tests look at the name
 * tables themselves, then at FormatCircuitName, which searches one table and falls back to
 * "Circuit card.circuit". The later tests cover the functions that choose a table from the unit
 * type, the direction or both, and so build on those names. Numbers that mean "none", 255 for a
 * card and 0xFFFF for a circuit, give "N/A" before any table counts.
 */
#include "common/core/CircuitNames.h"

#include "common/core/tcTrellInfo.h"

#include <QtTest>

#include <set>
#include <utility>

namespace {

using T = teCircuitTable;

// As a QString, a name that does not match is printed in readable form by QCOMPARE.
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Only the type is set. Tests whose names also depend on circuit or soft LIO counts fill those in
// afterwards.
tcTrellInfo UnitOfType(uint32_t unitType)
{
    tcTrellInfo info;
    info.unitType = unitType;
    return info;
}

// The name functions take the direction as an int. For FormatLioPinName, 1 is a source and a row
// with 2 shows that another value is treated as a destination.
constexpr int kSource = 1;
constexpr int kDestination = 0;

} // namespace

class tst_CircuitNames : public QObject
{
    Q_OBJECT

private slots:
    void tableShapes_data();
    void tableShapes();
    void tableNames_data();
    void tableNames();
    void formatCircuitName_data();
    void formatCircuitName();
    void firstMatchingRowWins();
    void lioPinName_data();
    void lioPinName();
    void countedCircuitNames_data();
    void countedCircuitNames();
    void lioPinNameB_data();
    void lioPinNameB();
    void softLioName_data();
    void softLioName();
    void fixedTableFunctions();
};

void tst_CircuitNames::tableShapes_data()
{
    // The table travels through the test data as an int and is cast back in the test, so the enum
    // needs no registration as a Qt metatype.
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("rows");

    const std::pair<T, int> counts[] = {
        {T::Inputs8, 18},
        {T::Inputs16, 34},
        {T::Outputs8, 20},
        {T::Madi, 68},
        {T::Bnc, 34},
        {T::Mic8, 8},
        {T::ConsoleOutputs, 36},
        {T::MixerInputs, 32},
        {T::MixerOutputs, 8},
        {T::LioPins, 12},
        {T::Streams, 48},
        {T::Processor4, 4},
        {T::ProcessorUsb, 14},
        {T::ProcessorInputs, 16},
        {T::ProcessorOutputs, 16},
        {T::TranslatorInputs, 80},
        {T::TranslatorOutputs, 82},
        {T::Mic32, 48},
        {T::Outputs16, 32},
    };
    // A mismatch returns before any row is added. A table added to the enum therefore needs its
    // own line above, or this test fails.
    QCOMPARE(std::size(counts), kCircuitTableCount);
    for (const auto& [table, rows] : counts)
        QTest::addRow("table %d", static_cast<int>(table)) << static_cast<int>(table) << rows;
}

void tst_CircuitNames::tableShapes()
{
    QFETCH(int, table);
    QFETCH(int, rows);

    const tcCircuitNameTable& names = GetCircuitNameTable(static_cast<T>(table));
    QCOMPARE(static_cast<int>(names.size()), rows);
    std::set<uint16_t> circuits;
    for (const tcCircuitNameRow& row : names) {
        // All the built-in rows belong to card 0, which is why the other tests expect the plain
        // "Circuit 1.3" form for card 1.
        QCOMPARE(row.card, uint8_t(0));
        QVERIFY(!row.name.empty());
        circuits.insert(row.circuit);
    }
    // No circuit is named twice, so no row hides behind an earlier one.
    QCOMPARE(static_cast<int>(circuits.size()), rows);
}

// The circuits are mostly the ends of each numbered block, where an offset that is wrong by one
// shows. A circuit just outside a block expects the fallback text, which proves that the block
// stops there.
void tst_CircuitNames::tableNames_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<QString>("name");

    // Stereo blocks use two circuits per number, left first: Input 8 RT is 2 * 7 + 1 = 15. Some
    // tables continue a block elsewhere, so Input 9 LT is 3712 and not 16. BNC circuits step by 8
    // per letter and 4 per group: 3679 is 3648 + 24 + 4 + 3, the fourth of group B on D. LIO pins
    // start at 2 with six per LIO, so circuit 6 is pin 2 of LIO 2.
    const struct
    {
        // Processor outputs are spaced 8 apart while their inputs are packed in pairs. B Output LT
        // is therefore 3584 + 8 = 3592 and H Output RT is 3584 + 56 + 1 = 3641, with unnamed
        // circuits such as 3586 between them.
        T table;
        // In the translator tables the sides of TX and RX numbers 1 and 9 are reversed: circuit 16
        // is RT and 17 is LT, whereas 18 is LT again. The outputs also list the 1/4ms block before
        // the 1ms block, the opposite of the inputs. Making these tables regular would break the
        // rows.
        uint16_t circuit;
        // Names are compared exactly, including word order: the console table has "Output LT 9"
        // where the others have "Output 9 LT".
        const char* name;
    } rows[] = {
        {T::Inputs8, 0, "Input 1 LT"},
        {T::Inputs8, 15, "Input 8 RT"},
        {T::Inputs8, 3342, "Clip Player 1 LT"},
        {T::Inputs8, 3343, "Clip Player 1 RT"},
        {T::Inputs8, 16, "Circuit 0.16"},
        {T::Inputs16, 15, "Input 8 RT"},
        {T::Inputs16, 3712, "Input 9 LT"},
        {T::Inputs16, 3727, "Input 16 RT"},
        {T::Inputs16, 3728, "Circuit 0.3728"},
        {T::Outputs8, 0, "Output 1 LT"},
        {T::Outputs8, 15, "Output 8 RT"},
        {T::Outputs8, 2048, "HDPN LT"},
        {T::Outputs8, 2049, "HDPN RT"},
        {T::Madi, 2049, "HDPN RT"},
        {T::Madi, 3342, "Clip Player 1 LT"},
        {T::Madi, 3648, "MADI 1 LT"},
        {T::Madi, 3711, "MADI 32 RT"},
        {T::Madi, 0, "Circuit 0.0"},
        {T::Bnc, 3343, "Clip Player 1 RT"},
        {T::Bnc, 3648, "BNC A Group A 1"},
        {T::Bnc, 3651, "BNC A Group A 4"},
        {T::Bnc, 3652, "BNC A Group B 1"},
        {T::Bnc, 3656, "BNC B Group A 1"},
        {T::Bnc, 3679, "BNC D Group B 4"},
        {T::Mic8, 0, "Mic Input 1"},
        {T::Mic8, 7, "Mic Input 8"},
        {T::Mic8, 8, "Circuit 0.8"},
        {T::ConsoleOutputs, 0, "HDPN LT"},
        {T::ConsoleOutputs, 3, "CUE RT"},
        {T::ConsoleOutputs, 4, "Studio LT"},
        {T::ConsoleOutputs, 7, "CR RT"},
        {T::ConsoleOutputs, 8, "Program A LT"},
        {T::ConsoleOutputs, 15, "Program D RT"},
        {T::ConsoleOutputs, 16, "Output LT 9"},
        {T::ConsoleOutputs, 17, "Output RT 9"},
        {T::ConsoleOutputs, 31, "Output RT 16"},
        {T::ConsoleOutputs, 2048, "HDPN LT"},
        {T::ConsoleOutputs, 3343, "Clip Player 1 RT"},
        {T::MixerInputs, 3328, "UMix-1 In 1 LT"},
        {T::MixerInputs, 3343, "UMix-1 In 8 RT"},
        {T::MixerInputs, 3344, "UMix-2 In 1 LT"},
        {T::MixerInputs, 3359, "UMix-2 In 8 RT"},
        {T::MixerOutputs, 3328, "UMix-1 Out A LT"},
        {T::MixerOutputs, 3331, "UMix-1 Out B RT"},
        {T::MixerOutputs, 3332, "UMix-2 Out A LT"},
        {T::MixerOutputs, 3335, "UMix-2 Out B RT"},
        {T::LioPins, 0, "LIO 1 Pin 2"},
        {T::LioPins, 5, "LIO 1 Pin 7"},
        {T::LioPins, 6, "LIO 2 Pin 2"},
        {T::LioPins, 11, "LIO 2 Pin 7"},
        {T::Streams, 0, "Stream 1 LT"},
        {T::Streams, 47, "Stream 24 RT"},
        {T::Processor4, 3584, "Processor A"},
        {T::Processor4, 3587, "Processor D"},
        {T::ProcessorUsb, 3342, "Clip Player 1 LT"},
        {T::ProcessorUsb, 3585, "Processor B"},
        {T::ProcessorUsb, 8, "USB A LT"},
        {T::ProcessorUsb, 15, "USB D RT"},
        {T::ProcessorUsb, 7, "Circuit 0.7"},
        {T::ProcessorInputs, 3584, "Audio Processor A Input LT"},
        {T::ProcessorInputs, 3599, "Audio Processor H Input RT"},
        {T::ProcessorOutputs, 3584, "Audio Processor A Output LT"},
        {T::ProcessorOutputs, 3585, "Audio Processor A Output RT"},
        {T::ProcessorOutputs, 3586, "Circuit 0.3586"},
        {T::ProcessorOutputs, 3592, "Audio Processor B Output LT"},
        {T::ProcessorOutputs, 3641, "Audio Processor H Output RT"},
        {T::TranslatorInputs, 0, "Input 1 LT"},
        {T::TranslatorInputs, 15, "Input 8 RT"},
        {T::TranslatorInputs, 16, "1ms TX 1 RT"},
        {T::TranslatorInputs, 17, "1ms TX 1 LT"},
        {T::TranslatorInputs, 18, "1ms TX 2 LT"},
        {T::TranslatorInputs, 31, "1ms TX 8 RT"},
        {T::TranslatorInputs, 32, "1ms TX 9 RT"},
        {T::TranslatorInputs, 33, "1ms TX 9 LT"},
        {T::TranslatorInputs, 34, "1ms TX 10 LT"},
        {T::TranslatorInputs, 47, "1ms TX 16 RT"},
        {T::TranslatorInputs, 48, "1/4ms TX 1 RT"},
        {T::TranslatorInputs, 49, "1/4ms TX 1 LT"},
        {T::TranslatorInputs, 64, "1/4ms TX 9 RT"},
        {T::TranslatorInputs, 65, "1/4ms TX 9 LT"},
        {T::TranslatorInputs, 79, "1/4ms TX 16 RT"},
        {T::TranslatorOutputs, 0, "Output 1 LT"},
        {T::TranslatorOutputs, 15, "Output 8 RT"},
        {T::TranslatorOutputs, 2048, "HDPN LT"},
        {T::TranslatorOutputs, 16, "1/4ms RX 1 RT"},
        {T::TranslatorOutputs, 17, "1/4ms RX 1 LT"},
        {T::TranslatorOutputs, 32, "1/4ms RX 9 RT"},
        {T::TranslatorOutputs, 33, "1/4ms RX 9 LT"},
        {T::TranslatorOutputs, 47, "1/4ms RX 16 RT"},
        {T::TranslatorOutputs, 48, "1ms RX 1 RT"},
        {T::TranslatorOutputs, 49, "1ms RX 1 LT"},
        {T::TranslatorOutputs, 50, "1ms RX 2 LT"},
        {T::TranslatorOutputs, 64, "1ms RX 9 RT"},
        {T::TranslatorOutputs, 65, "1ms RX 9 LT"},
        {T::TranslatorOutputs, 79, "1ms RX 16 RT"},
        {T::Mic32, 0, "Mic Input 1"},
        {T::Mic32, 31, "Mic Input 32"},
        {T::Mic32, 32, "Input 17 LT"},
        {T::Mic32, 47, "Input 24 RT"},
        {T::Outputs16, 0, "Output 1 LT"},
        {T::Outputs16, 31, "Output 16 RT"},
        {T::Outputs16, 2048, "Circuit 0.2048"},
    };
    // Table and circuit together form the row's label, so a failing row can be found without
    // counting.
    for (const auto& row : rows) {
        QTest::addRow("table %d circuit %u", static_cast<int>(row.table), row.circuit)
            << static_cast<int>(row.table) << int(row.circuit) << QString(row.name);
    }
}

void tst_CircuitNames::tableNames()
{
    QFETCH(int, table);
    QFETCH(int, circuit);
    QFETCH(QString, name);

    const tcCircuitNameTable& names = GetCircuitNameTable(static_cast<T>(table));
    // Card 0 is passed because the built-in rows are all on that card.
    QCOMPARE(Text(FormatCircuitName(0, static_cast<uint16_t>(circuit), &names)), name);
}

void tst_CircuitNames::formatCircuitName_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<QString>("name");

    // Circuit 3 is the second half of the second pair, so it is Input 2 RT.
    QTest::newRow("named") << 0 << 3 << true << "Input 2 RT";
    QTest::newRow("card 1 has no rows") << 1 << 3 << true << "Circuit 1.3";
    // The check for a missing card or circuit comes first, so "N/A" wins over both a name and the
    // fallback.
    QTest::newRow("no card") << 255 << 3 << true << "N/A";
    QTest::newRow("no circuit") << 0 << 0xFFFF << true << "N/A";
    QTest::newRow("null table") << 0 << 3 << false << "Circuit 0.3";
    // The same holds without a table: 255 is still reported as missing and not printed as a
    // number.
    QTest::newRow("null table, no card") << 255 << 3 << false << "N/A";
    // One below each reserved value is an ordinary number and is printed.
    QTest::newRow("largest numbers") << 254 << 0xFFFE << false << "Circuit 254.65534";
}

void tst_CircuitNames::formatCircuitName()
{
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(bool, withTable);
    QFETCH(QString, name);

    // A null table is allowed and means that no circuit has a name.
    const tcCircuitNameTable* table = withTable ? &GetCircuitNameTable(T::Inputs8) : nullptr;
    QCOMPARE(
        Text(FormatCircuitName(static_cast<uint8_t>(card), static_cast<uint16_t>(circuit), table)),
        name);
}

// The built-in tables name no circuit twice, so the order of the search can only be seen with a
// table made for it. Circuit 5 on card 0 passes over "card one", because card and circuit must
// both match, then stops at "first" and never reaches "second".
void tst_CircuitNames::firstMatchingRowWins()
{
    const tcCircuitNameTable table = {
        {1, 5, "card one"},
        {0, 5, "first"},
        {0, 5, "second"},
    };
    QCOMPARE(Text(FormatCircuitName(0, 5, &table)), "first");
    QCOMPARE(Text(FormatCircuitName(1, 5, &table)), "card one");
    QCOMPARE(Text(FormatCircuitName(2, 5, &table)), "Circuit 2.5");
}

void tst_CircuitNames::lioPinName_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("sourceFlag");
    QTest::addColumn<QString>("name");

    // One source and one destination circuit per model, each picking out the model's table.
    const struct
    {
        uint32_t unitType;
        uint16_t sourceCircuit;
        const char* sourceName;
        uint16_t destinationCircuit;
        const char* destinationName;
    } models[] = {
        {1, 3, "Input 2 RT", 2049, "HDPN RT"},
        {2, 3342, "Clip Player 1 LT", 15, "Output 8 RT"},
        {3, 0, "Input 1 LT", 0, "Output 1 LT"},
        {4, 0, "Input 1 LT", 0, "Output 1 LT"},
        {5, 7, "Mic Input 8", 2048, "HDPN LT"},
        {6, 15, "Input 8 RT", 16, "Output LT 9"},
        {7, 0, "Input 1 LT", 0, "Output 1 LT"},
        {8, 3648, "MADI 1 LT", 3711, "MADI 32 RT"},
        {9, 0, "Input 1 LT", 9, "Program A RT"},
        {10, 3584, "Processor A", 1, "Output 1 RT"},
        {11, 3712, "Input 9 LT", 2, "CUE LT"},
        {12, 8, "USB A LT", 0, "Output 1 LT"},
        {13, 3679, "BNC D Group B 4", 0, "N/A"},
        {14, 0, "Input 1 LT", 0, "Output 1 LT"},
        {15, 16, "1ms TX 1 RT", 16, "1/4ms RX 1 RT"},
        {16, 0, "Input 1 LT", 0, "Output 1 LT"},
        {17, 0, "Input 1 LT", 0, "Output 1 LT"},
        {18, 0, "Input 1 LT", 0, "Output 1 LT"},
        {20, 0, "Input 1 LT", 31, "Output RT 16"},
        {21, 32, "Input 17 LT", 31, "Output 16 RT"},
        {22, 0, "Input 1 LT", 0, "Output 1 LT"},
        {kTrellTypeStreams, 47, "Stream 24 RT", 0, "Stream 1 LT"},
        {0, 0, "N/A", 0, "N/A"},
        {23, 0, "N/A", 0, "N/A"},
        {kTrellTypeSpecial, 0, "N/A", 0, "N/A"},
    };
    // Each model gives two rows, one for each direction, both on card 0.
    for (const auto& model : models) {
        QTest::addRow("type %u source", model.unitType)
            << uint(model.unitType) << 0 << int(model.sourceCircuit) << kSource
            << QString(model.sourceName);
        QTest::addRow("type %u destination", model.unitType)
            << uint(model.unitType) << 0 << int(model.destinationCircuit) << kDestination
            << QString(model.destinationName);
    }

    // Type 1 has a destination table but no row for circuit 100, so the numbers appear. This
    // differs from type 13, which has no table to search.
    QTest::newRow("unnamed destination") << 1u << 0 << 100 << kDestination << "Circuit 0.100";
    QTest::newRow("card 1") << 1u << 1 << 3 << kSource << "Circuit 1.3";
    QTest::newRow("no card") << 1u << 255 << 3 << kSource << "N/A";
    QTest::newRow("no circuit") << 1u << 0 << 0xFFFF << kDestination << "N/A";
    // Circuit 3648 has a name among this model's sources, so the row shows that the source table
    // is not used as a substitute.
    QTest::newRow("type 13 destination, any circuit") << 13u << 0 << 3648 << kDestination << "N/A";
    QTest::newRow("flag other than 1 is a destination") << 1u << 0 << 2049 << 2 << "HDPN RT";
}

void tst_CircuitNames::lioPinName()
{
    QFETCH(uint, unitType);
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(int, sourceFlag);
    QFETCH(QString, name);

    const tcTrellInfo info = UnitOfType(unitType);
    QCOMPARE(Text(FormatLioPinName(&info, static_cast<uint8_t>(card),
                                   static_cast<uint16_t>(circuit), sourceFlag)),
             name);
    // Without unit info there is no type to choose a table by, so the same arguments must give
    // "N/A" in every row.
    QCOMPARE(Text(FormatLioPinName(nullptr, static_cast<uint8_t>(card),
                                   static_cast<uint16_t>(circuit), sourceFlag)),
             "N/A");
}

void tst_CircuitNames::countedCircuitNames_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("sourceFlag");
    QTest::addColumn<QString>("name");

    // The unit has 16 input and 8 output circuits.
    QTest::newRow("first input") << 0 << 0 << kSource << "Input 0 LT";
    QTest::newRow("last input") << 0 << 15 << kSource << "Input 7 RT";
    QTest::newRow("past the inputs") << 0 << 16 << kSource << "Circuit 0.16";
    QTest::newRow("last output") << 0 << 7 << kDestination << "Output 3 RT";
    // Circuit 8 would be valid among the 16 inputs. The fallback shows that destinations are
    // limited by the output count.
    QTest::newRow("past the outputs") << 0 << 8 << kDestination << "Circuit 0.8";
    QTest::newRow("other card") << 1 << 0 << kSource << "Circuit 1.0";
    QTest::newRow("no card") << 255 << 0 << kSource << "N/A";
    QTest::newRow("no circuit") << 0 << 0xFFFF << kDestination << "N/A";
}

void tst_CircuitNames::countedCircuitNames()
{
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(int, sourceFlag);
    QFETCH(QString, name);

    // The two counts differ on purpose for the checks, so using the wrong one changes a result.
    tcTrellInfo info = UnitOfType(19);
    info.inputCircuits = 16;
    info.outputCircuits = 8;
    QCOMPARE(Text(FormatLioPinName(&info, static_cast<uint8_t>(card),
                                   static_cast<uint16_t>(circuit), sourceFlag)),
             name);
}

void tst_CircuitNames::lioPinNameB_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("sourceFlag");
    QTest::addColumn<QString>("name");

    // The second bank starts at circuit 3072, which is taken off before the lookup: 3075 - 3072 =
    // 3, or Input 2 RT.
    QTest::newRow("second bank") << 1u << 3075 << kSource << "Input 2 RT (B)";
    QTest::newRow("first circuit of second bank") << 1u << 3072 << kSource << "Input 1 LT (B)";
    // A circuit below 3072 is looked up as it is, with no subtraction that could wrap around.
    QTest::newRow("below second bank kept") << 1u << 3 << kSource << "Input 2 RT (B)";
    // The addition binds tighter than the stream operator, so the circuit is 5120, which maps back
    // to 2048.
    QTest::newRow("destination") << 1u << 3072 + 2048 << kDestination << "HDPN LT (B)";
    // 0xFFFF has to be kept out of the subtraction. Otherwise it would become 62463 and print as
    // an ordinary circuit.
    QTest::newRow("no circuit stays none") << 1u << 0xFFFF << kSource << "N/A (B)";
    QTest::newRow("unknown type") << 99u << 3075 << kSource << "N/A (B)";
}

void tst_CircuitNames::lioPinNameB()
{
    QFETCH(uint, unitType);
    QFETCH(int, circuit);
    QFETCH(int, sourceFlag);
    QFETCH(QString, name);

    const tcTrellInfo info = UnitOfType(unitType);
    QCOMPARE(Text(FormatLioPinNameB(&info, 0, static_cast<uint16_t>(circuit), sourceFlag)), name);
    // Null unit info gives an empty text here, without the suffix. This differs from
    // FormatLioPinName, which gives "N/A".
    QCOMPARE(Text(FormatLioPinNameB(nullptr, 0, static_cast<uint16_t>(circuit), sourceFlag)), "");
}

void tst_CircuitNames::softLioName_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("softLios");
    QTest::addColumn<int>("card");
    QTest::addColumn<int>("circuit");
    QTest::addColumn<QString>("name");

    // Circuits 256 to 767 on card 0 are soft LIOs, numbered from 1: circuit 259 is 259 - 256 + 1 =
    // 4.
    QTest::newRow("first soft LIO") << 1u << 4 << 0 << 256 << "Soft LIO 1";
    QTest::newRow("last soft LIO") << 1u << 4 << 0 << 259 << "Soft LIO 4";
    // Inside that range a number beyond the configured count gives "N/A" and does not fall through
    // to the pin table.
    QTest::newRow("past the soft LIOs") << 1u << 4 << 0 << 260 << "N/A";
    QTest::newRow("none configured") << 1u << 0 << 0 << 256 << "N/A";
    QTest::newRow("top of range") << 1u << 512 << 0 << 767 << "Soft LIO 512";
    // Circuit 768 is past the range, so the pin table is searched, finds nothing and leaves the
    // fallback text.
    QTest::newRow("above range uses pins") << 1u << 512 << 0 << 768 << "Circuit 0.768";
    QTest::newRow("first pin") << 1u << 4 << 0 << 0 << "LIO 1 Pin 2";
    QTest::newRow("last pin") << 22u << 4 << 0 << 11 << "LIO 2 Pin 7";
    QTest::newRow("past the pins") << 5u << 4 << 0 << 12 << "Circuit 0.12";
    // The soft LIO range applies to card 0. On card 1 the same circuit is looked up as a pin.
    QTest::newRow("other card uses pins") << 1u << 4 << 1 << 256 << "Circuit 1.256";
    QTest::newRow("no card") << 1u << 4 << 255 << 0 << "N/A";
    QTest::newRow("type 11 has no pins") << 11u << 4 << 0 << 0 << "N/A";
    QTest::newRow("type 19 has no pins") << 19u << 4 << 0 << 0 << "N/A";
    // The soft LIO range is checked before the unit's pins matter, so type 11 can have soft LIOs
    // although its pins give "N/A".
    QTest::newRow("type 11 soft LIO") << 11u << 4 << 0 << 256 << "Soft LIO 1";
    QTest::newRow("type 0") << 0u << 4 << 0 << 0 << "N/A";
    QTest::newRow("type 23") << 23u << 4 << 0 << 0 << "N/A";
    QTest::newRow("streams type") << uint(kTrellTypeStreams) << 4 << 0 << 0 << "N/A";
}

void tst_CircuitNames::softLioName()
{
    QFETCH(uint, unitType);
    QFETCH(int, softLios);
    QFETCH(int, card);
    QFETCH(int, circuit);
    QFETCH(QString, name);

    tcTrellInfo info = UnitOfType(unitType);
    info.softLioCount = static_cast<uint16_t>(softLios);
    QCOMPARE(
        Text(FormatSoftLioName(&info, static_cast<uint8_t>(card), static_cast<uint16_t>(circuit))),
        name);
    QCOMPARE(Text(FormatSoftLioName(nullptr, static_cast<uint8_t>(card),
                                    static_cast<uint16_t>(circuit))),
             "N/A");
}

// These functions take no unit info; the direction alone, or nothing, decides the table. Using one
// circuit in both directions shows that each direction has its own table.
void tst_CircuitNames::fixedTableFunctions()
{
    // 3331 is 3 past the start of both mixer tables. Outputs have two pairs per mixer, which makes
    // it B RT, while for inputs it is the second of eight pairs.
    QCOMPARE(Text(FormatCircuitNameByDir(0, 3331, kSource)), "UMix-1 Out B RT");
    QCOMPARE(Text(FormatCircuitNameByDir(0, 3331, kDestination)), "UMix-1 In 2 RT");
    // 3344 is a mixer input, so the fallback shows that a source is looked up among the outputs
    // only.
    QCOMPARE(Text(FormatCircuitNameByDir(0, 3344, kSource)), "Circuit 0.3344");
    QCOMPARE(Text(FormatCircuitNameByDir(255, 3331, kSource)), "N/A");

    QCOMPARE(Text(FormatCircuitNameFixed(0, 3586)), "Processor C");
    // Only 3584 to 3587 are named here, so 3588 is the first circuit without a name.
    QCOMPARE(Text(FormatCircuitNameFixed(0, 3588)), "Circuit 0.3588");

    // 3592 is 8 past the start. Packed input pairs make that the fifth processor, E, but outputs
    // spaced 8 apart make it the second, B.
    QCOMPARE(Text(FormatCircuitNameByDir2(0, 3592, kSource)), "Audio Processor E Input LT");
    QCOMPARE(Text(FormatCircuitNameByDir2(0, 3592, kDestination)), "Audio Processor B Output LT");
    QCOMPARE(Text(FormatCircuitNameByDir2(0, 3600, kSource)), "Circuit 0.3600");
}

QTEST_GUILESS_MAIN(tst_CircuitNames)
#include "tst_CircuitNames.moc"
