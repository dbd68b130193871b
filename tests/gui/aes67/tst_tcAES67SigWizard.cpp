/*
 * Drives the wizard that adds or edits one AES67 signal of a device, without a person at the
 * screen. A test prepares a source or destination record, often puts rows in the test database,
 * opens the wizard over both, works its widgets by object name, and then checks the record, the
 * dialog result and the message boxes that were asked. The record is passed by reference and the
 * wizard writes into it, partly on opening and partly on Finish, so a test looks at it at the
 * moment that matters. Database rows have to be in place before the step that reads them.
 */
#include "gui/aes67/tcAES67SigWizard.h"

#include "common/core/SignalId.h"
#include "gui/comm/SystemChecks.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/signals/tcSigUserInfoListener.h"
#include "gui/widgets/tcAES67StreamDlg.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFakeSigCapLookup.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace DbTest;

namespace {

// These two numbers show up in the expected texts: a source with offset 7 on unit 5, device 3 is
// named "A5-3S07".
constexpr uint32_t kUnit = 5;
constexpr uint8_t kDevice = 3;
constexpr uint32_t kOtherUnit = 112;
// Key in m_asker.m_dialogs under which the surround test files its scripted answer to the stream
// editor.
const char* const kEditor = "tcAES67StreamAddDlgClass";

// An id does not tell a source from a destination: the tests use the same value for both, and the
// table or the direction argument makes the difference.
uint32_t DeviceSignal(uint32_t number, uint32_t unit = kUnit, uint32_t device = kDevice)
{
    return MakeSigId(unit, kSigDevAes67, device, number);
}

// The name matters, because the wizard puts it at the front of its window title.
tcIddK7Gui::tcAES67Info Device(uint8_t number = kDevice)
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = number;
    device.name = "Stagebox";
    return device;
}

// The sample count sets the packet time, at 48 samples per millisecond: 12 is 0.25 ms, 48 is 1 ms
// and 240 is 5 ms. The address is the multicast address 239.192.4.7.
tcSrcStream Stream(uint16_t samples)
{
    tcSrcStream stream;
    stream.samples = samples;
    stream.refClock = 1;
    stream.streamAddress = 0xEFC00407;
    return stream;
}

// A record as the hub prepares it: the first free number, the device name as location, stereo.
template <class tRecord>
tRecord Prepared(uint32_t id, uint16_t samples = 48)
{
    // The name is left empty, so a test can tell whether the wizard has given the record one.
    tRecord record;
    record.id = id;
    record.width = 2;
    record.SetLocation("Stagebox");
    if constexpr (std::is_same_v<tRecord, tcSrcSignal>)
        record.SetStreams({Stream(samples)});
    else
        record.streams = {Stream(samples)};
    return record;
}

// Finish is clicked directly and the tests never run exec(), so a refused Finish leaves the wizard
// alive for further steps and result() still at Rejected.
QPushButton* Finish(const QWidget& wizard)
{
    return Child<QPushButton>(wizard, "pushButton_finish");
}

// Found by its type, not by an object name. The result is null if the wizard has no stream page.
tcAES67StreamDlg* StreamPage(const QWidget& wizard)
{
    return wizard.findChild<tcAES67StreamDlg*>();
}

} // namespace

// The fixtures are members and outlive a single test, while each wizard is a local of its test.
// What one test leaves in the database, the fake units or the asker would reach the next one if
// init() did not clear it.
class tst_tcAES67SigWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    // Qt Test runs this before each test function and, for a function with data, before each of
    // its rows, so rows do not see each other's signals or boxes.
    void init()
    {
        m_fixture.Reset();
        m_units.State() = {};
        m_lookup.Clear();
        // Clear() comes first, so the host unit has to be described again each time. Software
        // 3.6.700 is just new enough for the 1/4 ms support box; with build 699 the box stays
        // hidden.
        tcTrellInfo& unit = m_lookup.units[kUnit];
        unit.swMajor = 3;
        unit.swMinor = 6;
        unit.swBuild = 700;
        // The tests count the boxes and read them by index from 0, so boxes of an earlier row
        // would spoil both. A scripted dialog answer left behind would also act in a later test.
        m_asker.m_boxes.clear();
        m_asker.m_boxAnswers.clear();
        m_asker.m_dialogs.clear();
    }
    void cleanupTestCase() { m_fixture.Close(); }

    void addModeNamesTheSignal_data();
    void addModeNamesTheSignal();
    void withoutContextTheRecordStays();
    void offsetStepsOverTakenOffsets_data();
    void offsetStepsOverTakenOffsets();
    void handedInOffsetOutsideTheField_data();
    void handedInOffsetOutsideTheField();
    void supportBoxIsOfferedToStereoSources_data();
    void supportBoxIsOfferedToStereoSources();
    void supportNeedsLatencyResources();
    void surroundNeedsQuarterMsStreams();
    void finishChecksNameAndLocation_data();
    void finishChecksNameAndLocation();
    void fieldsTakeEightCharacters_data();
    void fieldsTakeEightCharacters();
    void editOfConnectedSignalChangesOnlyTexts();
    void userInfoKeepsItsLines();

private:
    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    // Built from m_units and m_fixture, so it has to be declared after them: members are
    // initialized in the order of their declaration.
    const tcPageContext m_context = TestPageContext(m_units, m_fixture.m_app);
    // Stands in for the person who would answer boxes and dialogs. It records each box with its
    // kind, title and text, and runs a function from m_dialogs on a dialog.
    tcScriptedAsker m_asker;
    tcFakeSigCapLookup m_lookup;
};

void tst_tcAES67SigWizard::addModeNamesTheSignal_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<uint32_t>("unit");
    QTest::addColumn<int>("device");
    QTest::addColumn<uint32_t>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");

    // Direction 1 is a source and 0 a destination, which gives the S or D in the name. The offset
    // is padded to two digits, so 7 becomes "07".
    QTest::newRow("source") << 1 << kUnit << 3 << 7u << "A5-3S07"
                            << "Stagebox - Source AES67 Signal Wizard - Add Signal";
    QTest::newRow("destination") << 0 << kUnit << 3 << 7u << "A5-3D07"
                                 << "Stagebox - Destination AES67 Signal Wizard - Add Signal";
    // The full name would be "A112-12S101" with 11 characters. The first 8 are "A112-12S", so
    // nothing of the offset is left in it.
    QTest::newRow("cut to 8 characters") << 1 << kOtherUnit << 12 << 101u << "A112-12S"
                                         << "Stagebox - Source AES67 Signal Wizard - Add Signal";
    // Device ids have seven bits in a signal id.
    QTest::newRow("last device id") << 1 << kUnit << 127 << 7u << "A5-127S0"
                                    << "Stagebox - Source AES67 Signal Wizard - Add Signal";
}

void tst_tcAES67SigWizard::addModeNamesTheSignal()
{
    QFETCH(int, direction);
    QFETCH(uint32_t, unit);
    QFETCH(int, device);
    QFETCH(uint32_t, offset);
    QFETCH(QString, name);
    QFETCH(QString, title);

    const uint32_t id = DeviceSignal(offset, unit, static_cast<uint32_t>(device));
    auto source = Prepared<tcSrcSignal>(id);
    auto destination = Prepared<tcDstSignal>(id);
    // The cast gives both branches the common base type, so the expression yields a reference to
    // one of the two records. The checks below therefore see what the wizard wrote into it.
    tcSignal& record = direction == 1 ? static_cast<tcSignal&>(source) : destination;
    tcAES67SigWizard wizard(direction, record, true, static_cast<int>(unit),
                            Device(static_cast<uint8_t>(device)), nullptr, &m_context);
    QCOMPARE(wizard.windowTitle(), title);
    QCOMPARE(Child<QLineEdit>(wizard, "lineEdit_name")->text(), name);
    // The name is in the record as soon as the wizard is open, before Finish is clicked.
    QCOMPARE(QString::fromStdString(record.GetName()), name);
    QCOMPARE(Child<QLabel>(wizard, "label_sigName")->text(), name);
    QCOMPARE(Child<QLabel>(wizard, "label_status")->text(), QStringLiteral("Create a signal"));
    auto* offsetField = Child<QSpinBox>(wizard, "spinBox_ID");
    QCOMPARE(offsetField->value(), int(offset));
    // The spin box is open, but its inner line edit is not, so a number cannot be typed past the
    // search for a free offset.
    QVERIFY(offsetField->isEnabled());
    // The offset changes only by stepping.
    QVERIFY(!offsetField->findChild<QLineEdit*>()->isEnabled());

    auto* tabs = Child<QTabWidget>(wizard, "tabWidget_signal");
    QStringList pages;
    for (int index = 0; index < tabs->count(); ++index)
        pages << tabs->tabText(index);
    QCOMPARE(pages, QStringList({"Type Info", "LIO Info", "User Info", "Stream Info"}));
    QCOMPARE(tabs->currentIndex(), 0);
    // The hub holds no proxy of the host unit, so its LIO wires are unknown.
    QVERIFY(!tabs->isTabEnabled(1));
    // One row is enough for the pictures. They are saved beside the test program for a person to
    // look at, and the wizard then goes back to its first page.
    if (QTest::currentDataTag() == QLatin1String("source")) {
        const QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(wizard.grab().save(folder.filePath("aes67_signal_wizard.png")));
        tabs->setCurrentWidget(Child<QWidget>(wizard, "tab_info"));
        QVERIFY(wizard.grab().save(folder.filePath("aes67_signal_wizard_info.png")));
        tabs->setCurrentWidget(StreamPage(wizard));
        QVERIFY(wizard.grab().save(folder.filePath("aes67_signal_wizard_streams.png")));
        tabs->setCurrentIndex(0);
    }

    // Finish stores what the wizard shows.
    Child<QLineEdit>(wizard, "lineEdit_location")->setText("Hall B");
    Finish(wizard)->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // Finish leaves the id alone when the offset was not stepped.
    QCOMPARE(record.id, id);
    QCOMPARE(QString::fromStdString(record.GetLocation()), QStringLiteral("Hall B"));
}

void tst_tcAES67SigWizard::withoutContextTheRecordStays()
{
    auto record = Prepared<tcSrcSignal>(DeviceSignal(7));
    // Has to be announced before the wizard is built. Qt Test fails the test if this exact warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, "AES67 Signal Wizard: no units and no database to check "
                                       "the signal against; it is left as it was");
    tcAES67SigWizard wizard(1, record, true, kUnit, Device());
    // The spy is attached only after the constructor has returned and still has to see the signal,
    // so the wizard closes itself later, from the event loop. QTRY_COMPARE keeps that loop running
    // while it waits.
    QSignalSpy finished(&wizard, &QDialog::finished);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    // Adding with a context names the signal "A5-3S07".
    QCOMPARE(record.GetName(), std::string());
    QCOMPARE(record.id, DeviceSignal(7));
}

void tst_tcAES67SigWizard::offsetStepsOverTakenOffsets_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("expected");

    // From 7 one step up meets 8 and 9, both taken, and lands on 10.
    QTest::newRow("up over two taken") << 7 << QList<int>{8, 9} << 1 << 10;
    // Below 2 there is only 1, which is taken. With no free offset in that direction the field
    // stays where it was; the next row shows the same at the upper end, 509.
    QTest::newRow("down onto a taken first offset") << 2 << QList<int>{1} << -1 << 2;
    QTest::newRow("up to the taken last offset") << 508 << QList<int>{509} << 1 << 508;
    QTest::newRow("down over one taken") << 7 << QList<int>{6} << -1 << 5;
    QTest::newRow("up onto the free last offset") << 508 << QList<int>{} << 1 << 509;
    QTest::newRow("down onto the free first offset") << 2 << QList<int>{} << -1 << 1;
}

void tst_tcAES67SigWizard::offsetStepsOverTakenOffsets()
{
    QFETCH(int, start);
    QFETCH(QList<int>, taken);
    QFETCH(int, step);
    QFETCH(int, expected);

    // Only rows in the sources table block an offset here, as the wizard edits a source.
    for (const int offset : taken)
        QVERIFY(InsertRow(kSources, SignalRow(DeviceSignal(uint32_t(offset)))));
    // A destination with the offset sought does not count for a source.
    QVERIFY(InsertRow(kDestinations, SignalRow(DeviceSignal(uint32_t(expected)))));
    auto record = Prepared<tcSrcSignal>(DeviceSignal(uint32_t(start)));
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    // stepBy() is what the arrows of a spin box call, so this takes the same path as an operator's
    // click. A step of -1 goes down.
    Child<QSpinBox>(wizard, "spinBox_ID")->stepBy(step);
    QCOMPARE(Child<QSpinBox>(wizard, "spinBox_ID")->value(), expected);
    // The step alone changes the record's id; Finish has not been clicked.
    QCOMPARE(record.id, DeviceSignal(uint32_t(expected)));
    // The name follows the offset: 2 gives "A5-3S02" and 508 gives "A5-3S508". The latter has
    // exactly 8 characters, so left(8) cuts nothing in these rows.
    QCOMPARE(Child<QLineEdit>(wizard, "lineEdit_name")->text(),
             QStringLiteral("A5-3S%1").arg(expected, 2, 10, QLatin1Char('0')).left(8));
}

void tst_tcAES67SigWizard::handedInOffsetOutsideTheField_data()
{
    QTest::addColumn<int>("handedIn");
    QTest::addColumn<int>("takenUpTo");
    // -1: no offset of the field is free.
    QTest::addColumn<int>("offset");

    // Offsets 1 to 509 are all taken, so the whole range of the field is used up.
    QTest::newRow("510, all taken") << 510 << 509 << -1;
    // Offsets 1 to 6 are taken and 510 does not fit the field, so the wizard falls back to 7, the
    // lowest free one.
    QTest::newRow("510, one free") << 510 << 6 << 7;
    // 509 is the last offset that fits and is free, so it is kept although 7 is free as well.
    QTest::newRow("509") << 509 << 6 << 509;
}

// The hub hands in the lowest free offset, which may lie past the field's 509: the wizard never
// gives the new signal an offset that another signal of the device holds.
void tst_tcAES67SigWizard::handedInOffsetOutsideTheField()
{
    QFETCH(int, handedIn);
    QFETCH(int, takenUpTo);
    QFETCH(int, offset);

    // The offsets have to be taken before the wizard opens. With takenUpTo 6 this fills 1 to 6.
    for (int used = 1; used <= takenUpTo; ++used)
        QVERIFY(InsertRow(kSources, SignalRow(DeviceSignal(uint32_t(used)))));
    auto record = Prepared<tcSrcSignal>(DeviceSignal(uint32_t(handedIn)));
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    auto* field = Child<QSpinBox>(wizard, "spinBox_ID");
    Finish(wizard)->click();
    if (offset < 0) {
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
        QCOMPARE(m_asker.BoxTexts(),
                 QStringList{"The maximum number of signals has been reached."});
        QVERIFY(!field->isEnabled());
        // The record's id must not be that of a signal in the database, even though nothing was
        // accepted.
        QVERIFY(!Db().IsSquareSignal(1, kUnit, record.id));
        return;
    }
    // The handed-in offset was replaced or kept, and field, id and name have to agree on the
    // result.
    QCOMPARE(field->value(), offset);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(record.id, DeviceSignal(uint32_t(offset)));
    QCOMPARE(QString::fromStdString(record.GetName()),
             QStringLiteral("A5-3S%1").arg(offset, 2, 10, QLatin1Char('0')));
}

void tst_tcAES67SigWizard::supportBoxIsOfferedToStereoSources_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("newSoftware");
    QTest::addColumn<bool>("surround");
    QTest::addColumn<bool>("shown");

    // The box is offered when four things hold together: a source, stereo, new enough software,
    // and packets longer than 0.25 ms. Each row that expects it hidden breaks just one of them.
    QTest::newRow("stereo source at 1 ms") << 1 << 48 << true << false << true;
    QTest::newRow("stereo source at 5 ms") << 1 << 240 << true << false << true;
    QTest::newRow("stereo source at 0.25 ms") << 1 << 12 << true << false << false;
    QTest::newRow("older software") << 1 << 48 << false << false << false;
    QTest::newRow("surround source") << 1 << 48 << true << true << false;
    QTest::newRow("destination") << 0 << 48 << true << false << false;
}

void tst_tcAES67SigWizard::supportBoxIsOfferedToStereoSources()
{
    QFETCH(int, direction);
    QFETCH(int, samples);
    QFETCH(bool, newSoftware);
    QFETCH(bool, surround);
    QFETCH(bool, shown);

    // One build below the 700 that init() sets, which is the nearest value on the other side of
    // the limit.
    if (!newSoftware)
        m_lookup.units[kUnit].swBuild = 699;
    auto source = Prepared<tcSrcSignal>(DeviceSignal(7), uint16_t(samples));
    // Set before the wizard opens, so that a box that is shown has to come up checked.
    source.translatorLatency = true;
    auto destination = Prepared<tcDstSignal>(DeviceSignal(7), uint16_t(samples));
    tcSignal& record = direction == 1 ? static_cast<tcSignal&>(source) : destination;
    tcAES67SigWizard wizard(direction, record, true, kUnit, Device(), nullptr, &m_context);
    auto* box = Child<QCheckBox>(wizard, "checkBox_aes67Support");
    QCOMPARE(box->text(), QStringLiteral("AES67 1/4ms Support"));
    // Clicked after opening, so the box has to disappear while the wizard is in use and not only
    // be left out at the start.
    if (surround)
        Child<QRadioButton>(wizard, "radioButton_51Surround")->click();
    // isHidden() asks about the box alone. The wizard is never shown here, so isVisible() would be
    // false in every row.
    QCOMPARE(!box->isHidden(), shown);
    // The box shows the record's flag.
    if (shown)
        QVERIFY(box->isChecked());
}

void tst_tcAES67SigWizard::supportNeedsLatencyResources()
{
    auto record = Prepared<tcSrcSignal>(DeviceSignal(7), 48);
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    auto* box = Child<QCheckBox>(wizard, "checkBox_aes67Support");
    QVERIFY(!box->isHidden());

    // A free translator of the other sub-group does not help a 1 ms stream.
    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(9, kSigDevTranslator, 0, 1), kNoSignal)));
    // The only free translator has 0 as its third id part, while a 1 ms stream needs one with 1.
    // The click is refused: the box unchecks itself again and the record's flag stays off.
    box->click();
    QVERIFY(!box->isChecked());
    QVERIFY(!record.translatorLatency);
    QCOMPARE(m_asker.m_boxes.size(), 1);
    QCOMPARE(m_asker.m_boxes[0].kind, tcAsker::teBox::Information);
    QCOMPARE(m_asker.m_boxes[0].title, QStringLiteral("AES67 Latency Support"));
    // The 12 is the sample count of the 0.25 ms support, not the 48 of this stream. The next check
    // pins the opening words, because a text compared only with the function that builds it would
    // pass with any wording.
    QCOMPARE(m_asker.m_boxes[0].text, Aes67LatencyResourcesText(LatencyUnits(m_units), 12));
    QVERIFY(m_asker.m_boxes[0].text.startsWith("No resources available for AES67 1/4ms support."));

    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(9, kSigDevTranslator, 1, 1), kNoSignal)));
    // The wizard was already open when the fitting translator was added, so free resources are
    // looked up at each click and not remembered from the opening.
    box->click();
    QVERIFY(box->isChecked());
    QVERIFY(record.translatorLatency);
    // Turning the support off needs no resources, so it raises no box and the count stays at 1.
    box->click();
    QVERIFY(!record.translatorLatency);
    QCOMPARE(m_asker.m_boxes.size(), 1);

    // A 5 ms stream has no translator: refused whatever is free, naming the support offered.
    auto slow = Prepared<tcSrcSignal>(DeviceSignal(8), 240);
    tcAES67SigWizard slowWizard(1, slow, true, kUnit, Device(), nullptr, &m_context);
    Child<QCheckBox>(slowWizard, "checkBox_aes67Support")->click();
    QVERIFY(!slow.translatorLatency);
    QCOMPARE(m_asker.m_boxes.size(), 2);
    // Translators of both sub-groups are free by now and the click is still refused. The text
    // again names 12 samples and not the stream's 240.
    QCOMPARE(m_asker.m_boxes[1].text, Aes67LatencyResourcesText(LatencyUnits(m_units), 12));
}

void tst_tcAES67SigWizard::surroundNeedsQuarterMsStreams()
{
    auto record = Prepared<tcSrcSignal>(DeviceSignal(7), 48);
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    // The prepared stream has 48 samples, which is 1 ms, so the surround choice and the stream do
    // not fit together and Finish has to refuse.
    Child<QRadioButton>(wizard, "radioButton_51Surround")->click();
    Finish(wizard)->click();
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(m_asker.BoxTexts(),
             QStringList{"Stream Packet Type for Surround signals must be 0.25ms."});
    QCOMPARE(m_asker.m_boxes[0].kind, tcAsker::teBox::Critical);
    QCOMPARE(m_asker.m_boxes[0].title, QStringLiteral("Error"));

    // Stream 0 moved to 0.25 ms on the stream page is what Finish reads, and a tab change copies
    // it into the record.
    m_asker.m_dialogs[kEditor] = [](QDialog& editor) {
        Child<QComboBox>(editor, "comboBox_packetRate")->setCurrentIndex(0);
        Child<QPushButton>(editor, "pushButton_ok")->click();
        return editor.result();
    };
    m_units.State().routeMasterInfo.element264 = 0xEFC00400;
    m_units.State().routeMasterInfo.element266 = 2;
    // Opens the editor, and the function stored above picks the rate and confirms it.
    Child<QPushButton>(*StreamPage(wizard), "pushButton_streamEdit")->click();
    auto* tabs = Child<QTabWidget>(wizard, "tabWidget_signal");
    // The detour over the last page makes the return to page 0 a real change. A tab widget reports
    // nothing when it is set to the page it already shows.
    tabs->setCurrentIndex(tabs->count() - 1);
    tabs->setCurrentIndex(0);
    QCOMPARE(record.GetStream(0).samples, uint16_t(12));
    Finish(wizard)->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // The surround choice widens the record from the prepared 2 to 8.
    QCOMPARE(record.width, uint8_t(8));
    // Still only the box of the first, refused Finish: the second one went through without asking.
    QCOMPARE(m_asker.m_boxes.size(), 1);
}

void tst_tcAES67SigWizard::finishChecksNameAndLocation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    // The field that gets the focus; empty when Finish accepts.
    QTest::addColumn<QString>("field");

    // Only an empty text or a character outside 0x20 to 0x7E is refused, so a blank between words
    // is fine.
    QTest::newRow("inner blank") << "Mic 1"
                                 << "Hall"
                                 << "";
    QTest::newRow("empty name") << ""
                                << "Hall"
                                << "lineEdit_name";
    // The two bytes are UTF-8 for one character, U+00E9, which lies above 0x7E.
    QTest::newRow("name above 0x7E") << QString::fromUtf8("Mic\xc3\xa9") << "Hall"
                                     << "lineEdit_name";
    QTest::newRow("empty location") << "Mic 1"
                                    << ""
                                    << "lineEdit_location";
    QTest::newRow("control character in location") << "Mic 1"
                                                   << "Ha\tll"
                                                   << "lineEdit_location";
    // The edges of printable ASCII: a blank and a tilde pass, 0x1F and DEL do not.
    QTest::newRow("0x20 and 0x7E") << "~ ~"
                                   << " "
                                   << "";
    QTest::newRow("DEL in name") << "Mic\x7f"
                                 << "Hall"
                                 << "lineEdit_name";
    QTest::newRow("0x1F in location") << "Mic 1"
                                      << "Ha\x1fll"
                                      << "lineEdit_location";
}

void tst_tcAES67SigWizard::finishChecksNameAndLocation()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, field);

    auto record = Prepared<tcSrcSignal>(DeviceSignal(7), 12);
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    auto* tabs = Child<QTabWidget>(wizard, "tabWidget_signal");
    // Leaves the page that holds the name and location fields, so the check for page 0 below shows
    // that the refusal brought the operator back to it.
    tabs->setCurrentIndex(tabs->count() - 1);
    Child<QLineEdit>(wizard, "lineEdit_name")->setText(name);
    Child<QLineEdit>(wizard, "lineEdit_location")->setText(location);
    // Puts the focus away from both fields first; otherwise a field could hold it without the
    // wizard having moved it.
    Finish(wizard)->setFocus();
    Finish(wizard)->click();
    // A bad text is reported by moving the focus to its field, not by a message box.
    QVERIFY(m_asker.m_boxes.isEmpty());
    if (field.isEmpty()) {
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(record.GetName()), name);
        return;
    }
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(tabs->currentIndex(), 0);
    // focusWidget() of the wizard names the child that last took the focus inside it, which works
    // although the window is never shown.
    QCOMPARE(wizard.focusWidget(), Child<QWidget>(wizard, qPrintable(field)));
    // A refused Finish stores none of the texts: the record keeps the name from the opening, even
    // in the rows where the name was good and only the location was bad.
    QCOMPARE(QString::fromStdString(record.GetName()), QStringLiteral("A5-3S07"));
}

void tst_tcAES67SigWizard::fieldsTakeEightCharacters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("name of 8") << "lineEdit_name"
                               << "Mic 1234"
                               << "Mic 1234";
    // The ninth character, "5", is dropped and the first eight stay.
    QTest::newRow("name of 9") << "lineEdit_name"
                               << "Mic 12345"
                               << "Mic 1234";
    QTest::newRow("location of 8") << "lineEdit_location"
                                   << "Stage BL"
                                   << "Stage BL";
    QTest::newRow("location of 9") << "lineEdit_location"
                                   << "Stage BL2"
                                   << "Stage BL";
}

// The operator types into the field, which refuses a ninth character; Finish stores what it holds.
void tst_tcAES67SigWizard::fieldsTakeEightCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    auto record = Prepared<tcSrcSignal>(DeviceSignal(7));
    tcAES67SigWizard wizard(1, record, true, kUnit, Device(), nullptr, &m_context);
    auto* edit = Child<QLineEdit>(wizard, qPrintable(field));
    // The wizard has already filled both fields. "Stagebox" alone takes up all 8 places, so typing
    // without clearing would add nothing.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    Finish(wizard)->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // Reads back the text that belongs to the field typed into, since the rows cover both name and
    // location.
    const std::string stored =
        field == QLatin1String("lineEdit_name") ? record.GetName() : record.GetLocation();
    QCOMPARE(QString::fromStdString(stored), kept);
}

void tst_tcAES67SigWizard::editOfConnectedSignalChangesOnlyTexts()
{
    const uint32_t id = DeviceSignal(7);
    // A source in SrcId, here signal 1 of unit 2, is what makes this destination count as
    // connected.
    QVERIFY(InsertRow(kDestinations,
                      SignalRow(id, {{"SrcId", DbU32(MakeSigId(2, kSigDevTrell, 0, 1))}})));
    auto record = Prepared<tcDstSignal>(id);
    // The wizard is opened for editing, so it has to show this name and not make up one as it does
    // when adding.
    record.SetName("Old");
    // The device is no longer listed: its record is empty, and the signal keeps its own set.
    tcAES67SigWizard wizard(0, record, false, kUnit, {}, nullptr, &m_context);
    // The empty device record has no name, so the title starts with the separator.
    QCOMPARE(wizard.windowTitle(),
             QStringLiteral(" - Destination AES67 Signal Wizard - Edit Signal"));
    QCOMPARE(Child<QLabel>(wizard, "label_status")->text(), QStringLiteral("Signal is connected"));
    QCOMPARE(Child<QLabel>(wizard, "label_sigName")->text(), QStringLiteral("Old"));
    QVERIFY(!Child<QSpinBox>(wizard, "spinBox_ID")->isEnabled());
    // A connected signal may change only its name and location. Type, user info and the support
    // box are locked, as are the offset above and the stream page below.
    for (const char* name : {"groupBox_type", "tab_info", "checkBox_aes67Support"})
        QVERIFY2(!Child<QWidget>(wizard, name)->isEnabled(), name);
    QVERIFY(!StreamPage(wizard)->isEnabled());

    Child<QLineEdit>(wizard, "lineEdit_name")->setText("New");
    // The label follows the name field at once, before Finish stores anything.
    QCOMPARE(Child<QLabel>(wizard, "label_sigName")->text(), QStringLiteral("New"));
    Child<QLineEdit>(wizard, "lineEdit_location")->setText("Hall C");
    Finish(wizard)->click();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(record.id, id);
    QCOMPARE(QString::fromStdString(record.GetName()), QStringLiteral("New"));
    QCOMPARE(QString::fromStdString(record.GetLocation()), QStringLiteral("Hall C"));
    // Finish must not write an empty stream list over the record's own while the stream page is
    // locked.
    QCOMPARE(record.streams, std::vector<tcSrcStream>{Stream(48)});

    // Not connected: the status says so and the pages stay open.
    auto other = Prepared<tcDstSignal>(DeviceSignal(8));
    // Signal 8 has no row among the destinations, so no source is found for it.
    tcAES67SigWizard free(0, other, false, kUnit, Device(), nullptr, &m_context);
    QCOMPARE(Child<QLabel>(free, "label_status")->text(),
             QStringLiteral("Signal is not connected"));
    QVERIFY(StreamPage(free)->isEnabled());
}

void tst_tcAES67SigWizard::userInfoKeepsItsLines()
{
    tcSigUserInfo store;
    tcSigUserInfoListener listener(store);
    // User info is not part of the signal record. This listener ties the database to the local
    // store, which is where the text is read at the end.
    Db().SetListener(&listener);
    const uint32_t id = DeviceSignal(7);
    store.SetSrcText(id, "first\nsecond");
    auto record = Prepared<tcSrcSignal>(id);
    record.SetName("Mic 1");
    tcAES67SigWizard wizard(1, record, false, kUnit, Device(), nullptr, &m_context);
    auto* text = Child<QPlainTextEdit>(wizard, "lineEdit_userInfo");
    // Two blocks mean that the line break became a real paragraph; a comparison of the plain text
    // alone would not tell that from a soft break.
    QCOMPARE(text->blockCount(), 2);
    QCOMPARE(text->toPlainText(), QStringLiteral("first\nsecond"));
    text->setPlainText("one\ntwo");
    Finish(wizard)->click();
    Db().SetListener(&m_fixture.m_listener);
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // The store holds one string, in which "<br>" stands for the break between the two lines.
    QCOMPARE(store.GetSrcInfo(id), tcString("one<br>two"));
}

QTEST_MAIN(tst_tcAES67SigWizard)
#include "tst_tcAES67SigWizard.moc"
