#include "gui/settings/tcSysVersionCheckSection.h"

#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <array>
#include <memory>

namespace {

using teCheck = tcSysVersionCheckSection::teCheck;

// The object names of one check's form.
struct tcCheckNames
{
    const char* box;
    const char* operation;
    std::array<const char*, 3> version;
    const char* apply;
    const char* cancel;
};

const tcCheckNames kTrellNames{"groupBox_version_check",
                               "comboBox_VerChk",
                               {"spinBox_MajVerChk", "spinBox_MinVerChk", "spinBox_RelVerChk"},
                               "pushButton_ApplyVerChk",
                               "pushButton_CancelVerChk"};
const tcCheckNames kPcDriverNames{
    "groupBox_pc_drv_version_check",
    "comboBox_VerChkPC",
    {"spinBox_MajVerChkPC", "spinBox_MinVerChkPC", "spinBox_RelVerChkPC"},
    "pushButton_ApplyVerChkPC",
    "pushButton_CancelVerChkPC"};

// One check's preferences as the system tree reads them.
struct tcStoredCheck
{
    int operation = 0;
    std::array<int, 3> version{};

    bool operator==(const tcStoredCheck& other) const
    {
        return operation == other.operation && version == other.version;
    }
};

tcStoredCheck Stored(const tcPrefManager& prefs, teCheck check)
{
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t release = 0;
    if (check == teCheck::PcDriver) {
        prefs.GetPCDrvVersionCheck(major, minor, release);
        return {prefs.GetPCDrvVersionCheckOp(), {major, minor, release}};
    }
    prefs.GetTrellVersionCheck(major, minor, release);
    return {prefs.GetTrellVersionCheckOp(), {major, minor, release}};
}

void Store(tcPrefManager& prefs, teCheck check, const tcStoredCheck& stored)
{
    const auto [major, minor, release] = stored.version;
    if (check == teCheck::PcDriver) {
        prefs.m_pcDrvVersionCheckOp = uint8_t(stored.operation);
        prefs.SetPCDrvVersionCheck(int16_t(major), int16_t(minor), int16_t(release));
    } else {
        prefs.m_trellVersionCheckOp = uint8_t(stored.operation);
        prefs.SetTrellVersionCheck(int16_t(major), int16_t(minor), int16_t(release));
    }
}

teCheck Other(teCheck check)
{
    return check == teCheck::Trell ? teCheck::PcDriver : teCheck::Trell;
}

} // namespace

namespace QTest {
template <>
char* toString(const tcStoredCheck& stored)
{
    return qstrdup(
        QByteArray::number(stored.operation) + " " + QByteArray::number(stored.version[0]) + "." +
        QByteArray::number(stored.version[1]) + "." + QByteArray::number(stored.version[2]));
}
} // namespace QTest

Q_DECLARE_METATYPE(teCheck)

// The two version checks of the system tree over preferences in a temporary store: each section
// shows and changes its own check under its own object names, Apply takes effect in memory, asks
// the tree to mark again and is written by the preferences' Save, Cancel restores, and the limits
// of the version fields.
class tst_tcSysVersionCheckSection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillShowsItsOwnCheck_data();
    void fillShowsItsOwnCheck();
    void applyTakesEffectAndIsSaved_data();
    void applyTakesEffectAndIsSaved();
    void cancelRestores_data();
    void cancelRestores();
    void versionLimits_data();
    void versionLimits();
    void unknownStoredCodeShowsNone();

private:
    // The section of the check, filled from what the preferences hold.
    void Make(teCheck check);
    const tcCheckNames& Names() const
    {
        return m_check == teCheck::PcDriver ? kPcDriverNames : kTrellNames;
    }
    QComboBox& Operation() const { return *Child<QComboBox>(*m_section, Names().operation); }
    QSpinBox& Version(int field) const
    {
        return *Child<QSpinBox>(*m_section, Names().version[size_t(field)]);
    }
    // What the section shows, in the form of the preferences.
    tcStoredCheck Shown() const
    {
        return {Operation().currentIndex(),
                {Version(0).value(), Version(1).value(), Version(2).value()}};
    }
    // How many of Apply and Cancel are enabled: both go together, so 0 or 2.
    int EnabledButtons() const
    {
        return int(Child<QPushButton>(*m_section, Names().apply)->isEnabled()) +
               int(Child<QPushButton>(*m_section, Names().cancel)->isEnabled());
    }
    void Click(const char* button) const
    {
        QTest::mouseClick(Child<QPushButton>(*m_section, button), Qt::LeftButton);
    }
    void Edit(const tcStoredCheck& check) const
    {
        Operation().setCurrentIndex(check.operation);
        for (int field = 0; field < 3; ++field)
            Version(field).setValue(check.version[size_t(field)]);
    }

    std::unique_ptr<tcTestPrefs> m_prefs;
    tcFakeHubReader m_units;
    tcTestApp m_app;
    teCheck m_check = teCheck::Trell;
    std::unique_ptr<tcSysVersionCheckSection> m_section;
    std::unique_ptr<QSignalSpy> m_marked;
};

void tst_tcSysVersionCheckSection::init()
{
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app.m_prefs = &m_prefs->Prefs();
    // Both checks differ from each other and from the defaults.
    Store(m_prefs->Prefs(), teCheck::Trell, {tcPrefManager::kCheckHigher, {5, 2, 17}});
    Store(m_prefs->Prefs(), teCheck::PcDriver, {tcPrefManager::kCheckEqual, {2, 9, 300}});
}

void tst_tcSysVersionCheckSection::cleanup()
{
    m_marked.reset();
    m_section.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

void tst_tcSysVersionCheckSection::Make(teCheck check)
{
    m_check = check;
    m_section = std::make_unique<tcSysVersionCheckSection>(check, TestPageContext(m_units, m_app));
    m_marked = std::make_unique<QSignalSpy>(m_section.get(),
                                            &tcSysVersionCheckSection::sig_trell_version_check);
    m_section->Fill();
}

void tst_tcSysVersionCheckSection::fillShowsItsOwnCheck_data()
{
    QTest::addColumn<teCheck>("check");
    QTest::addColumn<QString>("title");
    QTest::newRow("Trell") << teCheck::Trell << "Trell Version Check";
    QTest::newRow("PC driver") << teCheck::PcDriver << "PC Driver Version Check";
}

void tst_tcSysVersionCheckSection::fillShowsItsOwnCheck()
{
    QFETCH(teCheck, check);
    Make(check);
    QCOMPARE(m_section->objectName(), QLatin1String(Names().box));
    QTEST(m_section->title(), "title");
    QStringList operations;
    for (int i = 0; i < Operation().count(); ++i)
        operations << Operation().itemText(i);
    QCOMPARE(operations,
             (QStringList{"none", "less than", "greater than", "not equal to", "equal to"}));
    QCOMPARE(Shown(), Stored(m_prefs->Prefs(), check));
    QCOMPARE(EnabledButtons(), 0);
}

void tst_tcSysVersionCheckSection::applyTakesEffectAndIsSaved_data()
{
    fillShowsItsOwnCheck_data();
}

// Apply changes the check in memory at once, leaves the other check alone and asks the tree once
// to mark again; the preferences write it with the others, so that the next start reads it back.
void tst_tcSysVersionCheckSection::applyTakesEffectAndIsSaved()
{
    QFETCH(teCheck, check);
    Make(check);
    const tcStoredCheck other = Stored(m_prefs->Prefs(), Other(check));
    const tcStoredCheck edited{tcPrefManager::kCheckDifferent, {7, 99, 1000}};
    Edit(edited);
    QCOMPARE(EnabledButtons(), 2);
    QCOMPARE(m_marked->count(), 0);

    Click(Names().apply);
    QCOMPARE(m_marked->count(), 1);
    QCOMPARE(EnabledButtons(), 0);
    QCOMPARE(Stored(m_prefs->Prefs(), check), edited);
    QCOMPARE(Stored(m_prefs->Prefs(), Other(check)), other);

    m_prefs->Prefs().Save();
    const std::unique_ptr<tcPrefManager> next = m_prefs->ReadAgain();
    QCOMPARE(Stored(*next, check), edited);
    QCOMPARE(Stored(*next, Other(check)), other);
}

void tst_tcSysVersionCheckSection::cancelRestores_data()
{
    fillShowsItsOwnCheck_data();
}

void tst_tcSysVersionCheckSection::cancelRestores()
{
    QFETCH(teCheck, check);
    Make(check);
    const tcStoredCheck stored = Stored(m_prefs->Prefs(), check);
    Edit({tcPrefManager::kCheckOff, {1, 1, 1}});
    QCOMPARE(EnabledButtons(), 2);

    Click(Names().cancel);
    QCOMPARE(Shown(), stored);
    QCOMPARE(EnabledButtons(), 0);
    QCOMPARE(Stored(m_prefs->Prefs(), check), stored);
    QCOMPARE(m_marked->count(), 0);
}

void tst_tcSysVersionCheckSection::versionLimits_data()
{
    QTest::addColumn<teCheck>("check");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("stored");
    const char* const fields[] = {"major", "minor", "release"};
    const int highest[] = {99, 99, 1000};
    for (const auto& [check, name] :
         {std::pair{teCheck::Trell, "Trell"}, std::pair{teCheck::PcDriver, "PC driver"}}) {
        for (int field = 0; field < 3; ++field) {
            const int top = highest[field];
            QTest::addRow("%s %s lowest", name, fields[field]) << check << field << 0 << 0;
            QTest::addRow("%s %s one below", name, fields[field]) << check << field << -1 << 0;
            QTest::addRow("%s %s highest", name, fields[field]) << check << field << top << top;
            QTest::addRow("%s %s one above", name, fields[field])
                << check << field << top + 1 << top;
        }
    }
}

// Major and minor take 0 to 99, the release 0 to 1000; nothing else reaches the preferences.
void tst_tcSysVersionCheckSection::versionLimits()
{
    QFETCH(teCheck, check);
    QFETCH(int, field);
    QFETCH(int, typed);
    Make(check);
    // Another value first, so that every typed value is an edit.
    Version(field).setValue(50);
    Version(field).setValue(typed);
    Click(Names().apply);
    QTEST(Stored(m_prefs->Prefs(), check).version[size_t(field)], "stored");
}

// A code outside the list, read from an older store, marks nothing in the tree: the section shows
// "none", which Apply then stores.
void tst_tcSysVersionCheckSection::unknownStoredCodeShowsNone()
{
    Store(m_prefs->Prefs(), teCheck::Trell, {7, {3, 0, 0}});
    Make(teCheck::Trell);
    QCOMPARE(Operation().currentText(), QStringLiteral("none"));
    QCOMPARE(EnabledButtons(), 0);
    Version(0).setValue(4);
    Click(Names().apply);
    QCOMPARE(Stored(m_prefs->Prefs(), teCheck::Trell),
             (tcStoredCheck{tcPrefManager::kCheckOff, {4, 0, 0}}));
}

QTEST_MAIN(tst_tcSysVersionCheckSection)
#include "tst_tcSysVersionCheckSection.moc"
