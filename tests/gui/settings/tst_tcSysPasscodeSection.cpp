#include "gui/settings/tcSysPasscodeSection.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// A value the operator gives a box; kStar leaves it on "*".
constexpr int kStar = -1;

using tlAnswers = QList<QMessageBox::StandardButton>;
// The two passcodes of each Set Passcode.
using tlSent = QList<QPair<int, int>>;

} // namespace

Q_DECLARE_METATYPE(tlAnswers)

// The "Front Panel Passcode" section over the hub's face with no link: it never shows a passcode,
// Set Passcode only once both boxes hold one, the question before both go out as 0, and what is
// sent.
class tst_tcSysPasscodeSection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAsGiven();
    void everyFillShowsStars_data();
    void everyFillShowsStars();
    void setPasscodeNeedsBoth_data();
    void setPasscodeNeedsBoth();
    void aBoxCannotGoBackToStar();
    void limits_data();
    void limits();
    void bothZeroAsksFirst_data();
    void bothZeroAsksFirst();

private:
    QSpinBox& First() const { return *Child<QSpinBox>(*m_section, "spinBox_PC1"); }
    QSpinBox& Second() const { return *Child<QSpinBox>(*m_section, "spinBox_PC2"); }
    QPushButton& Set() const { return *Child<QPushButton>(*m_section, "pushButton_SetPasscode"); }
    void Enter(int first, int second) const;
    void VerifyStars() const;

    tcFakeHubReader m_units;
    tcTestApp m_app;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysPasscodeSection> m_section;
    tlSent m_sent;
};

void tst_tcSysPasscodeSection::init()
{
    m_section.reset();
    // The old asker goes first: it uninstalls whichever asker is installed.
    m_asker.reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    // The route master keeps passcodes, which the section must never show.
    m_units.State().frontPanelPasscode.element131 = 42;
    m_units.State().frontPanelPasscode.element132 = 43;
    m_section = std::make_unique<tcSysPasscodeSection>(TestPageContext(m_units, m_app));
    m_sent.clear();
    connect(m_section.get(), &tcSysPasscodeSection::sig_send_fp_passcode, this,
            [this](int first, int second) { m_sent << qMakePair(first, second); });
    m_section->Fill();
}

void tst_tcSysPasscodeSection::Enter(int first, int second) const
{
    if (first != kStar)
        First().setValue(first);
    if (second != kStar)
        Second().setValue(second);
}

void tst_tcSysPasscodeSection::VerifyStars() const
{
    for (QSpinBox* box : {&First(), &Second()}) {
        QCOMPARE(box->value(), kStar);
        QCOMPARE(box->text(), QStringLiteral("*"));
        QCOMPARE(box->minimum(), kStar);
        QCOMPARE(box->maximum(), 255);
    }
    QVERIFY(!Set().isEnabled());
}

void tst_tcSysPasscodeSection::formAsGiven()
{
    QCOMPARE(m_section->objectName(), QStringLiteral("groupBox_FPPasscode"));
    QCOMPARE(m_section->title(), QStringLiteral("Front Panel Passcode"));
    QCOMPARE(Set().text(), QStringLiteral("Set Passcode"));
    QCOMPARE(First().specialValueText(), QStringLiteral("*"));
    QCOMPARE(Second().specialValueText(), QStringLiteral("*"));
    // No Cancel: there is nothing stored to go back to.
    QCOMPARE(m_section->findChildren<QPushButton*>().size(), 1);
}

void tst_tcSysPasscodeSection::everyFillShowsStars_data()
{
    QTest::addColumn<QString>("fill");
    QTest::newRow("page refresh") << "refresh";
    QTest::newRow("route master's passcodes") << "message";
    QTest::newRow("after Set Passcode") << "set";
}

// Whatever was entered, each fill puts both boxes back on "*" and takes Set Passcode away.
void tst_tcSysPasscodeSection::everyFillShowsStars()
{
    QFETCH(QString, fill);
    Enter(7, 8);
    QVERIFY(Set().isEnabled());
    if (fill == "refresh")
        m_section->Fill();
    else if (fill == "message")
        m_section->slot_square_update_fp_passcode();
    else
        QTest::mouseClick(&Set(), Qt::LeftButton);
    VerifyStars();
    QCOMPARE(m_sent.size(), fill == "set" ? 1 : 0);
}

void tst_tcSysPasscodeSection::setPasscodeNeedsBoth_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("secondFirst");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("neither") << kStar << kStar << false << false;
    QTest::newRow("first only") << 5 << kStar << false << false;
    QTest::newRow("second only") << kStar << 5 << false << false;
    QTest::newRow("both") << 5 << 6 << false << true;
    QTest::newRow("both, second entered first") << 9 << 1 << true << true;
}

// Only two passcodes go out: a "*" would reach the unit as 255, so Set Passcode sends nothing
// while one box shows it, even when its slot runs.
void tst_tcSysPasscodeSection::setPasscodeNeedsBoth()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, secondFirst);
    QFETCH(bool, enabled);
    if (secondFirst) {
        Enter(kStar, second);
        Enter(first, kStar);
    } else {
        Enter(first, second);
    }
    QCOMPARE(Set().isEnabled(), enabled);
    m_section->onButtonSetPasscode();
    QCOMPARE(m_sent, enabled ? (tlSent{{first, second}}) : tlSent());
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcSysPasscodeSection::aBoxCannotGoBackToStar()
{
    Enter(0, kStar);
    QCOMPARE(First().minimum(), 0);
    QVERIFY(First().specialValueText().isEmpty());
    First().setValue(kStar);
    QCOMPARE(First().value(), 0);
    QCOMPARE(First().text(), QStringLiteral("0"));
    // The other box still shows "*".
    QCOMPARE(Second().text(), QStringLiteral("*"));
    QVERIFY(!Set().isEnabled());
}

void tst_tcSysPasscodeSection::limits_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("sent");
    QTest::newRow("lowest") << 0 << 0;
    QTest::newRow("highest") << 255 << 255;
    QTest::newRow("one above") << 256 << 255;
}

void tst_tcSysPasscodeSection::limits()
{
    QFETCH(int, typed);
    QFETCH(int, sent);
    Enter(typed, typed);
    m_asker->m_boxAnswers << QMessageBox::Yes;
    QTest::mouseClick(&Set(), Qt::LeftButton);
    QCOMPARE(m_sent, (tlSent{{sent, sent}}));
}

void tst_tcSysPasscodeSection::bothZeroAsksFirst_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<tlAnswers>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    QTest::newRow("0 and 0, Yes") << 0 << 0 << tlAnswers{QMessageBox::Yes} << true << true;
    QTest::newRow("0 and 0, No") << 0 << 0 << tlAnswers{QMessageBox::No} << true << false;
    // Unanswered, the box gives its default button.
    QTest::newRow("0 and 0, default") << 0 << 0 << tlAnswers{} << true << false;
    QTest::newRow("0 and 1") << 0 << 1 << tlAnswers{} << false << true;
    QTest::newRow("1 and 0") << 1 << 0 << tlAnswers{} << false << true;
}

// Passcodes 0 and 0 unlock the front panels: the operator confirms first. On No nothing goes out
// and the values stay for another try.
void tst_tcSysPasscodeSection::bothZeroAsksFirst()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(tlAnswers, answers);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    Enter(first, second);
    m_asker->m_boxAnswers = answers;
    QTest::mouseClick(&Set(), Qt::LeftButton);

    QCOMPARE(m_asker->m_boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Question);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Set Front Panel Passcode"));
        QCOMPARE(m_asker->LastBox().text,
                 QStringLiteral("Setting both passcodes to 0 will disable the front panel accesss "
                                "locking.\nAre you sure?"));
    }
    if (sent) {
        QCOMPARE(m_sent, (tlSent{{first, second}}));
        VerifyStars();
    } else {
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(First().text(), QStringLiteral("0"));
        QCOMPARE(Second().text(), QStringLiteral("0"));
        QVERIFY(Set().isEnabled());
    }
}

QTEST_MAIN(tst_tcSysPasscodeSection)
#include "tst_tcSysPasscodeSection.moc"
