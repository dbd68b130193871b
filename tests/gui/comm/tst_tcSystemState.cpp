/*
 * Checks the tables that tcSystemState holds by calling them directly, with no network or window.
 * Two tests work on the LIO function catalogue: which codes take a user name, and that a rename
 * changes the name alone. The third follows associated connections into the salvo table. Each test
 * builds its own state, so the order in which they run does not matter.
 */
#include "gui/comm/tcSystemState.h"

#include "tests/support/AssocConnections.h"

#include <QtTest>

#include <list>
#include <string>

class tst_tcSystemState : public QObject
{
    Q_OBJECT

private slots:
    void lioFunctionsOnlyInUserRange();
    void renameLioFunctionKeepsItsProperties();
    void assocConnectionsReachTheSalvoTable();
};

void tst_tcSystemState::lioFunctionsOnlyInUserRange()
{
    tcSystemState state;
    tcLioFuncCatalog& catalogue = state.lioFunctions;
    // Read before the writes, so the last check compares code 5 with the name it started with.
    const std::string builtIn = catalogue.GetName(5);
    catalogue.SetUserName(1000, "Door", 1, true);
    catalogue.SetUserName(1499, "Last", 2, false);
    catalogue.SetUserName(1500, "Beyond", 0, false);
    catalogue.SetUserName(5, "Renamed", 0, false);

    QCOMPARE(catalogue.GetName(1000), std::string("Door"));
    QCOMPARE(catalogue.Lookup(1000)->unconnectedState, 1u);
    QVERIFY(catalogue.Lookup(1000)->shared);
    QCOMPARE(catalogue.GetName(1499), std::string("Last"));
    QVERIFY(catalogue.GetName(1500) != "Beyond");
    QCOMPARE(catalogue.GetName(5), builtIn);
}

void tst_tcSystemState::renameLioFunctionKeepsItsProperties()
{
    tcSystemState state;
    state.lioFunctions.SetUserName(1005, "Door", 2, true);
    QVERIFY(state.RenameLioFunction(1005, QStringLiteral("Door Bell")));
    QCOMPARE(state.GetLioFunctionName(1005), QStringLiteral("Door Bell"));
    QCOMPARE(state.lioFunctions.Lookup(1005)->unconnectedState, 2u);
    QVERIFY(state.lioFunctions.Lookup(1005)->shared);

    // Code 3 has no function: nothing to rename, and its name is the default one.
    QVERIFY(!state.RenameLioFunction(3, QStringLiteral("Three")));
    QVERIFY(state.lioFunctions.Lookup(3) == nullptr);
    QCOMPARE(state.GetLioFunctionName(3), QStringLiteral("Reserved 4"));
    QCOMPARE(state.GetLioFunctionName(0), QStringLiteral("Machine Start"));
}

void tst_tcSystemState::assocConnectionsReachTheSalvoTable()
{
    tcSystemState state;
    tcSalvoTable& salvos = state.salvos;
    salvos.AddAssocConnections(Assoc(1, 2, {{10, 20, false}}));
    salvos.AddAssocConnections(Assoc(1, 3, {{11, 21, true}}));
    // Empties the set for 1/2 but leaves it in the table: asking with true counts both sets, with
    // false only the one for 1/3.
    salvos.DelAssocConnections(1, 2);
    QCOMPARE(salvos.GetAssocConnections(true).size(), size_t(2));
    QCOMPARE(salvos.GetAssocConnections(false).size(), size_t(1));

    // Setting replaces the table as a whole, so even the emptied set that true would count is
    // gone.
    salvos.SetAssocConnections({Assoc(4, 5, {{1, 2, false}})});
    const std::list<tcAssociatedConnections> all = salvos.GetAssocConnections(true);
    QCOMPARE(all.size(), size_t(1));
    QCOMPARE(all.front().triggerDstId, 4u);
}

QTEST_GUILESS_MAIN(tst_tcSystemState)
#include "tst_tcSystemState.moc"
