/*
 * Checks what a meter group box shows and reports before and after it is given a signal. One
 * preference store is built for the whole run with colours for two units, and the application
 * object carries it to the boxes through their page context. The table rows run against a box that
 * has already shown another signal, so each row proves a change of state and not just a first
 * assignment.
 */
#include "gui/widgets/tcMeterGroupBox.h"

#include "common/core/SignalId.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

#include <memory>

class tst_tcMeterGroupBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsHidden();
    void setSignal_data();
    void setSignal();

private:
    // Members are destroyed in reverse order: the application object goes before the preferences
    // it points to, these before their store, and the store before its folder.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<tcPrefManager> m_prefs;
    tcTestApp m_app;
    tcFakeHubReader m_units;
};

void tst_tcMeterGroupBox::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_store = std::make_unique<QSettings>(m_dir.filePath("prefs.ini"), QSettings::IniFormat);
    m_prefs = std::make_unique<tcPrefManager>(*m_store,
                                              tcPrefPlaces{m_dir.path(), m_dir.path(), nullptr});
    // Without the built-in colours only units 3 and 700 have one, so unit 4 can stand for a unit
    // without a colour and come out as #000000.
    m_prefs->m_trellColors.clear();
    m_prefs->m_trellColors.insert(3, QColor(0x12, 0x34, 0xAB));
    m_prefs->m_trellColors.insert(700, QColor(0xFF, 0x80, 0x00));
    m_app.m_prefs = m_prefs.get();
}

void tst_tcMeterGroupBox::startsHidden()
{
    tcMeterGroupBox box(TestPageContext(m_units, m_app));
    QVERIFY(box.isHidden());
    QCOMPARE(box.size(), QSize(126, 158));
    QCOMPARE(box.signal_id(), 0xFFFF);
    QCOMPARE(box.direction(), 1);
    QCOMPARE(box.channel_count(), 2);
}

void tst_tcMeterGroupBox::setSignal_data()
{
    QTest::addColumn<int>("signalId");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QSize>("size");

    // The title is filled in even though the box stays hidden. Width depends on the channel count:
    // one or two channels give 126, eight give 414.
    QTest::newRow("no signal") << 0xFFFF << 1 << "MIC" << 2 << false << "SRC: MIC"
                               << "" << QSize(126, 158);
    QTest::newRow("eight-channel source")
        << int(MakeSigId(3, 0, 0, 1)) << 1 << "MIC" << 8 << true << "SRC: MIC"
        << "tcMeterGroupBox {color: #1234ab;}" << QSize(414, 158);
    QTest::newRow("stereo destination")
        << int(MakeSigId(3, 0, 0, 2)) << 0 << "SPK" << 2 << true << "DST: SPK"
        << "tcMeterGroupBox {color: #1234ab;}" << QSize(126, 158);
    QTest::newRow("unit without a colour")
        << int(MakeSigId(4, 0, 0, 1)) << 1 << "LINE" << 1 << true << "SRC: LINE"
        << "tcMeterGroupBox {color: #000000;}" << QSize(126, 158);
    // An empty name leaves the title empty, without the "DST: " prefix.
    QTest::newRow("unit above 511") << int(MakeSigId(700, 0, 0, 1)) << 0 << "" << 8 << true << ""
                                    << "tcMeterGroupBox {color: #ff8000;}" << QSize(414, 158);
}

void tst_tcMeterGroupBox::setSignal()
{
    QFETCH(int, signalId);
    QFETCH(int, direction);
    QFETCH(QString, name);
    QFETCH(int, channels);
    QFETCH(bool, shown);
    QFETCH(QString, title);
    QFETCH(QString, styleSheet);
    QFETCH(QSize, size);

    QWidget parent;
    // The parent owns the box and deletes it when the test returns.
    auto* box = new tcMeterGroupBox(TestPageContext(m_units, m_app), &parent);
    // A shown box is hidden again by a later signal of none.
    box->SetSignal(int(MakeSigId(3, 0, 0, 9)), 1, "OLD", 2);
    box->SetSignal(signalId, direction, name, channels);
    // The parent is never shown, so isVisible would be false in every row; isHidden reports the
    // box's own state.
    QCOMPARE(!box->isHidden(), shown);
    QCOMPARE(box->title(), title);
    QCOMPARE(box->styleSheet(), styleSheet);
    QCOMPARE(box->size(), size);
    QCOMPARE(box->signal_id(), signalId);
    QCOMPARE(box->direction(), direction);
    QCOMPARE(box->channel_count(), channels);
}

QTEST_MAIN(tst_tcMeterGroupBox)
#include "tst_tcMeterGroupBox.moc"
