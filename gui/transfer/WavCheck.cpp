/*
 * Walks a RIFF file chunk by chunk and returns the first reason to refuse it, or an empty text.
 * CheckWavFile opens and measures the file, then CheckWavDevice tests the two leading tags and
 * passes each "fmt " body it meets to CheckFormat. Reads go through tcWavReader by absolute
 * position, so no step depends on where the previous one left the device.
 */
#include "gui/transfer/WavCheck.h"

#include "common/platform/PlainFile.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr qint64 kRiffHeaderSize = 12;
constexpr qint64 kChunkHeaderSize = 8;
// Format, channels, sample rate, byte rate, block align, bits per sample.
constexpr qint64 kFmtFieldsSize = 16;

constexpr quint16 kFormatPcm = 1;
constexpr char kFormatMissing[] =
    "Error: WAV file invalid - missing or incomplete 'fmt ' chunk!\n\nFile: %1";
constexpr quint16 kBitsPerSample = 16;

// Reads little-endian fields at absolute positions. Every read either gets all its bytes or
// fails; nothing seeks past the end, so a buffer never warns about it.
class tcWavReader
{
public:
    explicit tcWavReader(QIODevice& device) : m_device(device) {}

    [[nodiscard]] bool Tag(qint64 pos, QByteArray& tag)
    {
        char bytes[4];
        if (!Read(pos, bytes, sizeof bytes))
            return false;
        tag = QByteArray(bytes, sizeof bytes);
        return true;
    }

    [[nodiscard]] bool U16(qint64 pos, quint16& value)
    {
        uchar bytes[2];
        if (!Read(pos, reinterpret_cast<char*>(bytes), sizeof bytes))
            return false;
        value = qFromLittleEndian<quint16>(bytes);
        return true;
    }

    [[nodiscard]] bool U32(qint64 pos, quint32& value)
    {
        uchar bytes[4];
        if (!Read(pos, reinterpret_cast<char*>(bytes), sizeof bytes))
            return false;
        value = qFromLittleEndian<quint32>(bytes);
        return true;
    }

private:
    [[nodiscard]] bool Read(qint64 pos, char* out, qint64 count)
    {
        // The count is subtracted from the size, so a device shorter than the field fails even at
        // position 0: 3 bytes and a 4-byte tag give 0 > -1.
        if (pos < 0 || pos > m_device.size() - count || !m_device.seek(pos))
            return false;
        return m_device.read(out, count) == count;
    }

    QIODevice& m_device;
};

QString FileText(const char* text, const QString& path)
{
    return QString::fromLatin1(text).arg(path);
}

QString ValueText(const char* text, quint32 value, const QString& path)
{
    // The number fills %1 first and the path comes last, so a "%1" inside a file name is never
    // taken for a marker.
    return QString::fromLatin1(text).arg(value).arg(path);
}

// Checks the fields of a "fmt " chunk whose body starts at `body`; empty when they pass.
QString CheckFormat(tcWavReader& reader, qint64 body, const QString& path)
{
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    // Offsets within the body: format 0, channels 2, sample rate 4, bits per sample 14. Byte rate
    // at 8 and block align at 12 are not read.
    if (!reader.U16(body, format) || !reader.U16(body + 2, channels) ||
        !reader.U32(body + 4, rate) || !reader.U16(body + 14, bits))
        return FileText(kFormatMissing, path);
    // Judged before the other fields, so a file of 32-bit float samples is refused as not PCM
    // rather than for its bit count.
    if (format != kFormatPcm)
        return FileText("Invalid wav: Only uncompressed PCM audio is supported.\n\nFile: %1", path);
    if (channels != 1 && channels != 2)
        return ValueText(
            "Error: Unsupported number of channels in file: %1 Max Supported: 2\n\nFile: %2",
            channels, path);
    if (rate != 44100 && rate != 48000)
        return ValueText("Error: Sample Rate %1 is not supported!\n\nFile: %2", rate, path);
    if (bits != kBitsPerSample)
        return ValueText(
            "Error: Unsupported bits per sample %1, only 16 bit is supported!\n\nFile: %2", bits,
            path);
    return {};
}

} // namespace

QString CheckWavDevice(QIODevice& device, const QString& path)
{
    tcWavReader reader(device);
    QByteArray tag;
    if (!reader.Tag(0, tag) || tag != "RIFF")
        return FileText("RIFF tag not found! Invalid wav file!\n\nFile: %1", path);
    if (!reader.Tag(8, tag) || tag != "WAVE")
        return FileText("WAV tag not found! Invalid wav file!\n\nFile: %1", path);

    bool formatSeen = false;
    // In a plain 44-byte header, "fmt " sits at 12 with size 16, its body at 20, and the next
    // chunk, "data", at 36. An odd size of 5 moves the walk on by 6 bytes.
    qint64 pos = kRiffHeaderSize;
    for (int chunk = 0; chunk < kWavMaxChunks; ++chunk) {
        quint32 size = 0;
        // Ends the walk at the end of the file and also when fewer than 8 trailing bytes remain;
        // the text is chosen after the loop.
        if (!reader.Tag(pos, tag) || !reader.U32(pos + 4, size))
            break;
        const qint64 body = pos + kChunkHeaderSize;
        // The chunk's header is enough to pass; the samples themselves are not read.
        if (tag == "data" && formatSeen)
            return {};
        // "data" before any "fmt " stops the walk with no format seen, so the refusal speaks of
        // the missing "fmt " chunk.
        if (tag == "data")
            break;
        if (tag == "fmt ") {
            // With a smaller size the fields would be read out of the following chunk. A longer
            // body is accepted, and its extra bytes are skipped with the chunk.
            if (size < kFmtFieldsSize)
                return FileText(kFormatMissing, path);
            const QString failure = CheckFormat(reader, body, path);
            // A pass does not end the walk: a later "fmt " chunk ahead of "data" is checked as
            // well and can still refuse the file.
            if (!failure.isEmpty())
                return failure;
            formatSeen = true;
        }
        // Sizes are 32-bit but the position is not, so a huge size ends the walk past the end
        // of the file instead of wrapping round to an earlier chunk.
        pos = body + qint64(size) + (size & 1);
    }
    if (!formatSeen)
        return FileText(kFormatMissing, path);
    return FileText("Error: WAV file invalid - could not find 'data' tag!\n\nFile: %1", path);
}

QString CheckWavFile(const QString& path, quint64& size)
{
    size = 0;
    QFile file;
    switch (OpenPlainFile(file, path)) {
    case tcPlainFile::teOpen::kOpened:
        break;
    case tcPlainFile::teOpen::kCannotOpen:
        return FileText("Could not open file.\n\nFile: %1", path);
    case tcPlainFile::teOpen::kNotPlain:
        return NotPlainFileText(path);
    }
    size = static_cast<quint64>(file.size());
    return CheckWavDevice(file, path);
}
