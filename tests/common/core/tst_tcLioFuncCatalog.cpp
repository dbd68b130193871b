/*
 * Checks the function catalog: the default name of a code, the entries a new catalog holds, and
 * how user names are set and reset. NameOf and BuiltInCodes are static and need no catalog, while
 * Lookup, Find, GetName, SetUserName and Refresh work on the entries of one instance. Lookup gives
 * null for a code without an entry, whereas Find adds one, so tests use Lookup to see whether an
 * entry exists. Each test builds its own catalog, which keeps changes from reaching the next one.
 */
#include "common/core/tcLioFuncCatalog.h"

#include <QtTest>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// User codes start at 1000 and their names at 1, so 1005 is 1005 - 1000 + 1 = 6.
constexpr uint16_t kUserCode = 1005; // "User 6"

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

class tst_tcLioFuncCatalog : public QObject
{
    Q_OBJECT

private slots:
    void nameOf_data();
    void nameOf();
    void constructorHoldsBuiltInAndUserFunctions();
    void builtInCodesListEveryBuiltInOnceInTableOrder();
    void setUserNameChangesUserFunctionUntilRefresh();
    void setUserNameRecordsOnlyChangesFromDefault_data();
    void setUserNameRecordsOnlyChangesFromDefault();
    void setUserNameOutsideUserRangeChangesNothing_data();
    void setUserNameOutsideUserRangeChangesNothing();
    void findAddsEmptyEntryAndGetNameFallsBack();
};

// The rows sit mainly at the edges of each run of codes, where an offset mistake would show.
// Numbers in names start at 1, so code 3 is "Reserved 4" and code 131 is 131 - 114 + 1 = "Conf
// Feed Enab 18". Presets 11 and 12 lie apart from the first ten, at 238 and 239, and split the AES
// errors in two: 237 is number 8 and 240 is number 9.
void tst_tcLioFuncCatalog::nameOf_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {0, "Machine Start"},
        {1, "Machine Stop"},
        {2, "Ready LED"},
        {3, "Reserved 4"},
        {4, "On Tally"},
        {5, "Off Tally"},
        {6, "Remote On"},
        {7, "Remote Off"},
        {8, "Cough"},
        {9, "Talk Back"},
        {10, "Start Timer"},
        {11, "Stop Timer"},
        {12, "Reset Timer"},
        {13, "Hold Timer"},
        {14, "SDet Failure"},
        {15, "SDet Mux Pos"},
        {16, "SDet Force Pri"},
        {17, "SDet Force Sec"},
        {18, "Reserved 19"},
        {19, "Reserved 20"},
        {20, "Take Preset 1"},
        {29, "Take Preset 10"},
        {30, "Audio Overload"},
        {31, "Audio Mute"},
        {32, "CPU Primary"},
        {33, "CPU Secondary"},
        {34, "CPU Spare"},
        {35, "Duck A"},
        {36, "Duck B"},
        {37, "Duck A Tally"},
        {38, "Duck B Tally"},
        {39, "Reserved 40"},
        {99, "Reserved 100"},
        {100, "Studio 1 In-Use"},
        {111, "Studio 12 In-Use"},
        {112, "Conf Feed Enab All"},
        {113, "Conf Feed LED All"},
        {114, "Conf Feed Enab 1"},
        {131, "Conf Feed Enab 18"},
        {132, "Reserved 133"},
        {145, "Reserved 146"},
        {146, "Conf Feed LED 1"},
        {163, "Conf Feed LED 18"},
        {164, "Reserved 165"},
        {179, "Reserved 180"},
        {180, "Switch 1"},
        {197, "Switch 18"},
        {198, "Reserved 199"},
        {204, "Switch LED 1"},
        {221, "Switch LED 18"},
        {222, "Reserved 223"},
        {228, "Cue"},
        {229, "On Toggle"},
        {230, "AES Error 1"},
        {237, "AES Error 8"},
        {238, "Take Preset 11"},
        {239, "Take Preset 12"},
        {240, "AES Error 9"},
        {247, "AES Error 16"},
        {248, "Reserved 249"},
        {999, "Reserved 1000"},
        {1000, "User 1"},
        {1499, "User 500"},
        {1500, "???? 1500"},
        {65535, "???? 65535"},
    };
    for (const auto& c : cases) {
        QTest::addRow("%d", c.code) << c.code << QString::fromUtf8(c.name);
    }
}

void tst_tcLioFuncCatalog::nameOf()
{
    QFETCH(int, code);
    QFETCH(QString, name);

    QCOMPARE(Text(tcLioFuncCatalog::NameOf(uint16_t(code))), name);
}

// Every built-in and user code, and nothing else, starts with its default name, state 0 and the
// shared flag only on the preset and audio alarm functions that units share system-wide.
void tst_tcLioFuncCatalog::constructorHoldsBuiltInAndUserFunctions()
{
    const tcLioFuncCatalog catalog;
    // Presets 1 to 10 are 20 to 29, the two audio alarms are 30 and 31, and presets 11 and 12 are
    // 238 and 239.
    const std::set<int> sharedCodes = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 238, 239};

    int builtIn = 0;
    int user = 0;
    // The counter is an int because a uint16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        const tcLioFuncEntry* entry = catalog.Lookup(uint16_t(code));
        // Reserved codes have a name from NameOf but no entry, so they are passed over and not
        // counted.
        if (entry == nullptr) {
            continue;
        }
        (code < 1000 ? builtIn : user)++;
        QCOMPARE(Text(entry->name), Text(tcLioFuncCatalog::NameOf(uint16_t(code))));
        QCOMPARE(entry->unconnectedState, 0u);
        QCOMPARE(entry->shared, sharedCodes.count(code) == 1);
    }
    // The runs add up as 0-2 (3), 4-17 (14), 20-38 (19), 100-131 (32), 146-163, 180-197 and
    // 204-221 (18 each) and 228-247 (20). Adding a built-in function changes this number and the
    // two in the next test.
    QCOMPARE(builtIn, 142);
    QCOMPARE(user, 500);
    QVERIFY(catalog.Lookup(1000) != nullptr);
    QVERIFY(catalog.Lookup(1499) != nullptr);
}

void tst_tcLioFuncCatalog::builtInCodesListEveryBuiltInOnceInTableOrder()
{
    const tcLioFuncCatalog catalog;
    const std::vector<uint16_t> codes = tcLioFuncCatalog::BuiltInCodes();
    QCOMPARE(int(codes.size()), 142);
    // A set drops duplicates, so an equal size means no code is listed twice. Together with the
    // lookup of each code below and the count of 142 entries, this makes the list match the
    // catalog's built-ins exactly.
    QCOMPARE(int(std::set<uint16_t>(codes.begin(), codes.end()).size()), 142);
    for (uint16_t code : codes)
        QVERIFY2(code < 1000 && catalog.Lookup(code) != nullptr, qPrintable(QString::number(code)));
    QCOMPARE(codes.front(), uint16_t(0));
    // Take Preset 11 and 12 follow Take Preset 10, not their codes' neighbours.
    const auto preset10 = std::find(codes.begin(), codes.end(), uint16_t(29));
    // Makes sure two more codes follow before they are read by index.
    QVERIFY(preset10 != codes.end() && preset10 + 2 < codes.end());
    QCOMPARE(preset10[1], uint16_t(238));
    QCOMPARE(preset10[2], uint16_t(239));
    QCOMPARE(codes.back(), uint16_t(247));
}

void tst_tcLioFuncCatalog::setUserNameChangesUserFunctionUntilRefresh()
{
    tcLioFuncCatalog catalog;

    // 1000 and 1499 are the first and last user codes, so both ends of the range must accept a
    // change and be reset.
    catalog.SetUserName(1000, "Mic Live", 1, true);
    catalog.SetUserName(1499, "Door Bell", 2, false);
    QCOMPARE(Text(catalog.GetName(1000)), QStringLiteral("Mic Live"));
    QCOMPARE(Text(catalog.GetName(1499)), QStringLiteral("Door Bell"));
    const tcLioFuncEntry* first = catalog.Lookup(1000);
    QVERIFY(first != nullptr);
    QCOMPARE(first->unconnectedState, 1u);
    QCOMPARE(first->shared, true);

    catalog.Refresh();
    QCOMPARE(Text(catalog.GetName(1000)), QStringLiteral("User 1"));
    QCOMPARE(Text(catalog.GetName(1499)), QStringLiteral("User 500"));
    QVERIFY(*catalog.Lookup(1000) == (tcLioFuncEntry{"User 1", 0, false}));
}

// A function counts as changed if its name, state or shared flag differs from the default, so the
// first rows alter one field each. With resetBack the defaults are set again afterwards, which
// must also clear the earlier record.
void tst_tcLioFuncCatalog::setUserNameRecordsOnlyChangesFromDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("state");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("resetBack");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("other name") << "Mic Live" << 0u << false << false << true;
    QTest::newRow("state high") << "User 6" << 1u << false << false << true;
    QTest::newRow("state last") << "User 6" << 2u << false << false << true;
    QTest::newRow("shared") << "User 6" << 0u << true << false << true;
    QTest::newRow("all defaults") << "User 6" << 0u << false << false << false;
    QTest::newRow("changed, then back to defaults") << "Mic Live" << 1u << true << true << false;
}

// Whether a function was recorded as changed shows in what Refresh resets: an entry edited
// afterwards through Find survives Refresh unless the function was recorded.
void tst_tcLioFuncCatalog::setUserNameRecordsOnlyChangesFromDefault()
{
    QFETCH(QString, name);
    QFETCH(uint, state);
    QFETCH(bool, shared);
    QFETCH(bool, resetBack);
    QFETCH(bool, recorded);

    tcLioFuncCatalog catalog;
    catalog.SetUserName(kUserCode, name.toStdString(), state, shared);
    if (resetBack) {
        catalog.SetUserName(kUserCode, "User 6", 0, false);
    }
    // Differs from the defaults of code 1005 in all three fields, so a reset by Refresh cannot be
    // mistaken for an untouched entry.
    const tcLioFuncEntry marker{"Marker", 2, true};
    // Writing through the reference bypasses SetUserName and so leaves the record of changes as it
    // was.
    catalog.Find(kUserCode) = marker;

    catalog.Refresh();
    const tcLioFuncEntry expected = recorded ? tcLioFuncEntry{"User 6", 0, false} : marker;
    QCOMPARE(Text(catalog.Lookup(kUserCode)->name), Text(expected.name));
    QVERIFY(*catalog.Lookup(kUserCode) == expected);
}

// 20 has an entry and 3 has none, so both the overwriting and the adding of an entry would be
// noticed. 999 and 1500 lie just outside the user range of 1000 to 1499.
void tst_tcLioFuncCatalog::setUserNameOutsideUserRangeChangesNothing_data()
{
    QTest::addColumn<int>("code");

    QTest::newRow("built-in 20") << 20;
    QTest::newRow("reserved 3") << 3;
    QTest::newRow("999") << 999;
    QTest::newRow("1500") << 1500;
}

void tst_tcLioFuncCatalog::setUserNameOutsideUserRangeChangesNothing()
{
    QFETCH(int, code);

    tcLioFuncCatalog catalog;
    const tcLioFuncEntry* before = catalog.Lookup(uint16_t(code));
    const bool existed = before != nullptr;
    // Kept as a copy, because a change made in place would also show through the pointer and the
    // comparison would pass regardless.
    const tcLioFuncEntry original = existed ? *before : tcLioFuncEntry{};

    catalog.SetUserName(uint16_t(code), "Renamed", 1, true);

    const tcLioFuncEntry* after = catalog.Lookup(uint16_t(code));
    QCOMPARE(after != nullptr, existed);
    if (existed) {
        QVERIFY(*after == original);
    }
    // For 3, 999 and 1500 there is no entry, so GetName has to fall back to NameOf here.
    QCOMPARE(Text(catalog.GetName(uint16_t(code))), Text(tcLioFuncCatalog::NameOf(uint16_t(code))));
}

void tst_tcLioFuncCatalog::findAddsEmptyEntryAndGetNameFallsBack()
{
    tcLioFuncCatalog catalog;

    QVERIFY(catalog.Lookup(3) == nullptr);
    QCOMPARE(Text(catalog.GetName(1500)), QStringLiteral("???? 1500"));
    QVERIFY(catalog.Lookup(1500) == nullptr); // GetName does not add entries

    // Find creates the missing entry with an empty name, state 0 and no shared flag. GetName
    // treats the empty name like a missing entry, so code 3 still reads "Reserved 4".
    QVERIFY(catalog.Find(3) == tcLioFuncEntry{});
    QVERIFY(catalog.Lookup(3) != nullptr);
    QCOMPARE(Text(catalog.GetName(3)), QStringLiteral("Reserved 4"));

    // Find hands out the stored entry itself, not a copy.
    catalog.Find(4).name = "Air Light";
    QCOMPARE(Text(catalog.GetName(4)), QStringLiteral("Air Light"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_tcLioFuncCatalog)
#include "tst_tcLioFuncCatalog.moc"
