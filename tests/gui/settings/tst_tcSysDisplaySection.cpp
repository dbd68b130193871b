/*
 * Drives the display settings section as a widget: values are put in the hub reader's state or
 * typed into the boxes, and the boxes, buttons and emitted records are checked. Four-value lists
 * carry the settings in one fixed box order through the data rows, the helpers and the record
 * builder. QtTest runs init() before each test function and again before each data row, so every
 * case starts from 12, 3, 30, 5 with no record collected.
 */
#include "gui/settings/tcSysDisplaySection.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// The four settings in the order of the section's boxes: brightness, dim brightness, screen saver
// and dim timeouts.
using tlBoxes = QList<int>;

// The arguments follow the box order, not the element numbers: Settings(12, 3, 30, 5) puts 12 in
// element233, 3 in element232, 30 in element235 and 5 in element234. Four different values make a
// swapped pair show up.
tcIddK7Gui::tcDispSettings Settings(uint8_t bright, uint8_t dim, uint8_t saver, uint8_t dimAfter)
{
    tcIddK7Gui::tcDispSettings settings;
    settings.element233 = bright;
    settings.element232 = dim;
    settings.element235 = saver;
    settings.element234 = dimAfter;
    return settings;
}

} // namespace

// Needed before addColumn and QFETCH can carry the record through a test table; it has to stand
// outside any namespace.
Q_DECLARE_METATYPE(tcIddK7Gui::tcDispSettings)

// The "Trell Display Settings" section over the hub's face with no link: which box shows which
// setting, 0 as "Off" and "Disabled", the limits and what Apply sends.
class tst_tcSysDisplaySection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAsGiven();
    void fillShowsTheKeptSettings_data();
    void fillShowsTheKeptSettings();
    void applySends_data();
    void applySends();
    void editsEnableApplyAndCancelRefills();

private:
    // The index into this table is the index into every tlBoxes, so reordering the names would
    // silently pair values with the wrong boxes. Box() does not check its index, which must be 0
    // to 3.
    static constexpr const char* kBoxes[] = {"spinBox_dispSettBright", "spinBox_dispSettDim",
                                             "spinBox_dispSettScreenSaverTO",
                                             "spinBox_dispSettDimTO"};
    QSpinBox& Box(int index) const { return *Child<QSpinBox>(*m_section, kBoxes[index]); }
    tlBoxes Values() const;
    QStringList Texts() const;
    bool Enabled(const char* name) const { return Child<QWidget>(*m_section, name)->isEnabled(); }

    // Members are destroyed in reverse order, so the section goes before the reader and the app it
    // was built over.
    tcFakeHubReader m_units;
    tcTestApp m_app;
    std::unique_ptr<tcSysDisplaySection> m_section;
    QList<tcIddK7Gui::tcDispSettings> m_sent;
};

void tst_tcSysDisplaySection::init()
{
    m_units.State().displaySettings = Settings(12, 3, 30, 5);
    m_section = std::make_unique<tcSysDisplaySection>(TestPageContext(m_units, m_app));
    m_sent.clear();
    // Copies the record during the emission, so the later checks do not depend on how long the
    // pointer stays valid.
    connect(m_section.get(), &tcSysDisplaySection::sig_send_trell_disp_sett, this,
            [this](const tcIddK7Gui::tcDispSettings* record) { m_sent << *record; });
    m_section->Fill();
}

tlBoxes tst_tcSysDisplaySection::Values() const
{
    tlBoxes values;
    for (int i = 0; i < 4; ++i)
        values << Box(i).value();
    return values;
}

// A spin box's text() includes its special value text, so a box at 0 can read "Off" here while
// Values() still gives 0. That is why the fill test compares both.
QStringList tst_tcSysDisplaySection::Texts() const
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << Box(i).text();
    return texts;
}

void tst_tcSysDisplaySection::formAsGiven()
{
    QCOMPARE(m_section->objectName(), QStringLiteral("groupBox_display_settings"));
    QCOMPARE(m_section->title(), QStringLiteral("Trell Display Settings"));
    const QStringList labels{
        "Brightness:", "Dim Brightness:", "Screen Saver:", "Screen Dim:", "mins", "mins"};
    const char* const names[] = {"label_14", "label_15", "label_16",
                                 "label_17", "label_18", "label_19"};
    // The loop length comes from labels, so names must have at least as many entries.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(Child<QLabel>(*m_section, names[i])->text(), labels[i]);
    QCOMPARE(Child<QPushButton>(*m_section, "pushButton_ApplyDispSett")->text(),
             QStringLiteral("Apply"));
    QCOMPARE(Child<QPushButton>(*m_section, "pushButton_CancelDispSett")->text(),
             QStringLiteral("Cancel"));
}

void tst_tcSysDisplaySection::fillShowsTheKeptSettings_data()
{
    QTest::addColumn<tcIddK7Gui::tcDispSettings>("kept");
    QTest::addColumn<tlBoxes>("values");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("each its own") << Settings(12, 3, 30, 5) << tlBoxes{12, 3, 30, 5}
                                  << QStringList{"12", "3", "30", "5"};
    QTest::newRow("all 0") << Settings(0, 0, 0, 0) << tlBoxes{0, 0, 0, 0}
                           << QStringList{"Off", "Off", "Disabled", "Disabled"};
    QTest::newRow("at the limits") << Settings(15, 15, 240, 240) << tlBoxes{15, 15, 240, 240}
                                   << QStringList{"15", "15", "240", "240"};
    // A unit's value out of range shows as the nearest the box takes.
    QTest::newRow("one past the limits") << Settings(16, 16, 241, 241) << tlBoxes{15, 15, 240, 240}
                                         << QStringList{"15", "15", "240", "240"};
}

// Brightness is the setting 233 and dim brightness 232; the screen saver timeout 235 and the dim
// timeout 234.
void tst_tcSysDisplaySection::fillShowsTheKeptSettings()
{
    QFETCH(tcIddK7Gui::tcDispSettings, kept);
    // Leaves an edit pending that differs from the brightness of each row, so the update has to
    // overwrite it and disable the buttons again.
    Box(0).setValue(7);
    m_units.State().displaySettings = kept;
    m_section->slot_square_update_disp_settings();
    QTEST(Values(), "values");
    QTEST(Texts(), "texts");
    QVERIFY(!Enabled("pushButton_ApplyDispSett"));
    QVERIFY(!Enabled("pushButton_CancelDispSett"));
}

void tst_tcSysDisplaySection::applySends_data()
{
    QTest::addColumn<tlBoxes>("typed");
    QTest::addColumn<tcIddK7Gui::tcDispSettings>("sent");
    QTest::newRow("each its own") << tlBoxes{9, 2, 60, 10} << Settings(9, 2, 60, 10);
    QTest::newRow("Off and Disabled") << tlBoxes{0, 0, 0, 0} << Settings(0, 0, 0, 0);
    QTest::newRow("at the limits") << tlBoxes{15, 15, 240, 240} << Settings(15, 15, 240, 240);
    // The box clamps in setValue(), before Apply: 16 becomes 15 and 241 becomes 240.
    QTest::newRow("one past the limits") << tlBoxes{16, 16, 241, 241} << Settings(15, 15, 240, 240);
    QTest::newRow("one below 0") << tlBoxes{-1, -1, -1, -1} << Settings(0, 0, 0, 0);
}

void tst_tcSysDisplaySection::applySends()
{
    QFETCH(tlBoxes, typed);
    QFETCH(tcIddK7Gui::tcDispSettings, sent);
    // Each row differs from the starting 12, 3, 30, 5; a row equal to it would change no box and
    // leave nothing to enable Apply.
    for (int i = 0; i < 4; ++i)
        Box(i).setValue(typed[i]);
    QVERIFY(Enabled("pushButton_ApplyDispSett"));
    QTest::mouseClick(Child<QPushButton>(*m_section, "pushButton_ApplyDispSett"), Qt::LeftButton);

    // A failed QCOMPARE returns from the test, so first() is not reached with an empty list.
    QCOMPARE(m_sent.size(), 1);
    const tcIddK7Gui::tcDispSettings& record = m_sent.first();
    QCOMPARE(record.element233, sent.element233);
    QCOMPARE(record.element232, sent.element232);
    QCOMPARE(record.element235, sent.element235);
    QCOMPARE(record.element234, sent.element234);
    QVERIFY(!Enabled("pushButton_ApplyDispSett"));
    QVERIFY(!Enabled("pushButton_CancelDispSett"));
}

// Each box enables both buttons; Cancel shows the kept settings again.
void tst_tcSysDisplaySection::editsEnableApplyAndCancelRefills()
{
    // Adding 1 gives 13, 4, 31 and 6, all within the limits, so no step is clamped away. Cancel
    // disables the buttons again, so each pass proves that its own box enables them.
    for (int i = 0; i < 4; ++i) {
        Box(i).setValue(Box(i).value() + 1);
        QVERIFY2(Enabled("pushButton_ApplyDispSett"), kBoxes[i]);
        QVERIFY2(Enabled("pushButton_CancelDispSett"), kBoxes[i]);
        QTest::mouseClick(Child<QPushButton>(*m_section, "pushButton_CancelDispSett"),
                          Qt::LeftButton);
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(Values(), (tlBoxes{12, 3, 30, 5}));
        QVERIFY(!Enabled("pushButton_ApplyDispSett"));
        QVERIFY(!Enabled("pushButton_CancelDispSett"));
    }
    QVERIFY(m_sent.isEmpty());
}

QTEST_MAIN(tst_tcSysDisplaySection)
#include "tst_tcSysDisplaySection.moc"
