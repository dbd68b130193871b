#pragma once

#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbListener.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcTestApp.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <QtTest>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Shared by the system database tests: the controller's database opened with the application
// object installed, a recorder of what the database tells the areas above it, ways to make
// statements fail (a hidden table, a refusing trigger) and to read what they wrote to the debug
// output (tcDebugCapture), and builders of rows and records.

namespace DbTest {

const QString kSources = QStringLiteral("SignalsSource");
const QString kDestinations = QStringLiteral("SignalsDest");
const QString kTranslators = QStringLiteral("SignalTransDest");

// The system tables, as the controller empties them.
const QStringList kSystemTables = {"SignalsSource",  "SignalsDest",    "SignalTransDest",
                                   "Streams",        "LIOs",           "SilenceDetect",
                                   "SigAes67VisSrc", "SigAes67VisDst", "Visibility"};

// A unit numbered 512 or more: bit 31 of its identifiers is set.
constexpr uint32_t kHighUnit = 700;

inline tcDbController& Db()
{
    return tcDbController::GetInstance();
}

inline QString Hex(uint32_t id)
{
    return QString::number(id, 16);
}

// "?, ?, …": one placeholder per value.
inline QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Runs a statement on the system database with bound values; false when it failed.
inline bool Exec(const QString& text, const QVariantList& values = {})
{
    QSqlQuery query(Db().SystemDb());
    return DbExec(query, text, values);
}

// Every row the statement returns, each as its column values joined by "|": numbers in decimal,
// texts as they are, blobs as x'<hex>', NULL as the empty text.
inline QStringList Rows(const QString& text, const QVariantList& values = {})
{
    QSqlQuery query(Db().SystemDb());
    if (!DbExec(query, text, values))
        return {QStringLiteral("failed: ") + query.lastError().text()};
    QStringList rows;
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < query.record().count(); ++column) {
            const QVariant value = query.value(column);
            row << (value.type() == QVariant::ByteArray
                        ? QStringLiteral("x'%1'").arg(
                              QString::fromLatin1(value.toByteArray().toHex()))
                        : value.toString());
        }
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// The rows of the table, or those that meet `where`; -1 when the statement failed.
inline int RowCount(const QString& table, const QString& where = QString(),
                    const QVariantList& values = {})
{
    const QString text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table) +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    const QStringList rows = Rows(text, values);
    return rows.size() == 1 ? rows.front().toInt() : -1;
}

// A 32-bit value as the tables store it.
inline uint32_t U32Of(const QVariant& value)
{
    return static_cast<uint32_t>(value.toLongLong());
}

// Writes one row with the given columns, every value bound; the rest of the row stays NULL.
inline bool InsertRow(const QString& table, const QVariantMap& columns)
{
    return Exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.keys().join(QStringLiteral(", ")), Placeholders(columns.size())),
        columns.values());
}

inline QVariantMap WithMore(QVariantMap row, const QVariantMap& more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// A row of SignalsSource or SignalsDest with the parts of its id filled in as the writers store
// them; `more` adds or overrides columns.
inline QVariantMap SignalRow(uint32_t id, const QVariantMap& more = {})
{
    return WithMore({{QStringLiteral("SigId"), DbU32(id)},
                     {QStringLiteral("SquareId"), DbU32(SigIdUnit(id))},
                     {QStringLiteral("SigOffset"), DbU32(SigIdNumber(id))},
                     {QStringLiteral("SigGrp"), DbU32(SigIdDeviceType(id))},
                     {QStringLiteral("SigSubGrp"), DbU32(SigIdSet(id))},
                     {QStringLiteral("Width"), 2},
                     {QStringLiteral("AliasBase"), 0},
                     {QStringLiteral("Alias"), 0}},
                    more);
}

// A row of SignalTransDest fed by `srcId`.
inline QVariantMap TranslatorRow(uint32_t id, uint32_t srcId)
{
    return {{QStringLiteral("SigId"), DbU32(id)},
            {QStringLiteral("SquareId"), DbU32(SigIdUnit(id))},
            {QStringLiteral("SigGrp"), DbU32(SigIdDeviceType(id))},
            {QStringLiteral("SigSubGrp"), DbU32(SigIdSet(id))},
            {QStringLiteral("SrcId"), DbU32(srcId)}};
}

// Stream `idx` of a signal; `more` adds columns.
inline QVariantMap StreamRow(uint32_t direction, uint32_t id, int idx, const QVariantMap& more = {})
{
    return WithMore({{QStringLiteral("SigDir"), DbU32(direction)},
                     {QStringLiteral("SigId"), DbU32(id)},
                     {QStringLiteral("SquareId"), DbU32(SigIdUnit(id))},
                     {QStringLiteral("SigSubGrp"), DbU32(SigIdSet(id))},
                     {QStringLiteral("Idx"), idx},
                     {QStringLiteral("StreamIndex"), idx}},
                    more);
}

// Makes every later insert into `table` fail whose `condition` (on NEW) holds, until the fixture
// is reset.
inline bool RefuseInserts(const QString& table, const QString& condition)
{
    return Exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 WHEN %2 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(table, condition));
}

// Makes every later `event` ("INSERT", "UPDATE" or "DELETE") on `table` of the views database
// fail, until the fixture is reset.
inline bool RefuseViewsWrites(const QString& table, const QString& event)
{
    QSqlQuery query(Db().ViewsDb());
    return DbExec(query,
                  QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(table, event),
                  {});
}

// Drops every trigger of the database; nothing when it is closed.
inline void DropTriggers(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return;
    QSqlQuery names(db);
    QStringList triggers;
    if (DbExec(names, QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'"), {})) {
        while (names.next())
            triggers << names.value(0).toString();
    }
    for (const QString& name : triggers) {
        QSqlQuery drop(db);
        static_cast<void>(DbExec(drop, QStringLiteral("DROP TRIGGER %1").arg(name), {}));
    }
}

// The columns of a table of refused inserts: the table, the condition for RefuseInserts and a
// pattern of the debug line the writer must leave.
inline void AddRefusalColumns()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("message");
}

// The refusals of a signal's parts: a circuit of function 4242, a stream on port 4243.
inline void AddPartRefusalRows()
{
    QTest::newRow("circuit refused") << "LIOs"
                                     << "NEW.Function = 4242"
                                     << "^Database: AddLIO Batch Exec Failed with Error: refused";
    QTest::newRow("stream refused")
        << "Streams"
        << "NEW.Port = 4243"
        << "^Database: AddStreams Batch Exec Failed with Error: refused";
}

template <class tRecord>
tcSharedPtr<tRecord> SignalRecord(uint32_t id, const char* name, uint32_t width = 2)
{
    auto record = std::make_unique<tRecord>();
    record->id = id;
    record->SetName(name);
    record->width = width;
    return tcSharedPtr<tRecord>(std::move(record));
}

// Puts the record's LIO entry `index` to use on a wire of card 0.
inline void UseLio(tcSignal& record, size_t index, uint16_t circuit, uint16_t function = 1000,
                   bool input = false, uint16_t remoteUnit = 0, bool invert = false)
{
    tcSigLio& entry = record.lio[index];
    entry.inUse = 1;
    entry.remoteUnit = remoteUnit;
    entry.card = 0;
    entry.circuit = circuit;
    entry.function = function;
    entry.input = input;
    entry.invert = invert;
}

inline tcSharedPtr<tcSrcSignal> Source(uint32_t id, const char* name = "Src")
{
    return SignalRecord<tcSrcSignal>(id, name);
}

inline tcSharedPtr<tcDstSignal> Destination(uint32_t id, const char* name = "Dst")
{
    return SignalRecord<tcDstSignal>(id, name);
}

// A chunk holding the records in order; the records stay shared with the caller.
template <class tList, class tRecord>
tList Chunk(const std::vector<tcSharedPtr<tRecord>>& holders, bool first, bool last)
{
    tList list;
    list.list.assign(holders.begin(), holders.end());
    list.firstChunk = first;
    list.lastChunk = last;
    return list;
}

inline tlSrcPList SrcChunk(const std::vector<tcSharedPtr<tcSrcSignal>>& holders, bool first = false,
                           bool last = false)
{
    return Chunk<tlSrcPList>(holders, first, last);
}

inline tlDstPList DstChunk(const std::vector<tcSharedPtr<tcDstSignal>>& holders, bool first = false,
                           bool last = false)
{
    return Chunk<tlDstPList>(holders, first, last);
}

// The audio channel columns of a signal row as the writers store them: the given circuits on card
// 0 from the first channel on, the other channels unset.
inline QVariantMap AudioColumns(std::initializer_list<int> circuits)
{
    QVariantMap columns;
    for (int channel = 1; channel <= 8; ++channel) {
        columns.insert(QStringLiteral("Aud%1Card").arg(channel), 255);
        columns.insert(QStringLiteral("Aud%1Circuit").arg(channel), 65535);
    }
    int channel = 1;
    for (const int circuit : circuits) {
        columns.insert(QStringLiteral("Aud%1Card").arg(channel), 0);
        columns.insert(QStringLiteral("Aud%1Circuit").arg(channel), circuit);
        ++channel;
    }
    return columns;
}

} // namespace DbTest

// Takes a table away for a test of failing statements and puts it back afterwards.
class tcHiddenTable
{
public:
    explicit tcHiddenTable(const QString& table) : m_table(table)
    {
        m_hidden = DbTest::Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_hidden").arg(table));
    }
    ~tcHiddenTable()
    {
        static_cast<void>(
            DbTest::Exec(QStringLiteral("ALTER TABLE %1_hidden RENAME TO %1").arg(m_table)));
    }
    tcHiddenTable(const tcHiddenTable&) = delete;
    tcHiddenTable& operator=(const tcHiddenTable&) = delete;

    bool IsHidden() const { return m_hidden; }

private:
    QString m_table;
    bool m_hidden = false;
};

// Stands in for the main window: records every call of the three crosspoint dialogs and of the
// user information store, in order, one line each: "<dialog> <call> <arguments>" with ids in hex,
// and keeps the user information texts it was given.
class tcXpRecorder : public tcDbListener
{
public:
    // A list call as recorded: "SetSrcList [<id>,<id>] first=1 last=0".
    static QString ListCall(const char* call, const QStringList& ids, bool first, bool last)
    {
        return QStringLiteral("%1 [%2] first=%3 last=%4")
            .arg(QLatin1String(call), ids.join(QLatin1Char(',')))
            .arg(int(first))
            .arg(int(last));
    }
    // The lines of one call as the dialogs get chunks and status changes: crosspoint page, salvo
    // edit page, then the floating window when it is open.
    static QStringList Dialogs(const QString& call, bool floatingOpen = true)
    {
        return Lines({"crosspoint", "salvo", "floating"}, call, floatingOpen);
    }
    // The same for a removal, which starts at the salvo edit page.
    static QStringList RemovalDialogs(const QString& call, bool floatingOpen = true)
    {
        return Lines({"salvo", "crosspoint", "floating"}, call, floatingOpen);
    }

    // One dialog; derive from it to make one that does more than record.
    class tcDialog : public tcDbXpDialog
    {
    public:
        tcDialog(tcXpRecorder& owner, const QString& name) : m_owner(owner), m_name(name) {}

        void SetSrcList(tlSrcPList list) override { RecordList("SetSrcList", list); }
        void SetDstList(tlDstPList list) override { RecordList("SetDstList", list); }
        void RemoveSignal(uint32_t direction, uint32_t id) override
        {
            Record(QStringLiteral("RemoveSignal %1 %2").arg(direction).arg(DbTest::Hex(id)));
        }
        void DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked,
                              uint8_t alias) override
        {
            Record(QStringLiteral("DstStatusChanged %1 %2 %3 %4")
                       .arg(DbTest::Hex(dstId), DbTest::Hex(srcId))
                       .arg(locked)
                       .arg(alias));
        }
        // The stream number in decimal.
        void SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                              uint32_t stream0, uint32_t streamOffsets) override
        {
            Record(QStringLiteral("SrcStatusChanged %1 %2 %3 %4 %5")
                       .arg(DbTest::Hex(srcId), DbTest::Hex(lioControlDst))
                       .arg(alias)
                       .arg(stream0)
                       .arg(DbTest::Hex(streamOffsets)));
        }

    private:
        void Record(const QString& call) { m_owner.m_lines << m_name + QLatin1Char(' ') + call; }
        template <class tList>
        void RecordList(const char* call, const tList& list)
        {
            QStringList ids;
            for (const auto& holder : list.list)
                ids << DbTest::Hex(holder->id);
            Record(ListCall(call, ids, list.firstChunk, list.lastChunk));
        }

        tcXpRecorder& m_owner;
        QString m_name;
    };

    tcDbXpDialog* XpDialog(teXpDialog which) const override
    {
        switch (which) {
        case teXpDialog::kCrossPoint:
            return &m_crossPoint;
        case teXpDialog::kSalvoEdit:
            return &m_salvoEdit;
        case teXpDialog::kFloating:
            return m_floatingOpen ? &m_floating : nullptr;
        }
        return nullptr;
    }

    // Records the call and keeps the text for the getters; an empty text clears it.
    void SetSrcUserInfo(uint32_t id, const QString& text) override
    {
        m_lines << QStringLiteral("userinfo src %1 '%2'").arg(DbTest::Hex(id), text);
        Store(m_srcUserInfo, id, text);
    }
    void SetDstUserInfo(uint32_t id, const QString& text) override
    {
        m_lines << QStringLiteral("userinfo dst %1 '%2'").arg(DbTest::Hex(id), text);
        Store(m_dstUserInfo, id, text);
    }
    QString GetSrcUserInfo(uint32_t id) const override { return m_srcUserInfo.value(id); }
    QString GetDstUserInfo(uint32_t id) const override { return m_dstUserInfo.value(id); }

    bool m_floatingOpen = true;
    // Every line so far, in order.
    QStringList m_lines;
    // The operators' texts by signal id.
    QHash<uint32_t, QString> m_srcUserInfo;
    QHash<uint32_t, QString> m_dstUserInfo;

private:
    static void Store(QHash<uint32_t, QString>& texts, uint32_t id, const QString& text)
    {
        if (text.isEmpty())
            texts.remove(id);
        else
            texts.insert(id, text);
    }
    static QStringList Lines(std::initializer_list<const char*> order, const QString& call,
                             bool floatingOpen)
    {
        QStringList lines;
        for (const char* dialog : order) {
            if (floatingOpen || QLatin1String(dialog) != QLatin1String("floating"))
                lines << QLatin1String(dialog) + QLatin1Char(' ') + call;
        }
        return lines;
    }

    mutable tcDialog m_crossPoint{*this, QStringLiteral("crosspoint")};
    mutable tcDialog m_salvoEdit{*this, QStringLiteral("salvo")};
    mutable tcDialog m_floating{*this, QStringLiteral("floating")};
};

// The controller's system database, opened once per test program, with the application object
// that the writers ask whether Surface Internal signals are shown and the recorder as listener.
// Reset brings everything back between tests.
class tcDbFixture
{
public:
    [[nodiscard]] bool Open()
    {
        if (!m_viewsFolder.isValid() || !DbTest::Db().Initialize(m_viewsFolder.path()))
            return false;
        DbTest::Db().SetListener(&m_listener);
        return true;
    }

    // Drops the refusals of both databases, empties the system tables and the system state, hides
    // Surface Internal signals, opens the floating window and forgets what was recorded and the
    // user information.
    void Reset()
    {
        DbTest::DropTriggers(DbTest::Db().SystemDb());
        DbTest::DropTriggers(DbTest::Db().ViewsDb());
        DbTest::Db().ClearSystemTables();
        DbTest::Db().SetShowSurfaceInternal(false);
        m_app.m_sortBy = 0;
        m_app.m_manualMaster = false;
        m_app.m_hub = nullptr;
        m_app.m_configManager = nullptr;
        m_app.m_sigUserInfo = nullptr;
        m_system = tcSystemState();
        m_listener.m_floatingOpen = true;
        m_listener.m_lines.clear();
        m_listener.m_srcUserInfo.clear();
        m_listener.m_dstUserInfo.clear();
    }

    void Close()
    {
        DbTest::Db().SetListener(nullptr);
        DbTest::Db().Close();
    }

    // The temporary folder of the views database.
    QString ViewsFolder() const { return m_viewsFolder.path(); }

    tcTestApp m_app;
    // What a hub over this fixture writes; emptied by Reset.
    tcSystemState m_system;
    tcXpRecorder m_listener;

private:
    QTemporaryDir m_viewsFolder;
};
