/*
 * Checks who may log in to the logger's shell and under which settings. One part builds
 * tcShellAccounts directly from names, hashes and levels and tries passwords on it. The other
 * writes values through QSettings, calls tcShellSettings::read() and compares the accounts,
 * address and time limits that come out. init() points QSettings at a temporary folder and starts
 * capturing log lines, so a case can also check how many values were reported as unusable. Values
 * must be written after init() and before read().
 */
#include "logger/tcShellAccounts.h"
#include "logger/tcShellSettings.h"

#include "tests/support/tcLogHookCapture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Made with `openssl passwd -6|-5|-1 -salt ...`, so the check is shown to read the hashes that
// administrators make with the usual tools.
const char* const kSha512Secret1 =
    "$6$k7TestSalt$CqwbBggYkxLXDwYoVUZ5I3x8248suEvrCoTnNREqCVizUOIDbU51PcSgpaBoEMQ/"
    "z0ErvmpqVaoOgdJPeEqqM0";
// The hash prefix names the scheme, "$5$" for SHA-256 here and "$1$" for MD5 below, so one check
// has to handle accounts of different schemes side by side.
const char* const kSha256OtherPw = "$5$k7TestSalt$9UUppUJ/ljEvGhwdF13mG241qzn1EhTMIs8PU3195.7";
const char* const kMd5Md5pass = "$1$k7salt$zI7BH3j7bhfWjyDEAfddr0";

} // namespace

class tst_tcTelnetAccounts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passwordCheck_data();
    void passwordCheck();
    void userNameMatchesExactly();
    void settingsGiveAccountsAndAddress();
    void unusableSettingsAreLeftOut();
    void addressFallsBackToLoopback_data();
    void addressFallsBackToLoopback();
    void timeouts_data();
    void timeouts();

private:
    // Holds the settings files of the running case, so it has to live until the case is over.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Optional, so that the capture begins in init() and ends in cleanup() instead of lasting as
    // long as the test object.
    std::optional<tcLogHookCapture> m_reports;
};

void tst_tcTelnetAccounts::init()
{
    // A fresh registry per case: QSettings objects made from here on use this folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Both scopes are moved, so the settings of the machine running the test neither change the
    // outcome nor get overwritten.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir->filePath("system"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->filePath("user"));
    m_reports.emplace();
}

void tst_tcTelnetAccounts::cleanup()
{
    // QtTest calls this after a failed case as well, so no capture runs on into the next one.
    m_reports.reset();
}

void tst_tcTelnetAccounts::passwordCheck_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("SHA-512") << kSha512Secret1 << "Secret1" << true;
    // Differs from the right password only in the case of its first letter.
    QTest::newRow("SHA-512, wrong password") << kSha512Secret1 << "secret1" << false;
    // The right password with one character added: a match of the beginning is not enough.
    QTest::newRow("SHA-512, password with more") << kSha512Secret1 << "Secret11" << false;
    QTest::newRow("SHA-256 with a blank") << kSha256OtherPw << "other pw" << true;
    QTest::newRow("MD5") << kMd5Md5pass << "md5pass" << true;
    // An account without a hash must refuse the empty password, not match it as equal text.
    QTest::newRow("empty password, empty hash") << ""
                                                << "" << false;
    // The stored text equals the typed one, yet it is no hash, so comparing the two directly must
    // not let anyone in.
    QTest::newRow("password stored in clear") << "Secret1"
                                              << "Secret1" << false;
    // Scheme and salt are enough for crypt to compute a hash, but the result is longer than what
    // is stored and must not match.
    QTest::newRow("hash cut short") << "$6$k7TestSalt$"
                                    << "Secret1" << false;
    QTest::newRow("locked account") << "!"
                                    << "" << false;
}

void tst_tcTelnetAccounts::passwordCheck()
{
    QFETCH(QString, hash);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    const tcShellAccounts accounts({{"admin", hash.toStdString(), 4}});
    // A null pointer means refused; otherwise the result is the matching account, whose level is
    // checked below.
    const tcShellAccount* account = accounts.check_password("admin", password.toUtf8().constData());
    QCOMPARE(account != nullptr, accepted);
    if (account)
        QCOMPARE(account->accessLevel, 4);
}

void tst_tcTelnetAccounts::userNameMatchesExactly()
{
    // Two names that differ only in case carry different hashes and levels, so a mix-up shows in
    // the password or the level.
    const tcShellAccounts accounts(
        {{"admin", kSha512Secret1, 7}, {"Admin", kSha256OtherPw, 2}, {"ops", kMd5Md5pass, 1}});
    QVERIFY(accounts.has_user("admin"));
    QVERIFY(accounts.has_user("Admin"));
    QVERIFY(!accounts.has_user("ADMIN"));
    QVERIFY(!accounts.has_user("admi"));
    QVERIFY(!accounts.has_user(""));
    // The password belongs to its own account only.
    QVERIFY(!accounts.check_password("Admin", "Secret1"));
    // The password is right for "admin", so this fails if the accounts are searched by password
    // alone.
    QVERIFY(!accounts.check_password("ops", "Secret1"));
    const tcShellAccount* account = accounts.check_password("Admin", "other pw");
    QVERIFY(account);
    // 2 and not 7 shows that the account found is "Admin", not "admin".
    QCOMPARE(account->accessLevel, 2);

    const tcShellAccounts none;
    QVERIFY(none.empty());
    QVERIFY(!none.has_user("admin"));
    // With no accounts at all, an empty name and password still find nothing.
    QVERIFY(!none.check_password("", ""));
}

void tst_tcTelnetAccounts::settingsGiveAccountsAndAddress()
{
    {
        // The inner scope destroys the object before read() runs, and QSettings writes out pending
        // changes by then at the latest.
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        registry.setValue(tcShellSettings::kAddressKey, "0.0.0.0");
        registry.setValue(QString(tcShellSettings::kAccountsGroup) + "/admin", kSha512Secret1);
        registry.setValue(QString(tcShellSettings::kAccountsGroup) + "/viewer", kMd5Md5pass);
        // Only "viewer" gets a level. "admin" has none, and the check below expects 7 for it.
        registry.setValue(QString(tcShellSettings::kAccessLevelsGroup) + "/viewer", 8);
    }
    // Settings of the user do not count: only the administrator may grant access.
    {
        QSettings user(QSettings::UserScope, "Quillfaire", "K7");
        user.setValue(QString(tcShellSettings::kAccountsGroup) + "/intruder", kSha256OtherPw);
    }

    const tcShellSettings settings = tcShellSettings::read();
    QCOMPARE(settings.address, 0u);
    const tcShellAccount* admin = settings.accounts.check_password("admin", "Secret1");
    QVERIFY(admin);
    QCOMPARE(admin->accessLevel, 7);
    const tcShellAccount* viewer = settings.accounts.check_password("viewer", "md5pass");
    QVERIFY(viewer);
    QCOMPARE(viewer->accessLevel, 8);
    QVERIFY(!settings.accounts.has_user("intruder"));
    QCOMPARE(m_reports->Lines(), QStringList());
}

void tst_tcTelnetAccounts::unusableSettingsAreLeftOut()
{
    const QString group = tcShellSettings::kAccountsGroup;
    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        // One character over the longest name accepted; the 30 characters on the next line just
        // fit.
        registry.setValue(group + "/" + QString(31, 'n'), kSha512Secret1);
        registry.setValue(group + "/" + QString(30, 'm'), kSha512Secret1);
        registry.setValue(group + "/nohash", "");
        registry.setValue(group + "/badlevel", kSha512Secret1);
        // A level that is no number drops the whole account; it does not fall back to the level of
        // an account without one.
        registry.setValue(QString(tcShellSettings::kAccessLevelsGroup) + "/badlevel", "high");
    }

    const tcShellSettings settings = tcShellSettings::read();
    // Asks for 30 characters, not 31, to show that the long name was not shortened and then
    // accepted.
    QVERIFY(!settings.accounts.has_user(QString(30, 'n').toUtf8().constData()));
    QVERIFY(!settings.accounts.has_user("nohash"));
    QVERIFY(!settings.accounts.has_user("badlevel"));
    QVERIFY(settings.accounts.check_password(QString(30, 'm').toUtf8().constData(), "Secret1"));
    // One report each for the long name, the empty hash and the bad level, and none for the
    // account that was kept.
    QCOMPARE(m_reports->Lines().size(), 3);
    QVERIFY(m_reports->Lines().filter("left out").size() == 3);
}

void tst_tcTelnetAccounts::addressFallsBackToLoopback_data()
{
    // An invalid QVariant stands for a key that is not set at all, which differs from a key with a
    // bad value.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<uint32_t>("address");
    QTest::addColumn<bool>("reported");

    // Falling back without a setting is normal and makes no report; falling back from a bad value
    // makes one.
    QTest::newRow("missing") << QVariant() << tcBaseTelnetd::kLoopback << false;
    // The first number is the highest byte: 192, 168, 7 and 20 are C0, A8, 07 and 14.
    QTest::newRow("another address") << QVariant("192.168.7.20") << 0xC0A80714u << false;
    QTest::newRow("host name") << QVariant("localhost") << tcBaseTelnetd::kLoopback << true;
    // Needs a strict parser: inet_aton would read this as 10.1.0.2.
    QTest::newRow("cut short") << QVariant("10.1.2") << tcBaseTelnetd::kLoopback << true;
    QTest::newRow("out of range") << QVariant("10.1.2.300") << tcBaseTelnetd::kLoopback << true;
}

void tst_tcTelnetAccounts::addressFallsBackToLoopback()
{
    QFETCH(QVariant, value);
    QFETCH(uint32_t, address);
    QFETCH(bool, reported);

    if (value.isValid()) {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        registry.setValue(tcShellSettings::kAddressKey, value);
    }
    QCOMPARE(tcShellSettings::read().address, address);
    QCOMPARE(m_reports->Lines().size(), reported ? 1 : 0);
}

void tst_tcTelnetAccounts::timeouts_data()
{
    QTest::addColumn<QVariant>("login");
    QTest::addColumn<QVariant>("idle");
    QTest::addColumn<qint64>("loginMs");
    QTest::addColumn<qint64>("idleMs");
    QTest::addColumn<int>("reports");

    // Taken from a default tcTelnetLimits, so the rows still hold when the defaults change.
    const qint64 loginMs = tcTelnetLimits().loginMs;
    const qint64 idleMs = tcTelnetLimits().idleMs;
    QTest::newRow("missing") << QVariant() << QVariant() << loginMs << idleMs << 0;
    // Settings are in seconds and limits in milliseconds: 5 becomes 5000 and 7200 becomes 7200000.
    // A number and its text both count.
    QTest::newRow("seconds") << QVariant(5) << QVariant("7200") << qint64(5000) << qint64(7200000)
                             << 0;
    // Each bad value falls back and is reported on its own, hence two reports.
    QTest::newRow("zero and negative") << QVariant(0) << QVariant(-3) << loginMs << idleMs << 2;
    QTest::newRow("not whole seconds")
        << QVariant("1.5") << QVariant("ten") << loginMs << idleMs << 2;
    // 366 days are 31622400 seconds, so the first value is one too many. The second does not even
    // fit in 64 bits.
    QTest::newRow("past a year") << QVariant("31622401") << QVariant("99999999999999999999")
                                 << loginMs << idleMs << 2;
}

void tst_tcTelnetAccounts::timeouts()
{
    QFETCH(QVariant, login);
    QFETCH(QVariant, idle);
    QFETCH(qint64, loginMs);
    QFETCH(qint64, idleMs);
    QFETCH(int, reports);

    {
        QSettings registry(QSettings::SystemScope, "Quillfaire", "K7");
        if (login.isValid())
            registry.setValue(tcShellSettings::kLoginTimeoutKey, login);
        if (idle.isValid())
            registry.setValue(tcShellSettings::kIdleTimeoutKey, idle);
    }
    const tcTelnetLimits limits = tcShellSettings::read().limits;
    // QCOMPARE wants the same type on both sides, so the limits are converted to the type of the
    // data columns.
    QCOMPARE(qint64(limits.loginMs), loginMs);
    QCOMPARE(qint64(limits.idleMs), idleMs);
    QCOMPARE(m_reports->Lines().size(), reports);
}

QTEST_GUILESS_MAIN(tst_tcTelnetAccounts)
#include "tst_tcTelnetAccounts.moc"
