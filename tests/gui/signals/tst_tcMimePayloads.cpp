/*
 * Takes signals, units and surfaces through QMimeData and back: CreateMimeData writes an object as
 * a set of text formats, and FromMimeData of the matching class reads them, returning 0 when it
 * accepts the data and -1 when it refuses. The expected values are exact bytes, and in places the
 * order of the formats, so a change to the written layout fails here. Received data that
 * CreateMimeData would not write, such as missing or malformed formats, is put together by hand
 * with Data(). Mono() supplies the signal record that the built cases start from.
 */
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"

#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquare.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

namespace {

const uint32_t kMono = MakeSigId(3, kSigDevTrell, 0, 17);

// A mono signal on card 3, circuit 17.
template <class Record>
Record Mono()
{
    Record record;
    record.id = kMono;
    // One channel in use: a stream built from this record has 65535 as its second circuit.
    record.width = 1;
    record.channels[0] = {3, 17};
    record.SetName("Mic 1");
    record.SetLocation("Studio");
    return record;
}

// The caller owns the result. Formats are set in list order, and a value ends at its first zero
// byte because it is passed as a C string.
std::unique_ptr<QMimeData> Data(std::initializer_list<std::pair<const char*, const char*>> formats)
{
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, value] : formats)
        data->setData(format, value);
    return data;
}

QString Text(const tcString& text)
{
    return QString::fromUtf8(text.c_str());
}

} // namespace

class tst_tcMimePayloads : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first and then runs sourceIdForms once for each
    // row it added.
    void sourceIdForms_data();
    void sourceIdForms();
    void sourceBuiltFromARecord();
    void destinationKeepsItsSilenceOnlyWhenBuilt();
    void aReceivedSourceBuildsItsMeterStream();
    void payloadsRefuseOtherClasses();
    void noSignalAndLioOnlySignals();
    void unitAndSurface();
    void fieldChoices();
};

void tst_tcMimePayloads::sourceIdForms_data()
{
    QTest::addColumn<QByteArray>("idText");
    QTest::addColumn<uint>("id");
    QTest::newRow("hexadecimal") << QByteArray("00C00011") << uint(kMono);
    QTest::newRow("dotted") << QByteArray("3.0.0.17") << uint(kMono);
    // The format is present but empty, which is accepted and reads as 0xFFFF, the id for no
    // signal. Leaving the format out altogether is refused, as payloadsRefuseOtherClasses checks.
    QTest::newRow("empty") << QByteArray("") << 0xFFFFu;
}

void tst_tcMimePayloads::sourceIdForms()
{
    QFETCH(QByteArray, idText);
    QFETCH(uint, id);
    auto data = Data({{"text/tlnx/mimetype", "tcMimeSignalSrc"}});
    data->setData("text/tlnx/signal/srcid", idText);
    tcMimeSignalSrc payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    QCOMPARE(payload.Id(), id);
}

void tst_tcMimePayloads::sourceBuiltFromARecord()
{
    const auto record = Mono<tcSrcSignal>();
    const std::unique_ptr<QMimeData> data(tcMimeSignalSrc::CreateMimeData(&record));
    QVERIFY(data);
    // The list comparison also fixes the order in which the formats are written.
    QCOMPARE(
        data->formats(),
        QStringList({"text/tlnx/mimetype", "text/tlnx/signal/srcid", "text/tlnx/signal/aliasbase",
                     "text/tlnx/signal/name", "text/tlnx/signal/loc", "text/tlnx/signal/audiowires",
                     "text/tlnx/signal/liowires", "text/tlnx/signal/meterstream"}));
    QCOMPARE(data->data("text/tlnx/mimetype"), QByteArray("tcMimeSignalSrc"));
    QCOMPARE(data->data("text/tlnx/signal/srcid"), QByteArray("00C00011"));
    // No alias base was set, so it is written as zeros, and the meter stream below ends with the
    // signal's own id instead.
    QCOMPARE(data->data("text/tlnx/signal/aliasbase"), QByteArray("0.0.0.0"));
    // Eight card,circuit pairs are written whatever the width; unused channels have circuit 65535.
    QCOMPARE(data->data("text/tlnx/signal/audiowires"),
             QByteArray("3,17:3,65535:3,65535:3,65535:3,65535:3,65535:3,65535:3,65535"));
    // Twelve entries, one for each logic circuit; an unused one is a single 0.
    QCOMPARE(data->data("text/tlnx/signal/liowires"), QByteArray("0:0:0:0:0:0:0:0:0:0:0:0"));
    // The parts are direction, id, card, the two circuits, silence and alias base. A source has 0
    // for silence here.
    QCOMPARE(data->data("text/tlnx/signal/meterstream"),
             QByteArray("S:3.0.0.17:3:17,65535:0:3.0.0.17"));

    tcMimeSignalSrc payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    QCOMPARE(Text(payload.GetIdText()), QStringLiteral("3.0.0.17"));
    QCOMPARE(Text(payload.GetIdHexText()), QStringLiteral("00C00011"));
    QCOMPARE(Text(payload.GetName()), QStringLiteral("Mic 1"));
    QCOMPARE(Text(payload.GetLocation()), QStringLiteral("Studio"));
    QCOMPARE(Text(payload.GetMeterStream()), QStringLiteral("S:3.0.0.17:3:17,65535:0:3.0.0.17"));
    // A signal payload carries no address format, so this text stays empty.
    QVERIFY(payload.GetIpText().Length() == 0);
}

void tst_tcMimePayloads::destinationKeepsItsSilenceOnlyWhenBuilt()
{
    auto record = Mono<tcDstSignal>();
    record.width = 2;
    record.channels[1] = {3, 18};
    record.silence = 1;
    record.aliasBase = MakeSigId(3, 0, 125, 1);
    const std::unique_ptr<QMimeData> data(tcMimeSignalDst::CreateMimeData(&record));
    QVERIFY(!data->formats().isEmpty());
    QCOMPARE(data->formats().last(), QStringLiteral("text/tlnx/signal/silence"));
    QCOMPARE(data->data("text/tlnx/signal/silence"), QByteArray("1"));
    QCOMPARE(data->data("text/tlnx/signal/meterstream"),
             QByteArray("D:3.0.0.17:3:17,18:1:3.0.125.1"));

    tcMimeSignalDst payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    // The silence format was in the data, but reading does not pick it up. The value survives only
    // inside the meter stream, which is taken over as received.
    QVERIFY(payload.GetSilenceText().Length() == 0);
    QCOMPARE(Text(payload.GetMeterStream()), QStringLiteral("D:3.0.0.17:3:17,18:1:3.0.125.1"));

    // Without a received meter stream a destination never builds one: silence is not read.
    data->removeFormat("text/tlnx/signal/meterstream");
    // The same payload object is read again, so this also shows that the stream from the first
    // read is cleared.
    QCOMPARE(payload.FromMimeData(*data), 0);
    QVERIFY(payload.GetMeterStream().Length() == 0);
}

void tst_tcMimePayloads::aReceivedSourceBuildsItsMeterStream()
{
    // There is no meter stream format here, so a source builds the stream from its id, alias base
    // and wires.
    auto data = Data({{"text/tlnx/mimetype", "tcMimeSignalSrc"},
                      {"text/tlnx/signal/srcid", "00C00011"},
                      {"text/tlnx/signal/aliasbase", "0.0.0.0"},
                      {"text/tlnx/signal/audiowires", "4,7"}});
    tcMimeSignalSrc payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    // The single wire 4,7 gives card 4 and puts circuit 7 on both sides, unlike a stream built
    // from a record of width 1, which has 65535 on the second side.
    QCOMPARE(Text(payload.GetMeterStream()), QStringLiteral("S:3.0.0.17:4:7,7:0:3.0.0.17"));

    // Malformed wires: a first part that does not count leaves no card, so no stream.
    data->setData("text/tlnx/signal/audiowires", "4:5,6");
    QCOMPARE(payload.FromMimeData(*data), 0);
    QVERIFY(payload.GetMeterStream().Length() == 0);
    // Text that is no number, a number too large for 64 bits and empty parts must not make the
    // read fail. What they are read as is not checked.
    data->setData("text/tlnx/signal/audiowires", "x,99999999999999999999:,:");
    QCOMPARE(payload.FromMimeData(*data), 0);
}

void tst_tcMimePayloads::payloadsRefuseOtherClasses()
{
    auto data = Data({{"text/tlnx/mimetype", "tcMimeTrell"},
                      {"text/tlnx/signal/srcid", "00C00011"},
                      {"text/tlnx/signal/loc", "Studio"}});
    tcMimeSignalSrc source;
    // The class name in the mimetype format decides, even though a valid source id is present.
    // After a refusal the payload holds no location and no signal id.
    QCOMPARE(source.FromMimeData(*data), -1);
    QVERIFY(source.GetLocation().Length() == 0);
    QCOMPARE(source.Id(), 0xFFFFu);
    // This check looks for the location format and does not mind which class wrote it, while
    // canDecode goes by the class.
    QVERIFY(tcMimeSignalBase::CanDecodeSignalLocation(*data));
    QVERIFY(!tcMimeSignalSrc::canDecode(*data));
    tcMimeSignalDst destination;
    QCOMPARE(destination.FromMimeData(*data), -1);
    tcMimeSurface surface;
    QCOMPARE(surface.FromMimeData(*data), -1);
    tcMimeTrell unit;
    // The class name is enough for a unit: its id, name and addresses are all absent here and the
    // read still succeeds.
    QCOMPARE(unit.FromMimeData(*data), 0);
    // A source payload without its id format is refused too.
    auto noId = Data({{"text/tlnx/mimetype", "tcMimeSignalSrc"}, {"text/tlnx/signal/loc", "S"}});
    QCOMPARE(source.FromMimeData(*noId), -1);
}

void tst_tcMimePayloads::noSignalAndLioOnlySignals()
{
    auto none = Mono<tcSrcSignal>();
    none.id = 0xFFFF;
    none.width = 2;
    std::unique_ptr<QMimeData> data(tcMimeSignalSrc::CreateMimeData(&none));
    QVERIFY(data->hasFormat("text/tlnx/signal/audiowires"));
    // With no signal id but a width of 2, the wires format is present and empty. With width 0,
    // further down, the format is left out.
    QCOMPARE(data->data("text/tlnx/signal/audiowires"), QByteArray());
    QVERIFY(!data->hasFormat("text/tlnx/signal/meterstream"));

    auto lio = Mono<tcSrcSignal>();
    lio.width = 0;
    // The second of the twelve logic entries, so the expected text has one 0 before it and ten
    // after it.
    lio.lio[1].inUse = 1;
    lio.lio[1].remoteUnit = 4;
    lio.lio[1].card = 2;
    lio.lio[1].circuit = 9;
    lio.lio[1].input = true;
    lio.lio[1].function = 300;
    data.reset(tcMimeSignalSrc::CreateMimeData(&lio));
    QVERIFY(!data->hasFormat("text/tlnx/signal/audiowires"));
    QVERIFY(!data->hasFormat("text/tlnx/signal/meterstream"));
    // The entry lists inUse, remoteUnit, card, circuit, input, a field left at 0 here, and
    // function.
    QCOMPARE(data->data("text/tlnx/signal/liowires"),
             QByteArray("0:1,4,2,9,1,0,300:0:0:0:0:0:0:0:0:0:0"));
    QVERIFY(tcMimeSignalSrc::CreateMimeData(nullptr) == nullptr);
}

void tst_tcMimePayloads::unitAndSurface()
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = 7;
    // The highest byte comes first in the text: 0A.00.01.07 is 10.0.1.7.
    announce.ipAddress = 0x0A000107;
    tcSquare square(announce);
    square.SetName(QStringLiteral("Studio Ä"));
    square.State().macText = QStringLiteral("00:1F:44:47:AB:CD");
    std::unique_ptr<QMimeData> data(tcMimeTrell::CreateMimeData(&square));
    QCOMPARE(data->formats(),
             QStringList({"text/tlnx/mimetype", "text/tlnx/ipaddr", "text/tlnx/macaddr",
                          "text/tlnx/trell/id", "text/tlnx/trell/name"}));
    QCOMPARE(data->data("text/tlnx/ipaddr"), QByteArray("10.0.1.7"));
    QCOMPARE(data->data("text/tlnx/macaddr"), QByteArray("00:1F:44:47:AB:CD"));
    QCOMPARE(data->data("text/tlnx/trell/id"), QByteArray("7"));
    QCOMPARE(data->data("text/tlnx/trell/name"), QStringLiteral("Studio Ä").toUtf8());
    tcMimeTrell unit;
    QCOMPARE(unit.FromMimeData(*data), 0);
    QCOMPARE(unit.Id(), 7u);
    QCOMPARE(Text(unit.GetName()), QStringLiteral("Studio Ä"));
    QCOMPARE(Text(unit.GetMacText()), QStringLiteral("00:1F:44:47:AB:CD"));
    QVERIFY(tcMimeTrell::CanDecodeTrellName(*data));

    tcSurfaceInfo info;
    info.name = "Desk A";
    info.ipAddress = 0x0A000108;
    // This frees the unit's data, so every check on that data has to come before it.
    data.reset(tcMimeSurface::CreateMimeData(&info));
    QCOMPARE(data->formats(),
             QStringList({"text/tlnx/mimetype", "text/tlnx/ipaddr", "text/tlnx/surf/name"}));
    tcMimeSurface surface;
    QCOMPARE(surface.FromMimeData(*data), 0);
    QCOMPARE(Text(surface.GetName()), QStringLiteral("Desk A"));
    QCOMPARE(Text(surface.GetIpText()), QStringLiteral("10.0.1.8"));
}

void tst_tcMimePayloads::fieldChoices()
{
    const auto record = Mono<tcSrcSignal>();
    const std::unique_ptr<QMimeData> data(tcMimeSignalSrc::CreateMimeData(&record));
    tcMimeSignalSrc payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    // Extra labels offer a field a second time under another name. The silence entry must drop out
    // of the choices, because a source payload has no silence text.
    const QList<tcMimeFieldLabel> extra = {{"Copy/Name", tcMimeQuillfaire::kFieldName},
                                           {"Absent", tcMimeQuillfaire::kFieldSilence}};
    const QList<tcMimeChoice> choices = payload.FieldChoices({7, 6}, extra);
    QStringList labels;
    for (const tcMimeChoice& choice : choices)
        labels << choice.label;
    QCOMPARE(labels, QStringList({"Signal Name", "Signal Location", "Copy/Name"}));
    // ChoiceText is given the same extra list as FieldChoices, so that the ids of the extra
    // choices can be resolved.
    QCOMPARE(Text(payload.ChoiceText(choices[1].id, extra)), QStringLiteral("Studio"));
    QCOMPARE(Text(payload.ChoiceText(choices[2].id, extra)), QStringLiteral("Mic 1"));
    // A plain field constant works as an id too, even for a field that was not among the choices.
    QCOMPARE(Text(payload.ChoiceText(tcMimeQuillfaire::kFieldMeterStream, extra)),
             QStringLiteral("S:3.0.0.17:3:17,65535:0:3.0.0.17"));
    QVERIFY(tcMimeTrell().FieldChoices({5, 6}, {}).isEmpty());
}

QTEST_GUILESS_MAIN(tst_tcMimePayloads)
#include "tst_tcMimePayloads.moc"
