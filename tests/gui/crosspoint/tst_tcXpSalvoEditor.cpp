#include "gui/crosspoint/tcXpSalvoEditor.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpTable.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcXpDialogListener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

constexpr uint32_t kNone = 0xFFFF;
const uint32_t kSrc[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};
const uint32_t kDst[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(1, 0, 0, 3)};

std::list<tcConnection> Connections(size_t count)
{
    std::list<tcConnection> connections;
    for (size_t i = 0; i < count; ++i)
        connections.push_back({MakeSigId(2, 0, 0, uint32_t(i + 1)), MakeSigId(2, 0, 0, 1), false});
    return connections;
}

} // namespace

// The salvo frame's editing over the system database and the application's salvo table: the
// master's report fills the combo box, clicks and the destination menu edit the current salvo
// and send it, and the buttons create, rename, remove and fire salvos. Boxes and the rename dialog
// are answered by the scripted asker.
class tst_tcXpSalvoEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void reportFillsTheCombo();
    void detailsShowOnlyTheOperatorsChoice();
    void onlyEmptySalvoIsOffered_data();
    void onlyEmptySalvoIsOffered();
    void clicksEditTheSalvo();
    void fullSalvoTakesNoNewDestination();
    void lastConnectionFits_data();
    void lastConnectionFits();
    void disconnectAndRemoveEntry();
    void readOnlyRefusesEdits();
    void renameBoundsTheName_data();
    void renameBoundsTheName();
    void removeAndFire();

private:
    tcXpSalvoEditor& Editor() const { return *m_dialog->SalvoEditor(); }
    tcSalvoTable& Salvos() { return m_units.State().salvos; }
    int Row(uint32_t dst) const { return m_dialog->DstModel()->PositionOf(dst); }
    int Column(uint32_t src) const { return m_dialog->SrcModel()->PositionOf(src); }
    QStringList ComboTexts() const;
    // The salvo's connections as "dst>src" with the signals' numbers, kNone as "x".
    QString Stored(uint16_t number);

    tcDbFixture m_db;
    tcFakeHubReader m_units;
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcXPDlg> m_dialog;
    std::unique_ptr<tcScriptedAsker> m_asker;
    tcXpDialogListener m_listener{[this](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        return which == tcDbListener::teXpDialog::kSalvoEdit ? m_dialog.get() : nullptr;
    }};
};

void tst_tcXpSalvoEditor::init()
{
    m_db.Reset();
    Salvos().Reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_db.m_app));
    m_context->meters = nullptr;
    m_dialog = std::make_unique<tcXPDlg>(tcXpTable::kModeSalvo, *m_context);
    m_dialog->resize(700, 500);
    Db().SetListener(&m_listener);
    QVERIFY(Db().UpdateSignalList(SrcChunk({SignalRecord<tcSrcSignal>(kSrc[0], "Mic", 2),
                                            SignalRecord<tcSrcSignal>(kSrc[1], "Talk", 1),
                                            SignalRecord<tcSrcSignal>(kSrc[2], "Music", 2)},
                                           true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({SignalRecord<tcDstSignal>(kDst[0], "PGM", 2),
                                               SignalRecord<tcDstSignal>(kDst[1], "Phone", 1),
                                               SignalRecord<tcDstSignal>(kDst[2], "Tally", 2)},
                                              true, true)));
    QTRY_VERIFY(!m_dialog->RefreshPending());
    QCOMPARE(m_dialog->Grid()->rowCount(), 3);
}

void tst_tcXpSalvoEditor::cleanup()
{
    Db().SetListener(&m_db.m_listener);
    m_dialog.reset();
    m_context.reset();
    m_asker.reset();
}

QStringList tst_tcXpSalvoEditor::ComboTexts() const
{
    QStringList texts;
    for (int i = 0; i < Editor().Combo()->count(); ++i)
        texts << Editor().Combo()->itemText(i);
    return texts;
}

QString tst_tcXpSalvoEditor::Stored(uint16_t number)
{
    QStringList parts;
    for (const tcConnection& connection : Salvos().GetSalvo(number)->connections) {
        parts << QStringLiteral("%1>%2")
                     .arg(SigIdNumber(connection.dstId))
                     .arg(connection.srcId == kNone
                              ? QStringLiteral("x")
                              : QString::number(SigIdNumber(connection.srcId)));
    }
    return parts.join(' ');
}

// Salvos with connections are listed under their names, the lowest empty one with " (empty)",
// sorted by text; a salvo offered as empty loses the mark at the report after its first connection.
void tst_tcXpSalvoEditor::reportFillsTheCombo()
{
    for (uint16_t number = 0; number < 5; ++number)
        Salvos().SetSalvo(number, Connections(1));
    Salvos().SetSalvoName(2, "Alpha");
    Salvos().SetSalvo(7, Connections(2));
    Editor().slot_recv_salvo_data();
    QCOMPARE(ComboTexts(), (QStringList{"Alpha", "Salvo  1", "Salvo  2", "Salvo  4", "Salvo  5",
                                        "Salvo  6 (empty)", "Salvo  8"}));
    QCOMPARE(Editor().FirstEmptySalvo(), 5);
    // Salvo 0 is shown; it has connections, so it opens read only.
    QCOMPARE(Editor().CurrentSalvo(), 0);
    QVERIFY(!Editor().IsEditable());

    Editor().slot_button_new_salvo();
    QCOMPARE(Editor().CurrentSalvo(), 5);
    QVERIFY(Editor().IsEditable());
    QVERIFY(Editor().EditableBox()->isChecked());

    // Its first connection: the next report drops the mark and offers salvo 6 (shown as 7).
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    m_dialog->slot_xp_clicked(Row(kDst[0]), Column(kSrc[0]));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toInt(), 5);
    Editor().slot_recv_salvo_data();
    QVERIFY(ComboTexts().contains("Salvo  6"));
    QVERIFY(ComboTexts().contains("Salvo  7 (empty)"));
    QCOMPARE(ComboTexts().filter("(empty)").size(), 1);
    QCOMPARE(Editor().CurrentSalvo(), 5);
    // The same salvo again keeps the operator's editable choice.
    QVERIFY(Editor().IsEditable());

    // Every salvo in use: "New" has nothing to offer.
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number)
        Salvos().SetSalvo(number, Connections(1));
    Editor().slot_recv_salvo_data();
    QCOMPARE(Editor().FirstEmptySalvo(), -1);
    QCOMPARE(ComboTexts().filter("(empty)").size(), 0);
    Editor().slot_button_new_salvo();
    QCOMPARE(m_asker->LastBox().text, QString("The maximum number of salvos has been reached."));
}

// The Details pane gets the salvo the operator chooses, in the combo box or with "New"; a report
// that refills the combo box and a rebuilt grid choose nothing.
void tst_tcXpSalvoEditor::detailsShowOnlyTheOperatorsChoice()
{
    Salvos().SetSalvo(0, Connections(1));
    Salvos().SetSalvo(3, Connections(1));
    QSignalSpy details(m_dialog.get(), &tcXPDlg::sig_show_details);
    Editor().slot_recv_salvo_data();
    m_dialog->RefreshSalvoView();
    QCOMPARE(ComboTexts(), (QStringList{"Salvo  1", "Salvo  2 (empty)", "Salvo  4"}));
    QCOMPARE(details.count(), 0);

    QComboBox* combo = Editor().Combo();
    // As once the route master is known.
    combo->setEnabled(true);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(Editor().CurrentSalvo(), 3);
    Editor().slot_button_new_salvo();
    QCOMPARE(Editor().CurrentSalvo(), 1);
    Editor().slot_recv_salvo_data();
    m_dialog->RefreshSalvoView();
    QStringList shown;
    for (const QList<QVariant>& emission : details)
        shown << QStringLiteral("%1:%2").arg(emission.at(0).toInt()).arg(emission.at(1).toUInt());
    QCOMPARE(shown, (QStringList{"4:1", "4:3", "4:1"}));
}

void tst_tcXpSalvoEditor::onlyEmptySalvoIsOffered_data()
{
    QTest::addColumn<int>("empty");
    QTest::addColumn<QString>("text");
    QTest::newRow("the last") << 255 << "Salvo256 (empty)";
}

// Every salvo but the last in use: the report offers the last, and "New" takes it.
void tst_tcXpSalvoEditor::onlyEmptySalvoIsOffered()
{
    QFETCH(int, empty);
    QFETCH(QString, text);
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
        if (number != empty)
            Salvos().SetSalvo(number, Connections(1));
    }
    Editor().slot_recv_salvo_data();
    QCOMPARE(Editor().FirstEmptySalvo(), empty);
    QCOMPARE(ComboTexts().filter("(empty)"), QStringList{text});
    Editor().slot_button_new_salvo();
    QVERIFY(m_asker->m_boxes.isEmpty());
    QCOMPARE(Editor().CurrentSalvo(), empty);
    QVERIFY(Editor().IsEditable());
}

// A click on a free row adds the connection, on the row's own cell removes it, on another cell
// moves it with the kind of the new source; every change is stored and sent; the cells carry no
// source id, so they show no levels.
void tst_tcXpSalvoEditor::clicksEditTheSalvo()
{
    Editor().slot_recv_salvo_data();
    Editor().slot_button_new_salvo();
    QCOMPARE(Editor().CurrentSalvo(), 0);
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    QSignalSpy requests(m_dialog.get(), &tcXPDlg::sig_make_dst_connection_req);
    const int pgm = Row(kDst[0]);
    tcCrossPointCell* cell = m_dialog->Grid()->CellAt(pgm);

    m_dialog->slot_xp_clicked(pgm, Column(kSrc[0]));
    QCOMPARE(Stored(0), QString("1>1"));
    QCOMPARE(cell->Kind(), 7); // stereo to stereo
    QCOMPARE(cell->Column(), Column(kSrc[0]));
    QCOMPARE(cell->SrcId(), kNone);

    m_dialog->slot_xp_clicked(Row(kDst[1]), Column(kSrc[1]));
    m_dialog->slot_xp_clicked(pgm, Column(kSrc[1]));
    QCOMPARE(Stored(0), QString("1>2 2>2"));
    QCOMPARE(cell->Kind(), 8); // mono to stereo
    QCOMPARE(cell->Column(), Column(kSrc[1]));

    m_dialog->slot_xp_clicked(pgm, Column(kSrc[1]));
    QCOMPARE(Stored(0), QString("2>2"));
    QCOMPARE(cell->Kind(), 0);
    QCOMPARE(sent.count(), 4);
    QCOMPARE(requests.count(), 0);
    QVERIFY(m_asker->m_boxes.isEmpty());

    // A rebuilt grid shows the salvo again.
    m_dialog->RefreshSalvoView();
    QCOMPARE(m_dialog->Grid()->CellAt(Row(kDst[1]))->Kind(), 4);
    QCOMPARE(cell->Kind(), 0);
}

// At 128 connections a free row and "Disconnect Destination" are refused with the warning; an
// existing connection still moves and goes.
void tst_tcXpSalvoEditor::fullSalvoTakesNoNewDestination()
{
    std::list<tcConnection> full = Connections(127);
    full.push_back({kDst[0], kSrc[0], false});
    Salvos().SetSalvo(0, full);
    Editor().slot_recv_salvo_data();
    Editor().EditableBox()->setChecked(true);
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);

    m_dialog->slot_xp_clicked(Row(kDst[1]), Column(kSrc[1]));
    Editor().SalvoDisconnectDestination(kDst[2]);
    QCOMPARE(sent.count(), 0);
    const QString refused =
        QStringLiteral("The maximum number of 128  salvo connections has been reached.");
    QCOMPARE(m_asker->BoxTexts(), (QStringList{refused, refused}));
    QCOMPARE(m_dialog->Grid()->CellAt(Row(kDst[1]))->Kind(), 0);
    QVERIFY(!m_dialog->IsDstLocked(Row(kDst[2])));

    m_dialog->slot_xp_clicked(Row(kDst[0]), Column(kSrc[2]));
    QVERIFY(!Salvos().GetSalvo(0)->connections.empty());
    QCOMPARE(Salvos().GetSalvo(0)->connections.back().srcId, kSrc[2]);
    m_dialog->slot_xp_clicked(Row(kDst[0]), Column(kSrc[2]));
    QCOMPARE(Salvos().GetSalvo(0)->connections.size(), size_t(127));
    QCOMPARE(sent.count(), 2);
}

void tst_tcXpSalvoEditor::lastConnectionFits_data()
{
    QTest::addColumn<bool>("disconnect");
    QTest::newRow("click on a free row") << false;
    QTest::newRow("Disconnect Destination") << true;
}

// At 127 connections a new destination still goes in, as the 128th.
void tst_tcXpSalvoEditor::lastConnectionFits()
{
    QFETCH(bool, disconnect);
    Salvos().SetSalvo(0, Connections(127));
    Editor().slot_recv_salvo_data();
    Editor().EditableBox()->setChecked(true);
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    if (disconnect)
        Editor().SalvoDisconnectDestination(kDst[1]);
    else
        m_dialog->slot_xp_clicked(Row(kDst[1]), Column(kSrc[1]));
    QVERIFY(m_asker->m_boxes.isEmpty());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(Salvos().GetSalvo(0)->connections.size(), size_t(128));
    QCOMPARE(Salvos().GetSalvo(0)->connections.back().dstId, kDst[1]);
    QCOMPARE(Salvos().GetSalvo(0)->connections.back().srcId, disconnect ? kNone : kSrc[1]);
}

// "Disconnect Destination" stores source 0xFFFF and shows the destination locked, "Remove
// [Dis]Connect" takes the entry away; choosing another salvo clears the look. Both come from the
// destination header's menu.
void tst_tcXpSalvoEditor::disconnectAndRemoveEntry()
{
    Salvos().SetSalvo(3, Connections(1));
    Editor().slot_recv_salvo_data();
    Editor().EditableBox()->setChecked(true);
    tcXpContextMenu& menu = *m_dialog->ContextMenu();
    tcXpContextMenu::tcRequest request;
    request.kind = tcXpContextMenu::kDestination;
    request.record = m_dialog->DstModel()->RecordById(kDst[1]);
    int chosen = 0;
    menu.SetChooser([&chosen](QMenu& built, const QPoint&) -> QAction* {
        for (QAction* action : built.actions()) {
            if (action->data().toInt() == chosen)
                return action;
        }
        return nullptr;
    });
    m_dialog->slot_xp_clicked(Row(kDst[1]), Column(kSrc[0]));
    chosen = tcXpContextMenu::kDisconnectDestination;
    menu.Show(request);
    QCOMPARE(Stored(0), QString("2>x"));
    QVERIFY(m_dialog->IsDstLocked(Row(kDst[1])));
    QCOMPARE(m_dialog->Grid()->CellAt(Row(kDst[1]))->Kind(), 0);

    Editor().Combo()->setCurrentIndex(Editor().Combo()->findData(3));
    QVERIFY(!m_dialog->IsDstLocked(Row(kDst[1])));
    Editor().Combo()->setCurrentIndex(Editor().Combo()->findData(0));
    QVERIFY(m_dialog->IsDstLocked(Row(kDst[1])));

    Editor().EditableBox()->setChecked(true);
    chosen = tcXpContextMenu::kRemoveEntry;
    menu.Show(request);
    QCOMPARE(Stored(0), QString());
    QVERIFY(!m_dialog->IsDstLocked(Row(kDst[1])));
    // A live lock status does not overwrite the salvo's look.
    QVERIFY(Db().DstStatusUpdate(kDst[1], kNone, 1, 0));
    QVERIFY(!m_dialog->IsDstLocked(Row(kDst[1])));
}

void tst_tcXpSalvoEditor::readOnlyRefusesEdits()
{
    Salvos().SetSalvo(0, Connections(1));
    Editor().slot_recv_salvo_data();
    QVERIFY(!Editor().IsEditable());
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    m_dialog->slot_xp_clicked(0, 0);
    Editor().SalvoDisconnectDestination(kDst[0]);
    Editor().SalvoRemoveEntry(kDst[0]);
    QCOMPARE(sent.count(), 0);
    const QString readOnly = QStringLiteral(
        "Salvos are currently read only.  Please select the editable button to make changes.");
    QCOMPARE(m_asker->BoxTexts(), (QStringList{readOnly, readOnly, readOnly}));
}

// What the operator types, what the table keeps and the combo shows, and whether it is sent.
void tst_tcXpSalvoEditor::renameBoundsTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("sent");

    QTest::newRow("short") << "News"
                           << "News" << true;
    QTest::newRow("cut to 8") << "Afternoon show"
                              << "Afternoo" << true;
    QTest::newRow("the same text sends nothing") << "Salvo  1 (empty)"
                                                 << "Salvo  1" << false;
    // The record holds 8 Latin-1 bytes: characters outside Latin-1 never reach it as parts of a
    // character, and those outside printable ASCII are kept as "_".
    QTest::newRow("outside Latin-1")
        << QString::fromUtf8("Studio\u4e2d\u6587X") << "Studio??" << true;
    QTest::newRow("Latin-1") << QString::fromUtf8("Caf\u00e9") << "Caf_" << true;
}

void tst_tcXpSalvoEditor::renameBoundsTheName()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, sent);

    Editor().slot_recv_salvo_data();
    QStringList shown;
    m_asker->m_dialogs["renameSalvoDialog"] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        shown << input.windowTitle() << input.labelText() << input.textValue();
        input.setTextValue(typed);
        return int(QDialog::Accepted);
    };
    QSignalSpy spy(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    Editor().slot_button_rename_salvo();
    QCOMPARE(shown, (QStringList{"Rename Salvo", "Salvo name:", "Salvo  1 (empty)"}));
    QCOMPARE(spy.count(), sent ? 1 : 0);
    QCOMPARE(QString::fromStdString(Salvos().GetSalvoName(0)), stored);
    if (sent)
        QCOMPARE(Editor().Combo()->currentText(), stored);
}

void tst_tcXpSalvoEditor::removeAndFire()
{
    Salvos().SetSalvo(4, Connections(2));
    Salvos().SetSalvoName(4, "Night");
    Editor().slot_recv_salvo_data();
    QSignalSpy sent(m_dialog.get(), &tcXPDlg::sig_send_salvo_data);
    QSignalSpy fired(m_dialog.get(), &tcXPDlg::sig_fire_salvo);

    // The empty salvo 0 is not removed.
    Editor().slot_button_remove_salvo();
    QCOMPARE(m_asker->LastBox().text, QString("Cannot remove an empty salvo."));

    Editor().Combo()->setCurrentIndex(Editor().Combo()->findData(4));
    Editor().slot_button_fire_salvo();
    QCOMPARE(fired.count(), 1);
    QCOMPARE(fired.at(0).at(0).toInt(), 4);

    m_asker->m_boxAnswers << QMessageBox::No << QMessageBox::Yes;
    Editor().slot_button_remove_salvo();
    QCOMPARE(m_asker->LastBox().text, QString("Are you sure you wish to remove Night?"));
    QCOMPARE(sent.count(), 0);
    Editor().slot_button_remove_salvo();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toInt(), 4);
    QVERIFY(Salvos().GetSalvo(4)->connections.empty());
    QCOMPARE(QString::fromStdString(Salvos().GetSalvoName(4)), QString("Salvo  5"));
    QCOMPARE(Editor().Combo()->count(), 0);
    QCOMPARE(Editor().CurrentSalvo(), 0);
}

QTEST_MAIN(tst_tcXpSalvoEditor)
#include "tst_tcXpSalvoEditor.moc"
