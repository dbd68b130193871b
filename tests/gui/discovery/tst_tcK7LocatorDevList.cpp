/*
 * Checks that a list of device records keyed by address and CRC stays within its two limits, one
 * for each address and one for the whole list, and drops the right record when either is reached.
 * Tests feed reports through tcFixture, whose callback logs departures in order, then compare that
 * log and the remaining keys, oldest first, with the expected ones. The last test uses the default
 * limits and counts departures without the fixture.
 */
#include "gui/discovery/tcK7LocatorDevList.h"

#include <QtTest>

#include <map>
#include <vector>

using IddTlnxLocator::tcDevInfo;

namespace {

// A record told apart by its number.
tcDevInfo Numbered(int number)
{
    tcDevInfo record;
    record.SetName(QString::number(number));
    return record;
}

// Reports without an old CRC and writes down what left, checking that each was still listed when
// it was announced.
class tcFixture
{
public:
    tcFixture(int maxPerAddress, int maxEntries) : list(maxPerAddress, maxEntries) {}

    void Add(uint32_t address, int number)
    {
        QCOMPARE(list.Report(address, Numbered(number), 0, Leaving()),
                 tcK7LocatorDevList::teReport::Added);
    }

    // The callback holds a pointer to the fixture and calls Find while Report is still running, so
    // the fixture must outlive it and the list must be readable in the middle of a Report.
    tcK7LocatorDevList::tfLeaving Leaving()
    {
        return [this](uint32_t address, uint32_t crc) {
            left.push_back({address, crc});
            listedWhenLeaving = listedWhenLeaving && list.Find({address, crc}) != nullptr;
        };
    }

    tcK7LocatorDevList list;
    std::vector<tcLocatorDevKey> left;
    bool listedWhenLeaving = true;
};

tcLocatorDevKey Key(uint32_t address, int number)
{
    return {address, Numbered(number).GetCrc()};
}

} // namespace

class tst_tcK7LocatorDevList : public QObject
{
    Q_OBJECT

private slots:
    void fullAddressDropsItsOldestRecord();
    void fullListDropsTheOldestOfAll();
    void replacingKeepsPlaceAndAge();
    void floodOfMadeUpReportsStaysBounded();
};

void tst_tcK7LocatorDevList::fullAddressDropsItsOldestRecord()
{
    tcFixture fixture(3, 100);
    fixture.Add(1, 0);
    fixture.Add(2, 10);
    fixture.Add(1, 1);
    fixture.Add(1, 2);
    QVERIFY(fixture.left.empty());

    // Address 1 holds its limit of 3 while the list has 4 of 100, so only the address limit can
    // force record 0 out.
    fixture.Add(1, 3);
    QVERIFY(fixture.left == std::vector<tcLocatorDevKey>{Key(1, 0)});
    QVERIFY(fixture.listedWhenLeaving);
    QVERIFY(fixture.list.Keys() ==
            (std::vector<tcLocatorDevKey>{Key(2, 10), Key(1, 1), Key(1, 2), Key(1, 3)}));
}

void tst_tcK7LocatorDevList::fullListDropsTheOldestOfAll()
{
    tcFixture fixture(2, 4);
    for (uint32_t address = 1; address <= 4; ++address)
        fixture.Add(address, 0);
    fixture.Add(5, 0);
    QVERIFY(fixture.left == std::vector<tcLocatorDevKey>{Key(1, 0)});

    // Address 5 has one of its two places taken, but the list is full at 4, so the oldest of all,
    // record 0 of address 2, goes.
    fixture.Add(5, 1);
    // A full address gives up its own oldest record, not the oldest of all.
    fixture.Add(5, 2);
    QVERIFY(fixture.left == (std::vector<tcLocatorDevKey>{Key(1, 0), Key(2, 0), Key(5, 0)}));
    QVERIFY(fixture.listedWhenLeaving);
    QVERIFY(fixture.list.Keys() ==
            (std::vector<tcLocatorDevKey>{Key(3, 0), Key(4, 0), Key(5, 1), Key(5, 2)}));
}

void tst_tcK7LocatorDevList::replacingKeepsPlaceAndAge()
{
    tcFixture fixture(2, 100);
    fixture.Add(1, 0);
    fixture.Add(1, 1);
    QCOMPARE(fixture.list.Report(1, Numbered(7), Key(1, 0).crc, fixture.Leaving()),
             tcK7LocatorDevList::teReport::Replaced);
    QVERIFY(fixture.list.Keys() == (std::vector<tcLocatorDevKey>{Key(1, 7), Key(1, 1)}));

    // The replaced record is still the oldest of its unit.
    fixture.Add(1, 2);
    QVERIFY(fixture.left == std::vector<tcLocatorDevKey>{Key(1, 7)});
}

void tst_tcK7LocatorDevList::floodOfMadeUpReportsStaysBounded()
{
    tcK7LocatorDevList list;
    const int perAddress = tcK7LocatorDevList::kDefaultMaxPerAddress;
    const int total = tcK7LocatorDevList::kDefaultMaxEntries;
    int departures = 0;
    const auto leaving = [&departures](uint32_t, uint32_t) { ++departures; };
    // A third of the reports from one chatty sender, the rest each from an address of its own.
    constexpr uint32_t kChatty = 0x0A000001;
    const auto sender = [](int i) {
        return i % 3 == 0 ? kChatty : 0x0B000000 + static_cast<uint32_t>(i);
    };
    const int reports = 3 * total;
    for (int i = 0; i < reports; ++i)
        list.Report(sender(i), Numbered(i), 0, leaving);

    QCOMPARE(list.Count(), total);
    QCOMPARE(departures, reports - total);
    std::map<uint32_t, int> perUnit;
    for (const tcLocatorDevKey& key : list.Keys())
        ++perUnit[key.address];
    QCOMPARE(perUnit[kChatty], perAddress);
    // 3 * total is a multiple of 3, so the last report has an address of its own and the one at
    // reports - 3 is from the chatty sender; both must have survived.
    QVERIFY(list.Find(Key(sender(reports - 1), reports - 1)) != nullptr);
    QVERIFY(list.Find(Key(sender(reports - 3), reports - 3)) != nullptr);
}

QTEST_GUILESS_MAIN(tst_tcK7LocatorDevList)
#include "tst_tcK7LocatorDevList.moc"
