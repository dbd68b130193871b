/*
 * Checks the salvo table through its public calls: 256 numbered salvos, 0 to 255, plus a separate
 * list of associated connections keyed by a trigger pair. Each test works on its own fresh table,
 * so no state passes between them. Salvos are filled singly through the setters or in bulk with
 * CopyFrom, which leaves the salvos it does not carry as they were, so a full replacement needs
 * ResetSalvos first. The associated connections outlive that reset; they go with Reset or through
 * their own calls.
 */
#include "gui/appbase/tcSalvoTable.h"

#include "tests/support/AssocConnections.h"

#include <QtTest>

namespace {

// Builds a salvo as a received message would bring it. The name goes through SetName, so the
// class's own rules apply to it. A connection is written destination first: {5, 6, false} has
// dstId 5 and srcId 6.
tcSalvo Received(uint16_t number, const char* name, std::list<tcConnection> connections)
{
    tcSalvo salvo;
    salvo.number = number;
    salvo.SetName(name);
    salvo.connections = std::move(connections);
    return salvo;
}

} // namespace

class tst_tcSalvoTable : public QObject
{
    Q_OBJECT

private slots:
    void newTableHoldsTheDefaults_data();
    void newTableHoldsTheDefaults();
    void outOfRangeNumbers();
    void salvoDataWithAndWithoutStartMarker();
    void names_data();
    void names();
    void setSalvoReplacesConnections();
    void assocConnections();
};

// A default name shows the number plus one, padded with blanks to three places: 0 gives "Salvo  1"
// and 255 gives "Salvo256". That makes eight characters, which is also the length that names are
// cut to.
void tst_tcSalvoTable::newTableHoldsTheDefaults_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << "Salvo  1";
    QTest::newRow("tenth") << 9 << "Salvo 10";
    QTest::newRow("hundredth") << 99 << "Salvo100";
    QTest::newRow("last") << 255 << "Salvo256";
}

// The default has to be the same by three routes: the name in the salvo itself, GetSalvoName, and
// the static DefaultSalvoName, which needs no table.
void tst_tcSalvoTable::newTableHoldsTheDefaults()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    const tcSalvoTable table;
    const tcSalvo* salvo = table.GetSalvo(static_cast<uint16_t>(number));
    QVERIFY(salvo != nullptr);
    QCOMPARE(salvo->number, uint16_t(number));
    QVERIFY(salvo->connections.empty());
    QCOMPARE(QString::fromStdString(salvo->GetName()), name);
    QCOMPARE(QString::fromStdString(table.GetSalvoName(static_cast<uint16_t>(number))), name);
    QCOMPARE(QString::fromStdString(tcSalvoTable::DefaultSalvoName(static_cast<uint16_t>(number))),
             name);
}

void tst_tcSalvoTable::outOfRangeNumbers()
{
    tcSalvoTable table;
    // 256 is the first number past the end. Reading it gives a null pointer or the name UNKNOWN,
    // so callers of GetSalvo have to check the pointer.
    QVERIFY(table.GetSalvo(256) == nullptr);
    QVERIFY(table.GetSalvo(300) == nullptr);
    QCOMPARE(table.GetSalvoName(300), std::string("UNKNOWN"));
    // Each of these three ways of writing must ignore the number: afterwards 256 still reads as
    // absent.
    table.SetSalvoName(256, "X");
    table.SetSalvo(256, {{1, 2, false}});
    table.CopyFrom({Received(256, "Far", {{1, 2, false}})});
    QVERIFY(table.GetSalvo(256) == nullptr);
    QCOMPARE(table.GetSalvoName(256), std::string("UNKNOWN"));
}

void tst_tcSalvoTable::salvoDataWithAndWithoutStartMarker()
{
    tcSalvoTable table;
    table.CopyFrom({Received(7, "Old", {{1, 2, false}})});
    // Added before the reset, to show further down that ResetSalvos leaves this list alone.
    table.AddAssocConnections(Assoc(1, 2, {{3, 4, false}}));

    // A message with the start marker: the handler resets the salvos first.
    table.ResetSalvos();
    table.CopyFrom({Received(0, "Morning", {{10, 20, false}, {11, 0xFFFF, false}}),
                    Received(255, "Night", {})});
    QCOMPARE(table.GetSalvoName(0), std::string("Morning"));
    QCOMPARE(table.GetSalvo(0)->connections.size(), size_t(2));
    QCOMPARE(table.GetSalvo(0)->connections.back().srcId, 0xFFFFu);
    QCOMPARE(table.GetSalvoName(255), std::string("Night"));
    // Salvo 7 was "Old" before the reset and is not in the new message, so it is back at its
    // default name, 7 + 1 = 8, without connections.
    QCOMPARE(table.GetSalvoName(7), std::string("Salvo  8"));
    QVERIFY(table.GetSalvo(7)->connections.empty());
    // The associated connections are no salvos: only their own list replaces them.
    QCOMPARE(table.GetAssocConnections(true).size(), size_t(1));
    table.Reset();
    QVERIFY(table.GetAssocConnections(true).empty());
    QCOMPARE(table.GetSalvoName(0), std::string("Salvo  1"));
    // Reset has wiped salvo 0 as well, so it is filled again to give the next, partial message
    // something it must leave alone.
    table.CopyFrom({Received(0, "Morning", {{10, 20, false}, {11, 0xFFFF, false}})});

    // Without it only the carried salvos change.
    table.CopyFrom({Received(7, "Later", {{5, 6, false}})});
    QCOMPARE(table.GetSalvoName(0), std::string("Morning"));
    QCOMPARE(table.GetSalvoName(7), std::string("Later"));
    QCOMPARE(table.GetSalvo(7)->connections.size(), size_t(1));
    QCOMPARE(table.GetSalvo(7)->connections.front().dstId, 5u);
}

void tst_tcSalvoTable::names_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("stored");
    // Names are cut to eight characters, so the last four letters are lost.
    QTest::newRow("twelve characters") << QByteArray("ABCDEFGHIJKL") << QByteArray("ABCDEFGH");
    // A tab is replaced by one underscore, while the quote, the percent marker and the semicolon
    // of the next row stay as they are.
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a_b");
    QTest::newRow("quote and marker") << QByteArray("'%1;") << QByteArray("'%1;");
}

void tst_tcSalvoTable::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, stored);
    tcSalvoTable table;
    table.SetSalvoName(3, name.toStdString());
    QCOMPARE(QByteArray::fromStdString(table.GetSalvoName(3)), stored);
}

void tst_tcSalvoTable::setSalvoReplacesConnections()
{
    tcSalvoTable table;
    table.SetSalvo(4, {{1, 2, false}, {3, 4, false}});
    // The second call must not append: the two earlier connections go and one remains, with source
    // 6.
    table.SetSalvo(4, {{5, 6, false}});
    QCOMPARE(table.GetSalvo(4)->connections.size(), size_t(1));
    QCOMPARE(table.GetSalvo(4)->connections.front().srcId, 6u);
}

void tst_tcSalvoTable::assocConnections()
{
    tcSalvoTable table;
    // Records are keyed by trigger destination and trigger source together. The fourth call
    // repeats the pair 9/1 and replaces that record's single connection with two, so four calls
    // leave three records.
    table.AddAssocConnections(Assoc(9, 1, {{1, 2, false}}));
    table.AddAssocConnections(Assoc(5, 0xFFFF, {{3, 4, true}}));
    table.AddAssocConnections(Assoc(9, 2, {{5, 6, false}}));
    table.AddAssocConnections(Assoc(9, 1, {{7, 8, false}, {9, 10, false}}));

    std::list<tcAssociatedConnections> all = table.GetAssocConnections(true);
    QCOMPARE(all.size(), size_t(3));
    // The list is ordered by destination, then source, whatever the order of adding: 5/0xFFFF,
    // 9/1, 9/2.
    QCOMPARE(all.front().triggerDstId, 5u);
    QCOMPARE(std::next(all.begin())->triggerSrcId, 1u);
    QCOMPARE(std::next(all.begin())->connections.size(), size_t(2));

    // Deleting empties the record but keeps it in the list, and deleting the unknown pair 77/1
    // adds nothing. Hence GetAssocConnections gives three records with true, the emptied one
    // included, and two with false.
    table.DelAssocConnections(9, 1);
    table.DelAssocConnections(77, 1);
    const tcAssociatedConnections removed = table.FindAssocConnections(9, 1);
    QCOMPARE(removed.triggerDstId, 9u);
    QCOMPARE(removed.triggerSrcId, 1u);
    QVERIFY(removed.connections.empty());
    QCOMPARE(table.GetAssocConnections(true).size(), size_t(3));
    QCOMPARE(table.GetAssocConnections(false).size(), size_t(2));

    // An unknown pair gives a record with the ids asked for and no connections, so the result
    // alone does not tell a missing record from an emptied one.
    const tcAssociatedConnections missing = table.FindAssocConnections(40, 41);
    QCOMPARE(missing.triggerDstId, 40u);
    QVERIFY(missing.connections.empty());

    // Replacing all from a list holding the emptied record does not bring it back.
    table.SetAssocConnections(table.GetAssocConnections(true));
    all = table.GetAssocConnections(true);
    QCOMPARE(all.size(), size_t(2));
    for (const tcAssociatedConnections& record : all) {
        QVERIFY(!(record.triggerDstId == 9 && record.triggerSrcId == 1));
    }
}

QTEST_GUILESS_MAIN(tst_tcSalvoTable)
#include "tst_tcSalvoTable.moc"
