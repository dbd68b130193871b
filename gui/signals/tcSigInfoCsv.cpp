#include "gui/signals/tcSigInfoCsv.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/LogCategories.h"

#include <QFile>
#include <QSaveFile>

#include <string>

namespace {

constexpr int kMinFields = 5;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits RFC 4180 text into records of fields, one record at a time. Unquoted fields lose the
// blanks at both ends; quoted ones keep their text exactly, but for carriage returns before a line
// feed. A missing closing quote runs the field to the end of the text.
class tcCsvReader
{
public:
    explicit tcCsvReader(const QByteArray& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }

    std::vector<std::string> NextRecord()
    {
        std::vector<std::string> fields;
        for (;;) {
            fields.push_back(NextField());
            if (AtEnd())
                return fields;
            const char separator = m_text[m_pos++];
            if (separator == '\n')
                return fields;
        }
    }

private:
    // Reads up to the next comma or line end, which is left for the caller.
    std::string NextField()
    {
        std::string field;
        while (!AtEnd() && IsBlank(m_text[m_pos]))
            ++m_pos;
        const bool quoted = !AtEnd() && m_text[m_pos] == '"';
        if (quoted) {
            ++m_pos;
            ReadQuoted(field);
        }
        // Unquoted text, or whatever follows a closing quote before the separator.
        const size_t unquotedFrom = field.size();
        while (!AtEnd() && m_text[m_pos] != ',' && m_text[m_pos] != '\n')
            field.push_back(m_text[m_pos++]);
        if (!AtEnd() && m_text[m_pos] == '\n' && field.size() > unquotedFrom &&
            field.back() == '\r')
            field.pop_back();
        size_t end = field.size();
        while (end > unquotedFrom && IsBlank(field[end - 1]))
            --end;
        field.resize(end);
        return field;
    }

    void ReadQuoted(std::string& field)
    {
        while (!AtEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                if (AtEnd() || m_text[m_pos] != '"')
                    return;
                ++m_pos;
            } else if (c == '\n') {
                // Line ends of any platform read as a line feed; dropping every carriage return
                // before it keeps what is written reading back the same.
                while (!field.empty() && field.back() == '\r')
                    field.pop_back();
            }
            field.push_back(c);
        }
    }

    const QByteArray& m_text;
    int m_pos = 0;
};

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
    QSaveFile file(QString::fromLocal8Bit(path));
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
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    FromBytes(file.readAll());
    return 0;
}

void tcSigInfoCsv::FromBytes(const QByteArray& bytes)
{
    Clear();
    tcCsvReader reader(bytes);
    while (!reader.AtEnd()) {
        const std::vector<std::string> fields = reader.NextRecord();
        if (fields.size() < kMinFields)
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
        // A hand-made file may leave commas of the user information unquoted.
        std::string userInfo = fields[4];
        for (size_t i = kMinFields; i < fields.size(); ++i)
            userInfo += "," + fields[i];
        record.userInfo = CsvInertCellText(userInfo);
        Add(record);
    }
}
