#include "emulator/tcEmulatedSilenceDetect.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"

#include <QtTest>

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint16_t kUnit = 5;
// The meter ticks of the demo studio.
constexpr int64_t kTickMs = 200;
// Meter levels: 95 is -40 dBFS, 255 is 0 dBFS.
constexpr uint8_t kLoud = 200;
constexpr uint8_t kQuiet = 10;

// The unit's four destinations: Out 1 mono on circuit 0, Out 2 stereo on 2 and 3, Out 3 mono on
// 4, Out 4 stereo on 6 and 7; Out 2 is watched with `entry`.
tcEmulatedTrellConfig Config(const tcIddK7Gui::tcSilenceEntry& entry,
                             uint32_t features = tcTrellInfo::kFeatureBit3)
{
    tcEmulatedTrellConfig config;
    config.unitId = kUnit;
    config.sourceCount = 4;
    config.destinationCount = 4;
    config.featureFlags = features;
    config.silenceEntries = {entry};
    return config;
}

tcIddK7Gui::tcSilenceEntry Entry(int16_t threshold = -4000, uint16_t failover = 20,
                                 uint16_t failback = 20, bool autoFailover = false,
                                 bool autoFailback = false)
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = MakeSigId(kUnit, kSigDevTrell, 0, 2);
    entry.threshold = threshold;
    entry.failoverDuration = failover;
    entry.failbackDuration = failback;
    entry.autoFailover = autoFailover;
    entry.autoFailback = autoFailback;
    return entry;
}

// Every output circuit at `level`, circuit 2 and 3 at `left` and `right`.
std::vector<uint8_t> Levels(uint8_t left, uint8_t right, uint8_t level = kLoud)
{
    std::vector<uint8_t> levels(16, level);
    levels[2] = left;
    levels[3] = right;
    return levels;
}

// A silence meter record: type 6, length 12, then card and the three status words.
struct tcStatus
{
    int card = -1;
    uint16_t failed = 0;
    uint16_t silent = 0;
    uint16_t secondary = 0;
};

tcStatus Status(const std::vector<uint8_t>& record)
{
    if (record.size() != 16 || record[0] != 6 || record[1] != 12 || record[4] != 0)
        return {};
    const auto word = [&record](size_t at) { return uint16_t(record[at] << 8 | record[at + 1]); };
    return {record[5], word(6), word(8), word(10)};
}

std::vector<uint8_t> Body(const tcIddK7Gui::tcSilenceConfig& config)
{
    std::vector<uint8_t> body;
    static_cast<void>(config.Encode(body));
    return body;
}

std::vector<tcIddK7Gui::tcSilenceEntry> Decoded(const tcEmulatedFrame& frame)
{
    tcIddK7Gui::tcSilenceConfig config;
    static_cast<void>(config.Decode(frame.body.data(), frame.body.size()));
    return config.entries;
}

bool Same(const tcIddK7Gui::tcSilenceEntry& a, const tcIddK7Gui::tcSilenceEntry& b)
{
    return a.dstId == b.dstId && a.threshold == b.threshold &&
           a.failoverDuration == b.failoverDuration && a.failbackDuration == b.failbackDuration &&
           a.autoFailover == b.autoFailover && a.autoFailback == b.autoFailback;
}

// The unit, its signal lists and its detector, as one emulated unit holds them.
struct tcUnit
{
    explicit tcUnit(const tcEmulatedTrellConfig& config)
        : content(config), lists(content), detect(config, lists)
    {}
    tcEmulatedTrellContent content;
    tcEmulatedSignalLists lists;
    tcEmulatedSilenceDetect detect;
};

} // namespace

// The emulated unit's silence detector: the status its meters carry, timed on the caller's clock,
// and its answers to the hub's settings and switches.
class tst_tcEmulatedSilenceDetect : public QObject
{
    Q_OBJECT

private slots:
    void watchedDestinationsAreListedWithTheirSecondaries();
    void thresholdAtTheLimit_data();
    void thresholdAtTheLimit();
    void silentOnlyOnceTheDelayHasPassed_data();
    void silentOnlyOnceTheDelayHasPassed();
    void recoversAsSoonAsTheLevelComesBack();
    void oneQuietChannelFailsAlone();
    void autoFailoverAndFailback();
    void settingsAreReportedAndReplaced();
    void manualSwitch_data();
    void manualSwitch();
    void unitWithoutTheCapabilityTakesNothing();
};

// Each watched destination is listed with its secondary: set 2 under its number, as wide, on
// circuits after the unit's own, which the announcement counts with the spare; an entry for a
// destination the unit lacks gives none, and the AES67 device's destinations stay after them.
void tst_tcEmulatedSilenceDetect::watchedDestinationsAreListedWithTheirSecondaries()
{
    tcEmulatedTrellConfig config = Config(Entry());
    tcIddK7Gui::tcSilenceEntry mono = Entry();
    // Out 1 carries a logic circuit, which its secondary does not take.
    mono.dstId = MakeSigId(kUnit, kSigDevTrell, 0, 1);
    tcIddK7Gui::tcSilenceEntry missing = Entry();
    missing.dstId = MakeSigId(kUnit, kSigDevTrell, 0, 9);
    config.silenceEntries = {mono, missing, Entry()};
    tcEmulatedAes67Device device;
    device.info.deviceNumber = 1;
    device.destinationCount = 1;
    config.aes67Devices = {device};
    const tcUnit unit(config);

    const std::vector<tcDstSignal> listed = unit.lists.Destinations();
    QStringList names;
    for (const tcDstSignal& dst : listed)
        names << QString::fromStdString(dst.GetName());
    QCOMPARE(names, QStringList({"Out 1", "Out 2", "Out 3", "Out 4", "Sec 1", "Sec 2", "A5-1D01"}));
    std::vector<uint32_t> ids;
    for (const tcDstSignal& dst : listed)
        ids.push_back(dst.id);
    QCOMPARE(ids, unit.content.DestinationIds());
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));

    const tcDstSignal& single = listed[4];
    const tcDstSignal& stereo = listed[5];
    QCOMPARE(single.id, MakeSigId(kUnit, kSigDevTrell, 2, 1));
    QCOMPARE(stereo.id, MakeSigId(kUnit, kSigDevTrell, 2, 2));
    QCOMPARE(int(single.width), 1);
    QCOMPARE(int(stereo.width), 2);
    // Out 4 ends on circuit 7; the stereo pair starts on an even circuit.
    QCOMPARE(int(single.channels[0].circuit), 8);
    QCOMPARE(int(single.channels[0].card), 0);
    QCOMPARE(int(stereo.channels[0].circuit), 10);
    QCOMPARE(int(stereo.channels[1].circuit), 11);
    QCOMPARE(unit.content.Announcement().info.outputCircuits, uint16_t(12 + 8));
    QCOMPARE(int(listed[0].lio[0].inUse), 1);
    for (const tcDstSignal& secondary : {single, stereo}) {
        QCOMPARE(int(secondary.silence), 0);
        QCOMPARE(secondary.GetLocation(), listed[1].GetLocation());
        QCOMPARE(int(secondary.lio[0].inUse), 0);
        QCOMPARE(secondary.connectedSource, kNoSignal);
    }
    QCOMPARE(int(listed[0].silence), 1);
    QCOMPARE(int(listed[1].silence), 1);
    QCOMPARE(int(listed[2].silence), 0);
}

// Below the threshold is silent; at it is not.
void tst_tcEmulatedSilenceDetect::thresholdAtTheLimit_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("silent");
    QTest::newRow("-40 dBFS at") << -4000 << 95 << false;
    QTest::newRow("-40 dBFS below") << -4000 << 94 << true;
    QTest::newRow("-60 dBFS at") << -6000 << 15 << false;
    QTest::newRow("-60 dBFS below") << -6000 << 14 << true;
    QTest::newRow("-10 dBFS at") << -1000 << 215 << false;
    QTest::newRow("-10 dBFS below") << -1000 << 214 << true;
    QTest::newRow("-40.25 dBFS, a step between") << -4025 << 94 << false;
}

void tst_tcEmulatedSilenceDetect::thresholdAtTheLimit()
{
    QFETCH(int, threshold);
    QFETCH(int, level);
    QFETCH(bool, silent);
    tcUnit unit(Config(Entry(int16_t(threshold), 1)));
    const std::vector<uint8_t> levels = Levels(uint8_t(level), uint8_t(level));
    QCOMPARE(Status(unit.detect.StatusRecord(0, levels)).silent, uint16_t(0));
    const tcStatus status = Status(unit.detect.StatusRecord(1000, levels));
    QCOMPARE(status.card, 0);
    QCOMPARE(status.silent, uint16_t(silent ? 0x0004 : 0));
    QCOMPARE(status.failed, uint16_t(silent ? 0x000C : 0));
}

// The page's shortest and longest delays and the default: one tick short of the delay the
// destination still plays.
void tst_tcEmulatedSilenceDetect::silentOnlyOnceTheDelayHasPassed_data()
{
    QTest::addColumn<int>("seconds");
    QTest::newRow("1 s") << 1;
    QTest::newRow("20 s") << 20;
    QTest::newRow("45 s") << 45;
}

void tst_tcEmulatedSilenceDetect::silentOnlyOnceTheDelayHasPassed()
{
    QFETCH(int, seconds);
    tcUnit unit(Config(Entry(-4000, uint16_t(seconds))));
    const int64_t start = 123456;
    const int64_t delayMs = seconds * 1000;
    QCOMPARE(Status(unit.detect.StatusRecord(start - kTickMs, Levels(kLoud, kLoud))).silent,
             uint16_t(0));
    for (int64_t t = start; t < start + delayMs; t += kTickMs) {
        const tcStatus status = Status(unit.detect.StatusRecord(t, Levels(kQuiet, kQuiet)));
        QCOMPARE(status.failed, uint16_t(0));
        QCOMPARE(status.silent, uint16_t(0));
    }
    const tcStatus status =
        Status(unit.detect.StatusRecord(start + delayMs, Levels(kQuiet, kQuiet)));
    QCOMPARE(status.failed, uint16_t(0x000C));
    QCOMPARE(status.silent, uint16_t(0x0004));
    // Without auto failover the output stays on the primary path.
    QCOMPARE(status.secondary, uint16_t(0));
}

// Recovery needs no delay; silence after it needs the whole delay again.
void tst_tcEmulatedSilenceDetect::recoversAsSoonAsTheLevelComesBack()
{
    tcUnit unit(Config(Entry(-4000, 2)));
    static_cast<void>(unit.detect.StatusRecord(0, Levels(kQuiet, kQuiet)));
    QCOMPARE(Status(unit.detect.StatusRecord(2000, Levels(kQuiet, kQuiet))).silent, uint16_t(4));
    const tcStatus back = Status(unit.detect.StatusRecord(2200, Levels(kQuiet, 95)));
    QCOMPARE(back.silent, uint16_t(0));
    QCOMPARE(back.failed, uint16_t(0x0004));
    QCOMPARE(Status(unit.detect.StatusRecord(2400, Levels(kQuiet, kQuiet))).silent, uint16_t(0));
    QCOMPARE(Status(unit.detect.StatusRecord(4200, Levels(kQuiet, kQuiet))).silent, uint16_t(0));
    QCOMPARE(Status(unit.detect.StatusRecord(4400, Levels(kQuiet, kQuiet))).silent, uint16_t(4));
}

// A stereo destination with one quiet channel: that channel fails, the destination plays on.
// Unwatched destinations on quiet circuits show nothing; circuits without a level are silent.
void tst_tcEmulatedSilenceDetect::oneQuietChannelFailsAlone()
{
    tcUnit unit(Config(Entry(-4000, 1)));
    static_cast<void>(unit.detect.StatusRecord(0, Levels(kLoud, kQuiet, kQuiet)));
    const tcStatus status = Status(unit.detect.StatusRecord(1000, Levels(kLoud, kQuiet, kQuiet)));
    QCOMPARE(status.failed, uint16_t(0x0008));
    QCOMPARE(status.silent, uint16_t(0));

    // Only circuits 0 and 1 metered: the watched ones have no level.
    tcUnit unmetered(Config(Entry(-4000, 1)));
    static_cast<void>(unmetered.detect.StatusRecord(0, {kLoud, kLoud}));
    QCOMPARE(Status(unmetered.detect.StatusRecord(1000, {kLoud, kLoud})).silent, uint16_t(0x0004));
}

// The unit fails over when the destination turns silent and back once it has played for the
// failback delay, not a tick earlier; a switch by hand stays, also one to the secondary path the
// unit had already failed over to.
void tst_tcEmulatedSilenceDetect::autoFailoverAndFailback()
{
    tcIddK7Gui::tcSilenceManual manual;
    manual.dstId = Entry().dstId;
    manual.mux = 2;
    std::vector<uint8_t> toSecondary;
    manual.Encode(toSecondary);
    std::vector<tcEmulatedFrame> replies;

    tcUnit unit(Config(Entry(-4000, 1, 3, true, true)));
    static_cast<void>(unit.detect.StatusRecord(0, Levels(kQuiet, kQuiet)));
    QCOMPARE(Status(unit.detect.StatusRecord(800, Levels(kQuiet, kQuiet))).secondary, uint16_t(0));
    QCOMPARE(Status(unit.detect.StatusRecord(1000, Levels(kQuiet, kQuiet))).secondary, uint16_t(4));
    QCOMPARE(Status(unit.detect.StatusRecord(2000, Levels(kLoud, kLoud))).secondary, uint16_t(4));
    QCOMPARE(Status(unit.detect.StatusRecord(4800, Levels(kLoud, kLoud))).secondary, uint16_t(4));
    QCOMPARE(Status(unit.detect.StatusRecord(5000, Levels(kLoud, kLoud))).secondary, uint16_t(0));
    QVERIFY(unit.detect.OnFrame(kMsgSilenceManual, toSecondary, replies));
    QCOMPARE(Status(unit.detect.StatusRecord(60000, Levels(kLoud, kLoud))).secondary, uint16_t(4));

    tcUnit held(Config(Entry(-4000, 1, 3, true, true)));
    static_cast<void>(held.detect.StatusRecord(0, Levels(kQuiet, kQuiet)));
    QCOMPARE(Status(held.detect.StatusRecord(1000, Levels(kQuiet, kQuiet))).secondary, uint16_t(4));
    QVERIFY(held.detect.OnFrame(kMsgSilenceManual, toSecondary, replies));
    QCOMPARE(Status(held.detect.StatusRecord(2000, Levels(kLoud, kLoud))).secondary, uint16_t(4));
    QCOMPARE(Status(held.detect.StatusRecord(60000, Levels(kLoud, kLoud))).secondary, uint16_t(4));
}

// The configured settings are reported; the hub's change replaces them and is answered with the
// settings the unit took, leaving out a destination it does not have.
void tst_tcEmulatedSilenceDetect::settingsAreReportedAndReplaced()
{
    const tcIddK7Gui::tcSilenceEntry configured = Entry(-4500, 7, 9, true, false);
    tcUnit unit(Config(configured));
    const std::vector<tcEmulatedFrame> reported = unit.detect.ConfigFrames();
    QCOMPARE(reported.size(), size_t(1));
    QCOMPARE(reported[0].msgId, uint16_t(kMsgSilenceConfig));
    QCOMPARE(Decoded(reported[0]).size(), size_t(1));
    QVERIFY(Same(Decoded(reported[0])[0], configured));

    tcIddK7Gui::tcSilenceConfig change;
    change.entries.push_back(Entry(-6000, 45, 1, false, true));
    tcIddK7Gui::tcSilenceEntry unknown = Entry();
    unknown.dstId = MakeSigId(kUnit, kSigDevTrell, 0, 9);
    change.entries.push_back(unknown);
    tcIddK7Gui::tcSilenceEntry added = Entry(-1000);
    added.dstId = MakeSigId(kUnit, kSigDevTrell, 0, 4);
    change.entries.push_back(added);
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(unit.detect.OnFrame(kMsgSilenceConfig, Body(change), replies));
    QCOMPARE(replies.size(), size_t(1));
    const std::vector<tcIddK7Gui::tcSilenceEntry> answered = Decoded(replies[0]);
    QCOMPARE(answered.size(), size_t(2));
    QVERIFY(Same(answered[0], change.entries[0]));
    QVERIFY(Same(answered[1], added));
    const std::vector<tcIddK7Gui::tcSilenceEntry> now = unit.detect.Entries();
    QCOMPARE(now.size(), size_t(2));
    QVERIFY(Same(now[0], change.entries[0]));
    QVERIFY(Same(now[1], added));

    replies.clear();
    change.entries = {unknown};
    QVERIFY(unit.detect.OnFrame(kMsgSilenceConfig, Body(change), replies));
    QVERIFY(replies.empty());
}

void tst_tcEmulatedSilenceDetect::manualSwitch_data()
{
    QTest::addColumn<uint32_t>("number");
    QTest::addColumn<int>("mux");
    QTest::addColumn<bool>("answered");
    QTest::newRow("to secondary") << 2u << 2 << true;
    QTest::newRow("to primary") << 2u << 1 << true;
    QTest::newRow("no such path") << 2u << 3 << false;
    QTest::newRow("path 0") << 2u << 0 << false;
    QTest::newRow("unwatched destination") << 1u << 2 << false;
}

void tst_tcEmulatedSilenceDetect::manualSwitch()
{
    QFETCH(uint32_t, number);
    QFETCH(int, mux);
    QFETCH(bool, answered);
    tcUnit unit(Config(Entry()));
    tcIddK7Gui::tcSilenceManual manual;
    manual.dstId = MakeSigId(kUnit, kSigDevTrell, 0, number);
    manual.mux = uint8_t(mux);
    std::vector<uint8_t> body;
    manual.Encode(body);
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(unit.detect.OnFrame(kMsgSilenceManual, body, replies));
    QCOMPARE(replies.size(), size_t(answered ? 1 : 0));
    const uint16_t secondary = Status(unit.detect.StatusRecord(0, Levels(kLoud, kLoud))).secondary;
    QCOMPARE(secondary, uint16_t(answered && mux == 2 ? 0x0004 : 0));
    if (!answered)
        return;
    QCOMPARE(replies[0].msgId, uint16_t(kMsgSilenceManual));
    tcIddK7Gui::tcSilenceManual told;
    static_cast<void>(told.Decode(replies[0].body.data(), replies[0].body.size()));
    QCOMPARE(told.dstId, manual.dstId);
    QCOMPARE(int(told.mux), mux);
}

void tst_tcEmulatedSilenceDetect::unitWithoutTheCapabilityTakesNothing()
{
    tcUnit unit(Config(Entry(), 0));
    QVERIFY(unit.detect.ConfigFrames().empty());
    tcIddK7Gui::tcSilenceConfig change;
    change.entries.push_back(Entry(-5000));
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(!unit.detect.OnFrame(kMsgSilenceConfig, Body(change), replies));
    QVERIFY(!unit.detect.OnFrame(kMsgSilenceManual, {}, replies));
    QVERIFY(replies.empty());
}

QTEST_GUILESS_MAIN(tst_tcEmulatedSilenceDetect)
#include "tst_tcEmulatedSilenceDetect.moc"
