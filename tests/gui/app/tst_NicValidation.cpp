/*
 * Checks how a saved pair of card address and MAC is matched with the cards present, and what
 * happens when no pair fits. ValidateNic() and MacForAddress() are called directly with fixed
 * cards, while SettleNic() is run as a whole, from saved settings to the dialog and its warning.
 * Start() builds a new application object per test, and the outcome is read from its nic().
 * Settings must be written before Start(), and the scripted asker must exist before SettleNic()
 * runs, so that it can answer or record a dialog.
 */
#include "gui/app/NicValidation.h"

#include "gui/app/tcAppGlobal.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

// The choice of the network card at start over fake cards; the selection dialog is answered by
// the scripted asker.
class tst_NicValidation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_env.IsValid()); }
    // Needed because laterPairsAreTriedInTurn() writes settings files that a later test's
    // application would otherwise find.
    void init() { m_env.Clear(); }

    void validate_data();
    void validate();
    void macForAddress();
    void laterPairsAreTriedInTurn();
    void severalCardsRunTheDialog();
    void cancelledDialogWarns();
    void oneCardRunsNothing();

private:
    // The lambda keeps its own copy of the cards, as the parameter is gone once this returns. The
    // restart is replaced by a plain success, so no logger is needed when a card is applied.
    std::unique_ptr<tcAppGlobal> Start(std::vector<tcNetworkAdapter> adapters)
    {
        tcAppSeams seams;
        seams.listAdapters = [adapters] { return adapters; };
        seams.restartLogger = [] { return true; };
        return std::make_unique<tcAppGlobal>(
            QStringList{"/opt/k7/Helmsview", "-data", m_env.Path("data")}, seams);
    }

    tcAppTestEnvironment m_env;
};

void tst_NicValidation::validate_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("appliedAddress");
    QTest::addColumn<QString>("appliedMac");

    QTest::newRow("the pair as it stands")
        << "10.0.0.5" << kMacTextA << true << "10.0.0.5" << kMacTextA;
    // The address may also be a card's name, and it is kept as the name: "eth1" does not become
    // 192.168.1.7.
    QTest::newRow("a card named, with its MAC")
        << "eth1" << kMacTextB << true << "eth1" << kMacTextB;
    QTest::newRow("the address's card has another MAC now")
        << "10.0.0.5"
        << "00:11:22:33:44:55" << true << "10.0.0.5" << kMacTextA;
    QTest::newRow("address alone") << "192.168.1.7"
                                   << "" << true << "192.168.1.7" << kMacTextB;
    QTest::newRow("MAC alone") << "" << kMacTextB << true << "192.168.1.7" << kMacTextB;
    QTest::newRow("the MAC's card has another address now")
        << "10.9.9.9" << kMacTextA << true << "10.0.0.5" << kMacTextA;
    // The comparison ignores case, and the MAC keeps the spelling it was given.
    QTest::newRow("lower-case MAC") << ""
                                    << "02:00:00:00:00:0b" << true << "192.168.1.7"
                                    << "02:00:00:00:00:0b";
    // The address is compared exactly and not trimmed, so one blank is enough for a refusal.
    QTest::newRow("address with a trailing blank") << "10.0.0.5 "
                                                   << "" << false << ""
                                                   << "";
    // Finding the MAC is not enough: a card without an address gives nothing to apply.
    QTest::newRow("a card without address") << "" << kMacTextDown << false << ""
                                            << "";
    QTest::newRow("0.0.0.0") << "0.0.0.0"
                             << "" << false << ""
                             << "";
    QTest::newRow("nothing") << ""
                             << "" << false << ""
                             << "";
    QTest::newRow("neither known") << "10.9.9.9"
                                   << "00:11:22:33:44:55" << false << ""
                                   << "";
}

void tst_NicValidation::validate()
{
    QFETCH(QString, address);
    QFETCH(QString, mac);
    QFETCH(bool, applied);
    QFETCH(QString, appliedAddress);
    QFETCH(QString, appliedMac);

    const auto app = Start(TwoCards());
    // ValidateNic() changes its arguments in place, so it gets copies; the originals are needed to
    // show that a refusal leaves both untouched.
    QString inOutAddress = address;
    QString inOutMac = mac;
    QCOMPARE(ValidateNic(*app, TwoCards(), inOutAddress, inOutMac), applied);
    if (applied) {
        QCOMPARE(inOutAddress, appliedAddress);
        QCOMPARE(inOutMac, appliedMac);
    } else {
        QCOMPARE(inOutAddress, address);
        QCOMPARE(inOutMac, mac);
    }
    // Checked for refused rows too, where both must still be empty: a refusal may not set half a
    // pair.
    QCOMPARE(app->nic().get_nic_address(), appliedAddress);
    QCOMPARE(app->nic().get_nic_mac(), appliedMac);
}

void tst_NicValidation::macForAddress()
{
    const auto byName = MacForAddress(TwoCards(), "eth1");
    QVERIFY(byName);
    QCOMPARE(MacText(*byName), QLatin1String(kMacTextB));
    const auto byAddress = MacForAddress(TwoCards(), "10.0.0.5");
    QVERIFY(byAddress);
    QCOMPARE(MacText(*byAddress), QLatin1String(kMacTextA));
    QVERIFY(!MacForAddress(TwoCards(), "10.0.0.50"));
    QVERIFY(!MacForAddress(TwoCards(), ""));
}

void tst_NicValidation::laterPairsAreTriedInTurn()
{
    QSettings(m_env.Path("common") + "/Quillfaire/Helmsview/helmsview.ini", QSettings::IniFormat)
        .setValue("Network/NIC Address", "10.9.9.9");
    QSettings(m_env.Path("xdg") + "/Quillfaire/K7.conf", QSettings::IniFormat)
        .setValue("NIC MAC Address", kMacTextB);
    const auto app = Start(TwoCards());
    tcScriptedAsker asker;
    SettleNic(*app, [] { return TwoCards(); });
    QCOMPARE(app->nic().get_nic_address(), QStringLiteral("192.168.1.7"));
    QCOMPARE(app->nic().get_nic_mac(), QLatin1String(kMacTextB));
    QVERIFY(asker.m_dialogsRun.isEmpty());
    QVERIFY(asker.m_boxes.isEmpty());
}

void tst_NicValidation::severalCardsRunTheDialog()
{
    const auto app = Start(TwoCards());
    tcScriptedAsker asker;
    QStringList listed;
    // Runs in place of a person while SettleNic() waits for the dialog. It notes the entries for
    // the check below, picks index 1, which is eth1, and clicks OK so that the dialog sets its own
    // result.
    asker.m_dialogs["tcNICSelectDlgClass"] = [&listed](QDialog& dialog) {
        auto* list = dialog.findChild<QComboBox*>("cbNICSelect");
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        list->setCurrentIndex(1);
        dialog.findChild<QPushButton*>("pbNICOK")->click();
        return dialog.result();
    };
    SettleNic(*app, [] { return TwoCards(); });
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcNICSelectDlgClass"});
    QCOMPARE(listed, (QStringList{"eth0 [10.0.0.5]", "eth1 [192.168.1.7]", "lo [127.0.0.1]"}));
    QCOMPARE(app->nic().get_nic_address(), QStringLiteral("192.168.1.7"));
    QCOMPARE(app->nic().get_nic_mac(), QLatin1String(kMacTextB));
    QVERIFY(asker.m_boxes.isEmpty());
}

void tst_NicValidation::cancelledDialogWarns()
{
    const auto app = Start(TwoCards());
    tcScriptedAsker asker;
    SettleNic(*app, [] { return TwoCards(); });
    // No answer was scripted for this dialog, so the asker lists it as unanswered and the choice
    // counts as cancelled: one warning follows and no card is set.
    QCOMPARE(asker.m_unanswered, QStringList{"tcNICSelectDlgClass"});
    QCOMPARE(
        asker.BoxTexts(),
        QStringList{"Your PC has multiple network interfaces\nand you have not specified which "
                    "adapter\nis connected to the TLNX network. Your GUI may\nnot function as "
                    "expected until you assign the correct network"});
    QVERIFY(app->nic().get_nic_address().isEmpty());
}

void tst_NicValidation::oneCardRunsNothing()
{
    // With a single card there is nothing to choose, so no dialog and no warning come. The card is
    // not taken silently either: the address stays empty and global.ini gets no NIC_Address.
    const std::vector<tcNetworkAdapter> loopbackOnly{FakeAdapter("lo", "127.0.0.1", {})};
    const auto app = Start(loopbackOnly);
    tcScriptedAsker asker;
    SettleNic(*app, [loopbackOnly] { return loopbackOnly; });
    QVERIFY(asker.m_dialogsRun.isEmpty());
    QVERIFY(asker.m_boxes.isEmpty());
    QVERIFY(app->nic().get_nic_address().isEmpty());
    QVERIFY(!QSettings(m_env.Path("work") + "/global.ini", QSettings::IniFormat)
                 .contains("NIC_Address"));
}

QTEST_MAIN(tst_NicValidation)
#include "tst_NicValidation.moc"
