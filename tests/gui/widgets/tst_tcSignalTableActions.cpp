/*
 * Tests deleting, editing, copying and pasting in the signal table against a test database,
 * scripted message boxes and a log of the messages sent. init() stores two sources and two
 * destinations before each test or data row. A test that needs the actions then calls Make(),
 * which loads one direction into a model and builds the actions on the model and the log on the
 * actions. Messages are compared as text in the order they were sent. cleanup() takes these
 * objects down in reverse order.
 */
#include "gui/widgets/tcSignalTableActions.h"

#include "common/core/SignalId.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcSentSignalLog.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <list>
#include <memory>

using tTriggers = std::list<tcAssociatedConnections>;
using tAnswers = QList<QMessageBox::StandardButton>;
// Makes the types known to Qt's meta-type system, so that they can be columns of test data. The
// macro specialises a global template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(tTriggers)
Q_DECLARE_METATYPE(teOwnTrigger)
Q_DECLARE_METATYPE(tAnswers)

namespace {

constexpr int kSrc = 1;
constexpr int kDst = 0;
// In the expected texts these ids are hex: Mic 1400001, Desk 1400002, Speaker 1800001 and Phones
// 1800002. A connection is written destination first, so 1800001<1400001 is the mic routed to the
// speaker.
const uint32_t kMic = MakeSigId(5, kSigDevTrell, 0, 1);
const uint32_t kDesk = MakeSigId(5, kSigDevTrell, 0, 2);
const uint32_t kSpeaker = MakeSigId(6, kSigDevTrell, 0, 1);
const uint32_t kPhones = MakeSigId(6, kSigDevTrell, 0, 2);

using tcSentLog = tcSentSignalLog<tcSignalTableActions>;

QString CleanupText(const tcAssocCleanup& cleanup)
{
    // Triggers to send again come first and removals after them, each list in its own order, so a
    // change of order within a list fails the comparison. An empty plan gives an empty text.
    QStringList parts;
    for (const tcAssociatedConnections& trigger : cleanup.sendAgain)
        parts << "again " + tcSentLog::TriggerText(trigger);
    for (const auto& [dstId, srcId] : cleanup.remove)
        parts << "remove " + tcSentLog::Hex(dstId) + '<' + tcSentLog::Hex(srcId);
    return parts.join(", ");
}

// A unit's payload as another program would offer it.
QMimeData* UnitPayload(const QByteArray& name)
{
    // The caller has to take the payload over: pasteLocation() holds it in a unique_ptr, and
    // menuEntries() hands it to the clipboard, which then owns it.
    auto* data = new QMimeData;
    data->setData(tcMimeQuillfaire::kFormatMimeType, "tcMimeTrell");
    data->setData(tcMimeTrell::kFormatId, "5");
    data->setData(tcMimeTrell::kFormatName, name);
    return data;
}

} // namespace

// The signal table's actions over the system database and a model of both signals of each
// direction: which associated connections a delete clears, the delete's questions and messages,
// the edited record sent, and locations through the clipboard.
class tst_tcSignalTableActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void assocCleanup_data();
    void assocCleanup();
    void deleteSignal_data();
    void deleteSignal();
    void deleteOfARowGoneSendsNothing();
    void editSendsTheEditedRow();
    void copyLocation();
    void pasteLocation_data();
    void pasteLocation();
    void menuEntries();

private:
    // The actions and model of one direction, over `m_page`.
    void Make(int direction, tcSignalTableActions::tePastedText pastedText =
                                 tcSignalTableActions::tePastedText::WizardText)
    {
        // The model is loaded from the database here and not again, so a test can let the two
        // differ by removing a row from one of them. Call this once per test: cleanup() deletes
        // the one m_actions it finds, and the actions hold on to this model.
        m_model = std::make_unique<tcSigModel>(nullptr, direction, Context());
        if (direction == kSrc)
            m_model->AppendSrcSignals(DbTest::Db().GetSrcSignals());
        else
            m_model->AppendDstSignals(DbTest::Db().GetDstSignals());
        m_actions = new tcSignalTableActions(m_page, direction, Context(), *m_model, pastedText);
        m_sent = std::make_unique<tcSentLog>(*m_actions);
    }
    // Built anew for each use from the same units and app, so the model and the actions work on
    // shared state.
    tcPageContext Context() { return TestPageContext(m_units, m_fixture.m_app); }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    tcScriptedAsker m_asker;
    QWidget m_page;
    std::unique_ptr<tcSigModel> m_model;
    // Deleted by hand in cleanup(), ahead of the model it was built on.
    tcSignalTableActions* m_actions = nullptr;
    std::unique_ptr<tcSentLog> m_sent;
};

void tst_tcSignalTableActions::init()
{
    // The fixture, units and asker live as long as the test object, so whatever an earlier row
    // left in them is cleared here: stored signals, associated connections, recorded boxes and
    // unused answers.
    m_fixture.Reset();
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    m_units.State().salvos.Reset();
    m_asker.m_boxes.clear();
    m_asker.m_boxAnswers.clear();
    // The names, the width of 1 and the locations "Studio" and "Control" come back in the expected
    // messages and clipboard data, so changing them here changes those texts too.
    for (const auto& [id, name] : {std::pair{kMic, "Mic"}, std::pair{kDesk, "Desk"}}) {
        tcSrcSignal record;
        record.id = id;
        record.width = 1;
        record.SetName(name);
        record.SetLocation("Studio");
        QVERIFY(DbTest::Db().AddSignal(kSrc, record));
    }
    for (const auto& [id, name] : {std::pair{kSpeaker, "Speaker"}, std::pair{kPhones, "Phones"}}) {
        tcDstSignal record;
        record.id = id;
        record.width = 1;
        record.SetName(name);
        record.SetLocation("Control");
        QVERIFY(DbTest::Db().AddSignal(kDst, record));
    }
}

void tst_tcSignalTableActions::cleanup()
{
    // Reverse order of Make(): the log was built on the actions, the actions on the model.
    // assocCleanup() does not call Make(); the pointers are null then, and resetting or deleting
    // them does nothing.
    m_sent.reset();
    delete m_actions;
    m_actions = nullptr;
    m_model.reset();
    // The clipboard is shared by the whole application, so a payload left there would reach the
    // next test.
    QApplication::clipboard()->clear();
}

void tst_tcSignalTableActions::assocCleanup_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<teOwnTrigger>("ownTrigger");
    QTest::addColumn<tTriggers>("triggers");
    QTest::addColumn<QString>("cleanup");

    // The two rules for a trigger fired by the deleted signal itself: send it again without that
    // signal's connections and then remove it, or remove it straight away.
    const auto send = teOwnTrigger::RemoveAfterSendingRest;
    const auto remove = teOwnTrigger::Remove;
    // The mic fires a trigger that also routes it and the desk; another trigger routes the mic.
    const tTriggers micTriggers{Assoc(kSpeaker, kMic, {{kPhones, kMic}, {kPhones, kDesk}}),
                                Assoc(kPhones, kDesk, {{kSpeaker, kMic}, {kSpeaker, kDesk}})};
    // The mic is deleted. Its own trigger loses Phones<Mic and keeps Phones<Desk, the desk's
    // trigger loses Speaker<Mic and keeps Speaker<Desk; both go out again before the mic's trigger
    // is removed.
    QTest::newRow("source: own trigger sent again, then removed")
        << kSrc << send << micTriggers
        << "again 1800001<1400001 [1800002<1400002], again 1800002<1400002 [1800001<1400002], "
           "remove 1800001<1400001";
    QTest::newRow("source: own trigger only removed")
        << kSrc << remove << micTriggers
        << "again 1800002<1400002 [1800001<1400002], remove 1800001<1400001";
    // The one connection of the trigger uses the mic, so the list sent is empty, yet the trigger
    // is still sent before its removal.
    QTest::newRow("source: own trigger without its connections still sent again")
        << kSrc << send << tTriggers{Assoc(kSpeaker, kMic, {{kPhones, kMic}})}
        << "again 1800001<1400001 [], remove 1800001<1400001";
    QTest::newRow("source: untouched triggers give nothing")
        << kSrc << send << tTriggers{Assoc(kSpeaker, kDesk, {{kPhones, kDesk}})} << "";
    // A destination id may equal a source id: only the side of the page counts.
    QTest::newRow("source: the same number as a destination is another signal")
        << kSrc << send << tTriggers{Assoc(kMic, kDesk, {{kMic, kDesk}})} << "";
    // The speaker is deleted. Its own trigger is not sent again although the rule passed asks for
    // that, while the trigger of the phones goes out without Speaker<Mic and with Phones<Desk.
    QTest::newRow("destination: own trigger only removed, on either rule")
        << kDst << send
        << tTriggers{Assoc(kSpeaker, kMic, {{kSpeaker, kDesk}}),
                     Assoc(kPhones, kMic, {{kSpeaker, kMic}, {kPhones, kDesk}})}
        << "again 1800002<1400001 [1800002<1400002], remove 1800001<1400001";
}

void tst_tcSignalTableActions::assocCleanup()
{
    QFETCH(int, direction);
    QFETCH(teOwnTrigger, ownTrigger);
    QFETCH(tTriggers, triggers);
    QFETCH(QString, cleanup);

    // The signal deleted follows from the page's side, so the rows do not name it. The plan is
    // worked out from the arguments alone, without Make() or any stored signal.
    const uint32_t deleted = direction == kSrc ? kMic : kSpeaker;
    QCOMPARE(CleanupText(PlanAssocCleanup(triggers, deleted, direction, ownTrigger)), cleanup);
}

void tst_tcSignalTableActions::deleteSignal_data()
{
    // The answers are given to the boxes in turn, "boxes" lists the questions that must appear,
    // and "sent" holds the messages, each a number followed by its ids.
    QTest::addColumn<int>("direction");
    QTest::addColumn<tAnswers>("answers");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("sent");

    const QString sure = "Are you sure?";
    const QString assoc = "Associated connections are configured for this signal. Would you like "
                          "these associated connections removed as well?";
    using B = QMessageBox;
    // The desk's trigger goes out without Speaker<Mic, then comes the mic's own trigger, and the
    // message for the signal itself is last.
    QTest::newRow("source, Yes to both")
        << kSrc << tAnswers{B::Yes, B::Yes} << true << QStringList{sure, assoc}
        << QStringList{"63 1800002<1400002 [1800001<1400002]", "62 1800001<1400001", "5 1400001"};
    // Refusing the second question spares the connections but not the signal: its message is sent
    // and its row goes.
    QTest::newRow("source, No to the connections")
        << kSrc << tAnswers{B::Yes, B::No} << true << QStringList{sure, assoc}
        << QStringList{"5 1400001"};
    // A refused delete ends there, so the question about connections is not asked.
    QTest::newRow("source, No to the delete")
        << kSrc << tAnswers{B::No} << false << QStringList{sure} << QStringList{};
    QTest::newRow("source, dismissed: No is the default")
        << kSrc << tAnswers{} << false << QStringList{sure} << QStringList{};
    // Both connections of the phones' trigger lead to the speaker, so it is sent again with an
    // empty list.
    QTest::newRow("destination, Yes to both")
        << kDst << tAnswers{B::Yes, B::Yes} << true << QStringList{sure, assoc}
        << QStringList{"63 1800002<1400002 []", "62 1800001<1400001", "4 1800001"};
}

// The page's checks passed: the questions, the messages in their order, the row and the database.
void tst_tcSignalTableActions::deleteSignal()
{
    QFETCH(int, direction);
    QFETCH(tAnswers, answers);
    QFETCH(bool, deleted);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, sent);

    // One trigger fired by the mic and the speaker, and one that routes both of them, so a delete
    // in either direction has associated connections to ask about.
    m_units.State().salvos.AddAssocConnections(Assoc(kSpeaker, kMic, {{kPhones, kDesk}}));
    m_units.State().salvos.AddAssocConnections(
        Assoc(kPhones, kDesk, {{kSpeaker, kMic}, {kSpeaker, kDesk}}));
    Make(direction);
    m_asker.m_boxAnswers = answers;
    const uint32_t id = direction == kSrc ? kMic : kSpeaker;

    QCOMPARE(m_actions->DeleteSignal(id, teOwnTrigger::Remove), deleted);
    QCOMPARE(m_asker.BoxTexts(), boxes);
    QCOMPARE(*m_sent, sent);
    QCOMPARE(m_model->rowCount(), deleted ? 1 : 2);
    // FindRowBySigId() gives a negative row for an id that is not in the model. Together with the
    // row counts this shows that the right one of the two rows went.
    QCOMPARE(m_model->FindRowBySigId(id) < 0, deleted);
    const QString table = direction == kSrc ? DbTest::kSources : DbTest::kDestinations;
    QCOMPARE(DbTest::RowCount(table), deleted ? 1 : 2);
}

// A signal that left the table while the question was open (a refresh) is not deleted, and no
// associated connection of it is touched.
void tst_tcSignalTableActions::deleteOfARowGoneSendsNothing()
{
    m_units.State().salvos.AddAssocConnections(Assoc(kSpeaker, kMic, {{kPhones, kDesk}}));
    Make(kSrc);
    // The row leaves the model but stays in the database, which still counts two sources at the
    // end.
    QVERIFY(m_model->RemoveSignalRow(m_model->FindRowBySigId(kMic)));
    m_asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};

    QVERIFY(!m_actions->DeleteSignal(kMic, teOwnTrigger::Remove));
    // The first question appears although the row is gone, and the second Yes stays unused: the
    // missing row stops the delete before the connections come up.
    QCOMPARE(m_asker.BoxTexts(), QStringList{"Are you sure?"});
    QCOMPARE(*m_sent, QStringList{});
    QCOMPARE(DbTest::RowCount(DbTest::kSources), 2);
}

// The notice names the cell: the row edited goes out even while another row is current, with
// the name cut to eight characters; other cells send nothing.
void tst_tcSignalTableActions::editSendsTheEditedRow()
{
    Make(kSrc);
    // Stands in for the page, which passes on the cell a change starts at. With m_actions as the
    // context, the connection ends when cleanup() deletes the actions.
    connect(m_model.get(), &QAbstractItemModel::dataChanged, m_actions,
            [this](const QModelIndex& topLeft) { m_actions->SendEdit(topLeft); });
    const int desk = m_model->FindRowBySigId(kDesk);

    QVERIFY(m_model->setData(m_model->index(desk, tcSigModel::kColName), "Desk 1234X"));
    QVERIFY(m_model->setData(m_model->index(desk, tcSigModel::kColLocation), "Booth"));
    // "Desk 1234X" is cut to "Desk 123". The second message says "Desk" again: the first edit was
    // sent but not stored, so it is not part of what the second one starts from.
    QCOMPARE(*m_sent, (QStringList{"2 1400002 Desk 123/Studio/0", "2 1400002 Desk/Booth/0"}));

    m_sent->clear();
    QVERIFY(!m_actions->SendEdit(m_model->index(desk, tcSigModel::kColHint)));
    // The row is still in the model, but without its database record there is nothing to send,
    // even for the name column.
    DbTest::Db().DeleteSignal(kSrc, kDesk);
    QVERIFY(!m_actions->SendEdit(m_model->index(desk, tcSigModel::kColName)));
    QCOMPARE(*m_sent, QStringList{});
}

void tst_tcSignalTableActions::copyLocation()
{
    Make(kDst);
    m_actions->CopyLocation(kPhones);
    // The clipboard owns this object, so the pointer must not be deleted or kept past the next
    // change of the clipboard.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied != nullptr);
    QVERIFY(tcMimeSignalDst::canDecode(*copied));
    QCOMPARE(copied->data(tcMimeSignalBase::kFormatLocation), QByteArray("Control"));
    // What was copied is accepted for pasting, although it is a signal's payload and not a unit's
    // as in UnitPayload().
    QVERIFY(tcSignalTableActions::CanPasteLocation(copied));
}

void tst_tcSignalTableActions::pasteLocation_data()
{
    QTest::addColumn<QByteArray>("name");
    // True in each row, even for refused and empty names: CanPasteLocation() accepts the kind of
    // payload, and PasteLocation() judges the text.
    QTest::addColumn<bool>("pastable");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("anyText");

    QTest::newRow("eight characters")
        << QByteArray("Studio 8") << true << QStringList{"2 1400001 Mic/Studio 8/0"} << false;
    QTest::newRow("nine cut to eight")
        << QByteArray("Studio 9X") << true << QStringList{"2 1400001 Mic/Studio 9/0"} << false;
    // "~" is 7e hex, the last printable ASCII character; DEL in the next row is 7f, one past it.
    QTest::newRow("~ is the last accepted")
        << QByteArray("A~") << true << QStringList{"2 1400001 Mic/A~/0"} << false;
    // Refused as the wizard refuses them, not sent mangled.
    QTest::newRow("DEL refused") << QByteArray("A\x7f") << true << QStringList{} << false;
    QTest::newRow("tab refused") << QByteArray("A\tB") << true << QStringList{} << false;
    // The bytes c3 bc are a single letter in UTF-8. The hex escape ends at the "r", which is not a
    // hex digit.
    QTest::newRow("letters outside ASCII refused")
        << QByteArray("Z\xc3\xbcrich") << true << QStringList{} << false;
    // An empty name sends nothing in either mode, so a paste cannot clear a location.
    QTest::newRow("empty name") << QByteArray() << true << QStringList{} << false;
    // Pages that take any text store it as a record does: cut, with "_" for what is not
    // printable.
    QTest::newRow("any text: DEL replaced")
        << QByteArray("A\x7f") << true << QStringList{"2 1400001 Mic/A_/0"} << true;
    QTest::newRow("any text: nine cut to eight")
        << QByteArray("Studio 9X") << true << QStringList{"2 1400001 Mic/Studio 9/0"} << true;
    QTest::newRow("any text: empty name") << QByteArray() << true << QStringList{} << true;
}

void tst_tcSignalTableActions::pasteLocation()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, pastable);
    QFETCH(QStringList, sent);
    QFETCH(bool, anyText);

    Make(kSrc, anyText ? tcSignalTableActions::tePastedText::AnyText
                       : tcSignalTableActions::tePastedText::WizardText);
    // This payload does not go through the clipboard, so the test has to free it.
    const std::unique_ptr<QMimeData> payload(UnitPayload(name));
    QCOMPARE(tcSignalTableActions::CanPasteLocation(payload.get()), pastable);
    // The return value tells whether a message went out, so it has to agree with the log.
    QCOMPARE(m_actions->PasteLocation(kMic, *payload), !sent.isEmpty());
    QCOMPARE(*m_sent, sent);
}

// Copy for one row only; paste while the clipboard holds a location, onto every row given.
void tst_tcSignalTableActions::menuEntries()
{
    Make(kSrc);
    // Returns null when no entry has this text, and callers use the result unchecked, so the texts
    // must match the menu's exactly. The cast below gives both returns the same type, which the
    // lambda's deduced return type needs.
    const auto entry = [](QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    QApplication::clipboard()->setText("plain text");
    {
        QMenu menu;
        // Two rows are given and the clipboard holds plain text, so both entries are there but
        // disabled, the one for each reason.
        m_actions->AddLocationEntries(menu, {kMic, kDesk});
        QCOMPARE(menu.actions().size(), 2);
        QVERIFY(!entry(menu, "Copy Location")->isEnabled());
        QVERIFY(!entry(menu, "Paste Location")->isEnabled());
    }
    QApplication::clipboard()->setMimeData(UnitPayload("Booth"));
    // A new menu, because the entries of the first were added while the clipboard held plain text.
    QMenu menu;
    m_actions->AddLocationEntries(menu, {kMic, kDesk});
    QVERIFY(entry(menu, "Paste Location")->isEnabled());
    entry(menu, "Paste Location")->trigger();
    // One message per row in the order given; each keeps its own name and takes the pasted
    // location.
    QCOMPARE(*m_sent, (QStringList{"2 1400001 Mic/Booth/0", "2 1400002 Desk/Booth/0"}));

    QMenu single;
    m_actions->AddLocationEntries(single, {kDesk});
    QVERIFY(entry(single, "Copy Location")->isEnabled());
    entry(single, "Copy Location")->trigger();
    // "Studio" and not the "Booth" just pasted: the paste sent messages and left the stored record
    // as it was.
    QCOMPARE(QApplication::clipboard()->mimeData()->data(tcMimeSignalBase::kFormatLocation),
             QByteArray("Studio"));
}

QTEST_MAIN(tst_tcSignalTableActions)
#include "tst_tcSignalTableActions.moc"
