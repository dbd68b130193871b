#include "gui/appbase/tcAppGlobalBase.h"

#include "common/core/SignalId.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeSigCapLookup.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

class tst_tcAppGlobalBase : public QObject
{
    Q_OBJECT

private slots:
    void singletonLifetime();
    void widthText_data();
    void widthText();
    void sigIdText_data();
    void sigIdText();
    void sigLabel_data();
    void sigLabel();
    void endpointIdText_data();
    void endpointIdText();
    void sigLabelById();
    void masterInfo_data();
    void masterInfo();
    void aes67LatencyResources_data();
    void aes67LatencyResources();
    void aes67LatencyResourcesListsUnitsInOrder();
    void sigDottedAndNicSignalOnlyOnChange();
    void debugTraceFormat();
    void lioFunctionsOnlyInUserRange();
    void renameLioFunctionKeepsItsProperties();
    void assocConnectionsReachTheSalvoTable();
    void logLineIsStampedAndCut_data();
    void logLineIsStampedAndCut();
    void logLinesGoThroughTheSenderWhileSet();
    void locatorBlockIsTaggedByIndex();
    void restartOfMissingServiceTellsBothSteps();
};

void tst_tcAppGlobalBase::singletonLifetime()
{
    QVERIFY(get_app_global() == nullptr);
    {
        tcAppGlobalBase app;
        QCOMPARE(get_app_global(), &app);
        QVERIFY(!app.ShowSigGroupSurfInt());
        app.SetShowSigGroupSurfInt(true);
        QVERIFY(get_app_global()->ShowSigGroupSurfInt());
    }
    QVERIFY(get_app_global() == nullptr);
}

void tst_tcAppGlobalBase::widthText_data()
{
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0u << "LIO";
    QTest::newRow("1") << 1u << "Mono";
    QTest::newRow("2") << 2u << "Stereo";
    QTest::newRow("4") << 4u << "";
    QTest::newRow("8") << 8u << "Surround 5.1";
    QTest::newRow("255") << 255u << "";
}

void tst_tcAppGlobalBase::widthText()
{
    QFETCH(uint32_t, width);
    QFETCH(QString, expected);
    QCOMPARE(tcAppGlobalBase::width_text(width), expected);
}

void tst_tcAppGlobalBase::sigIdText_data()
{
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bridge set, dotted") << true << MakeSigId(3, 5, 1, 3) << "3.5.1.03";
    QTest::newRow("bridge set, hex") << false << MakeSigId(3, 5, 1, 3) << "00C50203";
    QTest::newRow("high unit, hex") << false << MakeSigId(700, 0, 0, 1) << "AF000001";
    QTest::newRow("high unit, dotted") << true << MakeSigId(700, 0, 2, 1) << "700.0.2.1";
}

void tst_tcAppGlobalBase::sigIdText()
{
    QFETCH(bool, dotted);
    QFETCH(uint32_t, id);
    QFETCH(QString, expected);
    tcAppGlobalBase app;
    app.set_sig_dotted(dotted);
    QCOMPARE(app.sig_id_text(id), expected);
}

void tst_tcAppGlobalBase::sigLabel_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<uint32_t>("direction");
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name") << 0 << 1u << 9u << 2u << "Mic '%1'";
    QTest::newRow("location") << 1 << 1u << 9u << 2u << "Mic '%1' - Studio;A";
    QTest::newRow("id (default style)") << 2 << 1u << 9u << 2u << "02400001 - Mic '%1'";
    QTest::newRow("width") << 3 << 1u << 9u << 2u << "Mic '%1' - Stereo";
    QTest::newRow("width code without a word") << 3 << 1u << 9u << 4u << "Mic '%1' - ";
    QTest::newRow("mono source") << 3 << 1u << 9u << 1u << "Mic '%1' - Mono";
    QTest::newRow("mono sum destination") << 3 << 0u << 9u << 1u << "Mic '%1' - MonoSum";
    QTest::newRow("mono destination, unit without feature")
        << 3 << 0u << 8u << 1u << "Mic '%1' - Mono";
    QTest::newRow("unknown style") << 7 << 1u << 9u << 2u << "Mic '%1'";
}

void tst_tcAppGlobalBase::sigLabel()
{
    QFETCH(int, style);
    QFETCH(uint32_t, direction);
    QFETCH(uint32_t, unit);
    QFETCH(uint32_t, width);
    QFETCH(QString, expected);

    tcAppGlobalBase app;
    QCOMPARE(app.sig_label_style(), 2);
    app.set_sig_label_style(style);
    tcSigDbRec item;
    item.id = MakeSigId(unit, 0, 0, 1);
    item.direction = direction;
    item.width = width;
    item.name = QStringLiteral("Mic '%1'");
    item.location = QStringLiteral("Studio;A");
    const tcFeatureLookup lookup;
    QCOMPARE(app.sig_label(item), expected);
}

namespace {

// An application whose database holds one source, an alias of it and one destination, and whose
// hub reports the masters the test sets.
class tcFakeApp : public tcAppGlobalBase
{
public:
    tcMasterState m_route;
    tcMasterState m_clock;
    std::vector<tcLatencyUnit> m_units;

    tcMasterState route_master_state() const override { return m_route; }
    tcMasterState clock_master_state() const override { return m_clock; }
    std::vector<tcLatencyUnit> latency_units() const override { return m_units; }

protected:
    bool find_sig_item(bool source, uint32_t id, tcSigDbRec& item) const override
    {
        const uint32_t direction = source ? 1 : 0;
        for (const tcSigDbRec& row : Rows()) {
            if (row.direction == direction && row.id == id) {
                item = row;
                return true;
            }
        }
        return false;
    }

private:
    static std::vector<tcSigDbRec> Rows()
    {
        tcSigDbRec source;
        source.id = MakeSigId(4, 0, 0, 1);
        source.direction = 1;
        source.width = 2;
        source.name = "Mic 1";
        source.location = "Studio A";
        tcSigDbRec alias = source;
        alias.id = MakeSigId(4, 0, 0, 7);
        alias.name = "Host Mic";
        alias.alias = true;
        alias.aliasBase = source.id;
        tcSigDbRec destination = source;
        destination.direction = 0;
        destination.name = "Speaker";
        return {source, alias, destination};
    }
};

} // namespace

void tst_tcAppGlobalBase::endpointIdText_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no source") << true << 0xFFFFu << "No Source";
    QTest::newRow("no destination") << false << 0xFFFFu << "No Destination";
    QTest::newRow("a source") << true << MakeSigId(3, 5, 1, 3) << "00C50203";
    QTest::newRow("id 0") << false << 0u << "00000000";
}

void tst_tcAppGlobalBase::endpointIdText()
{
    QFETCH(bool, source);
    QFETCH(uint32_t, id);
    QFETCH(QString, expected);
    tcAppGlobalBase app;
    QCOMPARE(app.endpoint_id_text(source, id), expected);
}

void tst_tcAppGlobalBase::sigLabelById()
{
    {
        // Without a database every signal is its id.
        const tcAppGlobalBase plain;
        QCOMPARE(plain.sig_label_by_id(true, MakeSigId(4, 0, 0, 1)), QString("01000001"));
        QCOMPARE(plain.sig_label_by_id(true, 0xFFFF), QString("No Source"));
    }
    tcFakeApp app;
    app.set_sig_label_style(1);
    QCOMPARE(app.sig_label_by_id(true, MakeSigId(4, 0, 0, 1)), QString("Mic 1 - Studio A"));
    QCOMPARE(app.sig_label_by_id(true, MakeSigId(4, 0, 0, 7)), QString("Host Mic - Studio A"));
    QCOMPARE(app.sig_label_by_id(false, MakeSigId(4, 0, 0, 1)), QString("Speaker - Studio A"));
    app.set_sig_label_style(2);
    app.set_sig_dotted(true);
    QCOMPARE(app.sig_label_by_id(true, MakeSigId(4, 0, 0, 7)), QString("4.0.0.7 - Host Mic"));
    // Not in the database: the id, or the text of no signal.
    QCOMPARE(app.sig_label_by_id(false, MakeSigId(4, 0, 0, 7)), QString("4.0.0.7"));
    QCOMPARE(app.sig_label_by_id(false, 0xFFFF), QString("No Destination"));
}

void tst_tcAppGlobalBase::masterInfo_data()
{
    QTest::addColumn<bool>("anyStarted");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("clock");
    QTest::newRow("present") << true << 3 << true << ""
                             << "";
    QTest::newRow("nothing started, id known")
        << false << 3 << false
        << "Unable to show information. No Trells have been seen.  Please check NIC "
           "configuration. "
        << "Information not available. No Trells have been seen.  Please check NIC "
           "configuration. ";
    QTest::newRow("not seen")
        << true << 12 << false
        << "Unable to show information. Route Master has not been seen. Please check NIC "
           "configuration. (id: 12)"
        << "Information not available. Clock Master has not been seen. Please check NIC "
           "configuration. (id: 12)";
    QTest::newRow("id not known")
        << true << 0 << false
        << "Unable to show information. Route Master Trell Id is not known.  Please check NIC "
           "configuration. "
        << "Information not available. Clock Master Trell Id is not known.  Please check NIC "
           "configuration. ";
}

void tst_tcAppGlobalBase::masterInfo()
{
    QFETCH(bool, anyStarted);
    QFETCH(int, id);
    QFETCH(bool, present);
    QFETCH(QString, route);
    QFETCH(QString, clock);
    tcFakeApp app;
    app.m_route = {anyStarted, id, present};
    app.m_clock = {anyStarted, id, present};
    QString message;
    QCOMPARE(app.check_route_master_info(message), present);
    QCOMPARE(message, route);
    message.clear();
    QCOMPARE(app.check_clock_master_info(message), present);
    QCOMPARE(message, clock);
}

namespace {

// A unit that passes the alternate-latency capability test, or one of type 4 that does not.
tcAppGlobalBase::tcLatencyUnit LatencyUnit(const QString& name, bool connected, bool capable,
                                           uint16_t support)
{
    tcAppGlobalBase::tcLatencyUnit unit;
    unit.name = name;
    unit.connected = connected;
    unit.info.unitType = capable ? 2 : 4;
    unit.info.swMajor = 3;
    unit.info.swMinor = 6;
    unit.info.swBuild = 700;
    unit.info.featureFlags2 = tcTrellInfo::kFeature2Translators;
    unit.oneMsSupport = support;
    return unit;
}

QString LatencyHead(const QString& kind)
{
    return "No resources available for AES67 " + kind +
           " support.\n\nPlease open the Latency Resources Tab in the System View to see which "
           "Source signals are already using AES67 " +
           kind +
           " support or configure another Trell to offer alternate latency support.\n\nTrells "
           "that allow alternate latency:\n";
}

} // namespace

void tst_tcAppGlobalBase::aes67LatencyResources_data()
{
    QTest::addColumn<int>("latency");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("capable");
    QTest::addColumn<uint>("support");
    QTest::addColumn<QString>("expected");
    const QString oneMs = LatencyHead("1ms");
    const QString quarter = LatencyHead("1/4ms");
    QTest::newRow("1 ms, enabled") << 48 << true << true << 4u << oneMs + "  Studio A - Enabled\n";
    QTest::newRow("1 ms, not enabled") << 48 << true << true << 0u << oneMs + "  Studio A\n";
    // Any non-zero setting is on.
    QTest::newRow("1/4 ms, setting 1")
        << 12 << true << true << 1u << quarter + "  Studio A - Enabled\n";
    QTest::newRow("latency 0 names 1/4 ms") << 0 << true << true << 0u << quarter + "  Studio A\n";
    QTest::newRow("latency 96 names 1/4 ms")
        << 96 << true << true << 0u << quarter + "  Studio A\n";
    QTest::newRow("unconnected") << 48 << false << true << 4u << oneMs;
    QTest::newRow("incapable") << 48 << true << false << 4u << oneMs;
}

void tst_tcAppGlobalBase::aes67LatencyResources()
{
    QFETCH(int, latency);
    QFETCH(bool, connected);
    QFETCH(bool, capable);
    QFETCH(uint, support);
    QFETCH(QString, expected);
    tcFakeApp app;
    app.m_units = {LatencyUnit("Studio A", connected, capable, static_cast<uint16_t>(support))};
    QCOMPARE(app.check_aes67_latency_resources(latency), expected);
}

void tst_tcAppGlobalBase::aes67LatencyResourcesListsUnitsInOrder()
{
    QCOMPARE(tcAppGlobalBase().check_aes67_latency_resources(48), LatencyHead("1ms"));
    tcFakeApp app;
    app.m_units = {LatencyUnit("Zeta", true, true, 0), LatencyUnit("Off", false, true, 2),
                   LatencyUnit("Alpha %1", true, true, 2), LatencyUnit("Old", true, false, 0)};
    QCOMPARE(app.check_aes67_latency_resources(48),
             LatencyHead("1ms") + "  Zeta\n  Alpha %1 - Enabled\n");
}

void tst_tcAppGlobalBase::sigDottedAndNicSignalOnlyOnChange()
{
    tcAppGlobalBase app;
    QSignalSpy dotted(&app, &tcAppGlobalBase::sig_sigdotted_changed);
    QSignalSpy nic(&app, &tcAppGlobalBase::sig_nic_changed);
    app.set_sig_dotted(false);
    app.set_sig_dotted(true);
    app.set_sig_dotted(true);
    QCOMPARE(dotted.count(), 1);
    QVERIFY(app.sig_dotted());

    QVERIFY(app.get_nic_address().isEmpty());
    app.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    app.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    app.set_nic("10.0.0.5", "00:1F:44:47:AB:CE");
    QCOMPARE(nic.count(), 2);
    QCOMPARE(app.get_nic_address(), QStringLiteral("10.0.0.5"));
    QCOMPARE(app.get_nic_mac(), QStringLiteral("00:1F:44:47:AB:CE"));
}

void tst_tcAppGlobalBase::debugTraceFormat()
{
    tcDebugCapture capture;
    tcAppGlobalBase::DebugTrace(QStringLiteral("RemoveSquareFromSystemTable %1").arg(3));
    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d\\d::\\d\\d::\\d\\d:\\d\\d\\d RemoveSquareFromSystemTable 3$"))
                 .match(lines.first())
                 .hasMatch(),
             qPrintable(lines.first()));
}

void tst_tcAppGlobalBase::lioFunctionsOnlyInUserRange()
{
    tcAppGlobalBase app;
    const std::string builtIn = app.lio_functions().GetName(5);
    app.add_lio_function(1000, "Door", 1, true);
    app.add_lio_function(1499, "Last", 2, false);
    app.add_lio_function(1500, "Beyond", 0, false);
    app.add_lio_function(5, "Renamed", 0, false);

    QCOMPARE(app.lio_functions().GetName(1000), std::string("Door"));
    QCOMPARE(app.lio_functions().Lookup(1000)->unconnectedState, 1u);
    QVERIFY(app.lio_functions().Lookup(1000)->shared);
    QCOMPARE(app.lio_functions().GetName(1499), std::string("Last"));
    QVERIFY(app.lio_functions().GetName(1500) != "Beyond");
    QCOMPARE(app.lio_functions().GetName(5), builtIn);
}

void tst_tcAppGlobalBase::renameLioFunctionKeepsItsProperties()
{
    tcAppGlobalBase app;
    app.add_lio_function(1005, "Door", 2, true);
    QVERIFY(app.rename_lio_function(1005, QStringLiteral("Door Bell")));
    QCOMPARE(app.GetLioFunctionName(1005), QStringLiteral("Door Bell"));
    QCOMPARE(app.lio_functions().Lookup(1005)->unconnectedState, 2u);
    QVERIFY(app.lio_functions().Lookup(1005)->shared);

    // Code 3 has no function: nothing to rename, and its name is the default one.
    QVERIFY(!app.rename_lio_function(3, QStringLiteral("Three")));
    QVERIFY(app.lio_functions().Lookup(3) == nullptr);
    QCOMPARE(app.GetLioFunctionName(3), QStringLiteral("Reserved 4"));
    QCOMPARE(app.GetLioFunctionName(0), QStringLiteral("Machine Start"));
}

void tst_tcAppGlobalBase::assocConnectionsReachTheSalvoTable()
{
    tcAppGlobalBase app;
    app.add_assoc_connection(Assoc(1, 2, {{10, 20, false}}));
    app.add_assoc_connection(Assoc(1, 3, {{11, 21, true}}));
    app.del_assoc_connection(1, 2);
    QCOMPARE(app.salvo_table().GetAssocConnections(true).size(), size_t(2));
    QCOMPARE(app.salvo_table().GetAssocConnections(false).size(), size_t(1));

    app.set_assoc_connections({Assoc(4, 5, {{1, 2, false}})});
    const std::list<tcAssociatedConnections> all = app.salvo_table().GetAssocConnections(true);
    QCOMPARE(all.size(), size_t(1));
    QCOMPARE(all.front().triggerDstId, 4u);
}

void tst_tcAppGlobalBase::logLineIsStampedAndCut_data()
{
    QTest::addColumn<int>("messageLength");
    QTest::addColumn<int>("lineLength");

    const int prefix = tcAppGlobalBase::log_line(QDateTime::currentDateTime(), "t", "").size();
    QTest::newRow("short") << 5 << prefix + 5;
    QTest::newRow("exactly 1400 sent whole") << 1400 - prefix << 1400;
    QTest::newRow("1401 cut to 1399") << 1401 - prefix << 1399;
    QTest::newRow("2000 characters cut to 1399") << 2000 << 1399;
}

void tst_tcAppGlobalBase::logLineIsStampedAndCut()
{
    QFETCH(int, messageLength);
    QFETCH(int, lineLength);

    const QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 4, 32));
    const QByteArray message(messageLength, 'm');
    const QByteArray line = tcAppGlobalBase::log_line(now, "t", message.constData());
    const QByteArray prefix = "000 \"GUI     \":03/07/2026 09:05:04.032: Logger  : [t] ";
    QVERIFY2(line.startsWith(prefix), line.left(80).constData());
    QCOMPARE(line.size(), lineLength);
    QCOMPARE(line.mid(prefix.size()), message.left(lineLength - prefix.size()));
}

void tst_tcAppGlobalBase::logLinesGoThroughTheSenderWhileSet()
{
    tcAppGlobalBase app;
    QList<QByteArray> sent;
    app.send_log_line("early", "dropped");
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    app.send_log_line("2", "hello");
    app.set_log_line_sender({});
    app.send_log_line("late", "dropped");
    QCOMPARE(sent.size(), 1);
    QVERIFY(QRegularExpression(R"(^000 "GUI     ":\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}: )"
                               R"(Logger  : \[2\] hello$)")
                .match(QString::fromLatin1(sent.first()))
                .hasMatch());
}

void tst_tcAppGlobalBase::locatorBlockIsTaggedByIndex()
{
    tcAppGlobalBase app;
    QList<QByteArray> sent;
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    tcDynArray<tcString> lines;
    app.send_locator_log(lines);
    QVERIFY(sent.isEmpty());
    for (const char* text : {"send_ip: 10.0.0.5, old_crc=0x00000000", "b", "c"})
        lines.Append(tcString(text));
    app.send_locator_log(lines);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent[0].endsWith("Logger  : [loc: 0] send_ip: 10.0.0.5, old_crc=0x00000000"));
    QVERIFY(sent[1].endsWith("Logger  : [loc: 1] b"));
    QVERIFY(sent[2].endsWith("Logger  : [loc: 2] c"));
}

void tst_tcAppGlobalBase::restartOfMissingServiceTellsBothSteps()
{
    // The process back end over an empty state folder has no logger installed.
    QTemporaryDir state;
    QVERIFY(state.isValid());
    qputenv("K7_SERVICE_BACKEND", "process");
    qputenv("K7_SERVICE_STATE_DIR", state.path().toLocal8Bit());
    tcAppGlobalBase app;
    QSignalSpy written(&app, &tcAppGlobalBase::sig_write_to_log);
    tcDebugCapture capture;
    QVERIFY(!app.restart_logger_service());
    const QStringList lines = capture.Take();
    qunsetenv("K7_SERVICE_BACKEND");
    qunsetenv("K7_SERVICE_STATE_DIR");
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was not stopped."));
    QCOMPARE(written[1][2].toString(),
             QStringLiteral("The service \"Telvinet IP Logger\" was not started."));
    QCOMPARE(written[0][0].toInt(), 0);
    QVERIFY(lines.filter("was not stopped.").size() == 1);
    QVERIFY(lines.filter("was not started.").size() == 1);
    QVERIFY(lines.filter(QRegularExpression("^open service")).size() == 1);
}

QTEST_GUILESS_MAIN(tst_tcAppGlobalBase)
#include "tst_tcAppGlobalBase.moc"
