/*
 * Runs the date and time settings section against a fake hub, a temporary styles folder and test
 * preferences, and checks both what its widgets show and the records it sends. A test calls Make
 * to build the section, then Refresh to put a record into the fake hub's state and have the
 * section show it. It then edits or clicks child widgets found by object name and compares the
 * result. Records sent by Apply are collected in m_sent through a signal connection that Make sets
 * up, so Make has to come before any widget helper.
 */
#include "gui/settings/tcSysDateTimeSection.h"

#include "tests/support/WaitUntil.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

constexpr int kMaster = 3;
// The section's follow timer in these tests; the page's runs at 100 ms.
constexpr int kFollowMs = 5;
// Upper bound for the waits on timer ticks and on the clock. It is far above the few ticks or the
// one second they need, so that a slow machine does not fail them.
constexpr int kWaitMs = 5000;

// Items 0 to 2 are the names, and the final line feed adds an empty item 3. Several tests select
// or expect these indexes, so a change of order or of the last line feed breaks them.
const QByteArray kZones = "UTC\nEurope/Oslo\nAmerica/New_York\n";

// 2030-07-14 21:05:09, manual, server 10.0.0.9, offset -5, "Europe/Oslo".
tcIddK7Gui::tcTimeStamp Stored()
{
    tcIddK7Gui::tcTimeStamp stamp;
    stamp.element124 = 30;
    stamp.element125 = 7;
    stamp.element126 = 14;
    stamp.element127 = 21;
    stamp.element128 = 5;
    stamp.element93 = 9;
    stamp.element101 = false;
    // The first octet is in the highest byte: 0x0A is 10 and 0x09 is 9, which gives 10.0.0.9.
    stamp.element102 = 0x0A000009;
    // The field is unsigned, so a negative offset is kept as two's complement: -5 becomes 65536 -
    // 5 = 65531, or 0xFFFB.
    stamp.element103 = static_cast<uint16_t>(-5);
    stamp.element222 = "Europe/Oslo";
    return stamp;
}

tcIddK7Gui::tcTimeStamp StoredNtp()
{
    tcIddK7Gui::tcTimeStamp stamp = Stored();
    stamp.element101 = true;
    return stamp;
}

// Seconds between the two, either way.
qint64 Apart(const QDateTime& a, const QDateTime& b)
{
    // secsTo is negative when b is the earlier time, so the sign is dropped to let one limit cover
    // both directions.
    return qAbs(a.secsTo(b));
}

// Turns a sent record back into a time to compare with the clock. The year byte counts from 2000,
// so 24 gives 2024.
QDateTime RecordTime(const tcIddK7Gui::tcTimeStamp& record)
{
    return QDateTime(QDate(2000 + record.element124, record.element125, record.element126),
                     QTime(record.element127, record.element128, record.element93));
}

} // namespace

// Lets the record travel through a QVariant, which the test data column and QFETCH of this type
// need. The macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(tcIddK7Gui::tcTimeStamp)

// The date and time section over the hub's face with no link: the time zone list from the styles
// folder, what it shows of the stored time information, the zone name or offset as the route
// master takes them, following the PC's clock, and what Apply sends. Unit 3 is the route master.
class tst_tcSysDateTimeSection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, not just each test function, so every
    // row starts with new fakes and an empty m_sent.
    void init();
    void cleanup();

    void timeZoneListFromTheStylesFolder_data();
    void timeZoneListFromTheStylesFolder();
    void fillShowsTheStoredTime_data();
    void fillShowsTheStoredTime();
    void zoneNameOrOffsetByRouteMaster_data();
    void zoneNameOrOffsetByRouteMaster();
    void storedZoneSelects_data();
    void storedZoneSelects();
    void editsEnableApplyAndCancelRefills_data();
    void editsEnableApplyAndCancelRefills();
    void applySends_data();
    void applySends();
    void yearLimits_data();
    void yearLimits();
    void pcTimeFollowsTheClockInManualMode();
    void pcTimeStopsInNtpMode();
    void routeMasterAnswerUnticksPcTime();
    void hourFormatFollowsThePreference_data();
    void hourFormatFollowsThePreference();
    void grabOfTheSection();
    void ntpBoxFitsTheShownPair();

private:
    // The section over the zone list `zones` (none: no file), with unit 3 as route master that
    // takes zone names when `byName`.
    void Make(const std::optional<QByteArray>& zones = kZones, bool byName = true,
              int followMs = kFollowMs);
    void Refresh(const tcIddK7Gui::tcTimeStamp& stamp);
    QStringList Zones() const;
    // This and the two accessors below dereference m_section and the child found in it, so they
    // need an earlier Make. The reference dies with the section: after a second Make in the same
    // test it has to be fetched again.
    QDateTimeEdit& Editor() const { return *Child<QDateTimeEdit>(*m_section, "dateTimeEdit"); }
    QComboBox& ZoneList() const { return *Child<QComboBox>(*m_section, "comboBox_timeZone"); }
    QCheckBox& PcTime() const { return *Child<QCheckBox>(*m_section, "checkPCTime"); }
    bool Enabled(const char* name) const { return Child<QWidget>(*m_section, name)->isEnabled(); }
    bool Shown(const char* name) const
    {
        // Most tests never show the section, and isVisible would then be false for every child.
        // isVisibleTo tells whether the child would appear if the section were shown, which is
        // what the hiding of groups and pairs decides.
        return Child<QWidget>(*m_section, name)->isVisibleTo(m_section.get());
    }
    void Click(const char* name) const
    {
        // Sends real mouse events to the button, so the click passes through the button's own
        // signals and the section's connections instead of calling a slot directly.
        QTest::mouseClick(Child<QAbstractButton>(*m_section, name), Qt::LeftButton);
    }
    // Apply, and the one record it sent.
    tcIddK7Gui::tcTimeStamp ApplyOnce();

    std::unique_ptr<QTemporaryDir> m_styles;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcTestApp> m_app;
    std::unique_ptr<tcSysDateTimeSection> m_section;
    // Copied during the emission, as the record lives on the section's stack.
    QList<tcIddK7Gui::tcTimeStamp> m_sent;
};

void tst_tcSysDateTimeSection::init()
{
    // The app object gets the address of the preferences and the path of the folder, so both have
    // to exist before they are assigned here.
    m_styles = std::make_unique<QTemporaryDir>();
    QVERIFY(m_styles->isValid());
    m_units = std::make_unique<tcFakeHubReader>();
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app = std::make_unique<tcTestApp>();
    m_app->m_prefs = &m_prefs->Prefs();
    m_app->m_stylesFolder = m_styles->path();
    m_sent.clear();
}

void tst_tcSysDateTimeSection::cleanup()
{
    // The reverse of the order of creation: the section was built over the units and the app, and
    // the app points to the preferences, so each user goes before what it refers to.
    m_section.reset();
    m_app.reset();
    m_prefs.reset();
    m_units.reset();
    m_styles.reset();
}

// Writes the zone file, sets up the route master and only then builds the section, so the
// constructor already finds all of them in place. A second call within a test replaces the
// section. A failing QVERIFY here leaves only this helper, not the calling test.
void tst_tcSysDateTimeSection::Make(const std::optional<QByteArray>& zones, bool byName,
                                    int followMs)
{
    if (zones) {
        QFile file(m_styles->filePath("timezones.txt"));
        // Opened without QIODevice::Text, so the bytes land in the file unchanged on every
        // platform; the row with CR LF line ends relies on that. The file is closed at the end of
        // this block, before the section is built.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(*zones), qint64(zones->size()));
    }
    tcSquare& master = m_units->AddUnit(kMaster);
    tcTrellInfo info = master.TrellInfo();
    // Replaces the whole set of flags, so the bit for zone names is the only one that can be set
    // on this unit.
    info.featureFlags = byName ? tcTrellInfo::kFeatureBit28 : 0;
    master.SetTrellInfo(info);
    m_units->SetRouteMasterId(kMaster);
    m_section = std::make_unique<tcSysDateTimeSection>(TestPageContext(*m_units, *m_app), nullptr,
                                                       followMs);
    // Sender and receiver live in the same thread, so the lambda runs inside the emission, while
    // the pointer is still valid. A queued connection would read the record after its end.
    connect(m_section.get(), &tcSysDateTimeSection::sig_send_time_stamp, this,
            [this](const tcIddK7Gui::tcTimeStamp* record) { m_sent << *record; });
}

// Shows a record without any message from the hub: it changes the fake's state and calls Fill
// itself. The path through the update slot is tested separately in routeMasterAnswerUnticksPcTime.
void tst_tcSysDateTimeSection::Refresh(const tcIddK7Gui::tcTimeStamp& stamp)
{
    m_units->State().timeStamp = stamp;
    m_section->Fill();
}

QStringList tst_tcSysDateTimeSection::Zones() const
{
    QStringList zones;
    for (int i = 0; i < ZoneList().count(); ++i)
        zones << ZoneList().itemText(i);
    return zones;
}

// Calls the slot directly, so it also works right after a Refresh, when the Apply button is
// disabled and a click would do nothing.
tcIddK7Gui::tcTimeStamp tst_tcSysDateTimeSection::ApplyOnce()
{
    // Compared as a difference, so a test may apply more than once. The count ends in qFatal
    // because QCOMPARE returns without a value and cannot be used in a function that returns a
    // record.
    const int before = m_sent.size();
    m_section->onButtonApplyDate();
    if (m_sent.size() != before + 1)
        qFatal("Apply sent %d records", int(m_sent.size() - before));
    return m_sent.last();
}

void tst_tcSysDateTimeSection::timeZoneListFromTheStylesFolder_data()
{
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("zones");
    // An empty file text here: no file at all.
    QTest::newRow("no file") << true << QByteArray() << QStringList{};
    // The zone file is still written to the temporary folder in this row; only the app's path to
    // it is cleared. An empty list therefore shows that the file was not found some other way.
    QTest::newRow("no styles folder") << false << kZones << QStringList{};
    QTest::newRow("final line feed gives an empty item")
        << true << kZones << QStringList{"UTC", "Europe/Oslo", "America/New_York", ""};
    QTest::newRow("no final line feed")
        << true << QByteArray("UTC\nEurope/Oslo") << QStringList{"UTC", "Europe/Oslo"};
    QTest::newRow("empty lines and blanks kept") << true << QByteArray("\n UTC \n\nAsia/Tokyo")
                                                 << QStringList{"", " UTC ", "", "Asia/Tokyo"};
    QTest::newRow("CR LF line ends")
        << true << QByteArray("UTC\r\nEurope/Oslo\r\n") << QStringList{"UTC", "Europe/Oslo", ""};
}

// The list is the file's lines in order, the first selected; without the file it stays empty and
// the section still shows and sends the rest.
void tst_tcSysDateTimeSection::timeZoneListFromTheStylesFolder()
{
    QFETCH(bool, hasFolder);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, zones);
    if (!hasFolder)
        m_app->m_stylesFolder.clear();
    // Without a folder, the current one must not be read instead.
    const QString current = QDir::currentPath();
    // The current folder now holds the zone file, so a bare relative file name would find it and
    // fill the list. The old folder is restored before the checks, since a failing check would
    // leave the test with the process still in a folder that is about to be deleted.
    QVERIFY(QDir::setCurrent(m_styles->path()));
    Make(file.isEmpty() ? std::nullopt : std::optional<QByteArray>(file));
    QVERIFY(QDir::setCurrent(current));

    QCOMPARE(Zones(), zones);
    // An empty combo box has the index -1.
    QCOMPARE(ZoneList().currentIndex(), zones.isEmpty() ? -1 : 0);
    Refresh(StoredNtp());
    QCOMPARE(Child<QSpinBox>(*m_section, "spinBoxTzOffset")->value(), -5);
    const tcIddK7Gui::tcTimeStamp sent = ApplyOnce();
    // The stored name is sent back if the list has it, otherwise the first item, which stayed
    // selected. value(0) gives an empty string for an empty list, where at(0) would assert.
    const QString zone = zones.contains("Europe/Oslo") ? "Europe/Oslo" : zones.value(0);
    QCOMPARE(QString::fromStdString(sent.element222), zone);
    QCOMPARE(sent.element102, 0x0A000009u);
}

void tst_tcSysDateTimeSection::fillShowsTheStoredTime_data()
{
    QTest::addColumn<tcIddK7Gui::tcTimeStamp>("stamp");
    QTest::addColumn<QDateTime>("shown");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("ntp");

    const QDateTime stored(QDate(2030, 7, 14), QTime(21, 5, 9));
    QTest::newRow("manual, year byte 30") << Stored() << stored << "10.0.0.9" << -5 << false;
    QTest::newRow("NTP") << StoredNtp() << stored << "10.0.0.9" << -5 << true;
    // The low end of the year byte, with the highest server address and the highest offset the
    // spin box takes.
    tcIddK7Gui::tcTimeStamp first = Stored();
    first.element124 = 0;
    first.element125 = 1;
    first.element126 = 1;
    first.element127 = first.element128 = first.element93 = 0;
    first.element102 = 0xFFFFFFFF;
    first.element103 = 23;
    QTest::newRow("year byte 0, offset 23")
        << first << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << "255.255.255.255" << 23 << false;
    tcIddK7Gui::tcTimeStamp last = Stored();
    // The high end of the byte: 2000 + 255 = 2255.
    last.element124 = 255;
    last.element102 = 0;
    last.element103 = static_cast<uint16_t>(-23);
    QTest::newRow("year byte 255, offset -23")
        << last << QDateTime(QDate(2255, 7, 14), QTime(21, 5, 9)) << "0.0.0.0" << -23 << false;
    tcIddK7Gui::tcTimeStamp outside = Stored();
    // One past the spin box's range of -23 to 23, so the box shows its nearest limit. The date and
    // the server are still expected as stored.
    outside.element103 = 24;
    QTest::newRow("offset 24 shows the highest") << outside << stored << "10.0.0.9" << 23 << false;
    outside.element103 = static_cast<uint16_t>(-24);
    QTest::newRow("offset -24 shows the lowest") << outside << stored << "10.0.0.9" << -23 << false;
    // Each field at its highest, then one past it in turn: no real date or time keeps the editor.
    tcIddK7Gui::tcTimeStamp highest = Stored();
    highest.element125 = 12;
    highest.element126 = 31;
    highest.element127 = 23;
    highest.element128 = 59;
    highest.element93 = 59;
    QTest::newRow("month 12, 23:59:59")
        << highest << QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59)) << "10.0.0.9" << -5
        << false;
    // Has to equal the time that fillShowsTheStoredTime puts in the editor before the refresh, as
    // these rows expect it to be left alone.
    const QDateTime kept(QDate(2001, 2, 3), QTime(4, 5, 6));
    // Pairs each field with its first invalid value through a pointer to member, so one loop can
    // build all the rows.
    const struct
    {
        const char* name;
        uint8_t tcIddK7Gui::tcTimeStamp::*field;
        uint8_t value;
    } pastHighest[] = {{"month 13", &tcIddK7Gui::tcTimeStamp::element125, 13},
                       {"hour 24", &tcIddK7Gui::tcTimeStamp::element127, 24},
                       {"minute 60", &tcIddK7Gui::tcTimeStamp::element128, 60},
                       {"second 60", &tcIddK7Gui::tcTimeStamp::element93, 60}};
    for (const auto& past : pastHighest) {
        // A new copy each time, so exactly one field is out of range and a row cannot pass because
        // of an earlier row's value.
        tcIddK7Gui::tcTimeStamp stamp = highest;
        stamp.*past.field = past.value;
        QTest::addRow("%s keeps the editor", past.name)
            << stamp << kept << "10.0.0.9" << -5 << false;
    }
    // A route master that was never set reports month and day 0.
    tcIddK7Gui::tcTimeStamp never;
    // Only the date and time are left alone here; the server and the offset are still expected to
    // follow the record.
    QTest::newRow("no real date keeps the editor")
        << never << QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)) << "0.0.0.0" << 0 << false;
}

void tst_tcSysDateTimeSection::fillShowsTheStoredTime()
{
    QFETCH(tcIddK7Gui::tcTimeStamp, stamp);
    QFETCH(bool, ntp);
    Make();
    // A time unlike any stored one, so that a kept editor can be told from a filled one. Such an
    // edit also enables the two buttons, so finding them disabled at the end shows that the
    // refresh did it.
    Editor().setDateTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    Refresh(stamp);

    QTEST(Editor().dateTime(), "shown");
    QTEST(Child<QLineEdit>(*m_section, "editNTPServer")->text(), "server");
    QTEST(Child<QSpinBox>(*m_section, "spinBoxTzOffset")->value(), "offset");
    QCOMPARE(Child<QRadioButton>(*m_section, "radioNTP")->isChecked(), ntp);
    QCOMPARE(Child<QRadioButton>(*m_section, "radioManual")->isChecked(), !ntp);
    QCOMPARE(Shown("groupBox_NTP"), ntp);
    QCOMPARE(Shown("groupBox_Manual"), !ntp);
    QVERIFY(Editor().isEnabled());
    QVERIFY(!PcTime().isChecked());
    QVERIFY(!Enabled("pushButton_ApplyDate"));
    QVERIFY(!Enabled("pushButton_CancelDate"));
}

void tst_tcSysDateTimeSection::zoneNameOrOffsetByRouteMaster_data()
{
    QTest::addColumn<bool>("byName");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("nameShown");
    QTest::newRow("takes zone names") << true << true << true;
    QTest::newRow("older route master") << false << true << false;
    // Not listed: the pairs stay as they were, here as the route master left them that took names.
    QTest::newRow("route master not listed") << true << false << true;
}

// A stored NTP time, and a switch from manual to NTP, show the zone list for a route master that
// takes names and the offset for an older one.
void tst_tcSysDateTimeSection::zoneNameOrOffsetByRouteMaster()
{
    QFETCH(bool, byName);
    QFETCH(bool, listed);
    QFETCH(bool, nameShown);
    Make(kZones, byName);
    if (!listed) {
        // Lets the section show the zone names while unit 3 is still the route master, which is
        // the state the next refreshes must leave alone.
        Refresh(StoredNtp());
        // No unit 9 was added, so the id leads to no unit. Clearing the flags of unit 3 as well
        // makes a section that still asked the former route master show the offset and fail the
        // row.
        m_units->SetRouteMasterId(9);
        tcSquare& master = *m_units->Square(kMaster);
        tcTrellInfo info = master.TrellInfo();
        info.featureFlags = 0;
        master.SetTrellInfo(info);
    }
    // The first pass arrives at NTP through the record, the second through a click from manual.
    // Both have to choose the same pair.
    for (const bool storedNtp : {true, false}) {
        Refresh(storedNtp ? StoredNtp() : Stored());
        if (!storedNtp)
            Click("radioNTP");
        QVERIFY(Shown("groupBox_NTP"));
        QVERIFY(!Shown("groupBox_Manual"));
        QCOMPARE(Shown("label_timeZone"), nameShown);
        QCOMPARE(Shown("comboBox_timeZone"), nameShown);
        QCOMPARE(Shown("labelTzOffset"), !nameShown);
        QCOMPARE(Shown("spinBoxTzOffset"), !nameShown);
    }
    // Depends on the last pass being the manual one: its click on NTP is an edit and enables
    // Apply, while a refresh alone would leave it disabled.
    QVERIFY(Enabled("pushButton_ApplyDate"));
    Click("radioManual");
    QVERIFY(!Shown("groupBox_NTP"));
    QVERIFY(Shown("groupBox_Manual"));
}

void tst_tcSysDateTimeSection::storedZoneSelects_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    // Item 1 is selected before each refresh.
    const QByteArray noEmpty = "UTC\nEurope/Oslo\nAmerica/New_York";
    QTest::newRow("a listed name") << kZones << "America/New_York" << 2;
    QTest::newRow("N/A selects the empty item") << kZones << "N/A" << 3;
    QTest::newRow("N/A without an empty item keeps it") << noEmpty << "N/A" << 1;
    QTest::newRow("an unknown name keeps it") << kZones << "Mars/Olympus" << 1;
    QTest::newRow("names match exactly") << kZones << "utc" << 1;
}

void tst_tcSysDateTimeSection::storedZoneSelects()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, stored);
    Make(file);
    // The list starts at item 0, so item 1 tells a selection that was kept from one that was reset
    // to the first item.
    ZoneList().setCurrentIndex(1);
    tcIddK7Gui::tcTimeStamp stamp = StoredNtp();
    stamp.element222 = stored.toStdString();
    Refresh(stamp);
    QTEST(ZoneList().currentIndex(), "selected");
}

void tst_tcSysDateTimeSection::editsEnableApplyAndCancelRefills_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("adjustment") << "adjustment";
    QTest::newRow("server") << "server";
    QTest::newRow("offset") << "offset";
    QTest::newRow("zone") << "zone";
    QTest::newRow("date and time") << "date and time";
    QTest::newRow("PC time") << "PC time";
}

// Each edit enables both buttons; Cancel shows the stored time information again, unticks the PC
// time and disables them, sending nothing.
void tst_tcSysDateTimeSection::editsEnableApplyAndCancelRefills()
{
    QFETCH(QString, edit);
    Make();
    Refresh(StoredNtp());
    // Every branch moves away from the stored value, as Qt's widgets send no change signal when
    // the same value is set again: the offset goes from -5 to 2 and the zone from item 1 to item
    // 0. The names are those of the data rows, and the last branch takes "PC time".
    if (edit == "adjustment")
        Click("radioManual");
    else if (edit == "server")
        Child<QLineEdit>(*m_section, "editNTPServer")->setText("192.168.1.1");
    else if (edit == "offset")
        Child<QSpinBox>(*m_section, "spinBoxTzOffset")->setValue(2);
    else if (edit == "zone")
        ZoneList().setCurrentIndex(0);
    else if (edit == "date and time")
        Editor().setDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    else
        Click("checkPCTime");
    QVERIFY(Enabled("pushButton_ApplyDate"));
    QVERIFY(Enabled("pushButton_CancelDate"));

    // From here on the expected values are those of StoredNtp, whichever edit was made.
    Click("pushButton_CancelDate");
    QVERIFY(!Enabled("pushButton_ApplyDate"));
    QVERIFY(!Enabled("pushButton_CancelDate"));
    QVERIFY(!PcTime().isChecked());
    QVERIFY(Editor().isEnabled());
    QVERIFY(Child<QRadioButton>(*m_section, "radioNTP")->isChecked());
    QCOMPARE(Child<QLineEdit>(*m_section, "editNTPServer")->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(Child<QSpinBox>(*m_section, "spinBoxTzOffset")->value(), -5);
    QCOMPARE(ZoneList().currentText(), QStringLiteral("Europe/Oslo"));
    QCOMPARE(Editor().dateTime(), QDateTime(QDate(2030, 7, 14), QTime(21, 5, 9)));
    QVERIFY(m_sent.isEmpty());
}

void tst_tcSysDateTimeSection::applySends_data()
{
    QTest::addColumn<bool>("ntp");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("zone");
    QTest::addColumn<uint32_t>("sentServer");
    QTest::addColumn<uint16_t>("sentOffset");
    QTest::addColumn<QString>("sentZone");
    // Manual mode still sends the server, offset and zone.
    QTest::newRow("manual") << false << "10.0.0.9" << -5 << 1 << 0x0A000009u << uint16_t(0xFFFB)
                            << "Europe/Oslo";
    // By octets, 192 is 0xC0, 168 is 0xA8, 200 is 0xC8 and 1 is 0x01. The first octet is above
    // 127, so the highest bit of the field is set too.
    QTest::newRow("NTP") << true << "192.168.200.1" << 3 << 2 << 0xC0A8C801u << uint16_t(3)
                         << "America/New_York";
    // Text that is not a complete address is sent as 0xFFFFFFFF, in this row and the two after it.
    QTest::newRow("blank server") << true << "" << 0 << 0 << 0xFFFFFFFFu << uint16_t(0) << "UTC";
    QTest::newRow("partly typed server")
        << true << "10.0.0" << 0 << 0 << 0xFFFFFFFFu << uint16_t(0) << "UTC";
    QTest::newRow("octet above 255")
        << true << "10.0.0.256" << 0 << 0 << 0xFFFFFFFFu << uint16_t(0) << "UTC";
    // Item 3 is the empty one made by the final line feed. The offset is 65536 - 23 = 65513, or
    // 0xFFE9.
    QTest::newRow("empty zone item")
        << true << "10.0.0.9" << -23 << 3 << 0x0A000009u << uint16_t(0xFFE9) << "";
}

// The time from the editor, year as an offset from 2000, and every other field in both modes.
void tst_tcSysDateTimeSection::applySends()
{
    QFETCH(bool, ntp);
    QFETCH(QString, server);
    QFETCH(int, offset);
    QFETCH(int, zone);
    Make();
    Refresh(Stored());
    // All six parts differ (24, 3, 5, 14, 7, 9), so two fields swapped in the record would be
    // noticed.
    Editor().setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    if (ntp)
        Click("radioNTP");
    auto* serverEdit = Child<QLineEdit>(*m_section, "editNTPServer");
    serverEdit->setText(server);
    Child<QSpinBox>(*m_section, "spinBoxTzOffset")->setValue(offset);
    ZoneList().setCurrentIndex(zone);
    Click("pushButton_ApplyDate");

    // Has to stand before first(), which needs a list that is not empty.
    QCOMPARE(m_sent.size(), 1);
    const tcIddK7Gui::tcTimeStamp& sent = m_sent.first();
    QCOMPARE(int(sent.element124), 24);
    QCOMPARE(int(sent.element125), 3);
    QCOMPARE(int(sent.element126), 5);
    QCOMPARE(int(sent.element127), 14);
    QCOMPARE(int(sent.element128), 7);
    QCOMPARE(int(sent.element93), 9);
    QCOMPARE(sent.element101, ntp);
    QTEST(sent.element102, "sentServer");
    QTEST(sent.element103, "sentOffset");
    QTEST(QString::fromStdString(sent.element222), "sentZone");
    // Until the route master answers.
    QVERIFY(Enabled("pushButton_ApplyDate"));
    QVERIFY(Enabled("pushButton_CancelDate"));
}

void tst_tcSysDateTimeSection::yearLimits_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("sent");
    QTest::newRow("up to the last year") << 2254 << 1 << 2255 << 255;
    QTest::newRow("one past the last wraps to the first") << 2255 << 1 << 2000 << 0;
    QTest::newRow("down to the first year") << 2001 << -1 << 2000 << 0;
    QTest::newRow("one before the first wraps to the last") << 2000 << -1 << 2255 << 255;
}

// The record's year byte holds 2000 to 2255; the operator's year steps wrap within them.
void tst_tcSysDateTimeSection::yearLimits()
{
    QFETCH(int, year);
    QFETCH(int, step);
    Make();
    Refresh(Stored());
    // June 1 exists in every year, so the step changes the year and nothing else.
    Editor().setDateTime(QDateTime(QDate(year, 6, 1), QTime(12, 0)));
    // stepBy moves the current section of the editor, so the year has to be selected first.
    Editor().setCurrentSection(QDateTimeEdit::YearSection);
    Editor().stepBy(step);
    QTEST(Editor().date().year(), "shown");
    QTEST(int(ApplyOnce().element124), "sent");
}

// Ticked in manual mode, the editor is disabled and shows the PC's time, and Apply sends the PC's
// time of that moment; Cancel unticks it and shows the route master's time again, which then
// stays. The page's timer runs every 100 ms.
void tst_tcSysDateTimeSection::pcTimeFollowsTheClockInManualMode()
{
    {
        Make(kZones, true, tcSysDateTimeSection::kFollowIntervalMs);
        // findChild returns a timer from anywhere below the section, so these tests count on the
        // follow timer being the one it finds.
        auto* timer = m_section->findChild<QTimer*>();
        QVERIFY(timer != nullptr);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
    }
    Make();
    Refresh(Stored());
    const QDateTime stored = Editor().dateTime();
    Click("checkPCTime");
    QVERIFY(!Editor().isEnabled());
    // One second of slack, because the clock may pass to the next second between the editor's
    // update and this comparison.
    QVERIFY(WaitUntil([&] { return Apart(Editor().dateTime(), QDateTime::currentDateTime()) <= 1; },
                      kWaitMs));
    // Still following: the editor moves on with the clock.
    const QDateTime first = Editor().dateTime();
    QVERIFY(WaitUntil([&] { return Editor().dateTime() > first; }, kWaitMs));
    QVERIFY(Apart(RecordTime(ApplyOnce()), QDateTime::currentDateTime()) <= 1);
    QVERIFY(PcTime().isChecked());

    Click("pushButton_CancelDate");
    QVERIFY(!PcTime().isChecked());
    QVERIFY(Editor().isEnabled());
    QCOMPARE(Editor().dateTime(), stored);
    // A fixed sleep would not prove that the timer had run. Three timeouts show that it still
    // ticks after Cancel and leaves the editor alone.
    QSignalSpy ticks(m_section->findChild<QTimer*>(), &QTimer::timeout);
    QVERIFY(WaitUntil([&] { return ticks.count() >= 3; }, kWaitMs));
    QCOMPARE(Editor().dateTime(), stored);
}

// In NTP mode the ticked box no longer moves the editor; back in manual mode it follows again.
void tst_tcSysDateTimeSection::pcTimeStopsInNtpMode()
{
    Make();
    Refresh(Stored());
    Click("checkPCTime");
    Click("radioNTP");
    // Far from the PC's clock, so a single tick that still followed it would overwrite this value
    // and fail the check.
    const QDateTime fixed(QDate(2031, 1, 1), QTime(8, 0));
    Editor().setDateTime(fixed);
    QSignalSpy ticks(m_section->findChild<QTimer*>(), &QTimer::timeout);
    QVERIFY(WaitUntil([&] { return ticks.count() >= 3; }, kWaitMs));
    QCOMPARE(Editor().dateTime(), fixed);

    Click("radioManual");
    QVERIFY(WaitUntil([&] { return Apart(Editor().dateTime(), QDateTime::currentDateTime()) <= 1; },
                      kWaitMs));
}

// Every message 18 shows the route master's time, no longer the PC's.
void tst_tcSysDateTimeSection::routeMasterAnswerUnticksPcTime()
{
    Make();
    Refresh(Stored());
    Click("checkPCTime");
    // Waits until the editor really shows the PC's time, so that the stored time seen later must
    // come from the answer.
    QVERIFY(WaitUntil([&] { return Apart(Editor().dateTime(), QDateTime::currentDateTime()) <= 1; },
                      kWaitMs));
    // Sets the state without Refresh, so that only the update slot can bring the new record into
    // the widgets.
    m_units->State().timeStamp = StoredNtp();
    m_section->slot_square_update_time_stamp();
    QVERIFY(!PcTime().isChecked());
    QVERIFY(Editor().isEnabled());
    QCOMPARE(Editor().dateTime(), QDateTime(QDate(2030, 7, 14), QTime(21, 5, 9)));
    QVERIFY(!Enabled("pushButton_ApplyDate"));
    // Manual again: the box stays unticked, so the editor stays.
    Click("radioManual");
    QSignalSpy ticks(m_section->findChild<QTimer*>(), &QTimer::timeout);
    QVERIFY(WaitUntil([&] { return ticks.count() >= 3; }, kWaitMs));
    QCOMPARE(Editor().dateTime(), QDateTime(QDate(2030, 7, 14), QTime(21, 5, 9)));
}

void tst_tcSysDateTimeSection::hourFormatFollowsThePreference_data()
{
    QTest::addColumn<int>("preference");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("pm");
    // -1: no preferences at all.
    QTest::newRow("24 hours") << 1 << "MMM d, yyyy hh:mm:ss"
                              << "21:05:09" << false;
    // "hh" with "ap" counts in twelve hours with two digits: 21:05:09 becomes 09:05:09 pm.
    QTest::newRow("12 hours") << 0 << "MMM d, yyyy hh:mm:ss ap"
                              << "09:05:09" << true;
    QTest::newRow("no preferences") << -1 << "MMM d, yyyy hh:mm:ss ap"
                                    << "09:05:09" << true;
}

// The preference is read at each refresh; before the first the form's own format stands.
void tst_tcSysDateTimeSection::hourFormatFollowsThePreference()
{
    QFETCH(int, preference);
    QFETCH(QString, time);
    QFETCH(bool, pm);
    if (preference < 0)
        m_app->m_prefs = nullptr;
    else
        m_prefs->Prefs().m_24HourTime = preference == 1;
    Make();
    // The form's own format has a single "h", unlike both formats set by a refresh, so this check
    // can tell whether a refresh has already happened.
    QCOMPARE(Editor().displayFormat(), QStringLiteral("MMM d, yyyy h:mm:ss ap"));
    Refresh(Stored());
    QTEST(Editor().displayFormat(), "format");
    const QString shown = Editor().text();
    // "ap" in the format writes the marker in lower case, and its text depends on the locale, so
    // it is taken from the editor's own.
    const QString pmText = Editor().locale().pmText().toLower();
    // The search starts at the year, which leaves out the month name, as that changes with the
    // locale.
    QVERIFY2(shown.contains(" 2030 " + time), qPrintable(shown));
    QCOMPARE(shown.endsWith(" " + pmText), pm);
}

// For a person to look at: NTP with the zone list, NTP with the offset, and manual.
void tst_tcSysDateTimeSection::grabOfTheSection()
{
    const QString folder = QCoreApplication::applicationDirPath();
    // The section of the last pass stays in place and is used again for the manual picture below.
    for (const bool byName : {true, false}) {
        Make(kZones, byName);
        Refresh(StoredNtp());
        // The section is never shown here, so it is given its preferred size by hand before the
        // grab. Only the saving is checked, not the picture.
        m_section->resize(m_section->sizeHint());
        QVERIFY(m_section->grab().save(folder + "/tcSysDateTimeSection-ntp-" +
                                       (byName ? "zone" : "offset") + ".png"));
    }
    Refresh(Stored());
    m_section->resize(m_section->sizeHint());
    QVERIFY(m_section->grab().save(folder + "/tcSysDateTimeSection-manual.png"));
}

// On screen, the switch to NTP lays the box out for the one zone pair it shows, with no gap where
// the hidden pair would be.
void tst_tcSysDateTimeSection::ntpBoxFitsTheShownPair()
{
    // Declared first, so it is in place while the section is built, shown and laid out, and it
    // lasts to the end of the test.
    const tcOffscreenLimitsDropped limitsDropped;
    Make(kZones, false);
    // Starts in manual mode, so the NTP box first appears through the click, while the section is
    // already on screen.
    Refresh(Stored());
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section.get()));
    Click("radioNTP");
    auto* box = Child<QGroupBox>(*m_section, "groupBox_NTP");
    QVERIFY(WaitUntil([&] { return box->isVisible() && box->height() > 0; }, kWaitMs));
    // The new layout may arrive through later events, so the height is polled. Space kept for the
    // hidden pair would leave the box taller than its size hint until the wait runs out.
    QVERIFY(WaitUntil([&] { return box->height() == box->sizeHint().height(); }, 500));
}

// Supplies main with a QApplication and runs the private slots in the order of their declaration.
// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// not in a header.
QTEST_MAIN(tst_tcSysDateTimeSection)
#include "tst_tcSysDateTimeSection.moc"
