#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// WAV files built byte by byte for tests of the clip checks and uploads: a file is the RIFF
// header and a list of chunks, so a test writes exactly the layout it means (a LIST chunk before
// "data", a size that lies, a header cut short). The canonical file is
// WavFile({WavFmtChunk(format), WavChunk("data", samples)}): "data" at offset 36, 44 bytes
// before the samples.

struct tcWavFormat
{
    quint16 format = 1;
    quint16 channels = 2;
    quint32 rate = 48000;
    quint16 bits = 16;
};

inline void AppendLe16(QByteArray& bytes, quint16 value)
{
    uchar le[2];
    qToLittleEndian(value, le);
    bytes.append(reinterpret_cast<const char*>(le), 2);
}

inline void AppendLe32(QByteArray& bytes, quint32 value)
{
    uchar le[4];
    qToLittleEndian(value, le);
    bytes.append(reinterpret_cast<const char*>(le), 4);
}

// A chunk whose header states `size` (the body's length unless told), padded to an even length.
inline QByteArray WavChunk(const QByteArray& id, const QByteArray& body, qint64 size = -1)
{
    QByteArray chunk = id;
    AppendLe32(chunk, quint32(size < 0 ? body.size() : size));
    chunk += body;
    if (body.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

// A "fmt " chunk of 16 bytes, or longer with `extra` after the fields (cbSize and what follows).
inline QByteArray WavFmtChunk(const tcWavFormat& f = {}, const QByteArray& extra = {})
{
    QByteArray body;
    AppendLe16(body, f.format);
    AppendLe16(body, f.channels);
    AppendLe32(body, f.rate);
    AppendLe32(body, f.rate * f.channels * (f.bits / 8u));
    AppendLe16(body, quint16(f.channels * (f.bits / 8u)));
    AppendLe16(body, f.bits);
    return WavChunk("fmt ", body + extra);
}

inline QByteArray WavFile(const QList<QByteArray>& chunks, const QByteArray& riff = "RIFF",
                          const QByteArray& wave = "WAVE")
{
    QByteArray body = wave;
    for (const QByteArray& chunk : chunks)
        body += chunk;
    QByteArray file = riff;
    AppendLe32(file, quint32(body.size()));
    return file + body;
}

inline QByteArray CanonicalWav(const tcWavFormat& format = {}, int sampleBytes = 0)
{
    return WavFile({WavFmtChunk(format), WavChunk("data", QByteArray(sampleBytes, '\x11'))});
}
