#include "gui/signals/tcSigInfoCsv.h"

#include "common/core/TextHelpers.h"
#include "common/platform/PlainFile.h"
#include "gui/appbase/LogCategories.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <string>

namespace {

// Type, id, name, location and user information; a hand-made file may leave commas of the user
// information unquoted, so what follows the fifth field is part of it.
constexpr size_t kFields = 5;
// Room for the mark in front of a field's text as it stands in the file.
constexpr size_t kMaxReadField = size_t(tcSigInfoCsv::kMaxFieldBytes) + 1;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits RFC 4180 text into records of fields, one record at a time. Unquoted fields lose the
// blanks at both ends; quoted ones keep their text exactly, but for carriage returns before a line
// feed. A missing closing quote runs the field to the end of the text. A record has at most
// `maxFields` fields: the ones after the last are joined to it, each after a comma. A field never
// grows past `maxFieldBytes`: the record is then refused.
class tcCsvReader
{
public:
    tcCsvReader(const QByteArray& text, size_t maxFields, size_t maxFieldBytes)
        : m_text(text), m_maxFields(maxFields), m_maxFieldBytes(maxFieldBytes)
    {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The physical line the last record began on, from 1.
    int RecordLine() const { return m_recordLine; }

    // False when a field grew past its limit.
    [[nodiscard]] bool NextRecord(std::vector<std::string>& fields)
    {
        fields.clear();
        m_recordLine = m_line;
        for (std::string field;;) {
            if (!NextField(field))
                return false;
            if (fields.size() < m_maxFields) {
                fields.push_back(std::move(field));
            } else {
                if (fields.back().size() + 1 + field.size() > m_maxFieldBytes)
                    return false;
                fields.back() += ',';
                fields.back() += field;
            }
            if (AtEnd() || Take() == '\n')
                return true;
        }
    }

private:
    char Take()
    {
        const char c = m_text[m_pos++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    // Replaces `field` with the text up to the next comma or line end, which is left for the
    // caller; false when it would grow past the limit.
    [[nodiscard]] bool NextField(std::string& field)
    {
        field.clear();
        while (!AtEnd() && IsBlank(m_text[m_pos]))
            ++m_pos;
        const bool quoted = !AtEnd() && m_text[m_pos] == '"';
        if (quoted) {
            ++m_pos;
            if (!ReadQuoted(field))
                return false;
        }
        // Unquoted text, or whatever follows a closing quote before the separator.
        const size_t unquotedFrom = field.size();
        while (!AtEnd() && m_text[m_pos] != ',' && m_text[m_pos] != '\n') {
            if (field.size() == m_maxFieldBytes)
                return false;
            field.push_back(m_text[m_pos++]);
        }
        if (!AtEnd() && m_text[m_pos] == '\n' && field.size() > unquotedFrom &&
            field.back() == '\r')
            field.pop_back();
        size_t end = field.size();
        while (end > unquotedFrom && IsBlank(field[end - 1]))
            --end;
        field.resize(end);
        return true;
    }

    [[nodiscard]] bool ReadQuoted(std::string& field)
    {
        while (!AtEnd()) {
            const char c = Take();
            if (c == '"') {
                if (AtEnd() || m_text[m_pos] != '"')
                    return true;
                ++m_pos;
            } else if (c == '\n') {
                // Line ends of any platform read as a line feed; dropping every carriage return
                // before it keeps what is written reading back the same.
                while (!field.empty() && field.back() == '\r')
                    field.pop_back();
            }
            if (field.size() == m_maxFieldBytes)
                return false;
            field.push_back(c);
        }
        return true;
    }

    const QByteArray& m_text;
    const size_t m_maxFields;
    const size_t m_maxFieldBytes;
    int m_pos = 0;
    int m_line = 1;
    int m_recordLine = 1;
};

// Whether the text a field stands for, without the mark, is within the limit.
bool TextWithinLimit(const std::string& field)
{
    return field.size() < kMaxReadField || CsvInertCellText(field).size() < field.size();
}

// A name or location cell. CsvQuote drops bytes that are not printable, so the mark is decided on
// the text it keeps, and goes inside its quotes.
std::string InertQuoted(const tcString& text)
{
    std::string field = CsvQuote(text.c_str()).c_str();
    const bool quoted = !field.empty() && field.front() == '"';
    const std::string kept = quoted ? CsvUnquote(field.c_str()).c_str() : field;
    const std::string cell = CsvInertCell(kept);
    field.insert(quoted ? 1 : 0, cell, 0, cell.size() - kept.size());
    return field;
}

} // namespace

void tcSigInfoCsv::Add(const tcSigInfoCsvRec& record)
{
    if (m_keys.emplace(record.type, record.id).second)
        m_records.push_back(record);
}

void tcSigInfoCsv::Clear()
{
    m_records.clear();
    m_keys.clear();
}

QByteArray tcSigInfoCsv::ToBytes() const
{
    QByteArray out(kHeader);
    for (const tcSigInfoCsvRec& record : m_records) {
        out += record.type == tcSigInfoCsvRec::kSrc ? "SRC," : "DST,";
        out += SigIdToDotted(record.id).c_str();
        out += ',';
        out += QByteArray::fromStdString(InertQuoted(record.name));
        out += ',';
        out += QByteArray::fromStdString(InertQuoted(record.location));
        out += ',';
        out += QByteArray::fromStdString(
            CsvField(CsvInertCell(record.userInfo.c_str()), teCsvQuote::kAlways));
        out += '\n';
    }
    return out;
}

int tcSigInfoCsv::Save(const char* path) const
{
    const QString name = QString::fromLocal8Bit(path);
    if (IsNotPlainTarget(name))
        return kSaveRefused;
    QSaveFile file(name);
    const QByteArray bytes = ToBytes();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcApp, "Error: %s writing: %s", qPrintable(file.errorString()), path);
        return -1;
    }
    return 0;
}

int tcSigInfoCsv::Load(const char* path)
{
    Clear();
    m_refusal.clear();
    const QString name = QString::fromLocal8Bit(path);
    QFile file;
    switch (OpenPlainFile(file, name)) {
    case tcPlainFile::teOpen::kOpened:
        break;
    case tcPlainFile::teOpen::kCannotOpen:
        return kLoadCannotOpen;
    case tcPlainFile::teOpen::kNotPlain:
        m_refusal = NotPlainFileText(name);
        return kLoadRefused;
    }
    const auto refuse = [this, &name](const QString& why) {
        m_refusal = QStringLiteral("Signal info file %1 was not read: %2.").arg(name, why);
        return kLoadRefused;
    };
    // The size is asked first: a file past 2 GiB would otherwise read as nothing at all. Reading
    // one byte past the limit still catches a file that grew in between.
    const QByteArray bytes =
        file.size() <= kMaxFileBytes ? file.read(kMaxFileBytes + 1) : QByteArray();
    if (file.size() > kMaxFileBytes || bytes.size() > kMaxFileBytes)
        return refuse(QStringLiteral("it is larger than the limit of %1 bytes").arg(kMaxFileBytes));
    if (!FromBytes(bytes))
        return refuse(m_refusal);
    return 0;
}

bool tcSigInfoCsv::FromBytes(const QByteArray& bytes)
{
    Clear();
    m_refusal.clear();
    tcCsvReader reader(bytes, kFields, kMaxReadField);
    std::vector<std::string> fields;
    while (!reader.AtEnd()) {
        if (!reader.NextRecord(fields) ||
            !std::all_of(fields.begin(), fields.end(), TextWithinLimit))
            return Refuse(reader.RecordLine());
        if (fields.size() < kFields)
            continue;
        tcSigInfoCsvRec record;
        if (fields[0] == "DST")
            record.type = tcSigInfoCsvRec::kDst;
        else if (fields[0] == "SRC")
            record.type = tcSigInfoCsvRec::kSrc;
        else
            continue;
        record.id = ParseSigIdText(fields[1].c_str());
        if (record.id == 0)
            continue;
        // The mark comes off before a name is cut to what a signal holds.
        record.name = CopyBounded(CsvInertCellText(fields[2]).c_str());
        record.location = CopyBounded(CsvInertCellText(fields[3]).c_str());
        record.userInfo = CsvInertCellText(fields[4]);
        Add(record);
    }
    return true;
}

bool tcSigInfoCsv::Refuse(int line)
{
    Clear();
    m_refusal = QStringLiteral("line %1 holds a field longer than the limit of %2 bytes")
                    .arg(line)
                    .arg(kMaxFieldBytes);
    return false;
}
