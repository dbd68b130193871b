/*
 * Tests the dialog that shows the SDP text of a source signal, one tab per stream, and the helper
 * that lets an operator pick a field from a menu. Source and stream rows go into the test database
 * first, because the dialog is given only a signal id and finds the rest through the page context.
 * Buttons are clicked by object name, and a scripted asker stands in for file and message boxes:
 * it supplies the file names and records captions and texts for the checks. Opening the database
 * and installing the asker happen once, and init() empties both before each test.
 */
#include "gui/signals/widgets/tcSigSDPDlg.h"

#include "common/core/SignalId.h"
#include "common/platform/PlainFile.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcSigSDP.h"
#include "gui/signals/widgets/tcMimeFieldMenu.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace DbTest;

namespace {

const uint32_t kSource = MakeSigId(3, kSigDevAes67, 0, 1);

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_tcSigSDPDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        SetAsker(&m_asker);
    }
    void init()
    {
        m_fixture.Reset();
        m_asker.m_files.clear();
        m_asker.m_fileCaptions.clear();
        m_asker.m_boxes.clear();
        // The title is compared in dotted form, so the setting is put back after each reset.
        m_fixture.m_app.set_sig_dotted(true);
    }
    void cleanupTestCase()
    {
        // The asker is a member of this object, so it is uninstalled before the object goes away.
        SetAsker(nullptr);
        m_fixture.Close();
    }

    void aTabPerStreamCopiedAndSaved();
    void saveRefusesAFifo();
    void unknownSourceHasNoTabs();
    void menuOfChoices();

private:
    tcDbFixture m_fixture;
    tcScriptedAsker m_asker;
    // Declared after m_fixture, because its initializer takes m_fixture.m_system and members are
    // built in the order of declaration.
    tcSquareManager m_hub{m_fixture.m_system, tcDbController::GetInstance()};
};

void tst_tcSigSDPDlg::aTabPerStreamCopiedAndSaved()
{
    QVERIFY(InsertRow(kSources, SignalRow(kSource, {{"Name", "Mic 1"}, {"Location", "Studio"}})));
    int index = 0;
    // At 48 samples per millisecond, 12 samples give the tab "0.25ms" and 48 give "1.00ms". The
    // stream of 96 samples still gets a tab, but with an empty label.
    for (const int samples : {12, 48, 96}) {
        QVERIFY(InsertRow("Streams", StreamRow(1, kSource, index,
                                               {{"Samples", samples},
                                                {"Stream", 0xEF010200u + uint32_t(index)},
                                                {"Port", 5004 + index},
                                                {"PayloadType", 97},
                                                {"StreamWidth", 2}})));
        ++index;
    }
    tcSigSDPDlg dialog(TestPageContext(m_hub, m_fixture.m_app), kSource);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("SDP File for TLNX Source Signal: 3.4.0.1"));
    QTabWidget* tabs = dialog.Tabs();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("0.25ms"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("1.00ms"));
    QCOMPARE(tabs->tabText(2), QString());
    QCOMPARE(dialog.Texts().size(), 3);
    // The address is the stream number byte by byte: 0xEF010200 plus index 1 is EF.01.02.01, or
    // 239.1.2.1.
    QVERIFY(dialog.Texts()[1].contains("c=IN IP4 239.1.2.1/255\n"));

    tcSrcSignal source;
    QVERIFY(Db().GetSignal(1, kSource, source));
    tabs->setCurrentIndex(1);
    dialog.resize(485, 335);
    QVERIFY(dialog.grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("sdp_dialog.png")));
    // The operator's edits in the box are not what is copied.
    tabs->widget(1)->findChild<QTextEdit*>()->setPlainText("edited");
    dialog.findChild<QPushButton*>("pushButton_copy")->click();
    QCOMPARE(QApplication::clipboard()->text(),
             tcSigSDP::BuildSdp(m_hub, m_fixture.m_app, source, 1));

    QTemporaryDir dir;
    const QString path = dir.filePath("stream.sdp");
    m_asker.m_files = QStringList{path};
    dialog.findChild<QPushButton*>("pushButton_save")->click();
    QCOMPARE(m_asker.m_fileCaptions, QStringList{"Save SDP to File"});
    // The file holds the text of the current tab, number 1, with one newline added at its end.
    QCOMPARE(QString::fromUtf8(ReadAll(path)), dialog.Texts()[1] + "\n");
}

// A FIFO without a reader chosen to save to: refused with a box naming it, not replaced.
void tst_tcSigSDPDlg::saveRefusesAFifo()
{
    QVERIFY(InsertRow(kSources, SignalRow(kSource, {{"Name", "Mic 1"}})));
    QVERIFY(InsertRow("Streams", StreamRow(1, kSource, 0, {{"Stream", 0xEF010200u}})));
    tcSigSDPDlg dialog(TestPageContext(m_hub, m_fixture.m_app), kSource);
    QCOMPARE(dialog.Tabs()->count(), 1);
    QTemporaryDir dir;
    const tcWriterlessFifo fifo(dir.filePath("stream.sdp"));
    QVERIFY(fifo.IsMade());
    m_asker.m_files = QStringList{fifo.Path()};
    dialog.findChild<QPushButton*>("pushButton_save")->click();
    QVERIFY(fifo.IsInPlace());
    QVERIFY(!fifo.Released());
    QCOMPARE(m_asker.BoxTexts(), QStringList{NotPlainSaveText(fifo.Path())});
    QCOMPARE(m_asker.LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker.LastBox().title, QStringLiteral("Save SDP to File"));
}

void tst_tcSigSDPDlg::unknownSourceHasNoTabs()
{
    QApplication::clipboard()->setText("before");
    tcSigSDPDlg dialog(TestPageContext(m_hub, m_fixture.m_app), kSource);
    QCOMPARE(dialog.Tabs()->count(), 0);
    dialog.findChild<QPushButton*>("pushButton_copy")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    // A file answer is waiting, so if the dialog asked for a name its caption would be recorded;
    // the empty list shows that it did not ask.
    m_asker.m_files = QStringList{QStringLiteral("/nonexistent/never.sdp")};
    dialog.findChild<QPushButton*>("pushButton_save")->click();
    QVERIFY(m_asker.m_fileCaptions.isEmpty());
    dialog.findChild<QPushButton*>("pushButton_close")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_tcSigSDPDlg::menuOfChoices()
{
    // A label with one slash goes into a submenu and one without stays at the top. "a/b/c" has two
    // and gets no entry, so its action stays null.
    QList<tcMimeChoice> choices = {
        {1, "A/x", nullptr}, {2, "B/y", nullptr}, {3, "z", nullptr}, {4, "a/b/c", nullptr}};
    const std::unique_ptr<QMenu> menu = tcMimeFieldMenu::BuildMenu(nullptr, choices);
    QStringList top;
    for (const QAction* action : menu->actions())
        top << action->text();
    QCOMPARE(top, QStringList({"A", "B", "z"}));
    QMenu* a = tcMimeFieldMenu::FindSubMenu(menu.get(), "A");
    QVERIFY(a != nullptr);
    QCOMPARE(a->actions().size(), 1);
    QCOMPARE(a->actions().first()->text(), QStringLiteral("x"));
    QCOMPARE(tcMimeFieldMenu::FindSubMenu(menu.get(), "B")->actions().size(), 1);
    // BuildMenu writes the action it creates back into the choice, which ties a menu entry to its
    // field.
    QVERIFY(choices[0].action == a->actions().first());
    QVERIFY(choices[3].action == nullptr);

    QList<tcMimeChoice> none;
    // With nothing to choose from the answer is -1 at once, with no menu waiting for the operator.
    QCOMPARE(tcMimeFieldMenu::PopupChoice(nullptr, {}, none), -1);

    // A single field is taken without a menu.
    tcSrcSignal record;
    record.id = kSource;
    record.SetName("Mic 1");
    // CreateMimeData hands back a raw pointer, which the test takes over and frees.
    const std::unique_ptr<QMimeData> data(tcMimeSignalSrc::CreateMimeData(&record));
    tcMimeSignalSrc payload;
    QCOMPARE(payload.FromMimeData(*data), 0);
    tcString text;
    QCOMPARE(tcMimeFieldMenu::ChooseField(payload, nullptr, {}, {6}, text, {}), 6);
    QCOMPARE(QString(text.c_str()), QStringLiteral("Mic 1"));
    // Field 12 has nothing to offer for this record: the result is -1, and the text left by the
    // call before is emptied.
    QCOMPARE(tcMimeFieldMenu::ChooseField(payload, nullptr, {}, {12}, text, {}), -1);
    QVERIFY(text.Length() == 0);
}

QTEST_MAIN(tst_tcSigSDPDlg)
#include "tst_tcSigSDPDlg.moc"
