/*
 * Checks three layers of stream handling: the table model and the texts it shows, the list dialog
 * around that model, and the editor dialog the list opens for one stream. The objects under test
 * get the unit state in m_units and the setting in m_app through m_context, so a test writes its
 * state there before it builds a model or dialog. Message boxes and editors wait for no person:
 * m_asker answers them from what the test has scripted and records what was asked. These fakes are
 * shared, and init() resets what the tests change in them. Child widgets are found by object name,
 * so renaming one in a dialog breaks the tests that use it.
 */
#include "gui/widgets/tcAES67StreamDlg.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "gui/widgets/tcAES67StreamAddDlg.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFakeSigCapLookup.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

// QTest keeps data columns in QVariants, so addColumn and QFETCH need the stream type registered
// with Qt's meta-type system.
Q_DECLARE_METATYPE(tcSrcStream)

namespace {

constexpr uint32_t kUnit = 5;
constexpr uint32_t kDevice = 3;
// Stands in the device place of a signal id and makes it an alias: the dialogs then lock fields
// they leave open for kDevice.
constexpr uint32_t kAliasSet = 125;
// The key under which m_asker looks up the script for the stream editor; a test stores a callback
// there before it clicks a button that opens one.
const char* const kEditor = "tcAES67StreamAddDlgClass";

uint32_t DeviceSignal(uint32_t number = 7)
{
    return MakeSigId(kUnit, kSigDevAes67, kDevice, number);
}

// Serves destinations and sources alike, since the list dialog takes the direction as an argument
// of its own. The name set here is the one a stream added in the list must carry.
template <class tRecord>
tRecord Record(uint32_t id)
{
    tRecord record;
    record.id = id;
    record.width = 2;
    record.SetName("Mic 1");
    record.SetLocation("Studio");
    return record;
}

QPushButton* Button(const QWidget& parent, const char* name)
{
    return Child<QPushButton>(parent, name);
}

// Reads through data() without a role, hence the display role: the text a view would paint, not
// the number behind it.
QString Cell(const QAbstractItemModel& model, int row, int column)
{
    return model.index(row, column).data().toString();
}

// The fields not named here keep the defaults of tcSrcStream, so two streams made with the same
// arguments compare equal. Clock type 3 makes the stream follow the system clock; 1 gives it a PTP
// clock of its own.
tcSrcStream Stream(uint16_t port, uint16_t samples, uint32_t refClock = 3)
{
    tcSrcStream stream;
    stream.port = port;
    stream.samples = samples;
    stream.refClock = refClock;
    return stream;
}

// A failing QVERIFY returns from this helper only: the test is marked failed, but its caller runs
// on. The widget need not be shown, as grab() renders it off screen.
void SaveGrab(QWidget& widget, const char* file)
{
    QVERIFY(widget.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
}

} // namespace

// One object runs all the tests, so whatever a test leaves in a field is still there for the next
// one until init() clears it.
class tst_tcAES67StreamDlg : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one.
    // Without it a relaxed row would let the next row's address pass, and the counts of boxes and
    // dialogs would add up across rows. Clearing m_dialogs also drops callbacks that refer to
    // local variables of a test that has ended.
    void init()
    {
        m_app.set_mcast_relaxed(false);
        m_units.State() = {};
        m_asker.m_boxes.clear();
        m_asker.m_boxAnswers.clear();
        m_asker.m_dialogs.clear();
        m_asker.m_dialogsRun.clear();
    }

    void modelPassesTheTester();
    void modelTexts_data();
    void modelTexts();
    void modelColoursRowsByUnit();
    void emptyListStartsWithOneDefaultStream();
    void buttonsAndColumnsFollowTheSignal_data();
    void buttonsAndColumnsFollowTheSignal();
    void addedStreamStartsWithPtp();
    void editReplacesTheCurrentRow();
    void deleteKeepsTheLastStream();
    void editorFieldsFollowSignalAndRow_data();
    void editorFieldsFollowSignalAndRow();
    void editorReadsBackTheFields_data();
    void editorReadsBackTheFields();
    void editorChecksTheMulticastRange_data();
    void editorChecksTheMulticastRange();

private:
    tcTestApp m_app;
    tcFakeHubReader m_units;
    // Built from m_units and m_app, so it must stay declared below them: members are initialised
    // in the order of their declaration.
    const tcPageContext m_context = TestPageContext(m_units, m_app);
    tcScriptedAsker m_asker;
    tcFakeSigCapLookup m_lookup;
};

// Three rows appended, one added and one removed leave three. The replaced row takes the new
// stream but keeps its signal id.
void tst_tcAES67StreamDlg::modelPassesTheTester()
{
    tcStreamModel model(false, m_context);
    // Attached before the first change, because the tester listens to the model's signals and
    // checks each insertion and removal as it happens. In this mode a broken model rule fails the
    // test instead of only being logged.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tcStreamRow row;
    row.id = DeviceSignal();
    model.AppendRows({row, row, row});
    model.AddRow(row);
    model.RemoveRow(1);
    model.ReplaceRow(0, Stream(5004, 48));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.GetRow(0).stream.port, uint16_t(5004));
    QCOMPARE(model.GetRow(0).id, DeviceSignal());
    // An index outside the model gives the default row.
    QCOMPARE(model.GetRow(3).id, 0xFFFFu);
    // Row 3 is the first one past the end and -1 is what an invalid QModelIndex reports as its
    // row; both must be answered without touching the list.
    QCOMPARE(model.GetRow(-1).stream, tcSrcStream());
    // Rows are numbered from 0 in the vertical header, so the third row reads 2.
    QCOMPARE(model.headerData(2, Qt::Vertical).toInt(), 2);
    QCOMPARE(model.headerData(tcStreamModel::kColMulticast, Qt::Horizontal).toString(),
             QStringLiteral("Multicast Address"));
    QCOMPARE(model.index(0, 0).data(tcStreamModel::kRoleSigId).toUInt(), DeviceSignal());
}

void tst_tcAES67StreamDlg::modelTexts_data()
{
    QTest::addColumn<tcSrcStream>("stream");
    QTest::addColumn<uint32_t>("systemClock");
    // Columns 5 and 8 to 14, joined by "|".
    QTest::addColumn<QString>("texts");

    tcSrcStream plain;
    // The address is held as one number with its first part in the highest byte: EF, C0, 04, 07
    // read 239, 192, 4, 7.
    plain.streamAddress = 0xEFC00407;
    QTest::newRow("default stream, system default clock")
        << plain << 3u << "239.192.4.7|50100|100|0.25ms|24 Bit Interleaved|TLNX System Default||";
    // The same stream as above, but its clock columns now come from the unit: the type from the
    // system clock, the id and the domain 12 from the state that modelTexts() sets.
    QTest::newRow("system clock is PTP")
        << plain << 1u
        << "239.192.4.7|50100|100|0.25ms|24 Bit Interleaved|Precision Time Protocol|"
           "00-1d-c1-ff-fe-00-00-01|12";
    // Port 0 and payload type 255 stand for any. With a clock type of its own the stream shows its
    // own id and domain 7, not the unit's, whatever the system clock is; 48 samples read 1.00ms as
    // 12 read 0.25ms.
    tcSrcStream own = Stream(0, 48, 1);
    own.payloadType = 255;
    own.encodingType = 1;
    own.gmid = {0xaa, 0xbb, 0, 0, 0, 0, 0, 0x01};
    own.domain = 7;
    QTest::newRow("own PTP clock, any port and payload")
        << own << 0u
        << "0.0.0.0|Any|Any|1.00ms|16 Bit Interleaved|Precision Time Protocol|"
           "aa-bb-00-00-00-00-00-01|7";
    // 96 samples, encoding 2 and system clock 9 have no text of their own and must read Unknown
    // rather than fail or show a neighbour's text. The clock is not PTP, so its id and domain stay
    // blank.
    tcSrcStream odd = Stream(5004, 96, 3);
    odd.encodingType = 2;
    QTest::newRow("values outside the lists")
        << odd << 9u << "0.0.0.0|5004|100|Unknown|Unknown|Unknown||";
}

void tst_tcAES67StreamDlg::modelTexts()
{
    QFETCH(tcSrcStream, stream);
    QFETCH(uint32_t, systemClock);
    QFETCH(QString, texts);

    // The clock id and domain are set for each row of the data, so a row whose last two texts are
    // empty proves that the model leaves them out, not that there was nothing to show.
    m_units.State().clockInfo.element260 = static_cast<uint8_t>(systemClock);
    m_units.State().clockInfo.element262 = 12;
    m_units.State().clockMasterStatus.clockIdentity = {0x00, 0x1d, 0xc1, 0xff,
                                                       0xfe, 0x00, 0x00, 0x01};
    tcStreamModel model(false, m_context);
    tcStreamRow row;
    row.type = 1;
    row.id = DeviceSignal();
    row.stream = stream;
    model.AddRow(row);
    QStringList shown;
    for (const int column : {5, 8, 9, 10, 11, 12, 13, 14})
        shown << Cell(model, 0, column);
    QCOMPARE(shown.join('|'), texts);
    QCOMPARE(Cell(model, 0, tcStreamModel::kColType), QStringLiteral("SRC"));
    QCOMPARE(Cell(model, 0, tcStreamModel::kColWidth), QStringLiteral("Stereo"));
    // This role gives the address as a number, where the display role of the same cell gives the
    // dotted text.
    QCOMPARE(model.index(0, 5).data(tcStreamModel::kRoleMulticast).toUInt(), stream.streamAddress);
}

// The model's first argument switches the unit colours on. Off, a row is black; on, but with no
// colour to be found, the model returns an invalid value, which lets the view fall back on its own
// palette.
void tst_tcAES67StreamDlg::modelColoursRowsByUnit()
{
    tcStreamRow row;
    row.id = DeviceSignal();
    tcStreamModel plain(false, m_context);
    plain.AddRow(row);
    QCOMPARE(plain.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    // Without preferences the unit has no colour.
    tcStreamModel coloured(true, m_context);
    coloured.AddRow(row);
    QVERIFY(!coloured.index(0, 0).data(Qt::ForegroundRole).isValid());
}

// An empty list of streams is not kept empty: the dialog puts in one default stream, and
// GetStreams() returns it even though the user has touched nothing.
void tst_tcAES67StreamDlg::emptyListStartsWithOneDefaultStream()
{
    // The default stream follows the system clock, so this value decides the clock text expected
    // below.
    m_units.State().clockInfo.element260 = 3;
    const auto record = Record<tcDstSignal>(DeviceSignal());
    tcAES67StreamDlg list(0, record, {}, m_context);
    const QAbstractItemModel& model = *list.Table()->model();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(Cell(model, 0, tcStreamModel::kColPort), QStringLiteral("50100"));
    QCOMPARE(Cell(model, 0, tcStreamModel::kColPayloadType), QStringLiteral("100"));
    QCOMPARE(Cell(model, 0, tcStreamModel::kColPacketRate), QStringLiteral("0.25ms"));
    QCOMPARE(Cell(model, 0, tcStreamModel::kColEncoding), QStringLiteral("24 Bit Interleaved"));
    QCOMPARE(Cell(model, 0, tcStreamModel::kColClockType), QStringLiteral("TLNX System Default"));
    QCOMPARE(list.GetStreams(), std::vector<tcSrcStream>{tcSrcStream()});
    // A row is current from the start, which gives the Edit and Delete buttons something to act
    // on.
    QCOMPARE(list.Table()->currentIndex().row(), 0);
    QCOMPARE(list.windowTitle(), QStringLiteral("Stream Parameters"));
}

// Direction 1 is a source and 0 a destination. Sources add columns 5 to 7, and device signals add
// the clock columns 12 to 14. Only device destinations can add and delete streams; an alias among
// them can still do that but not edit.
void tst_tcAES67StreamDlg::buttonsAndColumnsFollowTheSignal_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<bool>("addDelete");
    QTest::addColumn<bool>("edit");
    // The shown columns, joined by ",".
    QTest::addColumn<QString>("columns");

    const uint32_t trell = MakeSigId(kUnit, kSigDevTrell, 0, 7);
    const uint32_t alias = MakeSigId(kUnit, kSigDevAes67, kAliasSet, 7);
    QTest::newRow("device source")
        << 1 << DeviceSignal() << false << true << "5,6,7,8,9,10,11,12,13,14";
    QTest::newRow("device destination")
        << 0 << DeviceSignal() << true << true << "8,9,10,11,12,13,14";
    QTest::newRow("device destination alias")
        << 0 << alias << true << false << "8,9,10,11,12,13,14";
    QTest::newRow("unit source") << 1 << trell << false << true << "5,6,7,8,9,10,11";
    QTest::newRow("unit destination") << 0 << trell << false << false << "8,9,10,11";
}

// The test does not show the dialog, so isVisible() would be false for each of its children.
// isHidden() is true only for those the dialog has hidden itself, which is what counts here.
void tst_tcAES67StreamDlg::buttonsAndColumnsFollowTheSignal()
{
    QFETCH(int, direction);
    QFETCH(uint32_t, id);
    QFETCH(bool, addDelete);
    QFETCH(bool, edit);
    QFETCH(QString, columns);

    const auto record = Record<tcDstSignal>(id);
    tcAES67StreamDlg list(direction, record, {Stream(5004, 48)}, m_context);
    QCOMPARE(!Button(list, "pushButton_streamAdd")->isHidden(), addDelete);
    QCOMPARE(!Button(list, "pushButton_streamDelete")->isHidden(), addDelete);
    QCOMPARE(!Button(list, "pushButton_streamEdit")->isHidden(), edit);
    QStringList shown;
    for (int column = 0; column < tcStreamModel::kColumnCount; ++column) {
        if (!list.Table()->isColumnHidden(column))
            shown << QString::number(column);
    }
    QCOMPARE(shown.join(','), columns);
    // Grabbed for this one row because it shows the full set of columns from 5 to 14.
    if (QTest::currentDataTag() == QLatin1String("device source"))
        SaveGrab(list, "aes67_stream_list.png");
}

// The list holds a stream that follows the system clock, yet a new one must start with PTP, clock
// type 1: the new stream is neither a copy of the row before it nor a plain default.
void tst_tcAES67StreamDlg::addedStreamStartsWithPtp()
{
    const auto record = Record<tcDstSignal>(DeviceSignal());
    tcAES67StreamDlg list(0, record, {Stream(5004, 48)}, m_context);
    QString clockShown;
    // Takes the place of the person at the editor: it notes what the editor opened with, sets the
    // port and presses OK. The value returned is what the list sees as the dialog's outcome, so it
    // must be read after the click.
    m_asker.m_dialogs[kEditor] = [&](QDialog& dialog) {
        clockShown = Child<QComboBox>(dialog, "comboBox_referenceClock")->currentText();
        Child<QSpinBox>(dialog, "spinBox_port")->setValue(5010);
        Button(dialog, "pushButton_ok")->click();
        return dialog.result();
    };
    Button(list, "pushButton_streamAdd")->click();
    QCOMPARE(clockShown, QStringLiteral("Precision Time Protocol"));
    const std::vector<tcSrcStream> streams = list.GetStreams();
    QCOMPARE(streams.size(), size_t(2));
    QCOMPARE(streams[1].refClock, 1u);
    QCOMPARE(streams[1].port, uint16_t(5010));
    // The cast holds only while the table shows the tcStreamModel directly; with a proxy model in
    // between it would be undefined behaviour.
    const tcStreamRow row = static_cast<tcStreamModel*>(list.Table()->model())->GetRow(1);
    // The new row takes the next stream index and the name of the signal the dialog was opened
    // for.
    QCOMPARE(row.streamIndex, 1);
    QCOMPARE(row.name, QStringLiteral("Mic 1"));

    // A cancelled editor adds nothing.
    m_asker.m_dialogs[kEditor] = [](QDialog&) { return int(QDialog::Rejected); };
    Button(list, "pushButton_streamAdd")->click();
    QCOMPARE(list.GetStreams().size(), size_t(2));
}

// Two streams with different ports and packet times show which row is edited: the editor must open
// with 5006, from row 1, and row 0 must come out unchanged.
void tst_tcAES67StreamDlg::editReplacesTheCurrentRow()
{
    const auto record = Record<tcDstSignal>(DeviceSignal());
    tcAES67StreamDlg list(0, record, {Stream(5004, 48), Stream(5006, 240)}, m_context);
    int portShown = 0;
    m_asker.m_dialogs[kEditor] = [&](QDialog& dialog) {
        portShown = Child<QSpinBox>(dialog, "spinBox_port")->value();
        // The first entry of the packet time list is 0.25ms, so the edited stream goes from 240
        // samples to 12.
        Child<QComboBox>(dialog, "comboBox_packetRate")->setCurrentIndex(0);
        Button(dialog, "pushButton_ok")->click();
        return dialog.result();
    };
    // Column 8 is the first one a device destination shows; columns 0 to 7 are hidden in this
    // list.
    list.Table()->setCurrentIndex(list.Table()->model()->index(1, 8));
    Button(list, "pushButton_streamEdit")->click();
    QCOMPARE(portShown, 5006);
    const std::vector<tcSrcStream> streams = list.GetStreams();
    QCOMPARE(streams.size(), size_t(2));
    QCOMPARE(streams[0], Stream(5004, 48));
    QCOMPARE(streams[1].samples, uint16_t(12));
    QCOMPARE(streams[1].port, uint16_t(5006));
    QCOMPARE(Cell(*list.Table()->model(), 1, tcStreamModel::kColPacketRate),
             QStringLiteral("0.25ms"));

    // Without a current row nothing opens.
    list.Table()->setCurrentIndex({});
    Button(list, "pushButton_streamEdit")->click();
    // Still the one run from the edit above, so the second click opened no editor.
    QCOMPARE(m_asker.m_dialogsRun.size(), 1);
}

// The last stream cannot be deleted, and the click does not even ask. With two streams the answer
// decides: No leaves both, Yes removes the current row.
void tst_tcAES67StreamDlg::deleteKeepsTheLastStream()
{
    const auto record = Record<tcDstSignal>(DeviceSignal());
    tcAES67StreamDlg one(0, record, {Stream(5004, 48)}, m_context);
    Button(one, "pushButton_streamDelete")->click();
    QVERIFY(m_asker.m_boxes.isEmpty());
    QCOMPARE(one.GetStreams().size(), size_t(1));

    tcAES67StreamDlg two(0, record, {Stream(5004, 48), Stream(5006, 240)}, m_context);
    two.Table()->setCurrentIndex(two.Table()->model()->index(0, 8));
    m_asker.m_boxAnswers = {QMessageBox::No};
    Button(two, "pushButton_streamDelete")->click();
    QCOMPARE(two.GetStreams().size(), size_t(2));
    m_asker.m_boxAnswers = {QMessageBox::Yes};
    Button(two, "pushButton_streamDelete")->click();
    // Row 0 was current, so the stream on port 5006 must be the one left; removing the wrong row
    // would leave 5004.
    QCOMPARE(two.GetStreams(), std::vector<tcSrcStream>{Stream(5006, 240)});
    // One box for each of the two clicks on the second dialog; the click on the first one added
    // none.
    QCOMPARE(m_asker.m_boxes.size(), 2);
    QCOMPARE(m_asker.m_boxes[0].title, QStringLiteral("Remove Stream"));
    QCOMPARE(m_asker.m_boxes[0].text, QStringLiteral("Are you sure?"));
}

// Row 0 is the first stream and -1 one not yet in the list. A device source gives its address and
// GMID with the first stream only, so both are locked for the others; a destination has no address
// field and its GMID is open on a later row too. An alias destination shows the same fields as its
// device, all locked.
void tst_tcAES67StreamDlg::editorFieldsFollowSignalAndRow_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<int>("row");
    // Shown and enabled: multicast, the "Any" boxes, the clock group; enabled: port, packet
    // rate, GMID.
    QTest::addColumn<QString>("state");

    const uint32_t alias = MakeSigId(kUnit, kSigDevAes67, kAliasSet, 7);
    const uint32_t trell = MakeSigId(kUnit, kSigDevTrell, 0, 7);
    QTest::newRow("device source, first stream")
        << true << DeviceSignal() << 0 << "mc shown on|any hidden|clock shown|on|on|on";
    QTest::newRow("device source, other stream")
        << true << DeviceSignal() << 1 << "mc shown off|any hidden|clock shown|on|on|off";
    QTest::newRow("device source, new stream")
        << true << DeviceSignal() << -1 << "mc shown off|any hidden|clock shown|on|on|off";
    QTest::newRow("device destination, other stream")
        << false << DeviceSignal() << 1 << "mc hidden|any shown|clock shown|on|on|on";
    QTest::newRow("device alias destination")
        << false << alias << 0 << "mc hidden|any shown|clock shown|off|off|off";
    QTest::newRow("unit source") << true << trell << 0
                                 << "mc shown off|any hidden|clock hidden|on|off|off";
    QTest::newRow("unit destination")
        << false << trell << 0 << "mc hidden|any shown|clock hidden|off|off|off";
}

// Fields are read for their enabled state even when hidden, as the two are independent in Qt. A
// field also reads as off when the group around it is disabled, so it does not matter which of
// them the editor switches.
void tst_tcAES67StreamDlg::editorFieldsFollowSignalAndRow()
{
    QFETCH(bool, source);
    QFETCH(uint32_t, id);
    QFETCH(int, row);
    QFETCH(QString, state);

    tcAES67StreamAddDlg editor(row, tcSigCapGui(source, id, 2), tcSrcStream(), m_context);
    const auto* address = Child<QLineEdit>(editor, "lineEdit_multicastAddr");
    const QString mc = address->isHidden()
                           ? QStringLiteral("mc hidden")
                           : QStringLiteral("mc shown ") + (address->isEnabled() ? "on" : "off");
    const auto* anyPort = Child<QCheckBox>(editor, "checkBox_anyPort");
    QCOMPARE(anyPort->isHidden(), Child<QCheckBox>(editor, "checkBox_anyPayloadType")->isHidden());
    const QString any = anyPort->isHidden() ? "any hidden" : "any shown";
    const QString clock =
        Child<QGroupBox>(editor, "groupBox_refClk")->isHidden() ? "clock hidden" : "clock shown";
    auto onOff = [&](const char* name) {
        return Child<QWidget>(editor, name)->isEnabled() ? QStringLiteral("on")
                                                         : QStringLiteral("off");
    };
    QCOMPARE(QStringList({mc, any, clock, onOff("spinBox_port"), onOff("comboBox_packetRate"),
                          onOff("lineEdit_gmid")})
                 .join('|'),
             state);
    // Domain goes with GMID and payload type with port, so the state text names just one of each
    // pair. Encoding and clock type are locked in each of these rows.
    QCOMPARE(onOff("spinBox_domain"), onOff("lineEdit_gmid"));
    QCOMPARE(onOff("spinBox_payloadType"), onOff("spinBox_port"));
    QVERIFY(!Child<QComboBox>(editor, "comboBox_encodingType")->isEnabled());
    QVERIFY(!Child<QComboBox>(editor, "comboBox_referenceClock")->isEnabled());
}

void tst_tcAES67StreamDlg::editorReadsBackTheFields_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<tcSrcStream>("stream");
    // Applied to the editor's fields before reading back: "<object>=<value>" sets the value,
    // "<object>:<text>" types the text over the field's selected text, as an operator would.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<tcSrcStream>("expected");

    const uint32_t device = DeviceSignal();
    // Port 0 and payload type 255 are how a stream stores any; the editor must turn them into
    // ticked boxes and back without putting real numbers in their place.
    tcSrcStream any = Stream(0, 48, 1);
    any.payloadType = 255;
    QTest::newRow("destination keeps any port and payload")
        << false << device << any << QStringList() << any;
    // With the boxes unticked the fields fall back to 50100 and 100, the port and payload type of
    // a default stream, as 0 and 255 are no real choices.
    tcSrcStream named = any;
    named.port = 50100;
    named.payloadType = 100;
    QTest::newRow("destination unticks any")
        << false << device << any
        << QStringList({"checkBox_anyPort=0", "checkBox_anyPayloadType=0"}) << named;
    // Ports are held to 5000 to 65534: 4000 comes back as 5000 and 65535 as 65534, though nobody
    // has edited the field. Opening a stream and reading it back can therefore change it.
    tcSrcStream low = Stream(4000, 12, 1);
    tcSrcStream lowStored = Stream(5000, 12, 1);
    QTest::newRow("port below the range") << false << device << low << QStringList() << lowStored;
    tcSrcStream high = Stream(65535, 12, 1);
    tcSrcStream highStored = Stream(65534, 12, 1);
    QTest::newRow("port above the range") << false << device << high << QStringList() << highStored;
    // The encoding is not kept: type 1, shown as 16 bit in the list, comes back as the default, 24
    // bit. The clock and packet time beside it are unchanged.
    tcSrcStream sixteen = Stream(5004, 240, 3);
    sixteen.encodingType = 1;
    QTest::newRow("encoding becomes 24 bit")
        << false << device << sixteen << QStringList() << Stream(5004, 240, 3);
    // 96 samples and clock type 2 have no entry to select, so the editor must hand back the stored
    // values and not those of some entry that happens to be current.
    tcSrcStream odd = Stream(5004, 96, 2);
    QTest::newRow("unlisted packet time and clock are kept")
        << false << device << odd << QStringList() << odd;
    // A source has no boxes for any; there the payload field itself goes down to -1, which is
    // stored as 255.
    tcSrcStream payloadAny = Stream(5004, 12, 1);
    payloadAny.payloadType = 255;
    QTest::newRow("source payload any") << true << device << Stream(5004, 12, 1)
                                        << QStringList({"spinBox_payloadType=-1"}) << payloadAny;

    // The domain starts at 9 and is selected before the keys arrive, so the 1 replaces it and the
    // F, no decimal digit, is refused: the result is 1, not 91 or 31.
    tcSrcStream clockBefore = Stream(5004, 12, 1);
    clockBefore.gmid = {1, 2, 3, 4, 5, 6, 7, 8};
    clockBefore.domain = 9;
    tcSrcStream clock = clockBefore;
    // The mask keeps eight pieces, so the pieces left blank read as 0.
    clock.gmid = {0xa, 0xb, 0xff, 0, 0, 0, 0, 0};
    clock.domain = 1;
    QTest::newRow("three GMID pieces, hex typed into the domain")
        << false << device << clockBefore
        << QStringList({"lineEdit_gmid=0a-0b-ff", "spinBox_domain:1F"}) << clock;
    // An emptied field means no new id, so the old one stays; blanks read as 0 only when at least
    // one piece is filled in.
    QTest::newRow("empty GMID mask keeps the id")
        << false << device << clockBefore << QStringList({"lineEdit_gmid="}) << clockBefore;
    // A signal that is not a device signal has no clock group: a clock type the lists lack and
    // the clock it names survive the editor.
    tcSrcStream hidden = Stream(5004, 12, 2);
    hidden.gmid = clockBefore.gmid;
    hidden.domain = 200;
    QTest::newRow("hidden clock group keeps the clock")
        << true << MakeSigId(kUnit, kSigDevTrell, 0, 7) << hidden << QStringList() << hidden;

    // The top value reaches the field in three ways: from the stream, by setValue(), which clamps
    // 256 to 255, and by keys, which are checked one at a time.
    tcSrcStream topDomain = Stream(5004, 12, 1);
    topDomain.domain = 255;
    QTest::newRow("domain 255") << false << device << topDomain << QStringList() << topDomain;
    QTest::newRow("domain set past 255") << false << device << Stream(5004, 12, 1)
                                         << QStringList({"spinBox_domain=256"}) << topDomain;
    QTest::newRow("domain typed 255") << false << device << Stream(5004, 12, 1)
                                      << QStringList({"spinBox_domain:255"}) << topDomain;
    tcSrcStream typedPast = Stream(5004, 12, 1);
    // The box takes no digit that would carry it past 255.
    typedPast.domain = 25;
    QTest::newRow("domain typed past 255") << false << device << Stream(5004, 12, 1)
                                           << QStringList({"spinBox_domain:256"}) << typedPast;
}

// Reads the stream back without pressing OK, so only the way from stream to fields and back is
// tested; the address check made on OK has a test of its own.
void tst_tcAES67StreamDlg::editorReadsBackTheFields()
{
    QFETCH(bool, source);
    QFETCH(uint32_t, id);
    QFETCH(tcSrcStream, stream);
    QFETCH(QStringList, edits);
    QFETCH(tcSrcStream, expected);

    tcAES67StreamAddDlg editor(0, tcSigCapGui(source, id, 2), stream, m_context);
    if (source)
        QVERIFY(Child<QCheckBox>(editor, "checkBox_anyPort")->isHidden());
    for (const QString& edit : edits) {
        // Splits at the first mark only, and the value may be empty, as in the row that clears the
        // GMID.
        const int split = edit.indexOf(QRegularExpression("[=:]"));
        const QString name = edit.left(split);
        const QString value = edit.mid(split + 1);
        // A colon sends real key events, so the field's own input check takes part; an equals sign
        // calls the setter. For the setter the widget's type is found by trying: findChild() gives
        // null when the name belongs to another type, and what is neither check box nor spin box
        // is taken as a line edit.
        if (edit.at(split) == ':') {
            auto* spin = Child<QSpinBox>(editor, qPrintable(name));
            // Without this the typed digits would join the number already in the field instead of
            // replacing it.
            spin->selectAll();
            QTest::keyClicks(spin, value);
        } else if (auto* box = editor.findChild<QCheckBox*>(name)) {
            box->setChecked(value == "1");
        } else if (auto* spin = editor.findChild<QSpinBox*>(name)) {
            spin->setValue(value.toInt());
        } else {
            Child<QLineEdit>(editor, qPrintable(name))->setText(value);
        }
    }
    QCOMPARE(editor.GetStream(), expected);
}

void tst_tcAES67StreamDlg::editorChecksTheMulticastRange_data()
{
    QTest::addColumn<QString>("address");
    // Whether the route master's range 239.192.4.0, 2 blocks, has been reported.
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("relaxed");
    // The error box's text; empty when the editor accepts.
    QTest::addColumn<QString>("refusal");

    const QString outOfRange =
        QStringLiteral("Multicast address (%1) must be in the form 239.192.x.y\nwhere x is "
                       "between [4, 255] and y is between [0, 255].");
    QTest::newRow("below the range")
        << "239.192.3.7" << true << false << outOfRange.arg("239.192.3.7");
    QTest::newRow("last of the range") << "239.192.4.31" << true << false << "";
    QTest::newRow("past the range")
        << "239.192.4.32" << true << false << outOfRange.arg("239.192.4.32");
    QTest::newRow("below, relaxed") << "239.192.3.7" << true << true << "";
    QTest::newRow("past, relaxed") << "239.192.4.32" << true << true << "";

    // Before the range is reported only multicast addresses pass.
    const QString notMulticast =
        QStringLiteral("Multicast address (%1) must lie between 224.0.0.0 and 239.255.255.255.");
    QTest::newRow("range not known, multicast") << "239.1.2.3" << false << false << "";
    QTest::newRow("range not known, first multicast") << "224.0.0.0" << false << false << "";
    QTest::newRow("range not known, last multicast") << "239.255.255.255" << false << false << "";
    QTest::newRow("range not known, below multicast")
        << "223.255.255.255" << false << false << notMulticast.arg("223.255.255.255");
    QTest::newRow("range not known, past multicast")
        << "240.0.0.0" << false << false << notMulticast.arg("240.0.0.0");
    // Relaxed lifts both checks: this address is accepted although it is not even multicast.
    QTest::newRow("range not known, relaxed") << "240.0.0.0" << false << true << "";
}

void tst_tcAES67StreamDlg::editorChecksTheMulticastRange()
{
    QFETCH(QString, address);
    QFETCH(bool, known);
    QFETCH(bool, relaxed);
    QFETCH(QString, refusal);

    m_units.State().routeMasterInfo.element264 = 0xEFC00400;
    m_units.State().routeMasterInfo.element266 = 2;
    m_units.State().routeMasterInfoReceived = known;
    m_app.set_mcast_relaxed(relaxed);
    tcSrcStream stream;
    stream.streamAddress = ParseIpv4(address.toLatin1().constData());
    // A device source with row 0 is the one case in which the address field is open for editing.
    tcAES67StreamAddDlg editor(0, tcSigCapGui(true, DeviceSignal(), 2), stream, m_context);
    auto* field = Child<QLineEdit>(editor, "lineEdit_multicastAddr");
    // The note stands while the range checked against is not known.
    QCOMPARE(!Child<QLabel>(editor, "label_rangeNote")->isHidden(), !known && !relaxed);
    if (QTest::currentDataTag() == QLatin1String("range not known, multicast"))
        SaveGrab(editor, "aes67_stream_editor_range_unknown.png");
    Button(editor, "pushButton_ok")->click();
    // The address must survive the click in both outcomes; a refusal does not reset what was
    // entered.
    QCOMPARE(editor.GetStream().streamAddress, stream.streamAddress);
    if (refusal.isEmpty()) {
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QVERIFY(m_asker.m_boxes.isEmpty());
        return;
    }
    QCOMPARE(m_asker.m_boxes.size(), 1);
    QCOMPARE(m_asker.m_boxes[0].kind, tcAsker::teBox::Critical);
    QCOMPARE(m_asker.m_boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(m_asker.m_boxes[0].text, refusal);
    // A QDialog's result is Rejected until it is accepted, so this shows that OK left the editor
    // unaccepted after the error box.
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    // The whole address is selected after a refusal, so the next key typed replaces it.
    QCOMPARE(field->selectedText(), field->displayText());
    if (QTest::currentDataTag() == QLatin1String("below the range"))
        SaveGrab(editor, "aes67_stream_editor.png");
}

QTEST_MAIN(tst_tcAES67StreamDlg)
#include "tst_tcAES67StreamDlg.moc"
