// The phantom power strip: which boxes it shows, the question before switching on, what each
// click sends (both circuits for a signal on both), and that a reported state is not sent back.
// An image of the strip is saved beside the test for a person to look at.
#include "gui/pages/audio/tcPhantomPwrWidget.h"

#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// The expected texts of the data rows, such as "0 6 on", spell out these two circuit numbers, so a
// change here has to be carried into the rows as well.
constexpr int kLeftCircuit = 6;
constexpr int kRightCircuit = 7;
// A side without a signal. Two such sides also have equal ids, yet the "neither" row expects no
// box at all, so equal ids alone do not make a shared signal.
constexpr int kNoSignal = -1;

// Sends as texts "card circuit on", so that a failure shows them.
QStringList Sends(const QSignalSpy& spy)
{
    // The spy holds one argument list per emission, in the order sent, so comparing the joined
    // texts checks the order of the circuits too.
    QStringList sends;
    for (const QList<QVariant>& call : spy)
        sends << QStringLiteral("%1 %2 %3")
                     .arg(call.at(0).toInt())
                     .arg(call.at(1).toInt())
                     .arg(call.at(2).toBool() ? "on" : "off");
    return sends;
}

} // namespace

class tst_tcPhantomPwrWidget : public QObject
{
    Q_OBJECT

private slots:
    void boxesShown_data();
    void boxesShown();
    void switchOn_data();
    void switchOn();
    void switchOffNeverAsks_data();
    void switchOffNeverAsks();
    void reportedStateNotSent();
    void stripGoneWhileAsking();
    void grab();
};

void tst_tcPhantomPwrWidget::boxesShown_data()
{
    QTest::addColumn<int>("leftId");
    QTest::addColumn<int>("rightId");
    QTest::addColumn<bool>("leftShown");
    QTest::addColumn<bool>("rightShown");

    QTest::newRow("two signals") << 10 << 11 << true << true;
    // Equal ids on both sides mean one signal on both circuits: the left box stays and serves
    // both, the right one is hidden.
    QTest::newRow("one signal on both") << 10 << 10 << true << false;
    QTest::newRow("left only") << 10 << kNoSignal << true << false;
    QTest::newRow("right only") << kNoSignal << 11 << false << true;
    QTest::newRow("neither") << kNoSignal << kNoSignal << false << false;
}

void tst_tcPhantomPwrWidget::boxesShown()
{
    QFETCH(int, leftId);
    QFETCH(int, rightId);
    QFETCH(bool, leftShown);
    QFETCH(bool, rightShown);

    tcPhantomPwrWidget strip(kLeftCircuit, leftId, kRightCircuit, rightId);
    QCOMPARE(strip.LeftCircuit(), kLeftCircuit);
    QCOMPARE(strip.RightCircuit(), kRightCircuit);
    // The strip is never shown here, so isVisible() would be false for both boxes; isVisibleTo()
    // tells whether a box would appear once the strip does.
    QCOMPARE(Child<QCheckBox>(strip, "checkBox_ppwrLeft")->isVisibleTo(&strip), leftShown);
    QCOMPARE(Child<QCheckBox>(strip, "checkBox_ppwrRght")->isVisibleTo(&strip), rightShown);
    auto* label = Child<QLabel>(strip, "label_ppwr");
    QVERIFY(label->isVisibleTo(&strip));
    QCOMPARE(label->text(), QStringLiteral("PPwr"));
    QVERIFY(!Child<QCheckBox>(strip, "checkBox_ppwrLeft")->isChecked());
    QVERIFY(!Child<QCheckBox>(strip, "checkBox_ppwrRght")->isChecked());
}

void tst_tcPhantomPwrWidget::switchOn_data()
{
    QTest::addColumn<int>("rightId");
    // The object name of the box to click; switchOn() looks the box up by it.
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("sent");
    // The right box after the click, whichever box was clicked. In the first row it ends ticked
    // although it was neither clicked nor visible.
    QTest::addColumn<bool>("rightTicked");

    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    // One signal on both circuits: the left box switches both, left circuit first.
    QTest::newRow("both circuits, yes")
        << 10 << "checkBox_ppwrLeft" << yes << QStringList{"0 6 on", "0 7 on"} << true;
    // The 10 equals the left id that switchOn() always passes, which makes it one signal on both
    // circuits; 11 in the later rows makes two signals.
    QTest::newRow("both circuits, no") << 10 << "checkBox_ppwrLeft" << no << QStringList{} << false;
    QTest::newRow("left, yes") << 11 << "checkBox_ppwrLeft" << yes << QStringList{"0 6 on"}
                               << false;
    QTest::newRow("right, yes") << 11 << "checkBox_ppwrRght" << yes << QStringList{"0 7 on"}
                                << true;
    QTest::newRow("right, no") << 11 << "checkBox_ppwrRght" << no << QStringList{} << false;
    // A question dismissed without an answer switches nothing on.
    QTest::newRow("left, dismissed")
        << 11 << "checkBox_ppwrLeft" << int(QMessageBox::NoButton) << QStringList{} << false;
}

void tst_tcPhantomPwrWidget::switchOn()
{
    QFETCH(int, rightId);
    QFETCH(QString, box);
    QFETCH(int, answer);
    QFETCH(QStringList, sent);
    QFETCH(bool, rightTicked);

    // Declared before the strip, so the asker is in place when the strip is built and is destroyed
    // after it.
    tcScriptedAsker asker;
    asker.m_boxAnswers << QMessageBox::StandardButton(answer);
    tcPhantomPwrWidget strip(kLeftCircuit, 10, kRightCircuit, rightId);
    // A spy records from its construction on, so it has to exist before the click.
    QSignalSpy spy(&strip, &tcPhantomPwrWidget::sig_send_phantom_power);
    auto* clicked = Child<QCheckBox>(strip, box.toLatin1().constData());
    clicked->click();

    // One question covers the click, even where two circuits are switched.
    QCOMPARE(asker.m_boxes.size(), 1);
    QCOMPARE(int(asker.LastBox().kind), int(tcAsker::teBox::Question));
    QCOMPARE(asker.LastBox().title, QStringLiteral("Set Phantom Power"));
    QCOMPARE(asker.LastBox().text,
             QStringLiteral("Are you sure you wish to enable phantom power?"));
    QCOMPARE(Sends(spy), sent);
    // click() toggles the box before the question is answered. After a refusal the widget has to
    // take the tick back, so the box ends ticked exactly when something was sent.
    QCOMPARE(clicked->isChecked(), !sent.isEmpty());
    QCOMPARE(Child<QCheckBox>(strip, "checkBox_ppwrRght")->isChecked(), rightTicked);
}

void tst_tcPhantomPwrWidget::switchOffNeverAsks_data()
{
    QTest::addColumn<int>("rightId");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("both circuits") << 10 << QStringList{"0 6 off", "0 7 off"};
    QTest::newRow("left circuit") << 11 << QStringList{"0 6 off"};
}

void tst_tcPhantomPwrWidget::switchOffNeverAsks()
{
    QFETCH(int, rightId);
    QFETCH(QStringList, sent);

    tcScriptedAsker asker;
    tcPhantomPwrWidget strip(kLeftCircuit, 10, kRightCircuit, rightId);
    // Both circuits start on, as if reported by the unit. The spy is made afterwards, so it holds
    // just what the click sends.
    strip.SetPhantomPower(true, true);
    QSignalSpy spy(&strip, &tcPhantomPwrWidget::sig_send_phantom_power);
    Child<QCheckBox>(strip, "checkBox_ppwrLeft")->click();

    // No answer was scripted either: switching off goes straight to the send.
    QVERIFY(asker.m_boxes.isEmpty());
    QCOMPARE(Sends(spy), sent);
    QVERIFY(!Child<QCheckBox>(strip, "checkBox_ppwrLeft")->isChecked());
    // Only a signal on both circuits switches the right one with the left box.
    QCOMPARE(Child<QCheckBox>(strip, "checkBox_ppwrRght")->isChecked(), rightId != 10);
}

void tst_tcPhantomPwrWidget::reportedStateNotSent()
{
    tcScriptedAsker asker;
    tcPhantomPwrWidget strip(kLeftCircuit, 10, kRightCircuit, 11);
    QSignalSpy spy(&strip, &tcPhantomPwrWidget::sig_send_phantom_power);
    auto* left = Child<QCheckBox>(strip, "checkBox_ppwrLeft");
    auto* right = Child<QCheckBox>(strip, "checkBox_ppwrRght");
    strip.SetPhantomPower(true, false);
    QVERIFY(left->isChecked());
    QVERIFY(!right->isChecked());
    // Both boxes change in this one call, one off and one on, so ticking and unticking by report
    // are both covered for silence.
    strip.SetPhantomPower(false, true);
    QVERIFY(!left->isChecked());
    QVERIFY(right->isChecked());
    QVERIFY(spy.isEmpty());
    QVERIFY(asker.m_boxes.isEmpty());
}

// The unit's gain information rebuilds the strips while the operator reads the question: the
// strip that asked is gone when the answer comes, and nothing is sent in its name.
void tst_tcPhantomPwrWidget::stripGoneWhileAsking()
{
    // Plays the rebuild at the worst moment: the strip is deleted inside the question, while its
    // own click handling is still waiting for the answer.
    struct tcDeletingAsker : tcScriptedAsker
    {
        QWidget* m_strip = nullptr;
        QMessageBox::StandardButton Box(teBox kind, QWidget* parent, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
        {
            // The base records the question, which the count of m_boxes below relies on. Its
            // scripted answer is dropped, as this asker answers for itself.
            static_cast<void>(
                tcScriptedAsker::Box(kind, parent, title, text, buttons, defaultButton));
            delete m_strip;
            // Yes is the answer that would otherwise send "0 6 on" and "0 7 on", so an empty spy
            // means the widget noticed it was gone.
            return QMessageBox::Yes;
        }
    } asker;
    QWidget page;
    // On the heap because the asker deletes it. The page as parent lets findChildren() below show
    // that the deletion really happened.
    auto* strip = new tcPhantomPwrWidget(kLeftCircuit, 10, kRightCircuit, 10, &page);
    asker.m_strip = strip;
    QSignalSpy spy(strip, &tcPhantomPwrWidget::sig_send_phantom_power);
    Child<QCheckBox>(*strip, "checkBox_ppwrLeft")->click();

    QCOMPARE(asker.m_boxes.size(), 1);
    QVERIFY(page.findChildren<tcPhantomPwrWidget*>().isEmpty());
    QVERIFY(spy.isEmpty());
}

void tst_tcPhantomPwrWidget::grab()
{
    tcPhantomPwrWidget strip(kLeftCircuit, 10, kRightCircuit, 11);
    strip.SetPhantomPower(true, false);
    // Has to come before show(), which provokes the warning. QtTest fails the function if an
    // expected message never arrives, so this test counts on a platform plugin that prints it.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QVERIFY(strip.grab().save(QCoreApplication::applicationDirPath() + "/phantom-power.png"));
    // Both screen checks return a text, empty when nothing is wrong, so a failing comparison
    // prints what they found.
    QCOMPARE(ScreenChecks::CutTexts(strip), QString());
    QCOMPARE(ScreenChecks::NotWhollyShown(strip,
                                          {"checkBox_ppwrLeft", "label_ppwr", "checkBox_ppwrRght"}),
             QString());
}

// Provides main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in
// this .cpp, hence the .moc include after it.
QTEST_MAIN(tst_tcPhantomPwrWidget)
#include "tst_tcPhantomPwrWidget.moc"
