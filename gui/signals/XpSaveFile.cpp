#include "gui/signals/XpSaveFile.h"

#include "common/core/TextHelpers.h"
#include "common/platform/PlainFile.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcDbController.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace {

const QByteArray kHeader = QByteArrayLiteral("Dst,Src,Lock");
// The longest line the program writes is two dotted ids and a flag; a line far longer is no
// record and is not kept whole in memory.
constexpr qint64 kMaxLine = 256;

enum class teLine {
    Line,
    TooLong,
    // The device gave nothing: its end, or an error.
    Nothing,
    // The device holds more than kMaxRestoreFileBytes.
    OverLimit,
};

// The lines of a device, each without its line end, up to kMaxRestoreFileBytes + 1 bytes of it.
class tcLineReader
{
public:
    explicit tcLineReader(QIODevice& device) : m_device(device) {}

    // A line longer than kMaxLine is read past.
    teLine Next(QByteArray& line)
    {
        // readLine keeps one byte of its size for a terminating zero.
        line = Chunk(kMaxLine + 2);
        if (m_read > kMaxRestoreFileBytes)
            return teLine::OverLimit;
        if (line.isEmpty())
            return teLine::Nothing;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.size() <= kMaxLine)
            return teLine::Line;
        for (QByteArray rest = line; !rest.isEmpty() && !rest.endsWith('\n');) {
            rest = Chunk(kMaxLine);
            if (m_read > kMaxRestoreFileBytes)
                return teLine::OverLimit;
        }
        return teLine::TooLong;
    }

private:
    // At most `size` - 1 bytes, and never more than one past the limit in all.
    QByteArray Chunk(qint64 size)
    {
        const QByteArray chunk =
            m_device.readLine(std::min(size, kMaxRestoreFileBytes - m_read + 2));
        m_read += chunk.size();
        return chunk;
    }

    QIODevice& m_device;
    qint64 m_read = 0;
};

bool ParseId(const QByteArray& field, uint32_t& id)
{
    return TryParseSigIdText(field.trimmed().toStdString(), id);
}

bool ParseRecord(const QByteArray& line, tcRestoreRecord& record)
{
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() < 3 || fields[0].trimmed().isEmpty())
        return false;
    bool lockOk = false;
    const long long lock = fields[2].trimmed().toLongLong(&lockOk, 10);
    if (!lockOk || !ParseId(fields[0], record.dstId) || !ParseId(fields[1], record.srcId))
        return false;
    record.lock = lock != 0;
    return true;
}

} // namespace

teRestoreFileRead ReadRestoreLines(QIODevice& device, tcRestoreFile& file)
{
    tcLineReader lines(device);
    QByteArray line;
    const teLine first = lines.Next(line);
    if (first == teLine::OverLimit)
        return teRestoreFileRead::TooLarge;
    if (first != teLine::Line || line != kHeader)
        return teRestoreFileRead::Invalid;
    tcRestoreFile read;
    for (teLine kind; (kind = lines.Next(line)) != teLine::Nothing;) {
        if (kind == teLine::OverLimit)
            return teRestoreFileRead::TooLarge;
        tcRestoreRecord record;
        if (kind == teLine::Line && ParseRecord(line, record))
            read.records.push_back(record);
        else
            ++read.skipped;
    }
    file = std::move(read);
    return teRestoreFileRead::Read;
}

teRestoreFileRead ReadRestoreFile(const QString& path, tcRestoreFile& file)
{
    QFile device;
    switch (OpenPlainFile(device, path, QIODevice::ReadOnly | QIODevice::Text)) {
    case tcPlainFile::teOpen::kOpened:
        break;
    case tcPlainFile::teOpen::kCannotOpen:
        return teRestoreFileRead::CannotOpen;
    case tcPlainFile::teOpen::kNotPlain:
        return teRestoreFileRead::NotPlain;
    }
    if (device.size() > kMaxRestoreFileBytes)
        return teRestoreFileRead::TooLarge;
    return ReadRestoreLines(device, file);
}

std::vector<tcRestoreRecord> CurrentCrosspoints(tcDbController& db)
{
    std::vector<tcRestoreRecord> records;
    for (const tcSigDbRec& dst : db.GetSignalItems(0, {}, tcDbOrdering(teDbColumn::SigId)))
        records.push_back({dst.id, dst.connectedSource, dst.locked});
    return records;
}

bool WriteRestoreLines(QIODevice& device, const std::vector<tcRestoreRecord>& records,
                       const tcAppGlobalBase& app)
{
    QByteArray text = kHeader + '\n';
    for (const tcRestoreRecord& record : records)
        text += QStringLiteral("%1,%2,%3\n")
                    .arg(app.sig_id_text(record.dstId), app.sig_id_text(record.srcId))
                    .arg(record.lock ? 1 : 0)
                    .toLatin1();
    return device.write(text) == text.size();
}
