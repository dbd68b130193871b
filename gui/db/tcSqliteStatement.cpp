/*
 * Runs one SQL text many times on the SQLite connection that Qt opened, and hands out its rows
 * column by column. Run resets the statement, prepares it if needed and binds the values; each
 * Next then steps to a row, and the column readers apply to that row until the following Next, Run
 * or Reset. The prepared statement and its column names are kept between runs. m_running tells
 * whether a step is allowed, and m_failed lets a caller tell an error from the normal end of the
 * rows.
 */
#include "gui/db/tcSqliteStatement.h"

#include "gui/db/DbSelect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <sqlite3.h>

namespace {

// The connection of an open QSQLITE database; null for any other.
sqlite3* ConnectionOf(const QSqlDatabase& db)
{
    // The driver wraps its connection pointer in a QVariant. The type name is checked before the
    // cast, since another driver's handle holds something else; constData points at the stored
    // pointer, hence the extra dereference.
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// As the QSQLITE driver binds a value: NULL for a null value, integers as 64-bit integers, other
// types as their text.
int BindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.userType()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the data during the call; `bytes` is gone before the
        // statement is stepped. The text below needs it for the same reason.
        return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(),
                                 SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default: {
        const QString text = value.toString();
        // The length is in bytes, not characters: a text of 3 UTF-16 units is passed as 6.
        return sqlite3_bind_text16(statement, index, text.utf16(), text.size() * int(sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

} // namespace

// `who` is kept as a pointer, not copied, so it must outlive the statement, as a string literal
// does.
tcSqliteStatement::tcSqliteStatement(const QSqlDatabase& db, const char* who, const QString& text)
    : m_connection(ConnectionOf(db)), m_who(who), m_text(text)
{}

tcSqliteStatement::~tcSqliteStatement()
{
    // Does nothing when the statement was never prepared.
    sqlite3_finalize(m_statement);
}

bool tcSqliteStatement::Run(const QVariantList& values)
{
    m_failed = false;
    // SQLite refuses to bind values to a statement that is in the middle of a run, so the reset
    // comes before Bind.
    Reset();
    if (!Prepare() || !Bind(values))
        return false;
    // Set only after both steps succeeded. The SQL itself has not run yet: the first Next starts
    // it, so an error in running it shows up there.
    m_running = true;
    return true;
}

bool tcSqliteStatement::Next()
{
    if (!m_running)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Fail reads the connection's latest error message, so it must come before the reset.
    if (result != SQLITE_DONE)
        Fail("Unable to fetch row");
    // Also clears m_running, so another Next gives false. Without that, a further step would start
    // the statement over from its first row.
    Reset();
    return false;
}

// Leaves m_failed and the bound values as they are; the next Bind replaces all the values.
void tcSqliteStatement::Reset()
{
    if (m_statement != nullptr)
        sqlite3_reset(m_statement);
    m_running = false;
}

const tcDbColumns& tcSqliteStatement::Columns() const
{
    // Checked in debug builds only; in others, a call before the first successful Prepare reads an
    // empty optional.
    Q_ASSERT(m_columns.has_value());
    return *m_columns;
}

bool tcSqliteStatement::Prepare()
{
    if (m_statement != nullptr)
        return true;
    // Reported here instead of through Fail, which would ask this null connection for its message.
    if (m_connection == nullptr) {
        m_failed = true;
        DbReportFailure(m_who, QSqlError(QStringLiteral("Unable to execute statement"),
                                         QStringLiteral("no open SQLite connection"),
                                         QSqlError::ConnectionError));
        return false;
    }
    const QByteArray text = m_text.toUtf8();
    if (sqlite3_prepare_v2(m_connection, text.constData(), text.size(), &m_statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(m_statement);
        // Stays null after a failure, so the next Run prepares again.
        m_statement = nullptr;
        return Fail("Unable to execute statement");
    }
    QStringList names;
    // The names are listed by position from 0, the same numbering the column readers take.
    for (int position = 0; position < sqlite3_column_count(m_statement); ++position)
        names << QString::fromUtf8(sqlite3_column_name(m_statement, position));
    m_columns.emplace(names);
    return true;
}

bool tcSqliteStatement::Bind(const QVariantList& values)
{
    // SQLite would not complain about too few values: a placeholder left out keeps its earlier
    // value, or NULL when it never had one.
    if (sqlite3_bind_parameter_count(m_statement) != values.size()) {
        m_failed = true;
        DbReportFailure(m_who, QSqlError(QStringLiteral("Parameter count mismatch"), QString(),
                                         QSqlError::StatementError));
        return false;
    }
    for (int index = 0; index < values.size(); ++index) {
        // SQLite counts placeholders from 1, so values[0] goes to placeholder 1.
        if (BindValue(m_statement, index + 1, values[index]) != SQLITE_OK)
            return Fail("Unable to bind parameters");
    }
    return true;
}

// The result is false every time, so a caller can report and return in one statement.
bool tcSqliteStatement::Fail(const char* what)
{
    m_failed = true;
    DbReportFailure(m_who,
                    QSqlError(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_connection)),
                              QSqlError::StatementError));
    return false;
}

sqlite3_value* tcSqliteStatement::Column(int position) const
{
    return sqlite3_column_value(m_statement, position);
}

// Chooses by the type stored in this row, not by the column's declared type; SQLite allows them to
// differ from row to row.
QVariant tcSqliteStatement::Value(int position) const
{
    sqlite3_value* value = Column(position);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_BLOB: {
        // The pointer first: asking for the size may convert the value.
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        return QByteArray(bytes, sqlite3_value_bytes(value));
    }
    case SQLITE_NULL:
        // A null variant that still has the string type: isNull is true and toString gives an
        // empty text.
        return QVariant(QVariant::String);
    default: {
        const auto* text = static_cast<const QChar*>(sqlite3_value_text16(value));
        // The text is fetched first, because that call converts it to UTF-16, and the size is then
        // that of the converted text. 6 bytes make 3 characters.
        return QString(text, sqlite3_value_bytes16(value) / int(sizeof(QChar)));
    }
    }
}

// An integer is returned without making a QVariant. Other types go to tcDbRowValues, so the
// conversion rules stay in one place; Text and Bytes are built the same way.
qlonglong tcSqliteStatement::Number(int position) const
{
    sqlite3_value* value = Column(position);
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return sqlite3_value_int64(value);
    return tcDbRowValues::Number(position);
}

std::string tcSqliteStatement::Text(int position) const
{
    sqlite3_value* value = Column(position);
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // SQLite gives null when it has no memory for the conversion, and a std::string must not
        // be built from null.
        if (text == nullptr)
            return {};
        // The explicit length keeps zero characters inside the text.
        return std::string(text, size_t(sqlite3_value_bytes(value)));
    }
    return tcDbRowValues::Text(position);
}

QByteArray tcSqliteStatement::Bytes(int position) const
{
    sqlite3_value* value = Column(position);
    if (sqlite3_value_type(value) == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        // Copies the data, because SQLite's pointer is good only until the statement moves on. An
        // empty blob gives a null pointer and size 0, which makes an empty array.
        return QByteArray(bytes, sqlite3_value_bytes(value));
    }
    return tcDbRowValues::Bytes(position);
}
