/*
 * Exercises the choice of a network card from a list that a lambda supplies. populate drops cards
 * without a usable address, then settles on the only one left, runs the dialog or puts up a
 * warning. The dialog tests create an asker first, script its answer under the dialog's name, and
 * afterwards read from it which dialogs and message boxes came up. The last test needs no dialog
 * and calls the free lookup functions on a plain vector of cards.
 */
#include "gui/widgets/tcNICSelectDlg.h"

#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

// The selection dialog and the card queries over fake cards; the dialog's modal run goes to the
// scripted asker.
class tst_tcNICSelectDlg : public QObject
{
    Q_OBJECT

private slots:
    void oneCardIsChosenWithoutAsking();
    void forceShowsASingleCard();
    void choiceIsTaken();
    void vanishedChoiceKeepsTheSelection();
    void noCardsWarn_data();
    void noCardsWarn();
    void queries();

private:
    // Acts as the operator would, through the real widgets. click() runs the connected slots
    // before it returns, so the result is already set when it is read. The widgets are found by
    // object name, and renaming one makes findChild return null.
    static int ChooseAndOk(QDialog& dialog, int index)
    {
        dialog.findChild<QComboBox*>("cbNICSelect")->setCurrentIndex(index);
        dialog.findChild<QPushButton*>("pbNICOK")->click();
        return dialog.result();
    }
};

void tst_tcNICSelectDlg::oneCardIsChosenWithoutAsking()
{
    tcScriptedAsker asker;
    tcNICSelectDlg dialog(nullptr, [] {
        return std::vector<tcNetworkAdapter>{FakeAdapter("eth2", "0.0.0.0", kMacDown),
                                             FakeAdapter("eth0", "10.0.0.5", kMacA)};
    });
    QCOMPARE(dialog.populate(false), 0);
    QCOMPARE(dialog.adapter_count(), 1);
    QCOMPARE(dialog.selected_adapter().ipAddress, std::string("10.0.0.5"));
    QCOMPARE(dialog.selected_adapter().mac, kMacA);
    QVERIFY(asker.m_dialogsRun.isEmpty());
    QVERIFY(asker.m_boxes.isEmpty());
}

void tst_tcNICSelectDlg::forceShowsASingleCard()
{
    tcScriptedAsker asker;
    asker.m_dialogs["tcNICSelectDlgClass"] = [](QDialog& dialog) {
        dialog.findChild<QPushButton*>("pbNICCancel")->click();
        return dialog.result();
    };
    tcNICSelectDlg dialog(nullptr, [] {
        return std::vector<tcNetworkAdapter>{FakeAdapter("eth0", "10.0.0.5", kMacA)};
    });
    // With true the dialog runs even for one card, and its own result is passed on.
    QCOMPARE(dialog.populate(true), int(QDialog::Rejected));
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcNICSelectDlgClass"});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Network Interfaces"));
}

void tst_tcNICSelectDlg::choiceIsTaken()
{
    tcScriptedAsker asker;
    asker.m_dialogs["tcNICSelectDlgClass"] = [](QDialog& dialog) {
        // What the operator sees, for a person to look at.
        dialog.grab().save(QCoreApplication::applicationDirPath() + "/nic_select.png");
        // The list gives three usable cards, so index 2 is the last one, "lo".
        return ChooseAndOk(dialog, 2);
    };
    tcNICSelectDlg dialog(nullptr, [] { return TwoCards(); });
    QCOMPARE(dialog.populate(false), int(QDialog::Accepted));
    QCOMPARE(dialog.adapter_count(), 3);
    QCOMPARE(dialog.selected_adapter().name, std::string("lo"));
}

void tst_tcNICSelectDlg::vanishedChoiceKeepsTheSelection()
{
    tcScriptedAsker asker;
    bool gone = false;
    // The flag flips while the dialog is up, so a list fetched after OK no longer has the card at
    // index 1.
    asker.m_dialogs["tcNICSelectDlgClass"] = [&gone](QDialog& dialog) {
        gone = true;
        return ChooseAndOk(dialog, 1);
    };
    tcNICSelectDlg dialog(nullptr, [&gone] {
        std::vector<tcNetworkAdapter> cards = TwoCards();
        if (gone)
            cards.erase(cards.begin() + 1);
        return cards;
    });
    // Accepted comes back although the chosen card was not taken; selected_adapter tells which
    // card is in force.
    QCOMPARE(dialog.populate(false), int(QDialog::Accepted));
    QCOMPARE(dialog.selected_adapter().name, std::string("eth0"));
    QVERIFY(asker.m_boxes.isEmpty());
}

void tst_tcNICSelectDlg::noCardsWarn_data()
{
    QTest::addColumn<bool>("noneAtAll");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no cards")
        << true << "No Adapters Found! Please check if Network hardware is installed.";
    QTest::newRow("no valid card")
        << false << "No valid adapter Found. Check Network Adapter Configuration";
}

void tst_tcNICSelectDlg::noCardsWarn()
{
    QFETCH(bool, noneAtAll);
    QFETCH(QString, warning);
    tcScriptedAsker asker;
    tcNICSelectDlg dialog(nullptr, [noneAtAll] {
        return noneAtAll ? std::vector<tcNetworkAdapter>{}
                         : std::vector<tcNetworkAdapter>{FakeAdapter("eth2", "0.0.0.0", kMacDown),
                                                         FakeAdapter("x", "not an address", kMacB)};
    });
    // Even when forced, the dialog does not run with nothing to choose from.
    QCOMPARE(dialog.populate(true), 0);
    QCOMPARE(dialog.adapter_count(), 0);
    QCOMPARE(asker.BoxTexts(), QStringList{warning});
    QVERIFY(asker.m_dialogsRun.isEmpty());
}

void tst_tcNICSelectDlg::queries()
{
    std::vector<tcNetworkAdapter> cards = TwoCards();
    cards.push_back(FakeAdapter("eth3", "10.0.0.5", kMacB));
    cards.back().gateway = "10.0.0.1";

    std::array<uint8_t, 6> mac{};
    // Addresses must match exactly: the trailing space is enough to find nothing.
    QVERIFY(!get_adapter_mac(cards, "10.0.0.5 ", mac));
    QVERIFY(!get_adapter_mac(cards, "0.0.0.0", mac));
    QVERIFY(get_adapter_mac(cards, "10.0.0.5", mac));
    QCOMPARE(mac, kMacB); // the last of two matches

    // A failed lookup leaves the output as it was, so the old text must survive.
    std::string text = "kept";
    QVERIFY(!get_adapter_ip(cards, kMacDown, text));
    QCOMPARE(text, std::string("kept"));
    QVERIFY(get_adapter_ip(cards, kMacA, text));
    QCOMPARE(text, std::string("10.0.0.5"));
    QVERIFY(get_adapter_mask(cards, "192.168.1.7", text));
    QCOMPARE(text, std::string("255.255.255.0"));
    // The gateway set on the appended card comes back, as the last match wins here too.
    QVERIFY(get_adapter_gateway(cards, "10.0.0.5", text));
    QCOMPARE(text, std::string("10.0.0.1"));
    QVERIFY(!get_adapter_gateway(cards, "10.0.0.9", text));
}

QTEST_MAIN(tst_tcNICSelectDlg)
#include "tst_tcNICSelectDlg.moc"
