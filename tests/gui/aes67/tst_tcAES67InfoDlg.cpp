/*
 * Checks what the AES67 info page writes into its fields for a given choice of unit and device. A
 * test sets the fake choice, builds the page on a context that points at it, refreshes with
 * UpdateInfo or Reload and compares the texts Aes67InfoFields reads back. The unit's name comes
 * from the fake hub and the rest from the device's record, so either can be absent without the
 * other. The last test shows the page and checks its layout.
 */
#include "gui/aes67/tcAES67InfoDlg.h"

#include "gui/comm/tcAes67DeviceChoice.h"
#include "tests/support/tcAes67InfoText.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <optional>

namespace {

constexpr int kHost = 5;
// A unit the hub has no proxy for.
constexpr int kGoneHost = 7;

// The window's choice as a test sets it: a unit, and the device's record while the unit
// announces it. Like the window, it leaves the record alone when there is none.
class tcFakeAes67Choice : public tcAes67DeviceChoice
{
public:
    // The unit is written even when there is no record, so a page can show a unit's name beside an
    // empty device.
    void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const override
    {
        trellId = m_trellId;
        if (m_device)
            device = *m_device;
    }

    int m_trellId = -1;
    std::optional<tcIddK7Gui::tcAES67Info> m_device;
};

} // namespace

class tst_tcAES67InfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Needed before each test and data row, as keepsNothingBetweenRefreshes takes this unit
        // out of the shared hub.
        m_units.AddUnit(TestAnnouncement(kHost)).SetName(QStringLiteral("Studio B Rack"));
        // Without this a row that is not listed would still see the record of the row before,
        // since showsTheChosenDevice sets a record only for listed rows.
        m_choice = {};
    }

    void showsTheChosenDevice_data();
    void showsTheChosenDevice();
    void keepsNothingBetweenRefreshes();
    void withoutTheWindowsChoiceShowsNoDevice();
    void pageImage();

private:
    // The context holds a pointer to m_choice, so a test can change the choice after building the
    // page and see it at the next refresh.
    tcPageContext Context()
    {
        tcPageContext context = TestPageContext(m_units, m_app);
        context.aes67Device = &m_choice;
        return context;
    }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    tcFakeAes67Choice m_choice;
};

void tst_tcAES67InfoDlg::showsTheChosenDevice_data()
{
    QTest::addColumn<int>("trellId");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("fields");

    // The address has its first part in the highest byte: 0xC0, 0xA8, 0x01, 0x14 give
    // 192.168.1.20.
    QTest::newRow("named host") << kHost << true << 0xC0A80114u << 3
                                << QStringList{"Stagebox", "192.168.1.20", "Studio B Rack", "3"};
    // With no name to be had from the hub, the unit's number stands in its place.
    QTest::newRow("host without proxy") << kGoneHost << true << 0xC0A80114u << 3
                                        << QStringList{"Stagebox", "192.168.1.20", "7", "3"};
    QTest::newRow("none chosen") << -1 << false << 0u << 0 << QStringList{"", "0.0.0.0", "-1", "0"};
    QTest::newRow("no longer listed")
        << kHost << false << 0u << 0 << QStringList{"", "0.0.0.0", "Studio B Rack", "0"};
    // Every byte at its top, the highest first, and the largest device number.
    QTest::newRow("top bytes") << kHost << true << 0xFFFFFFFFu << 255
                               << QStringList{"Stagebox", "255.255.255.255", "Studio B Rack",
                                              "255"};
    QTest::newRow("byte order") << kHost << true << 0x01020304u << 1
                                << QStringList{"Stagebox", "1.2.3.4", "Studio B Rack", "1"};
}

void tst_tcAES67InfoDlg::showsTheChosenDevice()
{
    QFETCH(int, trellId);
    QFETCH(bool, listed);
    QFETCH(uint, address);
    QFETCH(int, number);
    QFETCH(QStringList, fields);

    m_choice.m_trellId = trellId;
    if (listed)
        m_choice.m_device = Aes67DeviceRecord(uint8_t(number), address, "Stagebox");
    tcAES67InfoDlg page(Context());
    page.UpdateInfo();
    QCOMPARE(Aes67InfoFields(page), fields);
}

// A device shown once must not linger when the window's choice no longer has a record, nor a
// unit's name once the hub has dropped the unit.
void tst_tcAES67InfoDlg::keepsNothingBetweenRefreshes()
{
    m_choice.m_trellId = kHost;
    m_choice.m_device = Aes67DeviceRecord(3, 0xC0A80114u, "Stagebox");
    tcAES67InfoDlg page(Context());
    page.Reload();
    QCOMPARE(Aes67InfoFields(page),
             (QStringList{"Stagebox", "192.168.1.20", "Studio B Rack", "3"}));

    m_choice.m_device.reset();
    page.Reload();
    // The fake left the page's record untouched here, so empty fields mean that the page did not
    // start from the values of its last refresh.
    QCOMPARE(Aes67InfoFields(page), (QStringList{"", "0.0.0.0", "Studio B Rack", "0"}));

    m_units.RemoveUnit(kHost);
    page.Reload();
    QCOMPARE(Aes67InfoFields(page), (QStringList{"", "0.0.0.0", "5", "0"}));
}

void tst_tcAES67InfoDlg::withoutTheWindowsChoiceShowsNoDevice()
{
    // The fake is not in this context, so the -1 is the page's own default.
    tcAES67InfoDlg page(TestPageContext(m_units, m_app));
    page.UpdateInfo();
    QCOMPARE(Aes67InfoFields(page), (QStringList{"", "0.0.0.0", "-1", "0"}));
}

void tst_tcAES67InfoDlg::pageImage()
{
    m_choice.m_trellId = kHost;
    m_choice.m_device = Aes67DeviceRecord(3, 0xC0A80114u, "Stagebox");
    tcAES67InfoDlg page(Context());
    page.resize(399, 500);
    page.UpdateInfo();
    // A page shown as a window of its own, not in its tab.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    // The ignored warning must really come, as QtTest fails a test whose expected message never
    // arrives.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("tcAES67InfoDlg.png")));

    QCOMPARE(page.windowTitle(), QStringLiteral("Info"));
    QCOMPARE(ScreenChecks::NotWhollyShown(page, {"groupBox", "label", "label_2", "label_3",
                                                 "label_4", "lineEdit_name", "lineEdit_ipAddr",
                                                 "lineEdit_hostTrell", "lineEdit_id"}),
             QString());
    QCOMPARE(ScreenChecks::CutTexts(page), QString());
    const auto* box = Child<QGroupBox>(page, "groupBox");
    // The page is 399 wide, so the box must not stretch along with it.
    QVERIFY(box->width() <= 300);
    for (const char* name :
         {"lineEdit_name", "lineEdit_ipAddr", "lineEdit_hostTrell", "lineEdit_id"}) {
        const auto* field = Child<QLineEdit>(page, name);
        QVERIFY2(field->isReadOnly(), name);
        // The widest text fits the field.
        QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) <
                     field->contentsRect().width(),
                 name);
    }
}

QTEST_MAIN(tst_tcAES67InfoDlg)
#include "tst_tcAES67InfoDlg.moc"
